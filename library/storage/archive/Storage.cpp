/*
 * Gives objects access to the attribute list they save to or load from, and passes questions about
 * type, context and nesting on to the archive. The archive may be null, so each of these has an
 * answer without one.
 */
#include "storage/Storage.h"
#include "storage/Archive.h"
#include "storage/Attributes.h"

DEFINE_CLASS_ABSTRACT (Storage, Object, "Storage");

const CString Storage::kSaveModeUndo ("undo");
const CString Storage::kSaveModeCopy ("copy");
const CString Storage::kSaveModePreview ("preview");

Storage::Storage (Attributes& attributes, Archive* archive)
: attributes (attributes),
  archive (archive)
{}

const CString& Storage::getArchiveType () const
{
	return archive ? archive->getType () : CString::kEmpty;
}

Object* Storage::getContextObject (const CString& key) const
{
	// The context serves as a key lookup only when it is itself an Attributes list.
	Attributes* context =
		archive ? unknownCast<Attributes> (archive->getContext () ? archive->getContext ()->asUnknown () : nullptr)
				: nullptr;
	return context ? context->getObjectAttribute (key) : nullptr;
}

bool Storage::needsNestedLists () const
{
	return archive && archive->needsNestedLists ();
}
