/*
 * Creates the class records of the test classes and marks, while statics are initialised, those
 * that a document may create, so the flags are set before a test runs.
 */
#include "TestClasses.h"

#include "storage/StorageClassFlags.h"

int StorageTestPoint::loads = 0;

DEFINE_CLASS (StorageTestPoint, Object, "StorageTestPoint");
DEFINE_CLASS (StorageTestNotAllowed, StorageTestPoint, "StorageTestNotAllowed");
DEFINE_CLASS_HIDDEN (StorageTestHidden, StorageTestPoint, "StorageTestHidden");
DEFINE_CLASS (StorageTestFailing, Object, "StorageTestFailing");

namespace {

// Statics of one source file are initialised in order of definition, so this has to stay below the
// DEFINE_CLASS lines. StorageTestNotAllowed is left out on purpose.
const bool flagsSet = [] {
	StorageTestPoint::classRecord.setFlags (StorageClassFlags::kTypedObjectAllowed);
	StorageTestHidden::classRecord.setFlags (StorageClassFlags::kTypedObjectAllowed);
	StorageTestFailing::classRecord.setFlags (StorageClassFlags::kTypedObjectAllowed);
	return true;
}();

} // namespace
