// The stand-in column list: the columns in the order they were added.

#include "platform/gui/ColumnList.h"

#include "core/object/Object.h"

#include <vector>

namespace {

// Keeps column descriptions in a vector, so a column's index is its position and stays the same,
// as nothing removes or reorders entries. The getters share one range check and answer an empty
// text or width 0 for an index outside the list.
class ColumnList final: public Object,
						public IColumnList
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IColumnList> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	bool addColumn (int32_t width, const String& title, const CString& id, int32_t minWidth, int32_t flags) override
	{
		// Ids are not compared: a second column with the same id gets an index of its own.
		columns.push_back ({width, title, MutableCString (id), minWidth, flags});
		return true;
	}
	int32_t countColumns () const override { return int32_t (columns.size ()); }
	CString getColumnId (int32_t index) const override { return valid (index) ? at (index).id : CString (); }
	String getColumnTitle (int32_t index) const override { return valid (index) ? at (index).title : String (); }
	int32_t getColumnWidth (int32_t index) const override { return valid (index) ? at (index).width : 0; }

private:
	struct Column
	{
		int32_t width;
		String title;
		MutableCString id;
		int32_t minWidth;
		int32_t flags;
	};
	std::vector<Column> columns;

	// The getters ask this before at, which indexes unchecked; with two columns, 0 and 1 pass, -1
	// and 2 do not.
	bool valid (int32_t index) const { return index >= 0 && index < countColumns (); }
	const Column& at (int32_t index) const { return columns[size_t (index)]; }
};

} // namespace

namespace ColumnListClasses {

IColumnList* createColumnList ()
{
	return new ColumnList;
}

} // namespace ColumnListClasses
