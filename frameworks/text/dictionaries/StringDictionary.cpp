#include "dictionaries/StringDictionary.h"
#include "core/values/CString.h"
#include "strings/StringObject.h"
#include "platform/strings/PlatformString.h"
#include "textstreams/Utf8Units.h"

namespace Core {
namespace Text {

tresult StringDictionary::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IStringDictionary)
	return RefCounted::queryInterface (iid, object);
}

bool StringDictionary::sameKey (const String& stored, const String& key, bool caseSensitive)
{
	return stored.compare (key, caseSensitive) == 0;
}

bool StringDictionary::appendUtf8 (const String& key, const char* value, int32_t length)
{
	auto* pair = pairs.appendSpare ();
	if (pair == nullptr)
		return false;
	if (pair->key.getObject () != key.getObject ())
		pair->key = key;
	// The value's text object and its store are refilled in place when
	// nobody else holds them.
	StringObject* object = StringObject::fromInterface (pair->value.getObject ());
	if (object && object->getRefCount () == 1)
	{
		PlatformString* store = object->getPlatformString ();
		if (store && store->retain () == 2)
		{
			store->release ();
			store->truncate (0);
			if (uchar* units = store->reserveUnits (length))
			{
				store->commitUnits (utf8ToUtf16 (reinterpret_cast<const uint8_t*> (value), length, units));
				return true;
			}
		}
		else if (store)
			store->release ();
		if (object->length () > 0)
			object->truncate (0);
		if (length > 0)
			object->appendCString (TextEncoding::kUTF8, value, length);
		return true;
	}
	pair->value = String::kEmpty;
	if (length > 0)
		pair->value.appendCString (TextEncoding::kUTF8, value, length);
	return true;
}

void StringDictionary::convertTo (ICStringDictionary* target, uint32_t encoding)
{
	if (target == nullptr)
		return;
	target->removeAll ();
	for (int32_t i = 0; i < pairs.count (); i++)
	{
		auto* pair = pairs.at (i);
		target->appendEntry (MutableCString (pair->key, encoding), MutableCString (pair->value, encoding));
	}
}

} // namespace Text
} // namespace Core
