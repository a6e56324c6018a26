/*
 * Renders line breaks, headings, styled text and tables as RTF; every other element type gives
 * kInvalidArgument. Styles are switched on and off by control words instead of nested tags, and
 * tables are written row by row.
 */
#include "writers/RtfFormatter.h"
#include "writers/RtfEncoder.h"

#include <new>

namespace Core {
namespace Text {

RtfFormatter* RtfFormatter::create (int32_t lineFormat)
{
	auto* formatter = new (std::nothrow) RtfFormatter (lineFormat, new (std::nothrow) RtfEncoder);
	return checked (formatter);
}

tresult RtfFormatter::renderElement (String& out, const TextElement& e)
{
	const String& n = lineEnd ();
	switch (e.type)
	{
	case TextElementType::kLineBreak:
		// The line end also terminates the control word; without it, a letter that follows would
		// be read as part of the word.
		out.appendASCII ("\\line").append (n);
		break;
	case TextElementType::kHeading:
		out.appendASCII ("\\par\\b ").append (textOf (e)).appendASCII ("\\b0\\par").append (n);
		break;
	case TextElementType::kStyledText:
	{
		// The blank ends each control word and is swallowed by the reader, so it doesn't show in
		// the text.
		static constexpr StyleMarkup kStyles[3] = {{"\\b ", "\\b0 "}, {"\\i ", "\\i0 "}, {"\\ul ", "\\ulnone "}};
		appendStyled (out, e, kStyles);
		break;
	}
	case TextElementType::kTable:
	{
		ITextTable* table = e.table;
		if (table == nullptr)
			break;
		int32_t rows = 0, columns = 0;
		table->getSize (rows, columns);
		String definition ("\\trowd\\trautofit1");
		definition.append (n).appendASCII ("\\intbl").append (n);
		// Cell edges must rise from left to right: three columns give 1000, 1001 and 1002.
		for (int32_t c = 0; c < columns; c++)
			definition.appendASCII ("\\cellx").appendIntValue (1000 + c).append (n);
		for (int32_t r = 0; r < rows; r++)
		{
			out.append (definition).appendASCII ("{");
			ITextTableRow* row = table->getRow (r);
			for (int32_t c = 0; c < columns; c++)
				out.append (row->getCell (c)->getText ()).appendASCII ("\\cell ");
			out.appendASCII ("}").append (n);
			out.appendASCII ("{").append (definition).appendASCII ("\\row }").append (n);
		}
		break;
	}
	default:
		return kInvalidArgument;
	}
	return kResultOk;
}

} // namespace Text
} // namespace Core
