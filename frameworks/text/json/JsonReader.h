#pragma once
// Reads JSON text and delivers it as events to an AttributeHandler.
//
// The reader follows the current character, with no look-ahead beyond it
// except that runs of plain string bytes, escapes and whole numbers are
// scanned straight in the input block; a character 0 (also the end of the
// stream) ends the input. Numbers are read correctly rounded and independent
// of the locale; strings decode their escapes (\uXXXX with surrogate pairs to
// UTF-8, or to UTF-16 for a TextUnitsHandler), and an ill-formed UTF-8
// sequence in them reads as U+FFFD. Nesting deeper than kMaxDepth fails the
// document, so hostile input cannot exhaust the stack. Whatever follows the
// root's closing bracket is not examined.

#include "text/json/AttributeHandler.h"
#include "json/BufferedInput.h"
#include "json/StringBuffer.h"
#include "text/strings/IString.h"

namespace Core {
namespace Text {
namespace Json {

/** Takes text values as UTF-16 units instead of UTF-8, for a handler that
    keeps them so: the reader decodes each text straight into room that the
    handler gives, without a copy. */
class TextUnitsHandler
{
public:
	/** Room for the text being read: written units already stand in the
	    room given before (none when a text starts), and count more must
	    fit behind them. Answers the text's first unit, the written ones kept
	    (the room may have moved); null when memory is short. */
	virtual uchar* reserveText (int32_t written, int32_t count) = 0;
	/** The text is complete: count units (none for an empty text) in the
	    room last given. */
	virtual void setText (const char* name, int32_t count) = 0;

protected:
	~TextUnitsHandler () = default;
};

class Reader
{
public:
	static constexpr int32_t kMaxDepth = 1000;

	/** Text values go to unitsHandler when one is given, else to handler. */
	Reader (IO::StreamAdapter& adapter, AttributeHandler& handler, ErrorSink* errorSink = nullptr,
	        TextUnitsHandler* unitsHandler = nullptr);

	/** Reads one document; false when it is not readable. Events already
	    delivered stay delivered. */
	bool parse ();

	int64_t getPosition () const { return input.getPosition (); }

private:
	static constexpr uint64_t kWhitespaceBits =
		(uint64_t (1) << ' ') | (uint64_t (1) << '\t') | (uint64_t (1) << '\n') | (uint64_t (1) << '\r');

	/** Outcome of a rule: absent means it did not start at the current
	    character (nothing was taken), which empty containers rely on. */

	enum Outcome
	{
		kAbsent,
		kRead,
		kFailed
	};

	BufferedInput input;
	AttributeHandler& handler;
	ErrorSink* errorSink;
	TextUnitsHandler* unitsHandler;
	bool tentative = false;
	bool aborted = false; ///< a failure that no enclosing rule may take as "absent"
	int32_t depth = 0;
	StringBuffer names;  ///< the keys of all open objects, each zero-terminated
	StringBuffer text;   ///< the string value being read
	StringBuffer number; ///< significant digits of the number being read

	char current () const { return input.current (); }
	void take () { input.take (); }
	static bool isWhitespace (char c)
	{
		return uint8_t (c) <= ' ' && ((uint64_t (1) << uint8_t (c)) & kWhitespaceBits) != 0;
	}
	void skipWhitespace ()
	{
		while (isWhitespace (current ()))
			take ();
	}
	void report (const char* message);
	void abort (const char* message);
	const char* nameAt (int32_t offset) { return names.getText () + offset; }

	Outcome parseObject (int32_t nameOffset);
	Outcome parseArray (int32_t nameOffset);
	Outcome parseValue (int32_t nameOffset);
	/** Reads a string into a StringBuffer (UTF-8) or the units handler's room (UTF-16). */
	template<typename Buffer>
	Outcome parseString (Buffer& buffer);
	/** Room that parseString makes in its buffer before each scan, and the
	    part of it that stays free beyond the bytes scanned. */
	static constexpr int32_t kScanRoom = 256;
	static constexpr int32_t kScanMargin = 32;
	/** Decodes the text from source up to the first byte it leaves to
	    parseString (the closing quote among them) or to stop; writes UTF-8
	    bytes or UTF-16 units at out and answers the end of what it wrote,
	    source moved past what it read. */
	template<typename Unit>
	static Unit* scanText (const char*& source, const char* stop, const char* limit, Unit* out, uint32_t& pendingHigh);
	/** Appends the UTF-8 sequence that starts at the current byte, or U+FFFD
	    for as much of it as was well-formed. */
	template<typename Buffer>
	void takeSequence (Buffer& buffer);
	Outcome parseLiteral (int32_t nameOffset);
	Outcome parseNumber (int32_t nameOffset);
	/** Reads a number that lies whole in the input block; false (nothing
	    taken) for any other, which parseNumber then reads. */
	bool parseNumberInBlock (int32_t nameOffset);
	bool enter ();
	void leave () { depth--; }
};

} // namespace Json
} // namespace Text
} // namespace Core
