#include "documents/TextTable.h"
#include "documents/DocumentFormatter.h"

#include <new>

namespace Core {
namespace Text {

TextTable::TextTable (DocumentFormatter* formatter)
: formatter (formatter)
{
	formatter->retain ();
}

TextTable::~TextTable ()
{
	removeRows ();
	formatter->release ();
}

tresult TextTable::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (ITextTable)
	return RefCounted::queryInterface (iid, object);
}

void TextTable::removeRows ()
{
	for (TextTableRow* row : rows)
		row->release ();
	rows.resize (0);
}

tresult TextTable::setSize (int32_t rowCount, int32_t columns)
{
	removeRows ();
	for (int32_t i = 0; i < rowCount; i++)
	{
		auto* row = new (std::nothrow) TextTableRow (this, columns);
		if (row == nullptr)
			break;
		if (!rows.add (row))
		{
			row->release ();
			break;
		}
	}
	return kResultOk;
}

void TextTable::getSize (int32_t& rowCount, int32_t& columns)
{
	rowCount = rows.count ();
	columns = rowCount > 0 ? rows[0]->countCells () : 0;
}

tresult TextTable::setCaption (const TextElement* element)
{
	caption = element ? formatter->textOf (*element) : String ();
	return kResultOk;
}

ITextTableRow* TextTable::getRow (int32_t index)
{
	TextTableRow* row = rows.at (index);
	return row ? row : TextTableRow::getEmpty ();
}

} // namespace Text
} // namespace Core
