#include "writers/DocBookFormatter.h"
#include "entities/XmlEntityEncoder.h"

#include <new>

namespace Core {
namespace Text {

DocBookFormatter* DocBookFormatter::create (int32_t lineFormat)
{
	// The writer's document type declares the named entities.
	auto* formatter = new (std::nothrow) DocBookFormatter (lineFormat, new (std::nothrow) XmlEntityEncoder);
	if (formatter && !formatter->isValid ())
	{
		formatter->release ();
		return nullptr;
	}
	return formatter;
}

tresult DocBookFormatter::render (String& out, const TextElement* element)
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
		out = n;
		break;
	case TextElementType::kHeading:
	{
		const uchar level = e.flags < 2 ? uchar ('1') : uchar (48 + e.flags);
		out.appendASCII ("<bridgehead renderas=\"sect").appendChars (&level, 1).appendASCII ("\">");
		out.append (textOf (e)).appendASCII ("</bridgehead>").append (n);
		break;
	}
	case TextElementType::kStyledText:
	{
		int32_t open = 0;
		if (e.flags & TextStyle::kBold)
			out.appendASCII ("<emphasis role=\"bold\">"), open++;
		if (e.flags & TextStyle::kItalic)
			out.appendASCII ("<emphasis role=\"italic\">"), open++;
		if (e.flags & TextStyle::kUnderline)
			out.appendASCII ("<emphasis role=\"underline\">"), open++;
		out.append (textOf (e));
		while (open-- > 0)
			out.appendASCII ("</emphasis>");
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
		out.appendASCII (e.flags ? "<itemizedlist>" : "<orderedlist>").append (n);
		break;
	case TextElementType::kListEnd:
		out.appendASCII (e.flags ? "</itemizedlist>" : "</orderedlist>").append (n);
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
			out.appendASCII ("<title>").append (table->getCaption ()).appendASCII ("</title>").append (n);
		out.appendASCII ("<tgroup cols=\"").appendIntValue (columns).appendASCII ("\">").append (n);
		out.appendASCII ("<tbody>").append (n);
		for (int32_t r = 0; r < rows; r++)
		{
			out.appendASCII ("<row>").append (n);
			ITextTableRow* row = table->getRow (r);
			for (int32_t c = 0; c < columns; c++)
				out.appendASCII ("<entry>").append (row->getCell (c)->getText ()).appendASCII ("</entry>").append (n);
			out.appendASCII ("</row>").append (n);
		}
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
