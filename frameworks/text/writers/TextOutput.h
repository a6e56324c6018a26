#pragma once
// The state and the output operations that every text writer shares: line
// format, indentation, the open document's text streamer, the nesting depth
// and the format's text encoder. The writer classes hand their interface
// operations on to it.

#include "textstreams/TextStreamer.h"
#include "writers/TextEncoder.h"
#include "core/values/String.h"

struct IStringDictionary;

namespace Core {
namespace Text {

class TextOutput
{
public:
	/** Takes over one reference to encoder, which may be null (plain text). */
	explicit TextOutput (TextEncoder* encoder);
	~TextOutput ();
	TextOutput (const TextOutput&) = delete;
	TextOutput& operator= (const TextOutput&) = delete;

	/** A start tag with attributes breaks its line behind an attribute that
	    leaves it at this many characters or more. */
	static constexpr int32_t kAttributeLineLength = 100;

	int32_t lineFormat = 3;
	bool noIndent = false;
	int32_t depth = 0;

	bool isOpen () const { return streamer != nullptr; }
	TextStreamer* getStreamer () const { return streamer; }
	TextEncoder* getEncoder () const { return encoder; }
	/** The encoder's encodeText of the text; the text itself without an encoder. */
	String encode (const String& text) const;
	/** "\r\n", "\r", or "\n" for any other line format. */
	const String& lineEnd () const { return String::getLineEnd (lineFormat); }

	tresult beginDocument (IStream* stream, uint32_t encoding);
	tresult endDocument ();
	/** Indentation (at a depth above 0), the text as it is and a line end. */
	tresult writeLine (const String& text);
	tresult writeRaw (const String& text, bool newline);
	tresult writeDocType (const String& name, const String& publicId, const String& systemId, const String& subset);
	tresult startElement (const String& name, IStringDictionary* attributes, bool empty);
	tresult endElement (const String& name);
	tresult writeElement (const String& name, const String& text);
	tresult writeComment (const String& text);

	/** The indentation of a line at the current depth, as a text. */
	String indentation () const;

	/** Pieces of one line, straight to the streamer; false on a failed write. */
	bool put (const String& text) { return streamer->writeString (text, false); }
	bool put (const char* ascii);
	bool putIndent ();
	bool putNewline () { return streamer->writeNewline (); }

private:
	TextEncoder* encoder;
	TextStreamer* streamer = nullptr;
};

} // namespace Text
} // namespace Core
