/*
 * Holds an id and a path with an optional owner; each instance, clones included, keeps that owner
 * retained until its own destruction.
 */
#include "storage/PackageResource.h"

DEFINE_CLASS_HIDDEN (PackageResource, Object, "PackageResource");

PackageResource::PackageResource (const CString& id, const String& path, IUnknown* owner)
: id (id),
  path (path),
  owner (owner)
{
	if (owner)
		owner->retain ();
}

PackageResource::~PackageResource ()
{
	if (owner)
		owner->release ();
}

Object* PackageResource::clone () const
{
	return new PackageResource (id, path, owner);
}
