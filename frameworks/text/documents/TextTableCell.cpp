/*
 * Renders an element into the cell's text through the table's formatter. A cell without a table
 * reports success and drops the content, so the shared cell stays empty.
 */
#include "documents/TextTable.h"
#include "documents/DocumentFormatter.h"

#include <new>

namespace Core {
namespace Text {

tresult TextTableCell::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (ITextTableCell)
	return RefCounted::queryInterface (iid, object);
}

tresult TextTableCell::setContent (const TextElement* element)
{
	if (table == nullptr)
		return kResultOk;
	return table->getFormatter ()->render (text, element);
}

TextTableCell* TextTableCell::getEmpty ()
{
	static TextTableCell empty (nullptr);
	return &empty;
}

} // namespace Text
} // namespace Core
