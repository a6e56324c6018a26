/*
 * Creates a row's cells up front and answers an index without a cell with the shared empty one, so
 * callers get no null.
 */
#include "documents/TextTable.h"

#include <new>

namespace Core {
namespace Text {

TextTableRow::TextTableRow (TextTable* table, int32_t columns)
{
	for (int32_t i = 0; i < columns; i++)
	{
		auto* cell = new (std::nothrow) TextTableCell (table);
		if (cell == nullptr)
			break;
		// A cell that was not added is unknown to the destructor, so it is released here; the row
		// stays shorter.
		if (!cells.add (cell))
		{
			cell->release ();
			break;
		}
	}
}

TextTableRow::~TextTableRow ()
{
	for (TextTableCell* cell : cells)
		cell->release ();
}

tresult TextTableRow::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (ITextTableRow)
	return RefCounted::queryInterface (iid, object);
}

ITextTableCell* TextTableRow::getCell (int32_t index)
{
	TextTableCell* cell = cells.at (index);
	return cell ? cell : TextTableCell::getEmpty ();
}

TextTableRow* TextTableRow::getEmpty ()
{
	static TextTableRow empty (nullptr, 0);
	return &empty;
}

} // namespace Text
} // namespace Core
