/*
 * Keeps the rows of a list view and answers the view's requests to draw, measure, edit, sort and
 * remove them. Requests come with an ItemIndex, which resolveItem() turns into an item or null,
 * and a column number, which getColumnKind() turns into the way the cell is handled. Messages from
 * the view enter through notify(), script calls through invokeMethod(), and both end in the same
 * item and sorter arrays. The model reports back by signalling messages such as "changed" and
 * "itemChecked". The arrays own their elements, so whoever takes an element out has to release it.
 */
#include "app/ListViewModel.h"

#include "app/Font.h"
#include "app/ViewBox.h"
#include "itemviews/StyleLookup.h"

#include "core/object/Message.h"
#include "core/portable/Truncate.h"
#include "core/values/Variant.h"
#include "platform/guiapi/ICommandHandler.h"
#include "platform/gui/ColumnList.h"
#include "platform/gui/Image.h"
#include "platform/gui/ItemView.h"
#include "platform/gui/ThemePainter.h"
#include "platform/system/PlugInManager.h"

#include <algorithm>

DEFINE_CLASS_HIDDEN (ListViewSorter, Object, "ListViewSorter");
DEFINE_CLASS_ABSTRACT (ListViewModelBase, ItemModel, "ListViewModelBase");
DEFINE_CLASS (ListViewModel, ListViewModelBase, "ListViewModel");

namespace {

// The names are answered in getProperty(); a new row needs a branch there.
const ClassRecord::PropertyRow kModelProperties[] = {
	{"itemCount", 0, "int"}, {"columns", 0, "object"}, {"itemView", 0, "object"}, {nullptr, 0, nullptr}};
// Each name has its branch in invokeScript(), and the argument order given here is the order in
// which that code reads them.
const ClassRecord::MethodRow kModelMethods[] = {{"newItem", "title", "ListViewItem"},
                                                {"getItem", "row", "ListViewItem"},
                                                {"removeAll", nullptr, nullptr},
                                                {"addItem", "item", nullptr},
                                                {"insertItem", "row, item", nullptr},
                                                {"removeItem", "item", nullptr},
                                                {"getIndex", "item", "int"},
                                                {"changed", nullptr, nullptr},
                                                {"getFocusItem", nullptr, "ListViewItem"},
                                                {"getSelectedItems", nullptr, "Container"},
                                                {"setColumnAlignment", "column, alignment", nullptr},
                                                {"invalidate", nullptr, nullptr},
                                                {nullptr, nullptr, nullptr}};

// Has to stay below the class definition macros, because statics of one source file are
// initialised from top to bottom.
const bool recordsCompleted = [] {
	ListViewModel::classRecord.setClassUID (
		UID (0xE647E233, 0xE915, 0x4A6A, 0x88, 0xD1, 0xC1, 0x1C, 0x8A, 0x2A, 0x02, 0xE7));
	ListViewModel::classRecord.setCategory ("Host");
	ListViewModel::classRecord.setPropertyTable (kModelProperties);
	ListViewModel::classRecord.setMethodTable (kModelMethods);
	return true;
}();

/** A row a script passes: an integer (saturated) or a double (truncated,
    NaN 0); any other value is row 0. */
int32_t scriptRow (const Variant& value)
{
	if (value.isInt ())
		return Core::saturateToInt32 (value.getInt ());
	if (value.isFloat ())
		return Core::saturateToInt32 (value.getFloat ());
	return 0;
}

ListViewItem* scriptItem (const Variant& value)
{
	return unknownCast<ListViewItem> (value.getObject ());
}

Variant itemValue (ListViewItem* item)
{
	if (!item)
		return Variant (static_cast<IUnknown*> (nullptr));
	// getScriptObject() returns an added reference; the AutoPtr gives it back once the Variant has
	// been built.
	AutoPtr<IObject> script (item->getScriptObject ());
	return Variant (script.get (), true);
}

} // namespace

//------------------------------------------------------------------------------------------------
// ListViewSorter

bool ListViewSorter::toString (String& text, int) const
{
	text = title;
	return true;
}

//------------------------------------------------------------------------------------------------
// ListViewModelBase

MutableCString ListViewModelBase::columnIdAt (int32_t column) const
{
	// Uses findColumns() and accepts null, in which case the id is empty.
	IColumnList* columns = findColumns ();
	return columns ? MutableCString (columns->getColumnId (column)) : MutableCString ();
}

bool ListViewModelBase::getItemTitle (String& title, const ItemIndex& index)
{
	ListViewItem* item = resolveItem (index);
	if (!item)
		return false;
	title = item->getTitle ();
	return true;
}

IImage* ListViewModelBase::getItemIcon (const ItemIndex& index)
{
	ListViewItem* item = resolveItem (index);
	return item ? item->getIcon () : nullptr;
}

IUnknown* ListViewModelBase::getItemAttachment (const ItemIndex& index)
{
	ListViewItem* item = resolveItem (index);
	return item ? item->getAttachment () : nullptr;
}

bool ListViewModelBase::queryItemCell (String& out, const ItemIndex& index, int32_t column)
{
	ListViewItem* item = resolveItem (index);
	return item && item->queryCell (out, columnIdAt (column));
}

CString ListViewModelBase::getItemKey (const ItemIndex& index)
{
	ListViewItem* item = resolveItem (index);
	return item ? item->getKey () : CString ();
}

bool ListViewModelBase::isItemEnabled (const ItemIndex& index)
{
	ListViewItem* item = resolveItem (index);
	return item && item->enabled;
}

bool ListViewModelBase::passColumns (IColumnReceiver* receiver, int64_t extra)
{
	IColumnList* columns = findColumns ();
	if (!columns)
		return false;
	// The receiver may be null; the result then just tells whether there are columns.
	if (receiver)
		receiver->acceptColumns (columns, extra);
	return true;
}

IUnknown* ListViewModelBase::getItemObject (const ItemIndex& index)
{
	ListViewItem* item = resolveItem (index);
	// The caller receives the reference that getScriptObject() adds and has to release it.
	return item ? item->getScriptObject () : nullptr;
}

//------------------------------------------------------------------------------------------------
// ListViewModel::CheckDragHandler

/** Drags a check state across rows: every row between the pressed one and
    the one under the mouse takes the inverse of the pressed row's state. */
class ListViewModel::CheckDragHandler final: public RefCounted,
											 public MouseHandlerBase
{
public:
	static constexpr uint32_t kFlags = 4;

	CheckDragHandler (ListViewModel& model, IItemView* view, int32_t anchorRow)
	: MouseHandlerBase (kFlags),
	  model (&model),
	  view (view),
	  anchorRow (anchorRow)
	{
		// The drag can outlast the call that started it, so the handler keeps the model alive
		// until its destructor.
		model.retain ();
	}
	~CheckDragHandler () override { model->release (); }

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IMouseHandler> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

protected:
	void onBegin () override
	{
		ListViewItem* anchor = model->getItem (anchorRow);
		// The target state is fixed once at the start. Rows already changed during the drag
		// therefore do not flip back and forth as the mouse moves.
		newState = anchor ? !anchor->checked : false;
		// Applies the state to the row under the mouse straight away, so a click without movement
		// also toggles it.
		onMove (kPositionChanged);
	}

	bool onMove (int32_t) override
	{
		ItemIndex index;
		// Outside the rows nothing changes, but the drag goes on.
		if (!view || !view->findItem (index, current.where) || index.getRow () < 0)
			return true;
		int32_t last = model->countItems () - 1;
		// Works in both directions: with anchor 5 and the mouse on row 2 the loop runs from 2 to
		// 5. The limits 0 and last keep it inside the list if rows have gone since the press.
		int32_t from = std::max (0, std::min (anchorRow, index.getRow ()));
		int32_t to = std::min (last, std::max (anchorRow, index.getRow ()));
		for (int32_t row = from; row <= to; row++)
		{
			ListViewItem* item = model->getItem (row);
			// Rows that already have the state are passed over, so each real change is redrawn and
			// signalled once.
			if (!item || item->checked == newState)
				continue;
			item->checked = newState;
			model->redrawRow (row);
			model->signalItemChecked (item);
		}
		return true;
	}

private:
	ListViewModel* model;
	IItemView* view;
	int32_t anchorRow;
	bool newState = false;
};

//------------------------------------------------------------------------------------------------
// ListViewModel

ListViewModel::ListViewModel ()
{
	// With cleanup on, the arrays release their elements when they are emptied or destroyed.
	items.setObjectCleanup (true);
	sorters.setObjectCleanup (true);
}

ListViewModel::~ListViewModel ()
{
	if (rememberedItem)
		rememberedItem->release ();
	if (currentSorter)
		currentSorter->release ();
	sorters.removeAll ();
	items.removeAll ();
	if (viewDecoration)
		viewDecoration->release ();
	if (columns)
		columns->release ();
}

tresult ListViewModel::queryInterface (UIDRef iid, void** object)
{
	return ItemModel::queryInterface (iid, object);
}

Object* ListViewModel::clone () const
{
	auto* copy = new ListViewModel;
	// The copy works on the same view and shares the column list, while items and sorters are
	// cloned one by one below.
	copy->attachView (getItemView ());
	if ((copy->columns = columns))
		columns->retain ();
	copy->restoreSelection = restoreSelection;
	copy->itemsRemovable = itemsRemovable;
	if ((copy->viewDecoration = viewDecoration))
		viewDecoration->retain ();
	for (int32_t i = 0; i < items.count (); i++)
		if (Object* item = items.at (i)->clone ())
			copy->items.add (item);
	for (int32_t i = 0; i < sorters.count (); i++)
		if (Object* sorter = sorters.at (i)->clone ())
			copy->sorters.add (sorter);
	if ((copy->currentSorter = currentSorter))
		currentSorter->retain ();
	if ((copy->rememberedItem = rememberedItem))
		rememberedItem->retain ();
	copy->columnAlignments = columnAlignments;
	return copy;
}

IColumnList* ListViewModel::getColumns ()
{
	// The column list is created on first request. Code that only needs to look, such as
	// getColumnKind(), tests the member instead and copes with null.
	if (!columns)
		columns = GetPlugInManager ()->createObject<IColumnList> (IColumnList::kClassID);
	return columns;
}

// Returns how a column is handled and writes its id, which the callers use as the detail key.
// Without a column list, column 0 is the title and all others are details with an empty id.
int32_t ListViewModel::getColumnKind (MutableCString& id, int32_t column) const
{
	if (!columns)
	{
		id = MutableCString ();
		return column == 0 ? kTitleColumn : kDetailColumn;
	}
	id = MutableCString (columns->getColumnId (column));
	if (id == "icon")
		return kIconColumn;
	if (id == "title")
		return kTitleColumn;
	if (id == "check")
		return kCheckColumn;
	if (id == "edit")
		return kEditColumn;
	return kDetailColumn;
}

void ListViewModel::addItem (ListViewItem* item)
{
	// The model takes over the caller's reference, so it has to be released when the array does
	// not accept the item.
	if (item && !items.add (item))
		item->release ();
}

ListViewItem* ListViewModel::getItem (int32_t row) const
{
	// The cast relies on the array holding nothing but ListViewItem objects.
	return static_cast<ListViewItem*> (items.at (row));
}

ListViewItem* ListViewModel::resolveItem (const ItemIndex& index) const
{
	int32_t row = index.getRow ();
	// View indexes may be out of date or empty, so the row is checked here; callers handle null.
	return row >= 0 && row < items.count () ? getItem (row) : nullptr;
}

// Adds the items without retaining them. A container that releases its elements needs an extra
// reference for each, as the "getSelectedItems" script call provides.
void ListViewModel::getSelectedItems (Container& container) const
{
	IItemView* view = getItemView ();
	if (!view)
		return;
	const IItemSelection& selection = view->getSelection ();
	for (int32_t i = 0; i < selection.countIndexes (); i++)
	{
		ItemIndex index;
		if (selection.getIndex (index, i))
			if (ListViewItem* item = resolveItem (index))
				container.add (item);
	}
}

ListViewItem* ListViewModel::getFirstSelectedItem () const
{
	IItemView* view = getItemView ();
	if (!view)
		return nullptr;
	const IItemSelection& selection = view->getSelection ();
	for (int32_t i = 0; i < selection.countIndexes (); i++)
	{
		ItemIndex index;
		if (selection.getIndex (index, i))
			if (ListViewItem* item = resolveItem (index))
				return item;
	}
	return nullptr;
}

// Gives the row of the first selection entry, or -1 without a view or selection. Unlike
// getFirstSelectedItem() it does not check that the row still exists.
int32_t ListViewModel::getFirstSelectedIndex () const
{
	IItemView* view = getItemView ();
	ItemIndex index;
	if (!view || !view->getSelection ().getIndex (index, 0))
		return -1;
	return index.getRow ();
}

void ListViewModel::signalMessage (const char* id)
{
	Message message {CString (id)};
	Object::signal (message);
}

void ListViewModel::signalItemChecked (ListViewItem* item)
{
	// A null item is allowed and is sent as a null object; clickCheckBox() uses that when several
	// rows may have changed.
	Message message (CString ("itemChecked"), itemValue (item));
	Object::signal (message);
}

void ListViewModel::redrawRow (int32_t row) const
{
	if (IItemView* view = getItemView ())
		view->invalidateItem (ItemIndex::row (row));
}

void ListViewModel::reverseItems ()
{
	// Take the last element and put it at each place from the front.
	int32_t count = items.count ();
	// For A, B, C the first pass gives C, A, B and the second C, B, A. Each reference moves from
	// removeAt() to insertAt(), so no counts change. Lists of zero or one item skip the loop.
	for (int32_t i = 0; i < count - 1; i++)
		items.insertAt (i, items.removeAt (count - 1));
}

// Sorts the items at once and makes the sorter current. Null drops the current sorter and uses the
// array's own order.
void ListViewModel::setSorter (ListViewSorter* sorter)
{
	// Retain comes first because the new sorter may be the current one, as when only the direction
	// changes.
	if (sorter)
		sorter->retain ();
	if (currentSorter)
		currentSorter->release ();
	currentSorter = sorter;
	if (sorter)
	{
		if (sorter->compare)
			items.sort (sorter->compare);
		// The direction is applied by reversing the sorted list, so items that compare as equal
		// change their order too.
		if (sorter->reverse)
			reverseItems ();
	}
	else
		items.sort ();
	// Sent after sorting, so that receivers read the new order.
	signalMessage ("changed");
	signalMessage ("sortColumnChanged");
}

void ListViewModel::setSortColumn (const CString& id, bool reverse)
{
	for (int32_t i = 0; i < sorters.count (); i++)
	{
		auto* sorter = static_cast<ListViewSorter*> (sorters.at (i));
		// An id that no sorter has leaves order and sorter unchanged and sends nothing.
		if (sorter->id != id)
			continue;
		// Repeating the current choice ends here, without sorting or signalling again.
		if (sorter == currentSorter && sorter->reverse == reverse)
			return;
		sorter->reverse = reverse;
		setSorter (sorter);
		return;
	}
}

bool ListViewModel::getSortColumn (MutableCString& id, bool& reverse)
{
	if (!currentSorter)
		return false;
	id = currentSorter->id;
	reverse = currentSorter->reverse;
	return true;
}

bool ListViewModel::removeSelectedItems (const ItemIndex&, const IItemSelection* selection)
{
	// Returning false leaves the request unhandled when the list does not allow removal.
	if (!itemsRemovable)
		return false;
	if (selection)
	{
		// Collect first, so that rows do not move under the selection.
		std::vector<ListViewItem*> doomed;
		for (int32_t i = 0; i < selection->countIndexes (); i++)
		{
			ItemIndex index;
			if (!selection->getIndex (index, i))
				continue;
			ListViewItem* item = resolveItem (index);
			// Disabled items stay in the list. The search keeps an item that is selected through
			// several indexes from being listed twice.
			if (item && item->enabled && std::find (doomed.begin (), doomed.end (), item) == doomed.end ())
				doomed.push_back (item);
		}
		// remove() takes the item out of the array without releasing it, so the array's former
		// reference is released here.
		for (ListViewItem* item : doomed)
			if (items.remove (item))
				item->release ();
	}
	// One message covers the whole removal; it is also sent when nothing was removed.
	signalMessage ("changed");
	return true;
}

bool ListViewModel::canRemoveItem (const ItemIndex& index)
{
	ListViewItem* item = resolveItem (index);
	return itemsRemovable && item && item->enabled;
}

bool ListViewModel::removeItem (const ItemIndex& index)
{
	if (!canRemoveItem (index))
		return false;
	// canRemoveItem() has already checked the row, so the index is valid here.
	if (Object* item = items.removeAt (index.getRow ()))
		item->release ();
	signalMessage ("changed");
	return true;
}

bool ListViewModel::openItem (const ItemIndex& index)
{
	ListViewItem* item = resolveItem (index);
	if (!item)
		return false;
	// The item itself travels with the message, so receivers need not look up the row.
	Message message (CString ("itemOpened"), itemValue (item));
	Object::signal (message);
	return true;
}

// Returns false only when the index has no item; a cell with nothing to show still counts as
// drawn.
bool ListViewModel::drawCell (const ItemIndex& index, int32_t column, const CellDrawInfo& info)
{
	ListViewItem* item = resolveItem (index);
	if (!item)
		return false;
	MutableCString id;
	switch (getColumnKind (id, column))
	{
	case kIconColumn:
		if (IImage* icon = item->getIcon ())
			drawIcon (info, icon, item->enabled, true);
		// Drawn after the icon so that it lies on top, and also when the item has no icon.
		drawIconOverlay (index, info);
		break;
	case kTitleColumn:
		drawTitle (info, item->getTitle (), item->enabled, 0, kAlignLeft);
		break;
	case kCheckColumn:
		drawCheckBox (info, item->checked, item->enabled, 0);
		break;
	case kEditColumn:
	{
		IUnknown* theme = StyleLookup::themeOf (info.view ? info.view->asView () : nullptr);
		// The default has alpha 0, so without a theme colour the fill below is skipped.
		Colour back = StyleLookup::colour (theme, CString ("itemSelectBackColor"), {0, 0, 0, 0});
		if (back.alpha != 0 && info.port)
			info.port->fillRect (info.rect, {Brush::kSolid, back});
		// image() returns a reference of our own, which the AutoPtr releases at the end of the
		// case.
		AutoPtr<IImage> icon (StyleLookup::image (theme, CString ("itemSelectIcon")));
		if (icon && info.port)
		{
			int32_t frame = icon->getFrameIndex (CString (item->checked ? "normalOn" : "normal"));
			// Centres the icon: a cell from 10 to 50 and a width of 16 give 10 + 20 - 8 = 22. The
			// sums use 64 bits because extreme rectangle edges could overflow 32 bits; the results
			// are saturated when stored.
			int64_t left = info.rect.left + (int64_t (info.rect.right) - info.rect.left) / 2 - icon->getWidth () / 2;
			int64_t top = info.rect.top + (int64_t (info.rect.bottom) - info.rect.top) / 2 - icon->getHeight () / 2;
			Rect rect {Core::saturateToInt32 (left), Core::saturateToInt32 (top),
			           Core::saturateToInt32 (left + icon->getWidth ()),
			           Core::saturateToInt32 (top + icon->getHeight ())};
			GetThemePainter ()->drawImage (info.port, icon, frame, rect, nullptr, info.style.painterValue);
		}
		break;
	}
	default:
	{
		// The alignment vector may be shorter than the column list, as it grows only when an
		// alignment is set. Columns beyond its end are drawn left-aligned.
		int32_t alignment =
			column >= 0 && size_t (column) < columnAlignments.size () ? columnAlignments[size_t (column)] : kAlignLeft;
		item->drawDetail (info, id, alignment);
		break;
	}
	}
	return true;
}

bool ListViewModel::editCell (const ItemIndex& index, int32_t column, const EditInfo& info)
{
	MutableCString id;
	int32_t kind = getColumnKind (id, column);
	// Handled before the item is looked up, since clickCheckBox() fetches the item from the row
	// itself.
	if (kind == kCheckColumn)
		return clickCheckBox (index.getRow (), info);
	ListViewItem* item = resolveItem (index);
	if (kind == kEditColumn)
	{
		if (item)
		{
			// Toggles just this row, with neither the modifier keys nor the dragging of the check
			// column.
			item->checked = !item->checked;
			redrawRow (index.getRow ());
		}
		return true;
	}
	if (!item)
		return false;
	// The edit info is boxed in an object so that it can travel as a message argument.
	AutoPtr<BoxedEditInfo> box (new BoxedEditInfo (info));
	String columnId;
	columnId.appendCString (TextEncoding::kASCII, id.str ());
	Message message (CString ("editItemCell"), itemValue (item), Variant (columnId.getObject (), true),
	                 Variant (box->asUnknown (), true));
	Object::signal (message);
	// The model does not edit title, icon or detail cells itself: it announces the request and
	// reports it as unhandled.
	return false;
}

// Handles a click or key press on a check cell: other events toggle one row, mouse clicks with a
// modifier set the whole list, and plain mouse clicks start a drag.
bool ListViewModel::clickCheckBox (int32_t row, const EditInfo& info)
{
	ListViewItem* clicked = getItem (row);
	if (!clicked || !clicked->enabled)
		return false;
	if (!info.event.isMouse ())
	{
		clicked->checked = !clicked->checked;
		redrawRow (row);
		signalItemChecked (clicked);
		return true;
	}
	uint32_t keys = info.event.mouse.keys;
	if (keys & (kCheckAll | kExclusiveCheck))
	{
		// When both modifiers are held, check-all wins.
		bool all = (keys & kCheckAll) != 0;
		// Saved before the loop, because the loop changes the clicked item too and later rows
		// still need its old state.
		bool clickedState = clicked->checked;
		bool changed = false;
		for (int32_t i = 0; i < items.count (); i++)
		{
			ListViewItem* item = getItem (i);
			if (!item->enabled)
				continue;
			// With check-all, every enabled row takes the inverse of the clicked one. With the
			// exclusive key, clicking an unchecked row checks it and unchecks the rest; clicking a
			// checked row leaves no enabled row checked.
			bool state = all ? !clickedState : (i == row && !clickedState);
			if (item->checked == state)
				continue;
			item->checked = state;
			redrawRow (i);
			changed = true;
		}
		// One message without an item stands for all changed rows.
		if (changed)
			signalItemChecked (nullptr);
		if (!all && info.view)
			info.view->setFocusItem (ItemIndex::row (row), true);
		return true;
	}
	// Nothing is toggled here: the handler's onBegin() changes the pressed row, and onMove() the
	// rows dragged over.
	AutoPtr<CheckDragHandler> handler (new CheckDragHandler (*this, info.view, row));
	if (info.view)
		info.view->startMouseHandler (handler, info.event.mouse);
	return true;
}

bool ListViewModel::measureCell (Rect& bounds, const ItemIndex& index, int32_t column, const GraphicsFont& font)
{
	ListViewItem* item = resolveItem (index);
	if (!item)
		return false;
	MutableCString id;
	if (getColumnKind (id, column) == kTitleColumn)
	{
		Font::measureText (bounds, item->getTitle (), Font (font));
		return true;
	}
	// Icon, check and edit columns arrive here too, with their id as the key; the result is false
	// unless the item has a non-object detail of that name.
	return item->measureDetail (bounds, id, font);
}

bool ListViewModel::interpretCommand (const CommandMsg& command, const ItemIndex& focus,
                                      const IItemSelection* selection)
{
	// With checkOnly the caller is just asking, so nothing may be deleted.
	if (command.checkOnly || command.category != "Edit" || command.name != "Delete")
		return false;
	return removeSelectedItems (focus, selection);
}

// Called when a view comes or goes. With restoreSelection set, the first selected item is
// remembered on removal and selected again at the next attachment.
void ListViewModel::attachFrom (ISubject* subject, bool attached)
{
	AutoPtr<IItemView> view = queryAs<IItemView> (subject);
	onViewAttached (attached);
	if (viewDecoration && view)
		view->setDecoration (viewDecoration);
	if (!restoreSelection)
		return;
	if (attached)
	{
		if (rememberedItem && view)
		{
			// The item is remembered rather than its row, so it is found again after sorting. A
			// negative index means it has left the list, and nothing is selected.
			int32_t row = getIndex (rememberedItem);
			if (row >= 0)
				view->selectItem (ItemIndex::row (row), true);
			// The remembered item is used once; its reference ends here whether or not it was
			// found.
			rememberedItem->release ();
			rememberedItem = nullptr;
		}
	}
	else
	{
		ListViewItem* first = getFirstSelectedItem ();
		// Retained before the old one is released, since both may be the same item. The reference
		// also keeps it valid if it leaves the list meanwhile.
		if (first)
			first->retain ();
		if (rememberedItem)
			rememberedItem->release ();
		rememberedItem = first;
	}
}

void ListViewModel::notify (ISubject* subject, IMessage& message)
{
	const CString& id = message.getID ();
	if (id == "selectionChanged")
	{
		onSelectionChanged ();
		// Passed on under the same name, after the model's own hook has run, so observers of the
		// model need not watch the view.
		signalMessage ("selectionChanged");
	}
	else if (id == "columnRectsChanged")
		onColumnRectsChanged ();
	else if (id == "sortColumnChanged")
	{
		MutableCString column;
		const Variant& name = message.getArg (0);
		if (name.isString ())
			name.toCString (column);
		const Variant& direction = message.getArg (1);
		// Any number other than zero means reverse; a missing or non-numeric argument means
		// forward.
		bool reverse =
			(direction.isInt () && direction.getInt () != 0) || (direction.isFloat () && direction.getFloat () != 0);
		setSortColumn (column, reverse);
	}
	else if (id == "viewAttached" || id == "viewRemoved")
		attachFrom (subject, id == "viewAttached");
}

bool ListViewModel::getProperty (Variant& value, const CString& name)
{
	if (name == "itemCount")
	{
		value = Variant (int64_t (countItems ()));
		return true;
	}
	if (name == "columns")
	{
		value = Variant (static_cast<IUnknown*> (getColumns ()), true);
		return true;
	}
	if (name == "itemView")
	{
		value.clear ();
		// Without a view the value stays cleared, yet the property counts as known.
		if (IItemView* view = getItemView ())
			value = Variant (static_cast<IUnknown*> (view), true);
		return true;
	}
	return ItemModel::getProperty (value, name);
}

// Accepts a ListViewItem, or a string that becomes the title of a new item. Any other value gives
// an item with an empty title.
void ListViewModel::insertScripted (int32_t row, const Variant& value)
{
	ListViewItem* item = scriptItem (value);
	// The array needs a reference of its own, as the script keeps the one it holds; a new item
	// already starts with one.
	if (item)
		item->retain ();
	else
	{
		String title;
		if (value.isString ())
			value.toString (title);
		item = new ListViewItem (title);
	}
	// A row from 0 to the item count inserts there; others, such as the -1 of "addItem", append.
	// With three items, row 3 still inserts and row 4 appends.
	bool stored = row >= 0 && row <= items.count () ? items.insertAt (row, item) : items.add (item);
	if (!stored)
		item->release ();
}

void ListViewModel::setColumnAlignment (const CString& id, const String& text)
{
	if (!columns)
		return;
	int32_t column = -1;
	for (int32_t i = 0; i < columns->countColumns (); i++)
		if (columns->getColumnId (i) == id)
		{
			column = i;
			break;
		}
	// An unknown column id changes nothing.
	if (column < 0)
		return;
	// The text only has to contain "right"; everything else, an empty text included, means left.
	bool right = text.index (String ("right")) >= 0;
	// Setting column 2 on an empty vector makes it three long, with columns 0 and 1 left-aligned.
	if (size_t (column) >= columnAlignments.size ())
		columnAlignments.resize (size_t (column) + 1, kAlignLeft);
	columnAlignments[size_t (column)] = right ? kAlignRight : kAlignLeft;
}

// Runs the method named by the message and returns false for an unknown name. The calls that add
// or remove items send no message themselves, so a script can make several changes and then call
// "changed" once.
bool ListViewModel::invokeScript (Variant& result, IMessage& message)
{
	const CString& id = message.getID ();
	const Variant& first = message.getArg (0);
	// Methods without a result leave the value cleared.
	result.clear ();
	if (id == "newItem")
	{
		String title;
		if (first.isString ())
			first.toString (title);
		AutoPtr<ListViewItem> item (new ListViewItem (title));
		// The AutoPtr drops the creating reference at the end of the branch, so from then on the
		// item lives through the result.
		result = Variant (item->asUnknown (), true);
	}
	else if (id == "getItem")
		result = itemValue (resolveItem (ItemIndex::row (scriptRow (first))));
	else if (id == "removeAll")
		items.removeAll ();
	else if (id == "addItem")
		insertScripted (-1, first);
	else if (id == "insertItem")
		insertScripted (scriptRow (first), message.getArg (1));
	else if (id == "removeItem")
	{
		int32_t row = -1;
		// Numbers are tested first because scriptRow() turns any other value into row 0, which
		// would remove the wrong item. An unknown object leaves -1 or yields a row that the range
		// check rejects.
		if (first.isNumeric ())
			row = scriptRow (first);
		else if (ListViewItem* item = scriptItem (first))
			row = getIndex (item);
		if (row >= 0 && row < items.count ())
			if (Object* item = items.removeAt (row))
				item->release ();
	}
	else if (id == "getIndex")
	{
		ListViewItem* item = scriptItem (first);
		result = Variant (int64_t (item ? getIndex (item) : -1));
	}
	else if (id == "changed")
		signalMessage ("changed");
	else if (id == "getFocusItem")
	{
		ItemIndex focus;
		IItemView* view = getItemView ();
		// Without a view or a focused row the result is a null object.
		result = itemValue (view && view->getFocusItem (focus) ? resolveItem (focus) : nullptr);
	}
	else if (id == "getSelectedItems")
	{
		AutoPtr<ObjectArray> selected (new ObjectArray);
		selected->setObjectCleanup (true);
		getSelectedItems (*selected);
		// getSelectedItems() adds without retaining, while this array releases its elements on
		// cleanup. The extra reference balances that; without it the model's items would be
		// released too often.
		for (int32_t i = 0; i < selected->count (); i++)
			selected->at (i)->retain ();
		result = Variant (selected->asUnknown (), true);
	}
	else if (id == "setColumnAlignment")
	{
		MutableCString column;
		String alignment;
		if (first.isString ())
			first.toCString (column);
		if (message.getArg (1).isString ())
			message.getArg (1).toString (alignment);
		setColumnAlignment (column, alignment);
	}
	else if (id == "invalidate")
	{
		if (IItemView* view = getItemView ())
			ViewBox (view->asView ()).invalidate ();
	}
	else
		return false;
	return true;
}

bool ListViewModel::invokeMethod (Variant& result, IMessage& message)
{
	// The model's own methods go first; unknown names are left to the base class.
	if (invokeScript (result, message))
		return true;
	return ItemModel::invokeMethod (result, message);
}
