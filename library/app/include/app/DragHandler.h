#pragma once
// Drag handlers: when something is dragged over a view, the GUI asks the
// view for a handler and sends it the drag's enter, over, leave and drop.
// DragHandler collects the dragged objects that the target accepts, shows a
// drag sprite that follows the mouse and the quick help of the drag;
// NullDragHandler refuses every drop.
//
// The road of a drag into a user control:
//
//     AutoPtr<MyDragHandler> handler (new MyDragHandler (*control));
//     if (!handler->prepareDrag (operation->getContainer (), operation))
//         return nullptr; // the handler goes with its pointer
//     operation->setTargetHandler (handler->asDragHandler ());
//     operation->setResultCode (myResult);
//     return handler.detach ()->asDragHandler (); // the caller's reference

#include "app/DragSprite.h"

#include "core/object/InterfaceList.h"
#include "core/object/Object.h"
#include "platform/gui/DragOperation.h"
#include "platform/gui/DragTarget.h"
#include "platform/guiapi/GraphicsTypes.h"

#include <cstdint>

struct IView;
struct IHelpInfo;
class UserControl;

class DragHandler: public Object,
				   public IDragHandler
{
	DECLARE_CLASS (DragHandler, Object)

public:
	/** Where the sprite sits relative to the mouse and to a touch. */
	static constexpr Point kMouseOffset {0, 30};
	static constexpr Point kTouchOffset {0, -60};

	/** A handler for the view (not retained); null for none. */
	explicit DragHandler (IView* view = nullptr);
	/** A handler for the control's view. */
	explicit DragHandler (UserControl& control);
	~DragHandler () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)
	Object* clone () const override;

	/** Collects the container's accepted objects and makes the sprite; true
	    when an item was accepted. */
	bool prepareDrag (IUnknown* container, IDragOperation* operation);

	IUnknownList& getItems () const { return *items; }
	DragSpriteBuilder& getSpriteBuilder () { return spriteBuilder; }
	Point getSpriteOffset () const { return spriteOffset; }
	/** No reference added; null when none. */
	ISprite* getSprite () const { return sprite; }
	IView* getView () const { return view; }
	IDragHandler* asDragHandler () { return this; }

	/** Every object of the container through createItem into the items. */
	virtual void collectItems (IUnknown* container, IUnknown* context);
	/** Fills the drag's quick help; false for none. */
	virtual bool getHelp (IHelpInfo* helpInfo) { return false; }

	// IDragHandler
	bool dragEnter (const DragEvent& event) override;
	bool dragOver (const DragEvent& event) override;
	bool dragLeave (const DragEvent& event) override;
	bool drop (const DragEvent& event) override;
	bool afterDrop () override { return true; }
	bool hasSprite () override { return sprite != nullptr; }
	bool isNull () override { return false; }
	bool isAvailable () override { return true; }
	void updateSprite (const DragEvent& event) override;

	/** An item for one dragged object (one reference), or null to refuse
	    it; the object itself, retained. */
	virtual IUnknown* createItem (IUnknown* object, IUnknown* context);
	virtual void onItemsCollected () {}

protected:
	void showHelp ();
	void clearHelp ();
	void hideSprite ();

private:
	ISprite* sprite = nullptr;
	Point spriteOffset = kMouseOffset;
	IView* view;
	DragSpriteBuilder spriteBuilder;
	AutoPtr<InterfaceList> items;
};

/** Refuses every drop. */
class NullDragHandler: public DragHandler
{
	DECLARE_CLASS (NullDragHandler, DragHandler)

public:
	explicit NullDragHandler (IView* view = nullptr)
	: DragHandler (view)
	{}

	Object* clone () const override { return new NullDragHandler (getView ()); }

	/** Sets the drag's result code to "no drop". */
	bool dragEnter (const DragEvent& event) override { return dragOver (event); }
	bool dragOver (const DragEvent& event) override;
	bool dragLeave (const DragEvent&) override { return true; }
	bool drop (const DragEvent&) override { return true; }
	bool isNull () override { return true; }
	virtual bool refusesDrops () { return true; }
};
