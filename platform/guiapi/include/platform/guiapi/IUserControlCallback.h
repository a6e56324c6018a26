#pragma once
// What the GUI's user-control view calls on the control behind it: every
// event through onEvent, and the requests for handlers that track a press,
// a touch or a drag, and for the object behind the view.

#include "platform/guiapi/GuiEvent.h"

#include "core/portable/IUnknown.h"

struct MouseEvent;
struct TouchEvent;
struct DragEvent;
struct IMouseHandler;
struct ITouchHandler;
struct IDragHandler;

struct IUserControlCallback: IUnknown
{
	/** Routes the event to its handler; true when it was handled. */
	virtual bool onEvent (const GuiEvent& event) = 0;
	/** A new handler for the press (one reference), or null. */
	virtual IMouseHandler* createMouseHandler (const MouseEvent& event) = 0;
	/** A new handler for the touch (one reference), or null. */
	virtual ITouchHandler* createTouchHandler (const TouchEvent& event) = 0;
	/** A new handler for a drag entering the view (one reference), or null. */
	virtual IDragHandler* createDragHandler (const DragEvent& event) = 0;
	/** The object behind the view, or null; no reference added. */
	virtual IUnknown* getController () = 0;

	static constexpr UID kIID {0x039CA430, 0x93AD, 0x45D1, 0x95, 0x19, 0x95, 0xA4, 0x81, 0x0A, 0x66, 0xB5};

protected:
	~IUserControlCallback () = default;
};
