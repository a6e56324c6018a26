/*
 * Checks the clipboard, the column list and the item view at their edges: refused converters,
 * indexes out of range, and a view with no model. The clipboard is a shared object, so its test
 * resets it first and last; the other two are created anew through the plug-in manager.
 */
#include "platform/gui/Clipboard.h"
#include "platform/gui/ColumnList.h"
#include "platform/gui/ItemView.h"

#include "core/object/Object.h"
#include "platform/system/PlugInManager.h"

#include <gtest/gtest.h>

namespace {

/** Converts anything into a fixed text stream it does not have: refuses. */
class RefusingConverter: public Object,
						 public IClipboardConverter
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IClipboardConverter> (this, iid, object);
	}
	// Forwards the interface's counting to Object, so both bases share one reference count.
	DELEGATE_REFCOUNT (Object)
	bool canConvert (IUnknown*, UIDRef) override { return false; }
	IUnknown* convert (IUnknown*, UIDRef) override { return nullptr; }
};

} // namespace

TEST (Clipboard, HoldsTextOrDataAndFlushesTextToTheSystem)
{
	IClipboard* clipboard = GetClipboard ();
	clipboard->reset ();
	AutoPtr<RefusingConverter> converter (new RefusingConverter);
	// Other converters may be registered already, so the test compares with this count instead of
	// zero.
	int32_t converters = clipboard->countConverters ();
	EXPECT_TRUE (clipboard->registerConverter (converter));
	EXPECT_FALSE (clipboard->registerConverter (converter));
	EXPECT_FALSE (clipboard->registerConverter (nullptr));
	EXPECT_EQ (clipboard->countConverters (), converters + 1);

	String text;
	EXPECT_FALSE (clipboard->getText (text));
	clipboard->setText ("plain");
	EXPECT_TRUE (clipboard->getText (text));
	EXPECT_EQ (text, String ("plain"));

	// Data that no converter takes leaves the system's text as it was.
	clipboard->flush ();
	EXPECT_EQ (clipboard->getSystemText (), String ("plain"));
	clipboard->setData (converter->asUnknown ());
	EXPECT_FALSE (clipboard->getText (text));
	// This flush writes no text yet still counts as the second one.
	clipboard->flush ();
	EXPECT_EQ (clipboard->getSystemText (), String ("plain"));
	EXPECT_EQ (clipboard->countFlushes (), 2);

	EXPECT_TRUE (clipboard->unregisterConverter (converter));
	EXPECT_FALSE (clipboard->unregisterConverter (converter));
	// Just the test's own reference is left: neither the registration nor the data still holds
	// one.
	EXPECT_EQ (converter->getRefCount (), 1);
	clipboard->reset ();
	EXPECT_TRUE (clipboard->getSystemText ().isEmpty ());
}

TEST (ColumnList, AnswersNothingOutsideItsColumns)
{
	AutoPtr<IColumnList> columns (GetPlugInManager ()->createObject<IColumnList> (IColumnList::kClassID));
	ASSERT_NE (columns, nullptr);
	EXPECT_TRUE (columns->addColumn (18, String (), CString ("check"), 0, 0));
	EXPECT_TRUE (columns->addColumn (200, String ("Name"), CString ("title"), 0, 0));
	EXPECT_EQ (columns->countColumns (), 2);
	EXPECT_EQ (columns->getColumnId (1), CString ("title"));
	EXPECT_EQ (columns->getColumnTitle (1), String ("Name"));
	// Two columns make 0 and 1 valid; -1 and 2 are the nearest misses, and the extremes would
	// expose a range check that overflows.
	for (int32_t index : {-1, 2, INT32_MAX, INT32_MIN})
	{
		EXPECT_EQ (columns->getColumnId (index), CString ()) << index;
		EXPECT_EQ (columns->getColumnWidth (index), 0) << index;
	}
}

TEST (ItemView, WithoutModelFindsNoRowAndCellsOfAnyRowStayInRange)
{
	AutoPtr<IItemView> view (GetPlugInManager ()->createObject<IItemView> (ViewClasses::kItemView));
	ASSERT_NE (view, nullptr);
	AutoPtr<IItemViewDriver> driver = queryAs<IItemViewDriver> (view);
	ItemIndex index;
	EXPECT_FALSE (view->findItem (index, {10, 10}));
	EXPECT_FALSE (driver->mouseDown ({}));
	EXPECT_FALSE (driver->mouseMove ({}));
	EXPECT_FALSE (driver->mouseUp ({}));
	EXPECT_FALSE (driver->deleteSelected ());
	EXPECT_FALSE (view->getFocusItem (index));

	// Rows are 20 high unless set otherwise, so row 2 spans 2 x 20 = 40 to 60.
	EXPECT_EQ (driver->getCellRect (2, 0), (Rect {0, 40, 400, 60}));
	EXPECT_EQ (driver->getCellRect (2, 1), Rect ());
	EXPECT_EQ (driver->getCellRect (-1, 0), Rect ());
	// 2147483647 x 20 does not fit in 32 bits; the answer is an empty rectangle, not a wrapped
	// one.
	EXPECT_EQ (driver->getCellRect (INT32_MAX, 0), Rect ());
	// A height of -5 is raised to 1, so rows keep a positive size.
	driver->setRowHeight (-5);
	EXPECT_EQ (driver->getRowHeight (), 1);
	EXPECT_EQ (view->asView ()->getViewClassUid (), ViewClasses::kItemView);

	// Selection without a model: kept, nothing told.
	EXPECT_TRUE (view->selectItem (ItemIndex::row (3), true));
	// Selecting row 3 again succeeds without listing it twice.
	EXPECT_TRUE (view->selectItem (ItemIndex::row (3), true));
	EXPECT_EQ (view->getSelection ().countIndexes (), 1);
	EXPECT_FALSE (view->getSelection ().getIndex (index, 1));
	EXPECT_TRUE (view->selectItem (ItemIndex::row (3), false));
	EXPECT_EQ (view->getSelection ().countIndexes (), 0);
}
