/*
 * Forwards attribute events to a JSON or UBJSON writer. The base class converts names and texts to
 * UTF-8 and calls whichever writer its subclass has set, while the JSON subclass overrides the
 * events to pass UTF-16 units, which can point straight into the string object. Names and texts
 * have separate scratch buffers because both must stay readable during one writer call, and a
 * later conversion overwrites what its buffer held.
 */
#include "json/WriterObject.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "strings/StringObject.h"
#include "strings/Utf8Text.h"

#include <cstring>

namespace Core {
namespace Text {
namespace Json {

namespace {

/** Hands a value to a writer under the name: integers, reals and texts (as
    textOf gives a text object) as they are, anything else as null. */
template<class Target, class Name, class TextOf>
void putVariant (Target& target, const Name& name, const Variant& value, TextOf textOf)
{
	switch (value.getType ())
	{
	case Variant::kInt:
		target.setInt (name, value.getInt (), 0);
		break;
	case Variant::kFloat:
		target.setFloat (name, value.getFloat (), 0);
		break;
	// textOf runs only in this case, so numbers and nulls cost no conversion.
	case Variant::kString:
		target.setString (name, textOf (value.getStringObject ()), 0);
		break;
	default:
		target.setNull (name, 0);
		break;
	}
}

} // namespace

tresult WriterObject::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IAttributeHandler> (this, iid, object);
}

const char* WriterObject::toUTF8 (IString* text, Buffer& scratch)
{
	int32_t count = 0;
	const uchar* units = nullptr;
	StringObject* object = StringObject::fromInterface (text);
	if (object)
		units = object->getUnits (count);
	else
	{
		// A text object of another make: through its own conversion.
		MutableCString bytes (String (text), TextEncoding::kUTF8);
		const size_t length = std::strlen (bytes.str ());
		if (scratch.getSize () < length + 1 && !scratch.resize (uint32_t (length + 1)))
			return "";
		std::memcpy (scratch.begin (), bytes.str (), length + 1);
		return reinterpret_cast<const char*> (scratch.begin ());
	}
	if (count == 0)
		return "";
	// Room for the longest possible encoding and the terminating zero, so the text is not measured
	// beforehand.
	const int64_t needed = Utf8Text::maxEncodedLength (count) + 1;
	if (scratch.getSize () < needed)
	{
		// At least doubling spares a resize for each slightly longer text: with 100 bytes held and
		// 120 needed, the size becomes 200. The sum is done in 64 bits so that doubling cannot
		// wrap.
		int64_t size = needed > 2 * int64_t (scratch.getSize ()) ? needed : 2 * int64_t (scratch.getSize ());
		if (size > INT32_MAX || !scratch.resize (uint32_t (size)))
			return "";
	}
	char* bytes = reinterpret_cast<char*> (scratch.begin ());
	bytes[Utf8Text::encode (units, count, bytes)] = 0;
	return bytes;
}

bool WriterObject::startObject (const String& name)
{
	writer->startObject (nameOf (name), 0);
	return true;
}

bool WriterObject::endObject (const String& name)
{
	writer->endObject (nameOf (name), 0);
	return true;
}

bool WriterObject::startArray (const String& name)
{
	writer->startArray (nameOf (name), 0);
	return true;
}

bool WriterObject::endArray (const String& name)
{
	writer->endArray (nameOf (name), 0);
	return true;
}

bool WriterObject::setValue (const String& name, const Variant& value)
{
	// The converted name stays in nameBytes while the overload below converts the text into
	// textBytes.
	return setValue (nameOf (name), value);
}

bool WriterObject::setValue (const char* name, const Variant& value)
{
	putVariant (*writer, name ? name : "", value, [this] (IString* text) { return toUTF8 (text, textBytes); });
	return true;
}

// The adapter is a member of the base class, so it exists before jsonWriter takes its address and
// is destroyed after it.
JsonWriterObject::JsonWriterObject (IStream* stream, int32_t flags)
: WriterObject (stream),
  jsonWriter (&adapter)
{
	jsonWriter.setCompact ((flags & 1) != 0);
	writer = &jsonWriter;
}

JsonWriterObject::~JsonWriterObject ()
{
	// The flush comes first because it writes through the adapter, which gives up its stream right
	// after.
	jsonWriter.flush ();
	adapter.releaseStream ();
}

Writer::Units JsonWriterObject::unitsOf (IString* text, Buffer& scratch)
{
	// Null units with a count of 0 are the answer for a null text and for short memory alike.
	Writer::Units result {nullptr, 0};
	if (text == nullptr)
		return result;
	if (StringObject* object = StringObject::fromInterface (text))
	{
		result.units = object->getUnits (result.count);
		return result;
	}
	// A text object of another make: through its own conversion.
	MutableCString bytes (String (text), TextEncoding::kUTF8);
	const size_t length = std::strlen (bytes.str ());
	// Well-formed UTF-8 never has fewer bytes than UTF-16 units, so one unit per byte is enough:
	// the three bytes of U+20AC give one unit, a four-byte sequence gives two.
	const size_t needed = (length + 1) * sizeof (uchar);
	if (needed > INT32_MAX || (scratch.getSize () < needed && !scratch.resize (uint32_t (needed))))
		return result;
	auto* units = reinterpret_cast<uchar*> (scratch.begin ());
	result.count = Utf8Text::decode (reinterpret_cast<const uint8_t*> (bytes.str ()), int32_t (length), units);
	result.units = units;
	return result;
}

bool JsonWriterObject::startObject (const String& name)
{
	jsonWriter.startObject (unitsOf (name.getObject (), nameBytes));
	return true;
}

bool JsonWriterObject::endObject (const String&)
{
	jsonWriter.endObject ();
	return true;
}

bool JsonWriterObject::startArray (const String& name)
{
	jsonWriter.startArray (unitsOf (name.getObject (), nameBytes));
	return true;
}

bool JsonWriterObject::endArray (const String&)
{
	jsonWriter.endArray ();
	return true;
}

bool JsonWriterObject::setValue (const String& name, const Variant& value)
{
	putVariant (jsonWriter, unitsOf (name.getObject (), nameBytes), value,
	            [this] (IString* text) { return unitsOf (text, textBytes); });
	return true;
}

bool JsonWriterObject::setValue (const char* name, const Variant& value)
{
	// A plain character name goes to the writer directly, without nameBytes; null becomes the
	// empty name.
	putVariant (jsonWriter, name ? name : "", value, [this] (IString* text) { return unitsOf (text, textBytes); });
	return true;
}

BinaryWriterObject::BinaryWriterObject (IStream* stream, int32_t flags)
: WriterObject (stream),
  binaryWriter (stream, (flags & 2) != 0)
{
	// The event methods of the base class serve unchanged and reach binaryWriter through this
	// pointer.
	writer = &binaryWriter;
}

} // namespace Json
} // namespace Text
} // namespace Core
