/*
 * Carries out the output work behind the writers: a document is opened by creating a streamer and
 * closed by releasing it, and the write operations in between send their text through it. depth
 * links the element calls, as startElement raises it and endElement lowers it, and indentation
 * follows from it. Operations report kUnexpected without an open document and kResultFalse when a
 * write fails. The put helpers don't check for a streamer, so their callers must do that first.
 */
#include "writers/TextOutput.h"
#include "text/dictionaries/IStringDictionary.h"
#include "text/textstreams/ITextStreamer.h"
#include "textstreams/StringUnits.h"
#include "textstreams/UnitBuffer.h"

#include <new>

namespace Core {
namespace Text {

TextOutput::TextOutput (TextEncoder* encoder)
: encoder (encoder)
{}

TextOutput::~TextOutput ()
{
	// Both references are owned here. A document that is still open loses its streamer at this
	// point.
	if (encoder)
		encoder->release ();
	if (streamer)
		streamer->release ();
}

String TextOutput::encode (const String& text) const
{
	return encoder ? encoder->encodeText (text) : text;
}

tresult TextOutput::beginDocument (IStream* stream, uint32_t encoding)
{
	// One document at a time: endDocument must come before the next begin. The line format is
	// handed to the streamer here, so it should be set beforehand.
	if (streamer)
		return kUnexpected;
	streamer = new (std::nothrow) TextStreamer (stream, encoding, lineFormat, 0);
	return streamer ? kResultOk : kResultFailed;
}

tresult TextOutput::endDocument ()
{
	if (streamer)
	{
		streamer->release ();
		streamer = nullptr;
	}
	return kResultOk;
}

bool TextOutput::put (const char* ascii)
{
	// The step through uint8_t keeps a byte above 127 from being sign-extended where char is
	// signed: 0xE9 stays 0xE9 instead of turning into a negative value first.
	while (*ascii)
		if (!streamer->writeChar (uchar (uint8_t (*ascii++))))
			return false;
	return true;
}

bool TextOutput::putIndent ()
{
	if (noIndent)
		return true;
	for (int32_t i = 0; i < depth; i++)
		if (!streamer->writeChar ('\t'))
			return false;
	return true;
}

String TextOutput::indentation () const
{
	if (noIndent || depth <= 0)
		return String ();
	// Depth 3 gives one tab and two repeated ones. The test above keeps the repeat count from
	// going below 0.
	return String ("\t").appendRepeated ("\t", depth - 1);
}

tresult TextOutput::writeLine (const String& text)
{
	if (!streamer)
		return kUnexpected;
	if (depth > 0 && !putIndent ())
		return kResultFalse;
	return streamer->writeString (text, true) ? kResultOk : kResultFalse;
}

tresult TextOutput::writeRaw (const String& text, bool newline)
{
	if (!streamer)
		return kUnexpected;
	return streamer->writeString (text, newline) ? kResultOk : kResultFalse;
}

tresult TextOutput::writeDocType (const String& name, const String& publicId, const String& systemId,
                                  const String& subset)
{
	if (!streamer)
		return kUnexpected;
	String text ("<!DOCTYPE ");
	text.append (name).appendASCII (" ");
	if (!publicId.isEmpty ())
	{
		// The system id follows a public id without a keyword of its own; SYSTEM is written when
		// it stands alone.
		text.appendASCII ("PUBLIC \"").append (publicId).appendASCII ("\"");
		if (!systemId.isEmpty ())
			text.append (lineEnd ()).appendASCII ("  ");
	}
	if (!systemId.isEmpty ())
	{
		if (publicId.isEmpty ())
			text.appendASCII ("SYSTEM ");
		text.appendASCII ("\"").append (systemId).appendASCII ("\"");
	}
	if (!subset.isEmpty ())
		text.appendASCII (" [").append (lineEnd ()).append (subset).appendASCII ("]");
	text.appendASCII (">");
	return writeRaw (text, true);
}

tresult TextOutput::startElement (const String& name, IStringDictionary* attributes, bool empty)
{
	if (!streamer)
		return kUnexpected;
	if (!putIndent () || !put ("<") || !put (name))
		return kResultFalse;
	// A tab counts as one character here, whatever width it is shown with.
	const int32_t indentLength = noIndent ? 0 : (depth > 0 ? depth : 0);
	int32_t lineLength = indentLength + 1 + name.length ();
	const int32_t count = attributes ? attributes->countEntries () : 0;
	for (int32_t i = 0; i < count; i++)
	{
		const String& key = attributes->getKeyAt (i);
		String value = encode (attributes->getValueAt (i));
		if (!put (" ") || !put (key) || !put ("=\"") || !put (value) || !put ("\""))
			return kResultFalse;
		// The 4 stands for the blank, the equals sign and the two quotes. At depth 1, a "meta" tag
		// starts with 1 + 1 + 4 = 6; a key of 10 and a value of 90 make it 110, which breaks the
		// line if another attribute follows.
		lineLength += 4 + key.length () + value.length ();
		if (i + 1 < count && lineLength >= kAttributeLineLength)
		{
			// The next attribute goes on a line of its own, under the first.
			if (!putNewline () || !putIndent ())
				return kResultFalse;
			// This writes name.length () + 1 blanks, the width of the bracket and the name. The
			// blank that precedes each attribute then brings it under the first one.
			for (int32_t s = 0; s <= name.length (); s++)
				if (!streamer->writeChar (' '))
					return kResultFalse;
			lineLength = indentLength + name.length () + 1;
		}
	}
	if (empty)
	{
		if (!put ("/>"))
			return kResultFalse;
	}
	else
	{
		if (!put (">"))
			return kResultFalse;
		// An empty element has no end tag and so must not change the depth.
		depth++;
	}
	return putNewline () ? kResultOk : kResultFalse;
}

tresult TextOutput::endElement (const String& name)
{
	if (!streamer)
		return kUnexpected;
	// Lowered before the indentation, so that the end tag lines up with its start tag. The name
	// isn't compared with the open element; balanced calls are up to the caller.
	depth--;
	bool ok = putIndent () && put ("</") && put (name) && put (">") && putNewline ();
	return ok ? kResultOk : kResultFalse;
}

tresult TextOutput::writeElement (const String& name, const String& text)
{
	if (!streamer)
		return kUnexpected;
	bool ok = putIndent () && put ("<") && put (name) && put (">") && put (encode (text)) && put ("</") && put (name) &&
	          put (">") && putNewline ();
	return ok ? kResultOk : kResultFalse;
}

tresult TextOutput::writeComment (const String& text)
{
	if (!streamer)
		return kUnexpected;
	// Two hyphens in a row would end the comment for an XML or SGML reader:
	// a blank goes between them.
	String body = encode (text);
	if (body.index ("--") >= 0)
	{
		String spaced;
		StringUnits units (body);
		UnitBuffer out (spaced);
		uchar previous = 0;
		for (uchar unit : units)
		{
			// previous holds the unit from the input, not the blank just added, so "a---b" becomes
			// "a- - -b".
			if (unit == '-' && previous == '-')
				out.put (' ');
			out.put (unit);
			previous = unit;
		}
		out.flush ();
		body = spaced;
	}
	// The blank before the closing mark also parts it from a hyphen at the end of the text.
	bool ok = putIndent () && put ("<!-- ") && put (body) && put (" -->") && putNewline ();
	return ok ? kResultOk : kResultFalse;
}

} // namespace Text
} // namespace Core
