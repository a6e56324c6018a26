#pragma once
// Reads UBJSON (the marker set of Draft 12, without the optimized container
// forms) and delivers the same events as the JSON reader. All multi-byte
// values are big-endian. Ill-formed UTF-8 in strings and keys reads as U+FFFD; their
// bytes are read as they arrive, so a length larger than the data costs no
// more memory than the data. Nesting deeper than kMaxDepth fails.

#include "text/binary/BinaryStreamAccessor.h"
#include "text/json/AttributeHandler.h"
#include "json/StringBuffer.h"

namespace Core {
namespace Text {
namespace Json {

class BinaryReader final: public IO::BinaryStreamAccessor
{
public:
	static constexpr int32_t kMaxDepth = 1000;

	BinaryReader (IStream* stream, AttributeHandler& handler, ErrorSink* errorSink = nullptr);

	/** Reads one document; false when it is not readable. */
	bool parse ();

private:
	enum Outcome
	{
		kAbsent,
		kRead,
		kFailed
	};

	AttributeHandler& handler;
	ErrorSink* errorSink;
	bool tentative = false;
	uint8_t marker = 0; ///< the current marker; 0 after the end of the input
	int32_t depth = 0;
	StringBuffer names; ///< the keys of all open objects, each zero-terminated
	StringBuffer text;

	void takeMarker ();
	void report (const char* message);
	const char* nameAt (int32_t offset) { return names.getText () + offset; }

	/** The integer of an integer marker; absent for any other marker. */
	Outcome readInteger (int64_t& value);
	/** One value through the given read operation, widened to 64 bits. */
	template<typename T>
	bool readWidened (bool (BinaryAccessor::*read) (T&), int64_t& value)
	{
		T v = 0;
		bool ok = (this->*read) (v);
		value = v;
		return ok;
	}
	/** Length and bytes of a string or key (the marker is the length's), then the next marker. */
	Outcome readText (StringBuffer& buffer);
	/** Replaces ill-formed UTF-8 in the text from start on with U+FFFD;
	    false when memory runs out. */
	bool repairText (StringBuffer& buffer, int32_t start);
	Outcome readKey ();
	/** Opens a container at its opening marker (absent at any other), one level deeper. */
	Outcome enter (uint8_t opener);
	/** Closes a container one level up: read when nothing failed and the closing marker stands. */
	Outcome leave (uint8_t closer, bool failed);
	Outcome parseObject (int32_t nameOffset);
	Outcome parseArray (int32_t nameOffset);
	Outcome parseValue (int32_t nameOffset);
};

} // namespace Json
} // namespace Text
} // namespace Core
