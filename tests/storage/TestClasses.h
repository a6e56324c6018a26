#pragma once
// Small classes for the archive tests: a data class that archives may make
// from a typed object, one that is registered but not allowed, a hidden one,
// and one whose save fails. Each counts its loads.

#include "storage/Attributes.h"
#include "storage/Storage.h"

class StorageTestPoint: public Object
{
	DECLARE_CLASS (StorageTestPoint, Object)

public:
	int64_t x = 0;
	int64_t y = 0;
	static int loads;

	Object* clone () const override
	{
		auto* copy = new StorageTestPoint;
		copy->x = x;
		copy->y = y;
		return copy;
	}
	bool load (const Storage& storage) override
	{
		loads++;
		Variant v;
		if (storage.getAttributes ().getAttribute (v, "x"))
			x = v.asInt ();
		if (storage.getAttributes ().getAttribute (v, "y"))
			y = v.asInt ();
		return true;
	}
	bool save (const Storage& storage) const override
	{
		storage.getAttributes ().setAttribute ("x", Variant (x));
		storage.getAttributes ().setAttribute ("y", Variant (y));
		return true;
	}
};

/** Registered by name, but without the flag that lets documents create it. */
class StorageTestNotAllowed: public StorageTestPoint
{
	DECLARE_CLASS (StorageTestNotAllowed, StorageTestPoint)
};

/** Carries the flag but is hidden: never found by name. */
class StorageTestHidden: public StorageTestPoint
{
	DECLARE_CLASS (StorageTestHidden, StorageTestPoint)
};

class StorageTestFailing: public Object
{
	DECLARE_CLASS (StorageTestFailing, Object)

public:
	bool save (const Storage& storage) const override
	{
		storage.getAttributes ().setAttribute ("partial", Variant (int64_t (1)));
		return false;
	}
	bool load (const Storage& storage) override { return false; }
};
