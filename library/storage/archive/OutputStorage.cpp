/*
 * Streams a container to the writer as a named array. Each entry writes its own content between
 * startObject and endObject, and the first one that fails ends the call with false.
 */
#include "storage/OutputStorage.h"

#include "core/object/Container.h"
#include "core/object/Iterator.h"
#include "core/values/String.h"

DEFINE_CLASS_ABSTRACT (OutputStorage, Object, "OutputStorage");

OutputStorage::OutputStorage (IAttributeHandler& writer)
: writer (writer)
{}

bool OutputStorage::writeObjects (const CString& name, const Container& objects)
{
	String key (name.str ());
	String noKey;
	writer.startArray (key);
	AutoPtr<Iterator> iterator (objects.newIterator ());
	while (iterator && !iterator->done ())
	{
		// Null entries are skipped and leave no element in the array.
		Object* object = iterator->next ();
		if (object == nullptr)
			continue;
		writer.startObject (noKey);
		// The streaming save is the object's reserved operation, which answers false.
		if (!object->reserved ())
			return false;
		writer.endObject (noKey);
	}
	writer.endArray (key);
	return true;
}
