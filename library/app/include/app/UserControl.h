#pragma once
// The base of every custom-drawn view. A control makes a user-control view
// of the GUI, attaches itself as the view's callback and is from then on
// owned by the view: it lives exactly as long as the view keeps it. Every
// event of the view reaches one dispatcher (onEvent), which routes it by
// class and sub-code to an overridable handler; the defaults that matter
// hand the event back to the view's own handling.
//
// Creating one:
//
//     UserControl* control = new MeterControl (rect, style, title);
//     IView* view = control->getView (); // the reference to hand on
//     if (!view)
//         control->release (); // no view took the control
//
// The control never releases its view; whoever holds the view's reference
// releases it, and with it the control.

#include "platform/guiapi/IUserControlCallback.h"
#include "app/ViewBox.h"

#include "core/object/Object.h"

struct IView;

class UserControl: public Object,
				   public IUserControlCallback
{
	DECLARE_CLASS (UserControl, Object)

public:
	class MouseHandler;

	/** The class id of the GUI's user-control view. */
	static constexpr UID kViewClass {0x6C6A508A, 0x4629, 0x4DCE, 0xB4, 0xB4, 0x13, 0x98, 0xDB, 0xB0, 0xD6, 0x12};

	UserControl (const Rect& size, StyleFlags style, const String& title);
	~UserControl () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	/** A control without a view. */
	Object* clone () const override;

	/** The view made for the control, or null when none could be made. */
	IView* getView () const { return view; }
	ViewBox getViewBox () const { return ViewBox (view); }

	// IUserControlCallback
	bool onEvent (const GuiEvent& event) override;
	IMouseHandler* createMouseHandler (const MouseEvent& event) override { return nullptr; }
	ITouchHandler* createTouchHandler (const TouchEvent& event) override { return nullptr; }
	IDragHandler* createDragHandler (const DragEvent& event) override { return nullptr; }
	IUnknown* getController () override { return nullptr; }

	/** For createTouchHandler: a touch adapter around the mouse handler that
	    createMouseHandler makes for the touch's press (one reference), or
	    null when it makes none. */
	ITouchHandler* createTouchMouseHandler (const TouchEvent& event);

	// Handlers, reached through onEvent only.
	virtual void onViewEvent1 () {}
	virtual void onAttached (uint64_t payload) {}
	virtual void onRemoved (uint64_t payload) {}
	virtual void onViewSwitched (bool on) {}
	/** Forwards a new size-change record to the view. */
	virtual void onSizeChanged (Point size);
	virtual void onViewEvent7 (uint64_t payload) {}
	virtual void onViewEvent8 (uint64_t second, uint64_t payload) {}
	virtual void onDisplayPropertiesChanged (const GuiEvent& event) {}
	virtual void onColorSchemeChanged (const GuiEvent& event) {}
	/** Forwards the record, so that the view draws what it draws itself. */
	virtual void draw (const GuiEvent& event);
	virtual bool onMouseDown (const GuiEvent& event) { return forwardEvent (event); }
	virtual bool onMouseUp (const GuiEvent& event) { return false; }
	virtual bool onMouseEnter (const GuiEvent& event) { return false; }
	virtual bool onMouseMove (const GuiEvent& event) { return true; }
	virtual bool onMouseLeave (const GuiEvent& event) { return true; }
	virtual bool onMouseWheel (const GuiEvent& event) { return forwardEvent (event); }
	virtual bool onContextMenu (const GuiEvent& event) { return false; }
	virtual bool onTrackTooltip (const GuiEvent& event) { return false; }
	virtual bool onGesture (const GuiEvent& event) { return forwardEvent (event); }
	virtual bool onClass6Event (const GuiEvent& event) { return true; }
	virtual bool onClass1Event0 (const GuiEvent& event) { return false; }
	virtual bool onClass1Event1 (const GuiEvent& event) { return false; }
	virtual bool onClass7Event0 (const GuiEvent& event) { return false; }
	virtual bool onClass7Event1 (const GuiEvent& event) { return true; }
	virtual bool onClass7Event2 (const GuiEvent& event) { return true; }
	virtual bool onClass7Event3 (const GuiEvent& event) { return false; }

	/** Pops up, at the point of the control's view, the context menu that
	    the handler (a component, or any IContextMenuHandler) fills; true
	    when it added a command item and the menu showed. A control whose
	    rows stand for objects calls it from onContextMenu. */
	bool showContextMenu (IUnknown* handler, Point where);

protected:
	/** A control that makes no view (clones). */
	UserControl ();

	/** The view's own handling of the record; false without a view. */
	bool forwardEvent (const GuiEvent& event);

private:
	IView* view = nullptr;
};
