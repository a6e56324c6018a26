#include "storage/OutputStorage.h"

DEFINE_CLASS_ABSTRACT (OutputStorage, Object, "OutputStorage");

OutputStorage::OutputStorage (IAttributeHandler& writer)
: writer (writer)
{}
