#pragma once
// The item view of the GUI stand-in: a list of rows of one fixed height in
// columns, drawn and edited entirely by its model (IItemModel). It keeps the
// selection and the focus row, finds the row under a point, redraws rows,
// and is driven by injected mouse events: a press in a cell becomes the
// model's editCell, and a mouse handler that the model starts then receives
// every move and the release. It tells its model "viewAttached",
// "viewRemoved", "selectionChanged", "columnRectsChanged" and
// "sortColumnChanged" as a list view does.

#include "platform/guiapi/IItemModel.h"
#include "platform/gui/ColumnList.h"
#include "platform/gui/View.h"

#include <cstdint>

/** The indexes selected in an item view, in the order they were selected. */
struct IItemSelection
{
	virtual int32_t countIndexes () const = 0;
	/** False outside 0..count-1. */
	virtual bool getIndex (ItemIndex& index, int32_t position) const = 0;
	virtual bool containsIndex (const ItemIndex& index) const = 0;

protected:
	~IItemSelection () = default;
};

struct IItemView: IUnknown
{
	/** The view itself (its theme, size and redraws); no reference added. */
	virtual IView* asView () = 0;
	/** Null when no model is set. No reference added. */
	virtual IItemModel* getModel () const = 0;
	/** Detaches the old model (message "viewRemoved", then detachView) and
	    attaches the new one (attachView, then "viewAttached"); the model is
	    retained while set. */
	virtual void setModel (IItemModel* model) = 0;

	virtual const IItemSelection& getSelection () const = 0;
	/** Adds or removes the index; "selectionChanged" when that changed it. */
	virtual bool selectItem (const ItemIndex& index, bool state) = 0;
	virtual bool getFocusItem (ItemIndex& index) const = 0;
	/** Focuses the row; with select it becomes the only selected one. */
	virtual bool setFocusItem (const ItemIndex& index, bool select) = 0;
	/** The row under a point of the view, or false. */
	virtual bool findItem (ItemIndex& index, Point where) const = 0;
	/** Asks for the row's area to be drawn again. */
	virtual void invalidateItem (const ItemIndex& index) = 0;
	/** Lets the handler (retained) track the press that the event began. */
	virtual void startMouseHandler (IMouseHandler* handler, const MouseEvent& event) = 0;
	/** An object the model gives its views; retained. */
	virtual void setDecoration (IUnknown* decoration) = 0;

	static constexpr UID kIID {0x2D6F9A41, 0x8C13, 0x4B7E, 0xA6, 0x05, 0xF1, 0x3E, 0x58, 0xC2, 0x9B, 0x70};

protected:
	~IItemView () = default;
};

/** Driving an item view as the GUI's event loop would, and watching it. */
struct IItemViewDriver: IUnknown
{
	static constexpr int32_t kDefaultRowHeight = 20;

	virtual void setRowHeight (int32_t height) = 0;
	virtual int32_t getRowHeight () const = 0;
	/** The row's cell of the column in view coordinates (empty outside). */
	virtual Rect getCellRect (int32_t row, int32_t column) const = 0;
	/** Lets the model draw every cell of the rows that meet the area, row
	    by row, column by column; the selected rows with the selected state. */
	virtual void draw (IGraphicsPort* port, const Rect& area) = 0;
	/** A press at the point: the model's editCell for its cell; then, when
	    the model started a mouse handler, its begin. True when a cell was hit. */
	virtual bool mouseDown (const MouseEvent& event) = 0;
	/** The move to the running mouse handler; false without one. */
	virtual bool mouseMove (const MouseEvent& event) = 0;
	/** The release to the running mouse handler, which is then let go. */
	virtual bool mouseUp (const MouseEvent& event) = 0;
	/** A key pressed on the focus row's cell of the column: editCell. */
	virtual bool keyDown (const KeyEvent& event, int32_t column) = 0;
	/** The model's "Edit"/"Delete" with the focus and the selection. */
	virtual bool deleteSelected () = 0;
	/** Tells the model that the user chose the column id for sorting. */
	virtual void clickSortColumn (const CString& id, bool reverse) = 0;
	virtual void columnsResized () = 0;
	/** How often a row was asked to be redrawn (-1: all rows). */
	virtual int32_t countRowInvalidates (int32_t row) const = 0;
	virtual IUnknown* getDecoration () const = 0;

	static constexpr UID kIID {0x94B7C0E3, 0x5A21, 0x4F8D, 0x83, 0x6E, 0x0D, 0xA9, 0x47, 0x1C, 0xB5, 0x62};

protected:
	~IItemViewDriver () = default;
};

namespace ViewClasses {

/** The item view ("ItemView"). */
constexpr UID kItemView {0xA7E2C945, 0x3B18, 0x4D06, 0x9F, 0x71, 0x60, 0x2A, 0xD8, 0x5C, 0x13, 0xBE};

} // namespace ViewClasses
