#include "writers/HtmlFormatter.h"
#include "entities/XmlEntityEncoder.h"

#include <new>

namespace Core {
namespace Text {

HtmlFormatter* HtmlFormatter::create (int32_t lineFormat)
{
	auto* formatter = new (std::nothrow)
		HtmlFormatter (lineFormat, new (std::nothrow) XmlEntityEncoder (XmlEntityEncoder::kHtml4Names));
	if (formatter && !formatter->isValid ())
	{
		formatter->release ();
		return nullptr;
	}
	return formatter;
}

tresult HtmlFormatter::render (String& out, const TextElement* element)
{
	out.empty ();
	if (element == nullptr)
		return kInvalidArgument;
	const TextElement& e = *element;
	const String& n = lineEnd ();
	switch (e.type)
	{
	case TextElementType::kText:
		out = textOf (e);
		break;
	case TextElementType::kLineBreak:
		out.appendASCII ("<br>").append (n);
		break;
	case TextElementType::kHeading:
		out.appendASCII ("<h").appendIntValue (e.flags).appendASCII (">").append (textOf (e));
		out.appendASCII ("</h").appendIntValue (e.flags).appendASCII (">").append (n);
		break;
	case TextElementType::kStyledText:
		if (e.flags & TextStyle::kBold)
			out.appendASCII ("<b>");
		if (e.flags & TextStyle::kItalic)
			out.appendASCII ("<i>");
		if (e.flags & TextStyle::kUnderline)
			out.appendASCII ("<u>");
		out.append (textOf (e));
		if (e.flags & TextStyle::kUnderline)
			out.appendASCII ("</u>");
		if (e.flags & TextStyle::kItalic)
			out.appendASCII ("</i>");
		if (e.flags & TextStyle::kBold)
			out.appendASCII ("</b>");
		break;
	// Anchor names and link targets go into attribute values: always escaped.
	case TextElementType::kAnchor:
		out.appendASCII ("<a name=\"").append (encoded (e.ref)).appendASCII ("\"></a>").append (n);
		break;
	case TextElementType::kLinkToAnchor:
		out.appendASCII ("<a href=\"#").append (encoded (e.ref)).appendASCII ("\">").append (textOf (e));
		out.appendASCII ("</a>").append (n);
		break;
	case TextElementType::kLinkToUrl:
		out.appendASCII ("<a href=\"").append (encoded (e.ref)).appendASCII ("\">").append (textOf (e));
		out.appendASCII ("</a>").append (n);
		break;
	case TextElementType::kParagraph:
		out.appendASCII ("<p>").append (n).append (textOf (e)).appendASCII ("</p>").append (n);
		break;
	case TextElementType::kListItem:
		out.appendASCII ("<li>").append (textOf (e)).appendASCII ("</li>").append (n);
		break;
	case TextElementType::kListStart:
		out.appendASCII (e.flags ? "<ul>" : "<ol>").append (n);
		break;
	case TextElementType::kListEnd:
		out.appendASCII (e.flags ? "</ul>" : "</ol>").append (n);
		break;
	case TextElementType::kTable:
	{
		ITextTable* table = e.table;
		if (table == nullptr)
			break;
		int32_t rows = 0, columns = 0;
		table->getSize (rows, columns);
		out.appendASCII ("<table>").append (n);
		if (!table->getCaption ().isEmpty ())
			out.appendASCII ("<caption>").append (table->getCaption ()).appendASCII ("</caption>").append (n);
		for (int32_t r = 0; r < rows; r++)
		{
			out.appendASCII ("<tr>").append (n);
			ITextTableRow* row = table->getRow (r);
			for (int32_t c = 0; c < columns; c++)
				out.appendASCII ("<td>").append (row->getCell (c)->getText ()).appendASCII ("</td>").append (n);
			out.appendASCII ("</tr>").append (n);
		}
		out.appendASCII ("</table>").append (n);
		break;
	}
	case TextElementType::kHorizontalRule:
		out.appendASCII ("<hr>").append (n);
		break;
	default:
		return kInvalidArgument;
	}
	return kResultOk;
}

} // namespace Text
} // namespace Core
