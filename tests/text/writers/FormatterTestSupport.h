#pragma once
// Rendering through a writer's document formatter, as the writer tests build
// their documents: single elements and whole tables.

#include "text/TextTestSupport.h"
#include "text/documents/IDocumentFormatter.h"

#include <gtest/gtest.h>

namespace FormatterTestSupport {

/** The formatter's markup for one element; the render must succeed. */
inline String renderElement (IDocumentFormatter* formatter, uint32_t type, const char* text, int32_t flags = 0,
                             const char* ref = "", bool escape = true)
{
	TextElement e;
	e.type = type;
	e.text = TextTestSupport::fromUtf8 (text);
	e.flags = flags;
	e.ref = TextTestSupport::fromUtf8 (ref);
	e.escape = escape;
	String piece;
	EXPECT_EQ (formatter->render (piece, &e), kResultOk);
	return piece;
}

/** The formatter's markup for a table element holding table. */
inline String renderTable (IDocumentFormatter* formatter, ITextTable* table)
{
	TextElement tableElement;
	tableElement.type = TextElementType::kTable;
	tableElement.table = table;
	String piece;
	formatter->render (piece, &tableElement);
	return piece;
}

/** The formatter's markup for a 2 x 2 table whose cells and caption all hold text. */
inline String renderSquareTable (IDocumentFormatter* formatter, const char* text)
{
	AutoPtr<ITextTable> table (formatter->createTable ());
	table->setSize (2, 2);
	TextElement cell;
	cell.text = TextTestSupport::fromUtf8 (text);
	for (int i = 0; i < 4; i++)
		table->getRow (i / 2)->getCell (i % 2)->setContent (&cell);
	table->setCaption (&cell);
	return renderTable (formatter, table);
}

} // namespace FormatterTestSupport
