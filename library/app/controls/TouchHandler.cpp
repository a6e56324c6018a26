/*
 * Carries touch input over to code written for mouse events and gestures. The base handler keeps a
 * reference to its view, lists the gestures it asks for and converts touches into mouse events in
 * view coordinates. The mouse adapter plays a touch as begin, trigger and finish of one mouse
 * handler and lets go of that handler when the touch ends. The gesture adapter converts a
 * gesture's position and passes the event to its control.
 */
#include "app/TouchHandler.h"

#include "app/UserControl.h"

#include "platform/gui/Touch.h"
#include "platform/gui/View.h"
#include "platform/system/PlugInManager.h"

namespace {

constexpr size_t kGestureGrowth = 5;

} // namespace

//------------------------------------------------------------------------------------------------
// TouchHandler

TouchHandler::TouchHandler (IView* view)
: view (view)
{
	if (view)
		view->retain ();
}

TouchHandler::~TouchHandler ()
{
	if (view)
		view->release ();
}

bool TouchHandler::onTouchEvent (const TouchEvent& event)
{
	// Relies on the order of the sub codes: those up to kEnd go to onTouchMove, so a touch end
	// passes through there too and not directly to onTouchEnd.
	if (event.subCode <= TouchEvent::kEnd)
		return onTouchMove (event);
	return onOtherTouchEvent (event);
}

void TouchHandler::finish (const TouchEvent& event, bool canceled)
{
	if (event.subCode == TouchEvent::kOther)
		onOtherTouchEvent (event);
	else
		onTouchEnd (event, canceled);
}

bool TouchHandler::getRequestedGesture (uint32_t& code, uint32_t& priority, int32_t index) const
{
	// An index out of range returns false and leaves both outputs untouched, so a caller can count
	// up from 0 until it gets false.
	if (index < 0 || size_t (index) >= requestedGestures.size ())
		return false;
	code = requestedGestures[size_t (index)].first;
	priority = requestedGestures[size_t (index)].second;
	return true;
}

void TouchHandler::addRequestedGesture (uint32_t code, uint32_t priority)
{
	// Room is requested five entries at a time: an empty list asks for 5, a full list of 5 asks
	// for 10.
	if (requestedGestures.size () == requestedGestures.capacity ())
		requestedGestures.reserve (requestedGestures.size () + kGestureGrowth);
	requestedGestures.emplace_back (code, priority);
}

MouseEvent TouchHandler::makeMouseEvent (const TouchEvent& event, uint32_t subCode) const
{
	return mouseEventFor (event, subCode, view);
}

MouseEvent TouchHandler::mouseEventFor (const TouchEvent& event, uint32_t subCode, IView* view)
{
	MouseEvent mouse;
	mouse.subCode = subCode;
	TouchPoint point;
	// Without the touch point, the result carries the sub code and otherwise its default values.
	if (!event.touches || !event.touches->findTouch (point, event.touchId))
		return mouse;
	mouse.where = point.where;
	if (view)
		view->convertPoint (mouse.where);
	// A touch has no buttons, so the primary one is reported as pressed and mouse handlers see an
	// ordinary drag.
	mouse.keys = event.keys | MouseEvent::kPrimaryButton;
	mouse.inputKind = event.state;
	// Milliseconds become seconds: 1500 gives 1.5.
	mouse.time = double (point.timeMs) * 0.001;
	mouse.words[0] = event.words[0];
	mouse.words[1] = event.words[1];
	mouse.touchValues[0] = 0;
	mouse.touchValues[1] = 0;
	return mouse;
}

//------------------------------------------------------------------------------------------------
// TouchMouseAdapter

TouchMouseAdapter::TouchMouseAdapter (IView* view, IMouseHandler* handler)
: TouchHandler (view)
{
	mouseHandler = handler;
}

tresult TouchMouseAdapter::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, ITouchHandler> (this, iid, object);
}

void TouchMouseAdapter::onTouchBegin (const TouchEvent& event)
{
	MouseEvent press = makeMouseEvent (event, MouseEvent::kDown);
	// Position and keys are kept as the base that the first onTouchMove compares with.
	lastPosition = press.where;
	lastKeys = press.keys;
	lastState = event.state;
	if (mouseHandler)
		mouseHandler->begin (press);
}

bool TouchMouseAdapter::onTouchMove (const TouchEvent& event)
{
	// With the handler gone, the rest of the touch still counts as handled.
	if (!mouseHandler || event.subCode > TouchEvent::kEnd)
		return true;
	MouseEvent move = makeMouseEvent (event, MouseEvent::kMove);
	int32_t moveFlags = 0;
	if (move.where != lastPosition)
		moveFlags |= IMouseHandler::kPositionChanged;
	if (move.keys != lastKeys)
		moveFlags |= IMouseHandler::kKeysChanged;
	lastPosition = move.where;
	lastKeys = move.keys;
	// The end does not trigger a move; its position reaches the mouse handler through finish
	// instead.
	if (event.subCode == TouchEvent::kEnd)
	{
		onTouchEnd (event, false);
		return true;
	}
	return mouseHandler->trigger (move, moveFlags);
}

void TouchMouseAdapter::onTouchEnd (const TouchEvent& event, bool canceled)
{
	if (!mouseHandler)
		return;
	// The handler goes before it is told, so that a second end finds none.
	AutoPtr<IMouseHandler> ending (mouseHandler.detach ());
	ending->finish (makeMouseEvent (event, MouseEvent::kUp), canceled);
}

bool TouchMouseAdapter::onTouchEvent (const TouchEvent& event)
{
	// The flags are read before the event is passed on, because a touch end detaches the mouse
	// handler and they could not be asked for afterwards.
	uint32_t flags = mouseHandler ? mouseHandler->getFlags () : 0;
	bool handled = TouchHandler::onTouchEvent (event);
	if (!handled || (flags & IMouseHandler::kTouchFeedback) == 0)
		return handled;
	// The feedback object is created on first need and kept for later events of this adapter.
	if (!feedback)
	{
		feedback = GetPlugInManager ()->createObject<ITouchFeedback> (ITouchFeedback::kIID);
		if (!feedback)
			return handled;
		feedback->setView (view);
	}
	TouchPoint point;
	if (event.touches && event.touches->findTouch (point, event.touchId))
	{
		if (view)
			view->convertPoint (point.where);
		feedback->show (point.where, flags);
	}
	return handled;
}

//------------------------------------------------------------------------------------------------
// GestureAdapter

GestureAdapter::GestureAdapter (UserControl* control)
: TouchHandler (control ? control->getView () : nullptr),
  control (control)
{}

tresult GestureAdapter::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, ITouchHandler> (this, iid, object);
}

bool GestureAdapter::onGesture (const GuiEvent& event)
{
	if (!control)
		return false;
	// The position travels packed in the first word: it is unpacked, converted to view coordinates
	// and packed again in a copy, as the incoming event is const.
	GuiEvent copy = event;
	Point where = GuiEvent::pointOf (copy.first);
	if (view)
		view->convertPoint (where);
	copy.first = GuiEvent::wordOf (where);
	return control->onGesture (copy);
}

//------------------------------------------------------------------------------------------------
// UserControl

ITouchHandler* UserControl::createTouchMouseHandler (const TouchEvent& event)
{
	// No adapter exists yet, so the static conversion makes the press event from which the control
	// chooses its mouse handler. Without a handler there is no adapter either.
	IMouseHandler* handler = createMouseHandler (TouchHandler::mouseEventFor (event, MouseEvent::kDown, view));
	if (!handler)
		return nullptr;
	return new TouchMouseAdapter (view, handler);
}
