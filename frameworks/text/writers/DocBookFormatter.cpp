/*
 * Turns one TextElement at a time into DocBook markup inside a string that the caller supplies.
 * create pairs the formatter with an XML entity encoder, and renderElement switches on the element
 * type, taking body text from textOf, references from encoded and line ends from lineEnd. No state
 * is kept between elements, so a list comes out well formed when the caller passes its start, its
 * items and its end in that order.
 */
#include "writers/DocBookFormatter.h"
#include "entities/XmlEntityEncoder.h"

#include <new>

namespace Core {
namespace Text {

DocBookFormatter* DocBookFormatter::create (int32_t lineFormat)
{
	// The writer's document type declares the named entities.
	auto* formatter = new (std::nothrow) DocBookFormatter (lineFormat, new (std::nothrow) XmlEntityEncoder);
	// Each allocation can fail on its own, so the formatter may be null or may hold a null
	// encoder; checked stands between these cases and the caller.
	return checked (formatter);
}

tresult DocBookFormatter::renderElement (String& out, const TextElement& e)
{
	const String& n = lineEnd ();
	switch (e.type)
	{
	case TextElementType::kLineBreak:
		out = n;
		break;
	case TextElementType::kHeading:
	{
		// The flags carry the heading level. 0 and 1 both become '1', while 3 gives 48 + 3 = 51,
		// the character '3', and so sect3.
		const uchar level = e.flags < 2 ? uchar ('1') : uchar (48 + e.flags);
		out.appendASCII ("<bridgehead renderas=\"sect").appendChars (&level, 1).appendASCII ("\">");
		out.append (textOf (e)).appendASCII ("</bridgehead>").append (n);
		break;
	}
	case TextElementType::kStyledText:
	{
		// The pairs hold no style names, so their order (bold, italic, underline) is all that
		// tells them apart; the HTML and RTF formatters keep the same order.
		static constexpr StyleMarkup kStyles[3] = {{"<emphasis role=\"bold\">", "</emphasis>"},
		                                           {"<emphasis role=\"italic\">", "</emphasis>"},
		                                           {"<emphasis role=\"underline\">", "</emphasis>"}};
		appendStyled (out, e, kStyles);
		break;
	}
	// Ids and URLs go into attribute values: always escaped.
	case TextElementType::kAnchor:
		out.appendASCII ("<anchor id=\"").append (encoded (e.ref)).appendASCII ("\"/>").append (n);
		break;
	case TextElementType::kLinkToAnchor:
		out.appendASCII ("<link linkend=\"").append (encoded (e.ref)).appendASCII ("\">").append (textOf (e));
		out.appendASCII ("</link>");
		break;
	case TextElementType::kLinkToUrl:
		out.appendASCII ("<ulink url=\"").append (encoded (e.ref)).appendASCII ("\">").append (textOf (e));
		out.appendASCII ("</ulink>");
		break;
	case TextElementType::kParagraph:
		out.appendASCII ("<para>").append (n).append (textOf (e)).appendASCII ("</para>").append (n);
		break;
	case TextElementType::kListItem:
		out.appendASCII ("<listitem>").append (textOf (e)).appendASCII ("</listitem>").append (n);
		break;
	case TextElementType::kListStart:
		// Non-zero flags choose the bulleted list. The matching kListEnd must carry the same
		// choice, or its end tag names the other list.
		out.appendASCII (e.flags ? "<itemizedlist>" : "<orderedlist>").append (n);
		break;
	case TextElementType::kListEnd:
		out.appendASCII (e.flags ? "</itemizedlist>" : "</orderedlist>").append (n);
		break;
	case TextElementType::kTable:
	{
		ITextTable* table = e.table;
		// An element without a table adds nothing and still counts as rendered, since the break
		// leads to kResultOk.
		if (table == nullptr)
			break;
		int32_t rows = 0, columns = 0;
		table->getSize (rows, columns);
		out.appendASCII ("<table>").append (n);
		if (!table->getCaption ().isEmpty ())
			out.appendASCII ("<title>").append (table->getCaption ()).appendASCII ("</title>").append (n);
		out.appendASCII ("<tgroup cols=\"").appendIntValue (columns).appendASCII ("\">").append (n);
		out.appendASCII ("<tbody>").append (n);
		appendTableRows (out, *table, rows, columns, {"<row>", "</row>", "<entry>", "</entry>"});
		out.appendASCII ("</tbody>").append (n).appendASCII ("</tgroup>").append (n);
		out.appendASCII ("</table>").append (n);
		break;
	}
	case TextElementType::kTitle:
		out.appendASCII ("<title>").append (textOf (e)).appendASCII ("</title>").append (n);
		break;
	case TextElementType::kProgramListing:
		out.appendASCII ("<programlisting>").append (n).append (textOf (e));
		out.appendASCII ("</programlisting>").append (n);
		break;
	default:
		return kInvalidArgument;
	}
	return kResultOk;
}

} // namespace Text
} // namespace Core
