/*
 * Each event is turned into bytes at once: the key if one is due, a type marker, then the payload.
 * The stack in containers tells putName whether the innermost open container is an object, where
 * even an empty name needs a key. Start and end events must therefore come in pairs. A false
 * result means that a write or an allocation failed, and what went out before it stays in the
 * stream.
 */
#include "json/BinaryWriter.h"
#include "strings/Utf8Text.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace Core {
namespace Text {
namespace Json {

BinaryWriter::BinaryWriter (IStream* stream, bool doublePrecision)
: accessor (stream, 1),
  doublePrecision (doublePrecision)
{}

bool BinaryWriter::putInteger (int64_t value)
{
	// The ranges are tried from narrow to wide, so the first match is the shortest: 200 misses 'i'
	// and goes out as 'U' C8, 300 takes 'I' with two bytes, 40000 takes 'l' with four.
	if (value >= -128 && value <= 127)
		return putMarker ('i') && accessor.writeInt8 (int8_t (value));
	if (value >= 128 && value <= 255)
		return putMarker ('U') && accessor.writeUInt8 (uint8_t (value));
	if (value >= -32768 && value <= 32767)
		return putMarker ('I') && accessor.writeInt16 (int16_t (value));
	if (value >= -2147483647 && value <= 2147483647)
		return putMarker ('l') && accessor.writeInt32 (int32_t (value));
	return putMarker ('L') && accessor.writeInt64 (value);
}

bool BinaryWriter::putLength (int64_t length)
{
	// Lengths are never negative here, so upper bounds suffice.
	if (length <= 127)
		return putMarker ('i') && accessor.writeInt8 (int8_t (length));
	if (length <= 255)
		return putMarker ('U') && accessor.writeUInt8 (uint8_t (length));
	if (length <= 32767)
		return putMarker ('I') && accessor.writeInt16 (int16_t (length));
	if (length <= INT32_MAX)
		return putMarker ('l') && accessor.writeInt32 (int32_t (length));
	return putMarker ('L') && accessor.writeInt64 (length);
}

bool BinaryWriter::putText (const char* text)
{
	size_t length = std::strlen (text);
	const auto* bytes = reinterpret_cast<const uint8_t*> (text);
	std::unique_ptr<char[]> repaired;
	if (!Utf8Text::isValid (bytes, int32_t (length)))
	{
		// Ill-formed UTF-8 is written as U+FFFD, so the text always reads back.
		repaired.reset (new (std::nothrow) char[length * 3]);
		if (!repaired)
			return false;
		// The length must be taken after the repair, since it is written before the bytes and a
		// reader relies on it to find the next marker.
		length = size_t (Utf8Text::repair (bytes, int32_t (length), repaired.get ()));
		text = repaired.get ();
	}
	if (!putLength (int64_t (length)))
		return false;
	return length == 0 || accessor.writeBytes (text, int32_t (length)) == int32_t (length);
}

bool BinaryWriter::putName (const char* name)
{
	if (name == nullptr)
		name = "";
	// Array elements and the root have no key. Inside an object the empty name goes on and is
	// written as a key of length 0.
	if (name[0] == 0 && !isInObject ())
		return true;
	// C0 80 is how a name read with an escaped U+0000 carries it; a UBJSON
	// text has a length, so the zero goes out as it is.
	if (std::strstr (name, "\xC0\x80") == nullptr)
		return putText (name);
	// Three bytes for each one cover the worst repair; a zero only shrinks, from two bytes to one.
	const size_t length = std::strlen (name);
	std::unique_ptr<char[]> bytes (new (std::nothrow) char[length * 3 + 1]);
	if (!bytes)
		return false;
	// For 61 C0 80 62 the first piece is 61, then a zero is stored and i moves to 3; the last
	// piece is 62. The key goes out with length 3 as 61 00 62.
	size_t count = 0;
	for (size_t i = 0; i < length;)
	{
		// Each piece between the zeros is repaired as putText repairs a text.
		const char* zero = std::strstr (name + i, "\xC0\x80");
		const size_t end = zero ? size_t (zero - name) : length;
		count += size_t (
			Utf8Text::repair (reinterpret_cast<const uint8_t*> (name + i), int32_t (end - i), bytes.get () + count));
		if (zero == nullptr)
			break;
		bytes[count++] = 0;
		i = end + 2;
	}
	if (!putLength (int64_t (count)))
		return false;
	return count == 0 || accessor.writeBytes (bytes.get (), int32_t (count)) == int32_t (count);
}

bool BinaryWriter::startObject (const char* name, int32_t)
{
	bool ok = putName (name) && putMarker ('{');
	// Pushed only after putName, because the name belongs to the enclosing container. It is pushed
	// even when writing failed, so that the matching endObject removes its own entry.
	containers.add (1);
	return ok;
}

bool BinaryWriter::endObject (const char*, int32_t)
{
	// An end without a start leaves the stack empty but still writes its marker.
	if (containers.count () > 0)
		containers.removeAt (containers.count () - 1);
	return putMarker ('}');
}

bool BinaryWriter::startArray (const char* name, int32_t)
{
	bool ok = putName (name) && putMarker ('[');
	containers.add (0);
	return ok;
}

bool BinaryWriter::endArray (const char*, int32_t)
{
	if (containers.count () > 0)
		containers.removeAt (containers.count () - 1);
	return putMarker (']');
}

bool BinaryWriter::setInt (const char* name, int64_t value, int32_t)
{
	return putName (name) && putInteger (value);
}

bool BinaryWriter::setFloat (const char* name, double value, int32_t)
{
	if (!putName (name))
		return false;
	// Tested after the name is written, so the member keeps its key and only its value becomes
	// null.
	if (!std::isfinite (value))
		return putMarker ('Z');
	if (doublePrecision)
		return putMarker ('D') && accessor.writeDouble (value);
	return putMarker ('d') && accessor.writeFloat (float (value));
}

bool BinaryWriter::setBool (const char* name, bool value, int32_t)
{
	return putName (name) && putMarker (value ? 'T' : 'F');
}

bool BinaryWriter::setString (const char* name, const char* text, int32_t)
{
	// "hi" becomes 'S', 'i', 2 and the two bytes; a null text is written as an empty string.
	return putName (name) && putMarker ('S') && putText (text ? text : "");
}

bool BinaryWriter::setNull (const char* name, int32_t)
{
	return putName (name) && putMarker ('Z');
}

} // namespace Json
} // namespace Text
} // namespace Core
