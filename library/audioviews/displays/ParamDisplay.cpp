/*
 * Ties a display control to its data source, its window and its visual style. Attaching announces
 * the display to the source and reads the background image and colour; detaching withdraws it
 * again. Drawing paints just that background, through a helper that derived displays can use under
 * their own pictures. One component at a time can be observed, and the scale factor keeps its last
 * usable value when an event brings a bad one.
 */
#include "audioviews/displays/ParamDisplay.h"

#include "audioviews/displays/DisplayEvents.h"
#include "audioviews/graphics/StyleReader.h"

#include "app/TouchHandler.h"
#include "platform/gui/GraphicsPort.h"
#include "platform/gui/Touch.h"
#include "platform/gui/View.h"
#include "platform/gui/Window.h"

#include <cmath>

// Made by the record, a display hands its caller a reference of its own
// besides the view's, as every user control does.
DEFINE_CLASS_RECORD (ParamDisplay, UserControl, "ParamDisplay", ([] () -> Object* {
						 auto* display = new ParamDisplay (Rect (), nullptr, StyleFlags ());
						 if (display->getView ())
							 display->retain ();
						 return display;
					 }),
                     nullptr, true);

ParamDisplay::ParamDisplay (const Rect& size, IDisplaySource* usage, StyleFlags style)
: UserControl (size, style, String ()),
  usage (AutoPtr<IDisplaySource>::shared (usage)),
  microOption ((style.custom & kMicroOption) != 0),
  selectOption ((style.custom & kSelectOption) != 0)
{}

// A display destroyed while attached does not count itself off: the
// component's count follows the window, not the object.
ParamDisplay::~ParamDisplay ()
{
	stopObserving ();
}

void ParamDisplay::observe (IUnknown* component)
{
	// The first component stays observed until stopObserving runs; a call with another one in
	// between is ignored.
	if (observed || component == nullptr)
		return;
	observed = AutoPtr<IUnknown>::shared (component);
	addObserverTo (component, asObserver ());
}

void ParamDisplay::stopObserving ()
{
	// Moving the reference out empties the member, so a second call, such as the destructor's
	// after a detach, finds nothing to remove.
	if (AutoPtr<IUnknown> component = std::move (observed))
		removeObserverFrom (component, asObserver ());
}

void ParamDisplay::takeContentScale (const GuiEvent& event)
{
	if (event.subCode != 0)
		return;
	float factor = DisplayEvents::contentScaleOf (event);
	if (std::isfinite (factor) && factor > 0.f)
		scaleFactor = factor;
}

IUnknown* ParamDisplay::getVisualStyle () const
{
	ViewBox box = getViewBox ();
	// The view's own style object wins; the theme serves when there is none.
	if (IUnknown* own = box.getObject (ViewBox::kOwnStyle))
		return own;
	return box.getTheme ();
}

float ParamDisplay::getWindowScaleFactor () const
{
	AutoPtr<IWindow> window = queryAs<IWindow> (getViewBox ().getWindow ());
	float factor = window ? window->getContentScaleFactor () : 1.f;
	return std::isfinite (factor) && factor > 0.f ? factor : 1.f;
}

void ParamDisplay::onAttached (uint64_t payload)
{
	UserControl::onAttached (payload);
	// The flag keeps attachDisplay and detachDisplay paired when attach events repeat; the style
	// below is read again regardless.
	if (!attached)
	{
		attached = true;
		if (usage)
			usage->attachDisplay (asUnknown ());
	}
	StyleReader reader (getVisualStyle ());
	backImage = AutoPtr<IImage>::shared (reader.getImage ("backimage"));
	// The current colour is the fallback, so a style without this entry leaves it as it was.
	backColor = reader.getColour ("displayback", backColor);
}

void ParamDisplay::onDetached (uint64_t payload)
{
	if (attached)
	{
		attached = false;
		if (usage)
			usage->detachDisplay (asUnknown ());
	}
	UserControl::onRemoved (payload);
}

void ParamDisplay::draw (const GuiEvent& event)
{
	AutoPtr<IGraphicsPort> port = DisplayEvents::interfaceOf<IGraphicsPort> (event.first);
	if (port)
		drawBackground (*port, getViewBox ().getClientRect ());
}

void ParamDisplay::drawBackground (IGraphicsPort& port, const Rect& update)
{
	if (backImage)
	{
		// The image is stretched over the whole client area whatever the update rectangle, while
		// the plain colour fills just that rectangle.
		Rect client = getViewBox ().getClientRect ();
		port.drawImage (backImage, Rect {0, 0, backImage->getWidth (), backImage->getHeight ()},
		                Rect {0, 0, client.getWidth (), client.getHeight ()}, ImageMode ());
	}
	else
		port.fillRect (update, Brush::solid (backColor));
}

ITouchHandler* ParamDisplay::createTouchHandler (const TouchEvent& event)
{
	ITouchHandler* made = createTouchMouseHandler (event);
	auto* handler = dynamic_cast<TouchHandler*> (made);
	if (!handler)
		return made;

	// The first two gestures win only over this display's own view: a touch
	// that lands on another view leaves them to it.
	uint32_t priority = 2;
	TouchPoint point;
	IUnknown* window = getViewBox ().getWindow ();
	IView* root = window ? ViewClasses::getRootView (window) : nullptr;
	if (root && event.touches && event.touches->findTouch (point, event.touchId))
	{
		// Priority stays 2 when there is no window, no matching touch or no view at the point;
		// finding a different view lowers it to 1.
		IView* found = ViewClasses::findViewAt (root, point.where);
		if (found && found != getView ())
			priority = 1;
	}
	handler->addRequestedGesture (kGestureRequests[0], priority);
	handler->addRequestedGesture (kGestureRequests[1], priority);
	handler->addRequestedGesture (kGestureRequests[2], 1);
	handler->addRequestedGesture (kGestureRequests[3], 1);
	return made;
}
