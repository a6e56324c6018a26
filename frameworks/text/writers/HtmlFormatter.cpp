/*
 * Turns one TextElement at a time into HTML 4 markup, with the same switch over element types as
 * the DocBook formatter but its own set of tags. Text, references and line ends come from the base
 * class, and the encoder made in create keeps to the HTML 4 entity names. Types without a case,
 * such as kTitle and kProgramListing, give kInvalidArgument and leave the output untouched.
 */
#include "writers/HtmlFormatter.h"
#include "entities/XmlEntityEncoder.h"

#include <new>

namespace Core {
namespace Text {

HtmlFormatter* HtmlFormatter::create (int32_t lineFormat)
{
	auto* formatter = new (std::nothrow)
		HtmlFormatter (lineFormat, new (std::nothrow) XmlEntityEncoder (XmlEntityEncoder::kHtml4Names));
	return checked (formatter);
}

tresult HtmlFormatter::renderElement (String& out, const TextElement& e)
{
	const String& n = lineEnd ();
	switch (e.type)
	{
	case TextElementType::kLineBreak:
		// HTML 4 defines BR without an end tag, and the same holds for HR below; the XML form with
		// a slash is not used.
		out.appendASCII ("<br>").append (n);
		break;
	case TextElementType::kHeading:
		// The flags are the heading level itself and must be the same in both tags: 2 gives h2 at
		// the start and at the end.
		out.appendASCII ("<h").appendIntValue (e.flags).appendASCII (">").append (textOf (e));
		out.appendASCII ("</h").appendIntValue (e.flags).appendASCII (">").append (n);
		break;
	case TextElementType::kStyledText:
	{
		static constexpr StyleMarkup kStyles[3] = {{"<b>", "</b>"}, {"<i>", "</i>"}, {"<u>", "</u>"}};
		appendStyled (out, e, kStyles);
		break;
	}
	// Anchor names and link targets go into attribute values: always escaped.
	case TextElementType::kAnchor:
		out.appendASCII ("<a name=\"").append (encoded (e.ref)).appendASCII ("\"></a>").append (n);
		break;
	case TextElementType::kLinkToAnchor:
		// The number sign stays outside the encoded part, as it marks a target in the same
		// document. The rest goes through the same encoding as the anchor's name, so equal refs
		// give equal names.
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
		// An empty caption leaves the element out altogether.
		if (!table->getCaption ().isEmpty ())
			out.appendASCII ("<caption>").append (table->getCaption ()).appendASCII ("</caption>").append (n);
		appendTableRows (out, *table, rows, columns, {"<tr>", "</tr>", "<td>", "</td>"});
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
