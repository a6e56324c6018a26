#pragma once
// The user-control view of the GUI stand-in: a view that holds a control's
// callback (with a reference) and hands it every event injected into it.
// Its own handling of an event, which the control falls back on, records the
// event (the latest ones only) and answers as a test set it (false at first). Like a plain view it
// takes a controller binding (IViewController), which a control made from a
// theme form reads.

#include "platform/guiapi/GuiEvent.h"
#include "platform/gui/View.h"

#include <vector>

struct IUserControlCallback;

/** How a control attaches itself to its view. */
struct IUserControlView: IUnknown
{
	/** Held with a reference; null lets the view's callback go. */
	virtual void setCallback (IUserControlCallback* callback) = 0;
	/** No reference added; null when none. */
	virtual IUserControlCallback* getCallback () const = 0;

	static constexpr UID kIID {0x4003F312, 0x1C59, 0x46F8, 0x92, 0xC0, 0x54, 0xEC, 0xCD, 0x45, 0xD4, 0xEF};

protected:
	~IUserControlView () = default;
};

/** The view's own handling of an event, which controls forward to. */
struct IViewEventHandler: IUnknown
{
	/** True when the view handled the event. */
	virtual bool handleEvent (const GuiEvent& event) = 0;

	static constexpr UID kIID {0x7E1C5B0A, 0x3D2F, 0x4A61, 0x9B, 0x8E, 0x21, 0x6C, 0x4F, 0x0D, 0x93, 0xA7};

protected:
	~IViewEventHandler () = default;
};

/** Driving the view as the GUI's event loop would, and watching it. */
struct IUserControlViewDriver: IUnknown
{
	/** Hands the event to the callback; false without one. */
	virtual bool injectEvent (const GuiEvent& event) = 0;
	/** What the view's own handling answers from now on. */
	virtual void setOwnAnswer (bool handled) = 0;
	/** The events that reached the view's own handling, oldest first: the
	    latest 64 at least, 128 at most. */
	virtual const std::vector<GuiEvent>& getOwnEvents () const = 0;
	virtual void clearOwnEvents () = 0;

	static constexpr UID kIID {0x52D0E4C3, 0x8A17, 0x4F9B, 0xB0, 0x6D, 0x3E, 0x95, 0x1A, 0xC8, 0x27, 0x44};

protected:
	~IUserControlViewDriver () = default;
};

namespace ViewClasses {

/** The user-control view ("UserControlView"). */
constexpr UID kUserControlView {0x6C6A508A, 0x4629, 0x4DCE, 0xB4, 0xB4, 0x13, 0x98, 0xDB, 0xB0, 0xD6, 0x12};

/** A new user-control view (one reference), 100 x 100 units at 0, 0, in a
    window of its own (IWindow, scale factor 1.0); null
    while such views are refused. */
IView* createUserControlView ();
/** Test switch: while set, the class makes no view, as when the GUI cannot
    create one. */
void refuseUserControlViews (bool refuse);

} // namespace ViewClasses
