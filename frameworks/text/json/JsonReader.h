#pragma once
// Reads JSON text and delivers it as events to an AttributeHandler.
//
// The reader follows the current character, with no look-ahead beyond it
// except that runs of plain string bytes and whole numbers are taken straight
// from the input block; a character 0 (also the end of the stream) ends the
// input. Numbers are read correctly rounded and independent of the locale;
// strings decode their escapes (\uXXXX with surrogate pairs to UTF-8), and an
// ill-formed UTF-8 sequence in them reads as U+FFFD. Nesting deeper than kMaxDepth fails the document, so
// hostile input cannot exhaust the stack. Whatever follows the root's closing
// bracket is not examined.

#include "text/json/AttributeHandler.h"
#include "json/BufferedInput.h"
#include "json/StringBuffer.h"

namespace Core {
namespace Text {
namespace Json {

class Reader
{
public:
	static constexpr int32_t kMaxDepth = 1000;

	Reader (IO::StreamAdapter& adapter, AttributeHandler& handler, ErrorSink* errorSink = nullptr);

	/** Reads one document; false when it is not readable. Events already
	    delivered stay delivered. */
	bool parse ();

	int64_t getPosition () const { return position; }

private:
	/** Outcome of a rule: absent means it did not start at the current
	    character (nothing was taken), which empty containers rely on. */
	enum Outcome
	{
		kAbsent,
		kRead,
		kFailed
	};

	BufferedInput input;
	char current = 0;
	int64_t position = 0;
	AttributeHandler& handler;
	ErrorSink* errorSink;
	bool tentative = false;
	bool aborted = false; ///< a failure that no enclosing rule may take as "absent"
	int32_t depth = 0;
	StringBuffer names;  ///< the keys of all open objects, each zero-terminated
	StringBuffer text;   ///< the string value being read
	StringBuffer number; ///< significant digits of the number being read

	void take ()
	{
		current = input.next ();
		position++;
	}
	void skipWhitespace ()
	{
		while (current == ' ' || current == '\t' || current == '\n' || current == '\r')
			take ();
	}
	void report (const char* message);
	void abort (const char* message);
	const char* nameAt (int32_t offset) { return names.getText () + offset; }

	Outcome parseObject (int32_t nameOffset);
	Outcome parseArray (int32_t nameOffset);
	Outcome parseValue (int32_t nameOffset);
	Outcome parseString (StringBuffer& buffer);
	/** Appends the UTF-8 sequence that starts at the current byte, or U+FFFD
	    for as much of it as was well-formed. */
	void takeSequence (StringBuffer& buffer);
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
