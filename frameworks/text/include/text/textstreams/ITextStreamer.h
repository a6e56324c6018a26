#pragma once
// Unicode text read from and written to a byte stream in one of five text
// encodings and three line formats.

#include "core/portable/IUnknown.h"
#include "text/strings/IString.h"

#include <cstdint>

class String;

/** Line ends of the text streamer and the writers; any other value writes none. */
namespace TextLineFormat {
constexpr int32_t kCRLF = 1;
constexpr int32_t kCR = 2;
constexpr int32_t kLF = 3;
} // namespace TextLineFormat

/** Option bits of CreateTextStreamer. */
namespace TextStreamerOptions {
constexpr int32_t kNoByteOrderMark = 1 << 0; ///< write no byte-order mark
} // namespace TextStreamerOptions

struct ITextStreamer: IUnknown
{
	/** The encoding given at creation, or the one detected when reading started. */
	virtual uint32_t getEncoding () = 0;
	/** The line format given at creation, or that of the last line end read. */
	virtual int32_t getLineFormat () = 0;
	virtual bool isEndOfStream () = 0;
	/** The next UTF-16 unit (characters beyond U+FFFF as two units); false at the end. */
	virtual bool readChar (uchar& character) = 0;
	/** The next line without its line end; false when nothing could be read. */
	virtual bool readLine (String& line) = 0;
	virtual bool writeChar (uchar character) = 0;
	/** The text, then a line end when newline is set; false on a failed write
	    or a text that ends in half a surrogate pair. */
	virtual bool writeString (const String& text, bool newline) = 0;
	virtual bool writeNewline () = 0;

	static constexpr UID kIID {0x30B1BA60, 0x08AB, 0x47D8, 0xAB, 0x93, 0x88, 0x85, 0x3F, 0x35, 0x8F, 0x90};

protected:
	~ITextStreamer () = default;
};
