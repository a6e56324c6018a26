/*
 * Moves objects through a temporary attribute list: saving lets the object fill the list before it
 * is written under the name, loading reads the list before the object sees it.
 */
#include "storage/Archive.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"

Archive::Archive (IStream* stream, Object* context, const char* type)
: type (type),
  stream (stream)
{
	setContext (context);
}

bool Archive::saveObject (const CString& name, const Object& object)
{
	AutoPtr<Attributes> list (new Attributes);
	// An object that fails to save never reaches writeAttributes.
	if (!object.save (Storage (*list, this)))
		return false;
	return writeAttributes (name, *list);
}

bool Archive::loadObject (const CString& name, Object& object)
{
	AutoPtr<Attributes> list (new Attributes);
	if (!readAttributes (name, *list))
		return false;
	return object.load (Storage (*list, this));
}
