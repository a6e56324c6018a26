// The stand-in item view: rows of one height in the columns its model
// passes, drawn and edited by the model, driven by injected events.

#include "platform/gui/ItemView.h"

#include "views/RecordingView.h"

#include "core/object/Message.h"
#include "core/object/Object.h"
#include "core/portable/Truncate.h"
#include "platform/guiapi/ICommandHandler.h"
#include "platform/gui/GraphicsText.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Turns injected draw, mouse and key calls into calls on an attached model, finding rows by
// dividing y by one row height and columns by adding up widths. setModel comes first: it attaches
// the model and asks for its columns. After that, changes of selection, sorting and column sizes
// reach the model as messages, while a press goes to its editCell. A handler given to
// startMouseHandler gets the moves and the release that follow. Selection is the list of chosen
// indexes, which the view edits directly and deleteSelected passes to the model.
class Selection final: public IItemSelection
{
public:
	int32_t countIndexes () const override { return int32_t (indexes.size ()); }
	bool getIndex (ItemIndex& index, int32_t position) const override
	{
		if (position < 0 || position >= countIndexes ())
			return false;
		index = indexes[size_t (position)];
		return true;
	}
	bool containsIndex (const ItemIndex& index) const override
	{
		return std::find (indexes.begin (), indexes.end (), index) != indexes.end ();
	}

	std::vector<ItemIndex> indexes;
};

class ItemView final: public Object,
					  public RecordingView,
					  public IItemView,
					  public IItemViewDriver,
					  public IColumnReceiver
{
public:
	ItemView ()
	: RecordingView ({0, 0, 400, 400})
	{}
	// Detaches from the model while the view's members still exist, so the model is not left
	// attached to a destroyed view.
	~ItemView () override { setModel (nullptr); }

	tresult queryInterface (UIDRef iid, void** object) override
	{
		// IColumnReceiver is not offered here; the model gets it only as the argument of
		// passColumns.
		return queryInterfaceOf<Object, IView, IItemView, IItemViewDriver> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	// IView
	IUnknown* getWindow () const override { return nullptr; }
	const UID& getViewClassUid () const override { return ViewClasses::kItemView; }

	// IItemView
	IView* asView () override { return this; }
	IItemModel* getModel () const override { return model; }

	void setModel (IItemModel* newModel) override
	{
		if (model)
		{
			// The old model hears of the removal before detachView, while the view is still
			// attached to it.
			tell ("viewRemoved");
			model->detachView (this);
		}
		model = AutoPtr<IItemModel>::shared (newModel);
		// The list came from the old model; if the new one passes none, the view counts as one
		// column across its full width.
		columns = nullptr;
		if (model)
		{
			model->attachView (this);
			model->passColumns (this, 0);
			tell ("viewAttached");
		}
	}

	const IItemSelection& getSelection () const override { return selection; }

	bool selectItem (const ItemIndex& index, bool state) override
	{
		auto& indexes = selection.indexes;
		auto found = std::find (indexes.begin (), indexes.end (), index);
		// Already in the wanted state: nothing changes and no message is sent, so an index is
		// never listed twice through this method.
		if (state == (found != indexes.end ()))
			return true;
		if (state)
			indexes.push_back (index);
		else
			indexes.erase (found);
		tell ("selectionChanged");
		return true;
	}

	bool getFocusItem (ItemIndex& index) const override
	{
		if (focus.isNone ())
			return false;
		index = focus;
		return true;
	}

	bool setFocusItem (const ItemIndex& index, bool select) override
	{
		focus = index;
		// Selecting replaces the whole selection with this one index; the message is left out when
		// it was already the only one. Moving the focus alone sends nothing.
		if (select && !(selection.indexes.size () == 1 && selection.indexes[0] == index))
		{
			selection.indexes.assign (1, index);
			tell ("selectionChanged");
		}
		return true;
	}

	bool findItem (ItemIndex& index, Point where) const override
	{
		// A negative y must be refused before the division, which rounds toward zero: -5 / 20
		// would give row 0.
		if (!model || where.y < 0)
			return false;
		int32_t row = where.y / rowHeight;
		if (row >= model->countItems ())
			return false;
		index = ItemIndex::row (row);
		return true;
	}

	void invalidateItem (const ItemIndex& index) override
	{
		int32_t row = index.getRow ();
		// Counted for a negative row too, though only rows from 0 up have an area to invalidate.
		rowInvalidates[row]++;
		if (row >= 0)
			invalidate (getCellRect (row, -1));
	}

	void startMouseHandler (IMouseHandler* handler, const MouseEvent& event) override
	{
		mouseHandler = AutoPtr<IMouseHandler>::shared (handler);
		if (mouseHandler)
			mouseHandler->begin (event);
	}

	void setDecoration (IUnknown* newDecoration) override { decoration = AutoPtr<IUnknown>::shared (newDecoration); }

	// IColumnReceiver
	void acceptColumns (IColumnList* list, int64_t) override { columns = AutoPtr<IColumnList>::shared (list); }

	// IItemViewDriver
	void setRowHeight (int32_t height) override { rowHeight = std::max (1, height); }
	int32_t getRowHeight () const override { return rowHeight; }

	Rect getCellRect (int32_t row, int32_t column) const override
	{
		// Keeps (row + 1) * rowHeight within 32 bits: at height 20 the last row allowed is
		// 107374181, whose bottom is 2147483640.
		if (row < 0 || row > INT32_MAX / rowHeight - 1)
			return {};
		Rect rect {0, row * rowHeight, getSize ().getWidth (), (row + 1) * rowHeight};
		if (column < 0)
			return rect;
		if (!columns)
			return column == 0 ? rect : Rect ();
		if (column >= columns->countColumns ())
			return {};
		// Summed in 64 bits, as many wide columns could overflow 32; with widths 100 and 50,
		// column 1 spans 100 to 150.
		int64_t left = 0;
		for (int32_t i = 0; i < column; i++)
			left += columns->getColumnWidth (i);
		rect.left = Core::saturateToInt32 (left);
		rect.right = Core::saturateToInt32 (left + columns->getColumnWidth (column));
		return rect;
	}

	void draw (IGraphicsPort* port, const Rect& area) override
	{
		if (!model || !port)
			return;
		int32_t count = model->countItems ();
		int32_t first = std::max (0, area.top / rowHeight);
		// The bottom edge is exclusive, hence the - 1: with height 20, an area from 30 to 60 draws
		// rows 1 and 2. An empty model gives last = -1, so the loop does not run.
		int32_t last = int32_t (std::min<int64_t> (count - 1, (int64_t (area.bottom) - 1) / rowHeight));
		int32_t columnCount = columns ? columns->countColumns () : 1;
		CellDrawInfo info;
		info.view = this;
		info.port = port;
		info.style.font = GetGraphicsText ()->getDefaultFont ();
		for (int32_t row = first; row <= last; row++)
		{
			ItemIndex index = ItemIndex::row (row);
			info.state = selection.containsIndex (index) ? uint32_t (CellDrawInfo::kSelected) : 0u;
			for (int32_t column = 0; column < columnCount; column++)
			{
				info.rect = getCellRect (row, column);
				model->drawCell (index, column, info);
			}
		}
	}

	bool mouseDown (const MouseEvent& event) override
	{
		ItemIndex index;
		int32_t column = columnAt (event.where.x);
		if (!model || !findItem (index, event.where) || column < 0)
			return false;
		EditInfo info;
		info.view = this;
		info.rect = getCellRect (index.getRow (), column);
		info.event = EditEvent::of (event);
		// The press counts as handled whatever editCell answers; keyDown, in contrast, returns the
		// model's answer.
		model->editCell (index, column, info);
		return true;
	}

	bool mouseMove (const MouseEvent& event) override
	{
		if (!mouseHandler)
			return false;
		mouseHandler->trigger (event, IMouseHandler::kPositionChanged);
		return true;
	}

	bool mouseUp (const MouseEvent& event) override
	{
		if (!mouseHandler)
			return false;
		// The member is emptied before finish runs, so a handler started from within finish is
		// kept, and later moves without one return false.
		AutoPtr<IMouseHandler> handler (mouseHandler.detach ());
		handler->finish (event, false);
		return true;
	}

	bool keyDown (const KeyEvent& event, int32_t column) override
	{
		if (!model || focus.isNone ())
			return false;
		EditInfo info;
		info.view = this;
		info.rect = getCellRect (focus.getRow (), column);
		info.event = EditEvent::of (event);
		return model->editCell (focus, column, info);
	}

	bool deleteSelected () override
	{
		if (!model)
			return false;
		CommandMsg command;
		command.category = "Edit";
		command.name = "Delete";
		return model->interpretCommand (command, focus, &selection);
	}

	void clickSortColumn (const CString& id, bool reverse) override
	{
		String name;
		name.appendCString (TextEncoding::kASCII, id.str ());
		// The direction travels as the integer 1 for reverse and 0 otherwise, next to the column
		// id as text.
		Message message (CString ("sortColumnChanged"), Variant (name.getObject (), true),
		                 Variant (int64_t (reverse ? 1 : 0)));
		notifyObserver (model, asSubject (), message);
	}

	void columnsResized () override { tell ("columnRectsChanged"); }

	int32_t countRowInvalidates (int32_t row) const override
	{
		auto found = rowInvalidates.find (row);
		return found == rowInvalidates.end () ? 0 : found->second;
	}
	IUnknown* getDecoration () const override { return decoration; }

private:
	AutoPtr<IItemModel> model;
	AutoPtr<IColumnList> columns;
	AutoPtr<IMouseHandler> mouseHandler;
	AutoPtr<IUnknown> decoration;
	Selection selection;
	ItemIndex focus;
	// setRowHeight keeps this at 1 or more, because findItem, getCellRect and draw divide by it.
	int32_t rowHeight = kDefaultRowHeight;
	std::map<int32_t, int32_t> rowInvalidates;

	void tell (const char* id)
	{
		if (!model)
			return;
		Message message {CString (id)};
		notifyObserver (model, asSubject (), message);
	}

	int32_t columnAt (int32_t x) const
	{
		if (x < 0)
			return -1;
		if (!columns)
			return 0;
		// Each column ends before its right edge: with widths 100 and 50, x = 99 is column 0, 100
		// is column 1 and 150 is past the last, giving -1. A column of width 0 is never hit.
		int64_t right = 0;
		for (int32_t i = 0; i < columns->countColumns (); i++)
		{
			right += columns->getColumnWidth (i);
			if (x < right)
				return i;
		}
		return -1;
	}
};

} // namespace

namespace ItemViewClasses {

IView* createItemView ()
{
	// Starts without a model; until setModel sets one, draw does nothing and mouseDown, keyDown
	// and deleteSelected return false.
	return static_cast<IView*> (new ItemView);
}

} // namespace ItemViewClasses
