/*
 * Turns a stream of typed markers into attribute events by recursive descent with one marker of
 * lookahead. takeMarker loads the marker, the parse methods decide on it, and a container, text or
 * value that was read leaves the marker behind it for its caller. kAbsent leaves the choice to the
 * caller, who may try another rule or end the container, while kFailed ends the document. The keys
 * of open objects form a stack in names; methods pass offsets into it instead of pointers, since a
 * growing buffer may move.
 */
#include "json/BinaryReader.h"
#include "strings/Utf8Text.h"

#include <cstring>
#include <memory>
#include <new>

namespace Core {
namespace Text {
namespace Json {

BinaryReader::BinaryReader (IStream* stream, AttributeHandler& handler, ErrorSink* errorSink)
: BinaryStreamAccessor (stream, 1),
  handler (handler),
  errorSink (errorSink)
{
	names.append ('\0'); // offset 0: the empty name
}

void BinaryReader::takeMarker ()
{
	// 'N' is a no-op that may stand before a marker, so it is skipped here for the whole reader.
	// The end of input gives 0, which parseValue rejects, so a loop over an unclosed array stops.
	do
	{
		if (readBytes (&marker, 1) != 1)
		{
			marker = 0;
			return;
		}
	} while (marker == 'N');
}

void BinaryReader::report (const char* message)
{
	// Silent while a container may still turn out empty, when a missing key is no error.
	if (!tentative && errorSink)
		errorSink->report (stream ? stream->tell () : 0, message);
}

bool BinaryReader::parse ()
{
	takeMarker ();
	Outcome outcome = parseObject (0);
	if (outcome == kAbsent)
		outcome = parseArray (0);
	if (outcome == kAbsent)
	{
		report ("Object or array expected.");
		return false;
	}
	return outcome == kRead;
}

BinaryReader::Outcome BinaryReader::readInteger (int64_t& value)
{
	// Only the value's bytes are taken; marker still names the type, and the caller moves on. The
	// type decides the sign: the byte C8 reads as -56 after 'i' but as 200 after 'U'.
	bool ok;
	switch (marker)
	{
	case 'i':
		ok = readWidened (&BinaryReader::readInt8, value);
		break;
	case 'U':
		ok = readWidened (&BinaryReader::readUInt8, value);
		break;
	case 'I':
		ok = readWidened (&BinaryReader::readInt16, value);
		break;
	case 'l':
		ok = readWidened (&BinaryReader::readInt32, value);
		break;
	case 'L':
		ok = readInt64 (value);
		break;
	default:
		return kAbsent;
	}
	return ok ? kRead : kFailed;
}

bool BinaryReader::repairText (StringBuffer& buffer, int32_t start)
{
	// Only the part from start on is examined, as names holds the outer keys before it. A bad byte
	// becomes at most three (EF BF BD), which sets the room of length × 3.
	const int32_t length = buffer.getLength () - start;
	const auto* text = reinterpret_cast<const uint8_t*> (buffer.getText () + start);
	if (Utf8Text::isValid (text, length))
		return true;
	// Ill-formed sequences read as U+FFFD, which may make the text longer.
	std::unique_ptr<char[]> repaired (new (std::nothrow) char[size_t (length) * 3]);
	if (!repaired)
	{
		// Lifts the silence, so that lack of memory is reported even at a first key.
		tentative = false;
		report ("Out of memory.");
		return false;
	}
	int32_t count = Utf8Text::repair (text, length, repaired.get ());
	buffer.truncate (start);
	buffer.append (repaired.get (), count);
	if (!buffer.isValid ())
	{
		tentative = false;
		report ("Out of memory.");
		return false;
	}
	return true;
}

BinaryReader::Outcome BinaryReader::readText (StringBuffer& buffer)
{
	int64_t length = 0;
	Outcome outcome = readInteger (length);
	if (outcome != kRead)
		return outcome;
	if (length < 0)
		return kAbsent; // refused like a missing length

	const int32_t start = buffer.getLength ();
	char chunk[4096];
	while (length > 0)
	{
		// A length of 10000 is read as 4096, 4096 and 1808 bytes.
		int32_t count = length < int64_t (sizeof (chunk)) ? int32_t (length) : int32_t (sizeof (chunk));
		int32_t got = readBytes (chunk, count);
		if (got > 0)
			buffer.append (chunk, got);
		if (got != count)
		{
			report ("String is shorter than expected.");
			return kFailed;
		}
		if (!buffer.isValid ())
		{
			report ("Out of memory.");
			return kFailed;
		}
		length -= count;
	}
	if (!repairText (buffer, start))
		return kFailed;
	takeMarker ();
	return kRead;
}

BinaryReader::Outcome BinaryReader::readKey ()
{
	if (marker == 'S')
	{
		takeMarker ();
		// A key that announced itself must follow.
		return readText (names) == kRead ? kRead : kFailed;
	}
	return readText (names);
}

BinaryReader::Outcome BinaryReader::enter (uint8_t opener)
{
	if (marker != opener)
		return kAbsent;
	// The outermost container enters at depth 0, so 1000 levels open and the next one fails.
	if (depth >= kMaxDepth)
	{
		report ("Nesting too deep.");
		return kFailed;
	}
	depth++;
	takeMarker ();
	return kRead;
}

BinaryReader::Outcome BinaryReader::leave (uint8_t closer, bool failed)
{
	depth--;
	if (failed || marker != closer)
		return kFailed;
	// Reads ahead even after the outermost closer; the end of input there just leaves marker at 0
	// and is no failure.
	takeMarker ();
	return kRead;
}

BinaryReader::Outcome BinaryReader::parseObject (int32_t nameOffset)
{
	Outcome opened = enter ('{');
	if (opened != kRead)
		return opened;
	handler.startObject (nameAt (nameOffset), 0);
	tentative = true;

	// The empty name fills offset 0, so a root key "a" starts at 1 and, with its zero, ends before
	// 3, where a key of an object inside it starts.
	const int32_t keyOffset = names.getLength ();
	for (;;)
	{
		Outcome key = readKey ();
		if (key == kFailed)
			return kFailed;
		// '}' announces no length, so an empty object ends here; leave then refuses any marker but
		// '}'.
		if (key == kAbsent)
			break;
		tentative = false;
		// A zero byte keeps the key whole, as in JSON names.
		names.keepZeros (keyOffset);
		// Must follow keepZeros, which has to see the key's own zeros only, not this terminator.
		names.append ('\0');
		if (!names.isValid ())
			return kFailed;
		if (parseValue (keyOffset) != kRead)
			return kFailed;
		names.truncate (keyOffset);
		if (marker == '}')
			break;
	}

	tentative = false;
	handler.endObject (nameAt (nameOffset), 0);
	return leave ('}', false);
}

BinaryReader::Outcome BinaryReader::parseArray (int32_t nameOffset)
{
	Outcome opened = enter ('[');
	if (opened != kRead)
		return opened;
	handler.startArray (nameAt (nameOffset), 0);
	tentative = true;

	bool failed = false;
	while (marker != ']')
		if (parseValue (0) != kRead)
		{
			failed = true;
			break;
		}

	tentative = false;
	// Sent for a failed array too, whereas a failed key or member leaves its object without an end
	// event.
	handler.endArray (nameAt (nameOffset), 0);
	return leave (']', failed);
}

BinaryReader::Outcome BinaryReader::parseValue (int32_t nameOffset)
{
	const char* name = nameAt (nameOffset);
	switch (marker)
	{
	case 'Z':
		handler.setNull (name, 0);
		break;
	case 'T':
	case 'F':
		handler.setBool (name, marker == 'T', 0);
		break;
	case 'i':
	case 'U':
	case 'I':
	case 'l':
	case 'L':
	{
		int64_t value = 0;
		if (readInteger (value) != kRead)
			return kFailed;
		handler.setInt (name, value, 0);
		break;
	}
	case 'd':
	{
		float value = 0;
		if (!readFloat (value))
			return kFailed;
		handler.setFloat (name, double (value), 0);
		break;
	}
	case 'D':
	{
		double value = 0;
		if (!readDouble (value))
			return kFailed;
		handler.setFloat (name, value, 0);
		break;
	}
	case 'C':
	{
		// The zeros behind the first byte terminate the one-character string; the replacement
		// brings three bytes and its own zero.
		char c[4] = {0, 0, 0, 0};
		if (readBytes (c, 1) != 1)
			return kFailed;
		if (uint8_t (c[0]) >= 0x80)
			std::memcpy (c, "\xEF\xBF\xBD", 4); // one byte of 0x80 or more is no character
		handler.setString (name, c, 0);
		break;
	}
	case 'S':
	{
		// Steps from 'S' to the marker of the length, where readText has to start.
		takeMarker ();
		text.reset ();
		if (readText (text) != kRead)
			return kFailed;
		text.terminate ();
		handler.setString (nameAt (nameOffset), text.getText (), 0);
		return kRead; // readText took the next marker
	}
	case '{':
		return parseObject (nameOffset);
	case '[':
		return parseArray (nameOffset);
	case 'H':
		report ("High-precision number (H) not supported.");
		return kFailed;
	default:
		report ("Invalid Type.");
		return kFailed;
	}
	takeMarker ();
	return kRead;
}

} // namespace Json
} // namespace Text
} // namespace Core
