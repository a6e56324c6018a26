#pragma once
// How a container saves itself into a storage and loads itself back: its
// count, and its objects queued under "items". The object model sits below
// the storage library, so its containers reach this through their owner.

class Container;
class Storage;

class ContainerArchiver
{
public:
	/** "count", then every object in iterator order queued under "items" as a borrowed value. */
	static bool save (const Container& container, const Storage& storage);
	/** Sets the container's clean-up flag and adds each object queued under
	    "items" until a value is missing or not an object; "count" is not read. */
	static bool load (Container& container, const Storage& storage);
};
