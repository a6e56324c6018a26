// The string formats of BinaryStreamAccessor, apart from its byte
// operations so that code reading only numbers does not pull in the strings.

#include "text/binary/BinaryStreamAccessor.h"
#include "core/portable/UID.h"
#include "core/values/CString.h"
#include "core/values/String.h"

#include <cstring>

namespace Core {
namespace IO {

namespace {

constexpr int32_t kRunLength = 512;

/** The units of a String, borrowed for the scope. */
class StringUnits
{
public:
	explicit StringUnits (const String& text)
	: object (text.getObject ())
	{
		// If the characters cannot be obtained, the count becomes 0 and writers treat the text as
		// having no units.
		if (object->getChars (record) != kResultOk)
			record.chars = nullptr;
		count = record.chars ? object->length () : 0;
	}
	~StringUnits () { object->releaseChars (record); }

	const uchar* units () const { return record.chars; }
	int32_t length () const { return count; }

private:
	// Only the pointer is stored here, so the String must outlive this object.
	IString* object;
	StringChars record;
	int32_t count = 0;
};

} // namespace

// Stores the length first and no terminating zero, which is the layout readCString expects. A
// length that writeVarLength rejects fails before any byte is written.
bool BinaryStreamAccessor::writeCString (const CString& text)
{
	int32_t length = text.length ();
	if (!writeVarLength (uint32_t (length)))
		return false;
	return length == 0 || writeBytes (text.str (), length) == length;
}

bool BinaryStreamAccessor::readCString (MutableCString& text)
{
	text.empty ();
	uint32_t length = 0;
	if (!readVarLength (length))
		return false;
	char run[kRunLength];
	// Reads in runs, so memory grows with the bytes that really arrive and not with the stated
	// length. A length of 1200 is read as 512, 512 and 176. After a failure, text keeps the runs
	// completed so far.
	while (length > 0)
	{
		int32_t count = length < uint32_t (kRunLength) ? int32_t (length) : kRunLength;
		if (readBytes (run, count) != count)
			return false;
		text.append (run, count);
		length -= uint32_t (count);
	}
	return true;
}

bool BinaryStreamAccessor::readTerminatedCString (MutableCString& text)
{
	text.empty ();
	char run[kRunLength];
	int32_t fill = 0;
	for (;;)
	{
		char c = 0;
		// Reads one byte at a time so that nothing after the zero is taken from the stream.
		if (readBytes (&c, 1) != 1)
		{
			// At the end of the stream, the text read so far is handed over even though the result
			// is false.
			text.append (run, fill);
			return false;
		}
		if (c == 0)
			break;
		run[fill++] = c;
		if (fill == kRunLength)
		{
			text.append (run, fill);
			fill = 0;
		}
	}
	text.append (run, fill);
	return true;
}

bool BinaryStreamAccessor::writeString (const String& text)
{
	StringUnits units (text);
	if (!writeVarLength (uint32_t (units.length ())))
		return false;
	// The prefix counts units, not bytes. The units are written as they lie in memory, without
	// regard to swap, and readString reads them back the same way.
	int32_t bytes = units.length () * int32_t (sizeof (uchar));
	return bytes == 0 || writeBytes (units.units (), bytes) == bytes;
}

bool BinaryStreamAccessor::readString (String& text)
{
	text.empty ();
	uint32_t length = 0;
	if (!readVarLength (length))
		return false;
	uchar run[kRunLength];
	while (length > 0)
	{
		int32_t count = length < uint32_t (kRunLength) ? int32_t (length) : kRunLength;
		int32_t bytes = count * int32_t (sizeof (uchar));
		if (readBytes (run, bytes) != bytes)
			return false;
		text.appendChars (run, count);
		length -= uint32_t (count);
	}
	return true;
}

bool BinaryStreamAccessor::writeStringChars (const String& text, bool terminate)
{
	StringUnits units (text);
	// Unlike writeString, this sends each unit through writeInt16, so swap applies, and it writes
	// no length.
	for (int32_t i = 0; i < units.length (); i++)
		if (!writeInt16 (int16_t (units.units ()[i])))
			return false;
	return !terminate || writeInt16 (0);
}

bool BinaryStreamAccessor::writeLine (const String& text)
{
	return writeStringChars (text, false) && writeInt16 ('\n');
}

bool BinaryStreamAccessor::writeTerminatedUnicode (const uchar* units, bool terminate)
{
	// Null units write nothing but the terminator, if one is asked for.
	if (units)
		for (; *units; units++)
			if (!writeInt16 (int16_t (*units)))
				return false;
	return !terminate || writeInt16 (0);
}

bool BinaryStreamAccessor::readTerminatedString (String& text)
{
	text.empty ();
	uchar run[kRunLength];
	int32_t fill = 0;
	for (;;)
	{
		int16_t unit = 0;
		// Units pass through readInt16 and follow swap, matching writeStringChars with a
		// terminator. If the stream ends early, the units read so far are still appended.
		if (!readInt16 (unit))
		{
			text.appendChars (run, fill);
			return false;
		}
		if (unit == 0)
			break;
		run[fill++] = uchar (unit);
		if (fill == kRunLength)
		{
			text.appendChars (run, fill);
			fill = 0;
		}
	}
	if (fill > 0)
		text.appendChars (run, fill);
	return true;
}

bool BinaryStreamAccessor::writeUID (const UID& uid)
{
	// The three number fields follow swap one by one; the last 8 bytes are plain bytes and keep
	// their order.
	return writeInt32 (int32_t (uid.data1)) && writeInt16 (int16_t (uid.data2)) && writeInt16 (int16_t (uid.data3)) &&
	       writeBytes (uid.data4, 8) == 8;
}

bool BinaryStreamAccessor::readUID (UID& uid)
{
	int32_t data1 = 0;
	int16_t data2 = 0, data3 = 0;
	uint8_t data4[8];
	// Everything is read into locals first, so uid changes only when all 16 bytes have arrived.
	if (!readInt32 (data1) || !readInt16 (data2) || !readInt16 (data3) || readBytes (data4, 8) != 8)
		return false;
	uid.data1 = uint32_t (data1);
	uid.data2 = uint16_t (data2);
	uid.data3 = uint16_t (data3);
	std::memcpy (uid.data4, data4, 8);
	return true;
}

} // namespace IO
} // namespace Core
