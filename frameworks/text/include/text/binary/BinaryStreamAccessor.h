#pragma once
// A BinaryAccessor bound to a byte stream, with the string formats built on
// it. The stream is not retained: the caller keeps it alive.

#include "text/binary/BinaryAccessor.h"
#include "text/streams/IStream.h"
#include "text/strings/IString.h"

class CString;
class MutableCString;
class String;
struct UID;

namespace Core {
namespace IO {

class BinaryStreamAccessor: public BinaryAccessor
{
public:
	BinaryStreamAccessor (IStream* stream, int32_t swap)
	: BinaryAccessor (swap),
	  stream (stream)
	{}

	int32_t readBytes (void* buffer, int32_t count) override;
	int32_t writeBytes (const void* buffer, int32_t count) override;

	IStream* getStream () const { return stream; }

	/** 4 bytes in the machine's order, never swapped. */
	bool writeRawInt32 (int32_t value) { return writeBytes (&value, 4) == 4; }
	bool readRawInt32 (int32_t& value) { return readBytes (&value, 4) == 4; }

	// Strings. Readers empty the destination first and append in runs of at
	// most 512 units or bytes, so a count larger than the data costs no more
	// memory than the data.

	/** Variable-length byte count, then the bytes, no terminator. */
	bool writeCString (const CString& text);
	bool readCString (MutableCString& text);
	/** Bytes up to and without a zero byte; false when the data ends first. */
	bool readTerminatedCString (MutableCString& text);
	/** Variable-length count of UTF-16 units, then the units little-endian, whatever swap says. */
	bool writeString (const String& text);
	bool readString (String& text);
	/** The units through writeInt16 (swapped when swap is set), and a zero unit when terminate is set. */
	bool writeStringChars (const String& text, bool terminate);
	/** The units as writeStringChars without terminator, then the unit LF. */
	bool writeLine (const String& text);
	/** Units through writeInt16 up to a zero unit, which is written when terminate is set. */
	bool writeTerminatedUnicode (const uchar* units, bool terminate);
	/** Units through readInt16 up to a zero unit. */
	bool readTerminatedString (String& text);
	/** The 32-bit and two 16-bit fields through writeInt32/writeInt16, then the eight bytes as they are. */
	bool writeUID (const UID& uid);
	bool readUID (UID& uid);

protected:
	IStream* stream;
};

} // namespace IO
} // namespace Core
