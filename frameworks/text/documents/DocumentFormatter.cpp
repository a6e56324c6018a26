#include "documents/DocumentFormatter.h"
#include "documents/TextTable.h"

#include <new>

namespace Core {
namespace Text {

DocumentFormatter::DocumentFormatter (int32_t lineFormat, TextEncoder* encoder)
: lineFormat (lineFormat),
  encoder (encoder)
{}

DocumentFormatter::~DocumentFormatter ()
{
	if (encoder)
		encoder->release ();
}

tresult DocumentFormatter::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IDocumentFormatter)
	return RefCounted::queryInterface (iid, object);
}

ITextTable* DocumentFormatter::createTable ()
{
	return new (std::nothrow) TextTable (this);
}

String DocumentFormatter::textOf (const TextElement& element) const
{
	return element.escape && encoder ? encoder->encodeText (element.text) : element.text;
}

String DocumentFormatter::encoded (const String& text) const
{
	return encoder ? encoder->encodeText (text) : text;
}

tresult DocumentFormatter::render (String& out, const TextElement* element)
{
	out.empty ();
	if (element == nullptr)
		return kInvalidArgument;
	if (element->type == TextElementType::kText)
	{
		out = textOf (*element);
		return kResultOk;
	}
	return renderElement (out, *element);
}

void DocumentFormatter::appendStyled (String& out, const TextElement& element, const StyleMarkup (&markup)[3]) const
{
	const int32_t flags[3] = {TextStyle::kBold, TextStyle::kItalic, TextStyle::kUnderline};
	for (int i = 0; i < 3; i++)
		if (element.flags & flags[i])
			out.appendASCII (markup[i].open);
	out.append (textOf (element));
	for (int i = 2; i >= 0; i--)
		if (element.flags & flags[i])
			out.appendASCII (markup[i].close);
}

void DocumentFormatter::appendTableRows (String& out, ITextTable& table, int32_t rows, int32_t columns,
                                         const TableMarkup& markup) const
{
	const String& n = lineEnd ();
	for (int32_t r = 0; r < rows; r++)
	{
		out.appendASCII (markup.rowOpen).append (n);
		ITextTableRow* row = table.getRow (r);
		for (int32_t c = 0; c < columns; c++)
			out.appendASCII (markup.cellOpen)
				.append (row->getCell (c)->getText ())
				.appendASCII (markup.cellClose)
				.append (n);
		out.appendASCII (markup.rowClose).append (n);
	}
}

} // namespace Text
} // namespace Core
