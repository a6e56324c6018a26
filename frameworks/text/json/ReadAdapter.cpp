#include "json/ReadAdapter.h"
#include "strings/StringObject.h"
#include "core/values/Variant.h"

#include <cstring>
#include <vector>

namespace Core {
namespace Text {
namespace Json {

namespace {

/** A String made from UTF-8 bytes; the empty String when memory is short. */
String fromUTF8 (const char* text, int32_t length)
{
	// The reader keeps a name's U+0000 as C0 80 (names are zero-terminated).
	const void* zero = ::memmem (text, size_t (length), "\xC0\x80", 2);
	if (zero == nullptr)
	{
		AutoPtr<StringObject> object (StringObject::createFromUTF8 (text, length));
		return String (static_cast<IString*> (object.get ()));
	}
	std::vector<uchar> units;
	const char* end = text + length;
	for (const char* piece = text; piece <= end;)
	{
		const char* next = static_cast<const char*> (::memmem (piece, size_t (end - piece), "\xC0\x80", 2));
		const char* stop = next ? next : end;
		AutoPtr<StringObject> part (StringObject::createFromUTF8 (piece, int32_t (stop - piece)));
		int32_t count = 0;
		const uchar* partUnits = part ? part->getUnits (count) : nullptr;
		if (partUnits)
			units.insert (units.end (), partUnits, partUnits + count);
		if (next == nullptr)
			break;
		units.push_back (0);
		piece = next + 2;
	}
	AutoPtr<StringObject> object (StringObject::create (units.data (), int32_t (units.size ())));
	return String (static_cast<IString*> (object.get ()));
}

} // namespace

ReadAdapter::ReadAdapter (IAttributeHandler* handler)
: handler (handler),
  emptyText (emptyName.getObject (), true)
{}

ReadAdapter::~ReadAdapter () = default;

const String& ReadAdapter::nameOf (const char* name)
{
	if (name == nullptr || name[0] == 0)
		return emptyName;
	// The slot follows from the first two bytes (the second is the zero of a
	// one-byte name); the kept key is then compared in full, in the same pass
	// that would otherwise measure the name. (Kept keys hold no zero byte, so
	// the comparison stops at the name's end.)
	Key& key = keys[(uint32_t (uint8_t (name[0])) * 31u + uint8_t (name[1])) & (kKeySlots - 1)];
	int32_t same = 0;
	while (same < key.length && name[same] == key.text[same])
		same++;
	if (same == key.length && name[same] == 0)
		return key.name;
	const int32_t length = same + int32_t (std::strlen (name + same));
	if (length > kMaxKeptKey)
	{
		longName = fromUTF8 (name, length);
		return longName;
	}
	key.name = fromUTF8 (name, length);
	std::memcpy (key.text, name, size_t (length));
	key.length = length;
	return key.name;
}

bool ReadAdapter::startObject (const char* name, int32_t)
{
	handler->startObject (nameOf (name));
	return true;
}

bool ReadAdapter::endObject (const char* name, int32_t)
{
	handler->endObject (nameOf (name));
	return true;
}

bool ReadAdapter::startArray (const char* name, int32_t)
{
	handler->startArray (nameOf (name));
	return true;
}

bool ReadAdapter::endArray (const char* name, int32_t)
{
	handler->endArray (nameOf (name));
	return true;
}

bool ReadAdapter::setInt (const char* name, int64_t value, int32_t)
{
	handler->setValue (nameOf (name), Variant (value));
	return true;
}

bool ReadAdapter::setFloat (const char* name, double value, int32_t)
{
	handler->setValue (nameOf (name), Variant (value));
	return true;
}

bool ReadAdapter::setBool (const char* name, bool value, int32_t)
{
	handler->setValue (nameOf (name), Variant (int64_t (value ? 1 : 0)));
	return true;
}

bool ReadAdapter::takeTextObject ()
{
	// The object is written in place only while text holds its one reference:
	// a handler that kept a copy keeps its text.
	if (textObject && textObject->getRefCount () == 1)
		return true;
	text.clear ();
	textObject = StringObject::create ();
	if (textObject == nullptr)
		return false;
	text.setStringObject (static_cast<IString*> (textObject), true);
	textObject->release (); // text holds the one reference
	return true;
}

bool ReadAdapter::setString (const char* name, const char* value, int32_t)
{
	const String& key = nameOf (name);
	const int32_t length = value ? int32_t (std::strlen (value)) : 0;
	if (length > 0 && takeTextObject () && textObject->assignUTF8 (value, length))
		handler->setValue (key, text);
	else
		handler->setValue (key, emptyText);
	return true;
}

uchar* ReadAdapter::reserveText (int32_t written, int32_t count)
{
	if (written == 0 && !takeTextObject ())
		return nullptr;
	return textObject->reserveUnits (written, count);
}

void ReadAdapter::setText (const char* name, int32_t count)
{
	const String& key = nameOf (name);
	if (count > 0)
	{
		textObject->commitUnits (count);
		handler->setValue (key, text);
	}
	else
		handler->setValue (key, emptyText);
}

bool ReadAdapter::setNull (const char* name, int32_t)
{
	handler->setValue (nameOf (name), Variant ());
	return true;
}

} // namespace Json
} // namespace Text
} // namespace Core
