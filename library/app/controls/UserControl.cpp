/*
 * Implements a control as the callback object behind a platform view. The constructor creates the
 * view, registers the control with it and then leaves the control's lifetime to the view. Events
 * come in through onEvent, which sorts them by class and sub code and calls the matching hook.
 * Drawing and size changes go by default through forwardEvent to the view's own event handler.
 */
#include "app/UserControl.h"

#include "core/portable/RefCounted.h"
#include "platform/gui/ContextMenu.h"
#include "platform/gui/UserControlView.h"
#include "platform/system/PlugInManager.h"

// Made by name, a control hands its caller a reference of its own besides
// the view's, so that the caller's release leaves the view's callback alive.
DEFINE_CLASS_RECORD (UserControl, Object, "UserControl", ([] () -> Object* {
						 auto* control = new UserControl (Rect (), StyleFlags (), String ());
						 if (control->getView ())
							 control->retain ();
						 return control;
					 }),
                     nullptr, false);

UserControl::UserControl () = default;

UserControl::UserControl (const Rect& size, StyleFlags style, const String& title)
{
	void* made = nullptr;
	if (GetPlugInManager ()->createInstance (kViewClass, IView::kIID, &made) == kResultOk && made)
		view = static_cast<IView*> (made);
	bool attached = false;
	if (AutoPtr<IUserControlView> userControlView = queryAs<IUserControlView> (view))
	{
		userControlView->setCallback (this);
		// Reading the callback back shows whether the view accepted it; the fate of the creation
		// reference hangs on the answer.
		attached = userControlView->getCallback () == this;
	}
	// The view holds the control from now on; without one that took it, the
	// creation reference stays with the creator.
	if (attached)
		release ();
	// Size, style and title are applied after the callback is in place, so the control is already
	// registered when the view is configured.
	ViewBox (view).configure (size, style, title);
}

UserControl::~UserControl () = default;

tresult UserControl::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IUserControlCallback> (this, iid, object);
}

Object* UserControl::clone () const
{
	// The copy is default-constructed: it has no view made for it and takes over nothing from this
	// control.
	return new UserControl;
}

// Returns false both when the view offers no event handler and when that handler declines the
// event.
bool UserControl::forwardEvent (const GuiEvent& event)
{
	AutoPtr<IViewEventHandler> own = queryAs<IViewEventHandler> (view);
	return own && own->handleEvent (event);
}

bool UserControl::showContextMenu (IUnknown* handler, Point where)
{
	return view && ContextMenus::show (handler, view, where);
}

void UserControl::onSizeChanged (Point size)
{
	// Rebuilds the event that onEvent took apart: the size is packed into the first word, where
	// the size case there unpacks it.
	GuiEvent record;
	record.eventClass = GuiEvent::kView;
	record.subCode = GuiEvent::kSizeChanged;
	record.first = GuiEvent::wordOf (size);
	forwardEvent (record);
}

void UserControl::draw (const GuiEvent& event)
{
	forwardEvent (event);
}

// The result says whether the event was handled. Hooks that return a bool give their own answer,
// most of the plain notifications count as handled, and unknown classes or codes return false. A
// new code therefore needs a case here before its hook is reached.
bool UserControl::onEvent (const GuiEvent& event)
{
	const uint32_t code = event.subCode;
	switch (event.eventClass)
	{
	case GuiEvent::kClass1:
		if (code == 0)
			return onClass1Event0 (event);
		if (code == 1)
			return onClass1Event1 (event);
		return false;
	case GuiEvent::kMouse:
		switch (code)
		{
		case 0:
			return onMouseDown (event);
		case 1:
			return onMouseUp (event);
		case 2:
			return onMouseEnter (event);
		case 3:
			return onMouseMove (event);
		case 4:
			return onMouseLeave (event);
		default:
			return false;
		}
	case GuiEvent::kWheel:
		return onMouseWheel (event);
	case GuiEvent::kGesture:
		return onGesture (event);
	case GuiEvent::kClass6:
		return onClass6Event (event);
	case GuiEvent::kClass7:
		switch (code)
		{
		case 0:
			return onClass7Event0 (event);
		case 1:
			return onClass7Event1 (event);
		case 2:
			return onClass7Event2 (event);
		case 3:
			return onClass7Event3 (event);
		default:
			return false;
		}
	case GuiEvent::kContextMenu:
		return onContextMenu (event);
	case GuiEvent::kTooltip:
		return onTrackTooltip (event);
	case GuiEvent::kView:
		switch (code)
		{
		case GuiEvent::kDraw:
			draw (event);
			return true;
		// Unlike the other view notifications, this one informs its hook and is still reported as
		// unhandled.
		case GuiEvent::kViewEvent1:
			onViewEvent1 ();
			return false;
		case GuiEvent::kSwitchedOn:
			onViewSwitched (true);
			return true;
		case GuiEvent::kSwitchedOff:
			onViewSwitched (false);
			return true;
		case GuiEvent::kAttached:
			onAttached (event.first);
			return true;
		case GuiEvent::kRemoved:
			onRemoved (event.first);
			return true;
		case GuiEvent::kSizeChanged:
			onSizeChanged (GuiEvent::pointOf (event.first));
			return true;
		case GuiEvent::kViewEvent7:
			onViewEvent7 (event.first);
			return true;
		case GuiEvent::kViewEvent8:
			// The words change places: the hook takes the second one first.
			onViewEvent8 (event.second, event.first);
			return true;
		default:
			return false;
		}
	case GuiEvent::kDisplayProperties:
		onDisplayPropertiesChanged (event);
		return true;
	case GuiEvent::kColorScheme:
		onColorSchemeChanged (event);
		return true;
	default:
		return false;
	}
}
