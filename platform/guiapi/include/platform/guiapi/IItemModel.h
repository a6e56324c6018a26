#pragma once
// The interface of every model behind the GUI's item views (lists and
// trees), with the records that pass between view and model: item indexes,
// the cell style, what a model needs to draw a cell and what it is told of
// a click or key in one. Item views hold no data: they ask their model for
// the number of items, their titles and icons, let it draw every cell and
// hand it every click or key in a cell.

#include "platform/guiapi/GraphicsTypes.h"
#include "platform/guiapi/IMouseHandler.h"

#include "core/portable/IUnknown.h"
#include "core/values/CString.h"
#include "core/values/String.h"

#include <cstdint>

struct IGraphicsPort;
struct IImage;
struct IItemView;
struct IItemSelection;
struct IColumnReceiver;
struct IMenu;
struct CommandMsg;

/** A tree node as an item index names it. */
struct IItemNode: IUnknown
{
	/** The object the node stands for; no reference added. */
	virtual IUnknown* getNodeObject () = 0;

	static constexpr UID kIID {0x6E3A0F7B, 0x1D25, 0x4C8E, 0x9A, 0x40, 0x57, 0xB2, 0x0C, 0x91, 0xE8, 0x3D};

protected:
	~IItemNode () = default;
};

/** Names one item of a model: a row, an object or a tree node. */
struct ItemIndex
{
	enum Kind : uint16_t
	{
		kRow = 0,
		kObject = 1,
		kNode = 2
	};

	uint16_t kind = kObject;
	/** The row (its low 32 bits, signed), or the object's or node's address. */
	uint64_t value = 0;

	/** "None": an object index without an object. */
	ItemIndex () = default;
	static ItemIndex row (int32_t row) { return {kRow, uint64_t (uint32_t (row))}; }
	static ItemIndex object (IUnknown* object) { return {kObject, uint64_t (reinterpret_cast<uintptr_t> (object))}; }
	static ItemIndex node (IItemNode* node) { return {kNode, uint64_t (reinterpret_cast<uintptr_t> (node))}; }

	bool isNone () const { return kind == kObject && value == 0; }
	/** The row of a row index; -1 for every other kind. */
	int32_t getRow () const { return kind == kRow ? int32_t (uint32_t (value)) : -1; }
	/** The object of an object index, the node's object of a node index,
	    null for a row; no reference added. */
	IUnknown* getObject () const
	{
		auto* pointer = reinterpret_cast<IUnknown*> (uintptr_t (value));
		if (kind == kObject)
			return pointer;
		if (kind == kNode && pointer)
			return static_cast<IItemNode*> (pointer)->getNodeObject ();
		return nullptr;
	}

	bool operator== (const ItemIndex&) const = default;

private:
	ItemIndex (uint16_t kind, uint64_t value)
	: kind (kind),
	  value (value)
	{}
};

/** How the cells of a row are drawn, as the view hands it in. */
struct ItemStyle
{
	GraphicsFont font;
	Brush textBrush;
	Brush backBrush {Brush::kSolid, {255, 255, 255, 255}};
	/** Handed to the theme's painter unchanged when images are drawn. */
	uint64_t painterValue = 0;
};

/** What a model needs to draw one cell. */
struct CellDrawInfo
{
	enum State : uint32_t
	{
		kSelected = 1 << 0
	};

	/** The item view being drawn; its theme is looked up through it. */
	IItemView* view = nullptr;
	IGraphicsPort* port = nullptr;
	Rect rect;
	ItemStyle style;
	uint32_t state = 0;

	bool isSelected () const { return (state & kSelected) != 0; }
};

/** The event that triggered an edit: a mouse event (class 2) or a key. */
struct EditEvent
{
	uint32_t eventClass = 0;
	MouseEvent mouse; ///< when eventClass is 2
	KeyEvent key;     ///< otherwise

	static EditEvent of (const MouseEvent& event)
	{
		EditEvent edit;
		edit.eventClass = event.eventClass;
		edit.mouse = event;
		return edit;
	}
	static EditEvent of (const KeyEvent& event)
	{
		EditEvent edit;
		edit.eventClass = event.eventClass;
		edit.key = event;
		return edit;
	}
	bool isMouse () const { return eventClass == 2; }
};

/** What a model is told of a click or key in a cell. */
struct EditInfo
{
	IItemView* view = nullptr;
	Rect rect;
	EditEvent event;
};

struct IItemModel: IUnknown
{
	virtual void attachView (IItemView* view) = 0;
	virtual void detachView (IItemView* view) = 0;
	virtual int32_t countItems () = 0;
	// Tree structure; lists answer false, false, false and true.
	virtual bool hasSubItems (const ItemIndex& index) = 0;
	virtual bool canExpandItem (const ItemIndex& index) = 0;
	virtual bool canAutoExpandItem (const ItemIndex& index) = 0;
	virtual bool canSelectItem (const ItemIndex& index) = 0;
	/** Adds the scripting interface of each item to the list; false when the
	    model presents rows rather than objects. */
	virtual bool collectItems (IUnknown* list) = 0;
	virtual bool getRootItem (ItemIndex& index) = 0;
	virtual bool getItemTitle (String& title, const ItemIndex& index) = 0;
	virtual bool getItemTooltip (String& tooltip, const ItemIndex& index, int32_t column) = 0;
	/** No reference added. */
	virtual IImage* getItemIcon (const ItemIndex& index) = 0;
	/** No reference added. */
	virtual IUnknown* getItemAttachment (const ItemIndex& index) = 0;
	virtual bool queryItemCell (String& out, const ItemIndex& index, int32_t column) = 0;
	virtual bool isItemEnabled (const ItemIndex& index) = 0;
	virtual bool onItemFocused (const ItemIndex& index) = 0;
	virtual bool openItem (const ItemIndex& index) = 0;
	virtual bool canRemoveItem (const ItemIndex& index) = 0;
	virtual bool removeItem (const ItemIndex& index) = 0;
	virtual bool canInsertData (const ItemIndex& index, IUnknown* data) = 0;
	virtual bool insertData (const ItemIndex& index, IUnknown* data) = 0;
	virtual bool editCell (const ItemIndex& index, int32_t column, const EditInfo& info) = 0;
	virtual bool drawCell (const ItemIndex& index, int32_t column, const CellDrawInfo& info) = 0;
	/** Called after an icon cell was drawn. */
	virtual bool drawIconOverlay (const ItemIndex& index, const CellDrawInfo& info) = 0;
	virtual CString getItemKey (const ItemIndex& index) = 0;
	virtual bool measureCell (Rect& bounds, const ItemIndex& index, int32_t column, const GraphicsFont& font) = 0;
	virtual bool passColumns (IColumnReceiver* receiver, int64_t extra) = 0;
	virtual bool getSortColumn (MutableCString& id, bool& reverse) = 0;
	/** The object of an object or node index, retained; null for a row. */
	virtual IUnknown* getItemObject (const ItemIndex& index) = 0;
	virtual bool buildContextMenu (IMenu* menu, const ItemIndex& index) = 0;
	/** A command for the view's items; a and b are the view's focus index
	    and its selection (may be null). */
	virtual bool interpretCommand (const CommandMsg& command, const ItemIndex& focus,
	                               const IItemSelection* selection) = 0;
	virtual bool onItemDropped (const ItemIndex& index) = 0;

	static constexpr UID kIID {0x5A8661F7, 0xCC02, 0x4432, 0xBB, 0xCD, 0x98, 0xF9, 0x92, 0x9D, 0x9C, 0xFA};

protected:
	~IItemModel () = default;
};
