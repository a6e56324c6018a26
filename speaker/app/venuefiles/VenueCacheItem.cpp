#include "speaker/app/VenueCacheItem.h"

#include "core/portable/Truncate.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"

#include <cstdint>

// Always loaded into an existing object: not found by name.
DEFINE_CLASS_HIDDEN (VenueCacheItem, Object, "VenueCacheItem");

namespace {

/** Reads the count; whether it was there as a number that a count can be
    (not below 0, not beyond a 32-bit integer). */
bool readCount (int32_t& field, const Attributes& list, const char* key)
{
	Variant value;
	if (!list.getAttribute (value, CString (key)))
		return false;
	if (value.isInt ())
	{
		field = Core::saturateToInt32 (value.asInt ());
		return value.asInt () >= 0 && value.asInt () <= INT32_MAX;
	}
	if (value.isFloat ())
	{
		field = Core::saturateToInt32 (value.asFloat ());
		return value.asFloat () >= 0. && value.asFloat () < double (INT32_MAX) + 1.;
	}
	field = 0;
	return false;
}

/** Reads the text; whether it was there as a text. */
bool readText (String& field, const Attributes& list, const char* key)
{
	Variant value;
	if (!list.getAttribute (value, CString (key)))
		return false;
	field = value.isString () ? String (value.getStringObject ()) : String ();
	return value.isString ();
}

} // namespace

bool VenueCacheItem::load (const Storage& storage)
{
	const Attributes& list = storage.getAttributes ();
	// Every key is read, whatever the others hold.
	bool whole = readCount (numGroups, list, "numGroups");
	whole = readCount (numSpeakers, list, "numSpeakers") && whole;
	whole = readText (name, list, "name") && whole;
	whole = readText (id, list, "id") && whole;
	return whole;
}

bool VenueCacheItem::save (const Storage& storage) const
{
	Attributes& list = storage.getAttributes ();
	list.setAttribute ("numGroups", Variant (int64_t (numGroups)));
	list.setAttribute ("numSpeakers", Variant (int64_t (numSpeakers)));
	list.setAttribute ("name", Variant (name.getObject (), true));
	list.setAttribute ("id", Variant (id.getObject (), true));
	return true;
}

Object* VenueCacheItem::clone () const
{
	auto* copy = new VenueCacheItem;
	copy->name = name;
	copy->id = id;
	copy->numSpeakers = numSpeakers;
	copy->numGroups = numGroups;
	return copy;
}
