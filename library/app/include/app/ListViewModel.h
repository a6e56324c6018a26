#pragma once
// The model behind the GUI's list views: a flat, ordered list of
// ListViewItems shown in columns. The column ids choose how a cell is drawn
// and edited ("icon", "title", "check", "edit", or a detail of the item);
// check boxes take group gestures (toggle, set all, exclusive, drag across
// rows); a sorter per column orders the items; removal goes through
// "Edit"/"Delete"; scripts fill and query the list by name. Derived models
// (speakers, Wi-Fi networks, presets) add their columns in their
// constructors and react through the hooks.
//
// Signals to the model's observers: "changed", "sortColumnChanged",
// "selectionChanged", "itemChecked" (the item, or null after a group
// gesture), "itemOpened" (the item) and "editItemCell" (the item, the
// column id, an ItemModel::BoxedEditInfo).

#include "app/ItemModel.h"
#include "app/ListViewItem.h"

#include "core/object/ObjectArray.h"
#include "core/values/CString.h"

#include <vector>

struct IColumnList;

/** Orders a model's items by one column. */
class ListViewSorter: public Object
{
	DECLARE_CLASS (ListViewSorter, Object)

public:
	using CompareFunction = ObjectArray::CompareFunction;

	ListViewSorter () = default;
	ListViewSorter (const CString& id, const String& title, CompareFunction compare, bool reverse = false)
	: id (id),
	  title (title),
	  compare (compare),
	  reverse (reverse)
	{}

	bool toString (String& text, int flags = 0) const override;
	Object* clone () const override { return new ListViewSorter (id, title, compare, reverse); }

	/** The column id it sorts. */
	MutableCString id;
	String title;
	/** Of two pointers at Object pointers, as ObjectArray sorts; may be null. */
	CompareFunction compare = nullptr;
	/** Descending order. */
	bool reverse = false;
};

/** What every list model answers from its items; derived models name how
    an index resolves to an item. */
class ListViewModelBase: public ItemModel
{
	DECLARE_CLASS (ListViewModelBase, ItemModel)

public:
	bool getItemTitle (String& title, const ItemIndex& index) override;
	IImage* getItemIcon (const ItemIndex& index) override;
	IUnknown* getItemAttachment (const ItemIndex& index) override;
	bool queryItemCell (String& out, const ItemIndex& index, int32_t column) override;
	CString getItemKey (const ItemIndex& index) override;
	bool isItemEnabled (const ItemIndex& index) override;
	bool passColumns (IColumnReceiver* receiver, int64_t extra) override;
	IUnknown* getItemObject (const ItemIndex& index) override;

	/** The item an index names, or null; no reference added. */
	virtual ListViewItem* resolveItem (const ItemIndex& index) const = 0;

protected:
	/** The column list when there is one; none here. */
	virtual IColumnList* findColumns () const { return nullptr; }
	/** The id of the column at the index; empty without a column list. */
	MutableCString columnIdAt (int32_t column) const;
};

class ListViewModel: public ListViewModelBase
{
	DECLARE_CLASS (ListViewModel, ListViewModelBase)

public:
	/** How a column's cells are drawn and edited, from its id. */
	enum ColumnKind : int32_t
	{
		kIconColumn = 0,  ///< "icon"
		kTitleColumn = 1, ///< "title"
		kCheckColumn = 2, ///< "check"
		kEditColumn = 3,  ///< "edit"
		kDetailColumn = 4 ///< any other id: the item's detail of that id
	};
	/** Alignments of detail columns. */
	enum Alignment : int32_t
	{
		kAlignLeft = 1,
		kAlignRight = 2
	};
	/** Modifier bits of a check click. */
	enum CheckModifiers : uint32_t
	{
		kExclusiveCheck = 0x10, ///< only the clicked row stays checked (or none)
		kCheckAll = 0x20        ///< every row takes the inverse of the clicked one
	};

	ListViewModel ();
	~ListViewModel () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	Object* clone () const override;
	/** Messages of the attached view. */
	void notify (ISubject* subject, IMessage& message) override;
	bool getProperty (Variant& value, const CString& name) override;
	bool invokeMethod (Variant& result, IMessage& message) override;

	/** Made on first use (null when the GUI cannot make one); owned. */
	IColumnList* getColumns ();
	int32_t getColumnKind (MutableCString& id, int32_t column) const;
	/** Appends, taking over the caller's reference; nothing is signalled. */
	void addItem (ListViewItem* item);
	/** Removes (and releases) every item; nothing is signalled. */
	void removeAll () { items.removeAll (); }
	bool isEmpty () const { return items.isEmpty (); }
	int32_t countItemsInList () const { return items.count (); }
	/** Null outside 0..count-1; no reference added. */
	ListViewItem* getItem (int32_t row) const;
	/** The row of that very item, or -1. */
	int32_t getIndex (const ListViewItem* item) const { return items.indexOfIdentical (item); }
	/** Adds the selected items, in the selection's order, to the container
	    (which takes no reference of its own). */
	void getSelectedItems (Container& container) const;
	ListViewItem* getFirstSelectedItem () const;
	int32_t getFirstSelectedIndex () const;
	/** Sorts by the sorter (retained) or, without one, by the items' own
	    comparison; then "changed" and "sortColumnChanged". */
	void setSorter (ListViewSorter* sorter);
	/** Takes over the caller's reference. */
	void addSorter (ListViewSorter* sorter) { sorters.add (sorter); }

	bool restoreSelection = false;
	bool itemsRemovable = false;

	// ListViewModelBase
	ListViewItem* resolveItem (const ItemIndex& index) const override;

	// Operations of list models, in the order derived models override them.
	/** The enabled items of the selection; false when items are not removable. */
	virtual bool removeSelectedItems (const ItemIndex& focus, const IItemSelection* selection);
	int32_t countItems () override { return items.count (); }
	bool canRemoveItem (const ItemIndex& index) override;
	bool removeItem (const ItemIndex& index) override;
	/** "itemOpened" with the item; true when it exists. */
	bool openItem (const ItemIndex& index) override;
	bool getSortColumn (MutableCString& id, bool& reverse) override;
	bool drawCell (const ItemIndex& index, int32_t column, const CellDrawInfo& info) override;
	bool editCell (const ItemIndex& index, int32_t column, const EditInfo& info) override;
	bool measureCell (Rect& bounds, const ItemIndex& index, int32_t column, const GraphicsFont& font) override;
	/** "Edit"/"Delete" removes the selected items. */
	bool interpretCommand (const CommandMsg& command, const ItemIndex& focus, const IItemSelection* selection) override;
	virtual void onSelectionChanged () {}
	virtual void onViewAttached (bool attached) {}
	virtual void onColumnRectsChanged () {}
	/** The first sorter of that column id, in that direction; nothing when
	    there is none or it is in force already. */
	virtual void setSortColumn (const CString& id, bool reverse);
	/** "itemChecked" with the item (null after a group gesture). */
	virtual void signalItemChecked (ListViewItem* item);

protected:
	IColumnList* findColumns () const override { return columns; }
	/** Asks the view to draw the row again. */
	void redrawRow (int32_t row) const;

private:
	class CheckDragHandler;

	IColumnList* columns = nullptr;
	IUnknown* viewDecoration = nullptr;
	ObjectArray items;
	ObjectArray sorters;
	ListViewSorter* currentSorter = nullptr;
	ListViewItem* rememberedItem = nullptr;
	std::vector<int32_t> columnAlignments;

	bool clickCheckBox (int32_t row, const EditInfo& info);
	void signalMessage (const char* id);
	void reverseItems ();
	void attachFrom (ISubject* subject, bool attached);
	bool invokeScript (Variant& result, IMessage& message);
	void insertScripted (int32_t row, const Variant& value);
	void setColumnAlignment (const CString& id, const String& text);
};
