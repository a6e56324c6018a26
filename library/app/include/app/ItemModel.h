#pragma once
// The base of every model behind the GUI's item views (lists and trees).
// Item views hold no data: they ask their model through IItemModel for the
// number of items, their titles and icons, let it draw every cell and hand
// it every click or key in a cell. ItemModel answers neutrally, keeps the
// view attached to it, and offers the cell drawing that all models share,
// so that icons, check boxes and texts look alike in every list: faded when
// disabled, coloured by the item style, cut to the cell's width.

#include "app/MouseHandler.h"
#include "platform/guiapi/IItemModel.h"

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "platform/gui/GraphicsPort.h"
#include "platform/guiapi/GraphicsTypes.h"

#include <cstdint>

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
