#include "speaker/app/VenueCacheItem.h"

#include "core/portable/Truncate.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"

// Always loaded into an existing object: not found by name.
DEFINE_CLASS_HIDDEN (VenueCacheItem, Object, "VenueCacheItem");

namespace {

void readCount (int32_t& field, const Attributes& list, const char* key)
{
	Variant value;
	if (!list.getAttribute (value, CString (key)))
		return;
	if (value.isInt ())
		field = Core::saturateToInt32 (value.asInt ());
	else if (value.isFloat ())
		field = Core::saturateToInt32 (value.asFloat ());
	else
		field = 0;
}

void readText (String& field, const Attributes& list, const char* key)
{
	Variant value;
	if (!list.getAttribute (value, CString (key)))
		return;
	field = value.isString () ? String (value.getStringObject ()) : String ();
}

} // namespace

bool VenueCacheItem::load (const Storage& storage)
{
	const Attributes& list = storage.getAttributes ();
	readCount (numGroups, list, "numGroups");
	readCount (numSpeakers, list, "numSpeakers");
	readText (name, list, "name");
	readText (id, list, "id");
	return true;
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
