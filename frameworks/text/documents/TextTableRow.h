#pragma once
// One row of a table: its cells, owned.

#include "documents/TextTableCell.h"
#include "core/portable/Vector.h"

namespace Core {
namespace Text {

class TextTableRow final: public RefCounted,
						  public ITextTableRow
{
public:
	/** A row of columns empty cells of table (null: the shared empty row). */
	TextTableRow (TextTable* table, int32_t columns);
	~TextTableRow () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	ITextTableCell* getCell (int32_t index) override;
	int32_t countCells () const { return cells.count (); }

	/** The row every out-of-range index answers, made once. */
	static TextTableRow* getEmpty ();

private:
	Vector<TextTableCell*> cells {5};
};

} // namespace Text
} // namespace Core
