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

int32_t StringDictionary::find (const String& key) const
{
	const bool exact = caseSensitive;
	return pairs.find ([&] (const String& stored) { return stored.compare (key, exact) == 0; });
}

const String& StringDictionary::getKeyAt (int32_t index)
{
	auto* pair = pairs.at (index);
	return pair ? pair->key : String::kEmpty;
}

const String& StringDictionary::getValueAt (int32_t index)
{
	auto* pair = pairs.at (index);
	return pair ? pair->value : String::kEmpty;
}

const String& StringDictionary::lookupValue (const String& key)
{
	return getValueAt (find (key));
}

bool StringDictionary::setEntry (const String& key, const String& value)
{
	if (auto* pair = pairs.at (find (key)))
	{
		pair->value = value;
		return true;
	}
	return pairs.append (key, value);
}

bool StringDictionary::appendEntry (const String& key, const String& value)
{
	return pairs.append (key, value);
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

void StringDictionary::removeEntry (const String& key)
{
	int32_t index = find (key);
	if (index >= 0)
		pairs.removeAt (index);
}

void StringDictionary::copyFrom (IStringDictionary* other)
{
	removeAll ();
	if (other == nullptr || other == this)
		return;
	const int32_t count = other->countEntries ();
	for (int32_t i = 0; i < count; i++)
		pairs.append (other->getKeyAt (i), other->getValueAt (i));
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
