#pragma once
// The base of every model behind the GUI's item views (lists and trees).
// Item views hold no data: they ask their model through IItemModel for the
// number of items, their titles and icons, let it draw every cell and hand
// it every click or key in a cell. ItemModel answers neutrally, keeps the
// view attached to it, and offers the cell drawing that all models share,
// so that icons, check boxes and texts look alike in every list: faded when
// disabled, coloured by the item style, cut to the cell's width.

#include "app/MouseHandler.h"

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "platform/gui/GraphicsPort.h"
#include "platform/gui/GraphicsTypes.h"

#include <cstdint>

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
	IUnknown* getObject () const;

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

class ItemModel: public Object,
				 public IItemModel
{
	DECLARE_CLASS (ItemModel, Object)

public:
	class BoxedEditInfo;

	ItemModel () = default;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)
	Object* clone () const override;
	/** "doPopup"; everything else goes to Object. */
	bool invokeMethod (Variant& result, IMessage& message) override;

	IItemView* getItemView () const { return itemView; }

	// IItemModel, with neutral answers.
	void attachView (IItemView* view) override { itemView = view; }
	void detachView (IItemView* view) override;
	int32_t countItems () override { return 0; }
	bool hasSubItems (const ItemIndex&) override { return false; }
	bool canExpandItem (const ItemIndex&) override { return false; }
	bool canAutoExpandItem (const ItemIndex&) override { return false; }
	bool canSelectItem (const ItemIndex&) override { return true; }
	bool collectItems (IUnknown*) override { return false; }
	bool getRootItem (ItemIndex&) override { return false; }
	bool getItemTitle (String&, const ItemIndex&) override { return false; }
	bool getItemTooltip (String&, const ItemIndex&, int32_t) override { return false; }
	IImage* getItemIcon (const ItemIndex&) override { return nullptr; }
	IUnknown* getItemAttachment (const ItemIndex&) override { return nullptr; }
	bool queryItemCell (String&, const ItemIndex&, int32_t) override { return false; }
	bool isItemEnabled (const ItemIndex&) override { return true; }
	bool onItemFocused (const ItemIndex&) override { return false; }
	bool openItem (const ItemIndex&) override { return false; }
	bool canRemoveItem (const ItemIndex&) override { return false; }
	bool removeItem (const ItemIndex&) override { return false; }
	bool canInsertData (const ItemIndex&, IUnknown*) override { return false; }
	bool insertData (const ItemIndex&, IUnknown*) override { return false; }
	bool editCell (const ItemIndex&, int32_t, const EditInfo&) override { return false; }
	bool drawCell (const ItemIndex&, int32_t, const CellDrawInfo&) override { return false; }
	bool drawIconOverlay (const ItemIndex&, const CellDrawInfo&) override { return false; }
	CString getItemKey (const ItemIndex&) override { return CString (); }
	bool measureCell (Rect&, const ItemIndex&, int32_t, const GraphicsFont&) override { return false; }
	bool passColumns (IColumnReceiver*, int64_t) override { return false; }
	bool getSortColumn (MutableCString&, bool&) override { return false; }
	IUnknown* getItemObject (const ItemIndex& index) override;
	bool buildContextMenu (IMenu*, const ItemIndex&) override { return false; }
	bool interpretCommand (const CommandMsg&, const ItemIndex&, const IItemSelection*) override { return false; }
	bool onItemDropped (const ItemIndex&) override { return false; }

	// Cell drawing shared by every model.
	/** Alignment bits of drawCheckBox; neither centres the box. */
	enum CheckBoxAlignment : int32_t
	{
		kCheckBoxLeft = 1 << 0,
		kCheckBoxRight = 1 << 1
	};
	/** The image fitted into the cell, or its frame "normal" at its own size
	    centred in it; at opacity 0.4 when disabled. The rectangle covered;
	    the cell without an image. */
	static Rect drawIcon (const CellDrawInfo& info, IImage* image, bool enabled, bool fit);
	/** A check box of the theme's side (metric 5), centred vertically. */
	static void drawCheckBox (const CellDrawInfo& info, bool checked, bool enabled, int32_t alignment);
	/** One line cut to the cell's width, in the style's font with the extra
	    style bits. Alignment as the port's (1 left, 2 right). */
	static void drawTitle (const CellDrawInfo& info, const String& text, bool enabled, uint32_t extraFontStyle,
	                       int32_t alignment);
	/** The text broken into the cell as the port's text box does. */
	static void drawItemText (const CellDrawInfo& info, const String& text, int32_t alignment, bool enabled,
	                          uint32_t extraFontStyle);
	/** The colour of an item's text: the style's, faded when disabled. */
	static Brush makeTextBrush (const CellDrawInfo& info, bool enabled);

private:
	IItemView* itemView = nullptr;
};

/** The edit information of one cell click, for scripts: "view", "rect" and
    "editEvent". Keeps the view (retained) and its own copy of the event. */
class ItemModel::BoxedEditInfo: public Object
{
	DECLARE_CLASS (BoxedEditInfo, Object)

public:
	BoxedEditInfo () = default;
	explicit BoxedEditInfo (const EditInfo& info);
	~BoxedEditInfo () override;

	const EditInfo& get () const { return info; }

	bool getProperty (Variant& value, const CString& name) override;

private:
	EditInfo info;
};
