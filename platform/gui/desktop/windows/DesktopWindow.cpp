#include "platform/guidesktop/DesktopWindow.h"

#include "native/Native.h"
#include "native/NativeControls.h"
#include "native/NativeMenus.h"
#include "windows/DesktopScreen.h"

#include "platform/gui/CommandTable.h"
#include "platform/gui/ContextMenu.h"
#include "platform/gui/DragOperation.h"
#include "platform/gui/DragSession.h"
#include "platform/gui/DragTarget.h"
#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/Image.h"
#include "platform/gui/KeyText.h"
#include "platform/gui/ScreenHooks.h"
#include "platform/gui/Tooltip.h"
#include "platform/gui/Touch.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"
#include "platform/guiapi/IMouseHandler.h"
#include "platform/guiapi/ITouchHandler.h"
#include "platform/guiapi/IUserControlCallback.h"

#include "core/values/CString.h"
#include "core/values/Variant.h"
#include "storage/Attributes.h"
#include "storage/Settings.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMaxDepth = 1000;
/** The GtkWindow's key to its DesktopWindow's parts. */
constexpr const char* kNativeKey = "zc-desktop-window";
/** Sub-codes of the tooltip events (class 9). */
constexpr uint32_t kTooltipBegin = 0;
constexpr uint32_t kTooltipEnd = 1;
constexpr uint32_t kTooltipMove = 2;
/** The input kind of a touch, as a drag operation knows it. */
constexpr uint32_t kTouchInput = 1;
/** The largest back buffer: a side of the image port's limit and 64 million
    pixels (256 MB). A window beyond it paints straight into its frames. */
constexpr int64_t kMaxBackingSide = 32767;
constexpr int64_t kMaxBackingPixels = int64_t (1) << 26;
/** A drag's picture lies this far from the pointer, as a mouse drag's sprite
    does, and shows as sprites do, a little transparent. */
constexpr Point kDragPictureOffset {0, 30};
constexpr double kDragPictureOpacity = 0.8;

std::vector<DesktopWindow*>& openWindows ()
{
	static std::vector<DesktopWindow*> windows;
	return windows;
}

// Modifier bits of a mouse event's key word (bits 3 to 6).
constexpr uint32_t kShiftBit = 1 << 3;
constexpr uint32_t kCtrlBit = 1 << 4;
constexpr uint32_t kAltBit = 1 << 5;
constexpr uint32_t kMetaBit = 1 << 6;

GuiEvent mouseRecord (uint32_t subCode, Point where, uint64_t buttons)
{
	GuiEvent event;
	event.eventClass = GuiEvent::kMouse;
	event.subCode = subCode;
	event.first = GuiEvent::wordOf (where);
	event.second = buttons;
	return event;
}

bool inject (IView* view, const GuiEvent& event)
{
	AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (view);
	return driver && driver->injectEvent (event);
}

IUserControlCallback* callbackOf (IView* view)
{
	AutoPtr<IUserControlView> control = queryAs<IUserControlView> (view);
	return control ? control->getCallback () : nullptr;
}

/** Every view of the tree, the root first. */
void collectViews (IView* view, std::vector<IView*>& views, int32_t depth)
{
	views.push_back (view);
	if (depth < kMaxDepth)
		for (int32_t index = 0; index < view->countChildViews (); index++)
			if (IView* child = view->getChildView (index))
				collectViews (child, views, depth + 1);
}

bool searchOffset (IView* view, IView* target, Point& offset, int32_t depth)
{
	const Rect& size = view->getSize ();
	Point here {offset.x + size.left, offset.y + size.top};
	if (view == target)
	{
		offset = here;
		return true;
	}
	if (depth >= kMaxDepth)
		return false;
	for (int32_t index = 0; index < view->countChildViews (); index++)
		if (IView* child = view->getChildView (index))
		{
			Point inner = here;
			if (searchOffset (child, target, inner, depth + 1))
			{
				offset = inner;
				return true;
			}
		}
	return false;
}

/** The text of a key as the command table writes it ("K", "F5", "Delete"),
    or empty for a key that no shortcut names. */
std::string keyName (guint keyval)
{
	switch (keyval)
	{
	case GDK_KEY_Delete:
		return "Delete";
	case GDK_KEY_BackSpace:
		return "Backspace";
	case GDK_KEY_Return:
	case GDK_KEY_KP_Enter:
		return "Return";
	case GDK_KEY_Escape:
		return "Escape";
	case GDK_KEY_Tab:
		return "Tab";
	case GDK_KEY_space:
		return "Space";
	case GDK_KEY_Left:
		return "Left";
	case GDK_KEY_Right:
		return "Right";
	case GDK_KEY_Up:
		return "Up";
	case GDK_KEY_Down:
		return "Down";
	case GDK_KEY_Home:
		return "Home";
	case GDK_KEY_End:
		return "End";
	case GDK_KEY_Page_Up:
		return "PageUp";
	case GDK_KEY_Page_Down:
		return "PageDown";
	default:
		break;
	}
	if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F35)
		return "F" + std::to_string (keyval - GDK_KEY_F1 + 1);
	gunichar character = gdk_keyval_to_unicode (gdk_keyval_to_upper (keyval));
	if (character <= 0x20 || character == 0x7F)
		return {};
	char text[8] = {};
	g_unichar_to_utf8 (character, text);
	return text;
}

/** Sends the key to the command whose shortcut it is: true when one took it. */
bool runShortcut (guint keyval, guint state)
{
	ICommandTable* table = GetCommandTable ();
	for (CommandMsg& command : DesktopScreen::commandsOfKey (keyval, state))
	{
		command.checkOnly = true;
		if (!table->interpretCommand (command, ICommandTable::kCheck))
			continue;
		command.checkOnly = false;
		table->interpretCommand (command, ICommandTable::kPerform);
		return true;
	}
	return false;
}

/** The press being classified, and the one before it for double clicks. */
struct Press
{
	GtkWidget* area = nullptr;
	/** Every view under the press, the root first: the press is each one's
	    while it is offered to them in turn; empty once the press's own
	    handling ended. Compared only, never called. */
	std::vector<IView*> views;
	double x = 0; ///< root coordinates of the screen, in units
	double y = 0;
	guint32 time = 0;
	guint button = 0;
	bool doubleClick = false;
	bool judging = false;
	bool decided = false;
	bool dragStart = false;
	bool released = false; ///< the release came while judging
	bool canceled = false; ///< Escape came while judging
	GdkEventButton release {};
};

/** The drag that runs, between its start and the release or Escape. */
struct ActiveDrag
{
	AutoPtr<IDragOperation> operation;
	AutoPtr<IView> target;
	AutoPtr<IDragHandler> handler;
	bool ended = false;
};

ActiveDrag*& activeDrag ()
{
	static ActiveDrag* drag = nullptr;
	return drag;
}

DragEvent dragEventAt (Point where, IDragOperation* operation)
{
	DragEvent event;
	event.where = where;
	event.operation = operation;
	return event;
}

Press& currentPress ()
{
	static Press press;
	return press;
}

Press& previousPress ()
{
	static Press press;
	return press;
}

} // namespace

struct DesktopWindow::Native
{
	DesktopWindow* owner = nullptr;
	GtkWidget* window = nullptr;
	GtkWidget* box = nullptr;
	GtkWidget* area = nullptr;
	/** Holds the drawing area and, above it, the controls' native widgets. */
	GtkWidget* overlay = nullptr;
	GtkWidget* menuBar = nullptr;
	AutoPtr<IView> root;
	std::function<bool ()> closeHandler;
	int32_t scale = 1;
	std::string stateName;
	/** Whether the window was given a frame (a stored state): it then opens
	    at that frame, else at its default size fitted to the screen. */
	bool framed = false;
	/** The window manager's close that waits for the loop to turn (a GLib
	    source id; 0 when none). */
	guint closeLater = 0;

	/** What the views painted last, in device pixels: frames copy from it,
	    and only its dirty parts are painted again. */
	cairo_surface_t* backing = nullptr;
	cairo_region_t* dirty = cairo_region_create ();

	/** The picture of a drag under the pointer, drawn over the back buffer
	    while the drag passes over this window. */
	struct DragPicture
	{
		AutoPtr<IImage> image;
		Colour background;
		Rect place; ///< window units
	} dragPicture;

	AutoPtr<IView> hover;
	AutoPtr<IView> pressView;
	/** Where the last press was (window units): the menu key's place. */
	Point menuPoint;
	bool hasMenuPoint = false;
	/** The view whose tooltip is tracked, and the tooltip it fills. */
	AutoPtr<IView> tooltipView;
	AutoPtr<ITooltip> tooltip;
	AutoPtr<IMouseHandler> handler;
	Point pressOffset;
	MouseEvent last;

	/** The one touch followed at a time: its GDK sequence, the id it has in
	    the collection, the view it began on and that view's handler. */
	AutoPtr<TouchCollection> touches = AutoPtr<TouchCollection> (TouchCollection::create ());
	GdkEventSequence* touchSequence = nullptr;
	uint32_t touchId = 0;
	AutoPtr<IView> touchView;
	AutoPtr<ITouchHandler> touchHandler;

	Point localOf (IView* view, double x, double y) const
	{
		Point offset;
		DesktopScreen::offsetOf (root, view, offset);
		return Point {int32_t (x) - offset.x, int32_t (y) - offset.y};
	}

	MouseEvent mouseEvent (uint32_t subCode, Point where, guint32 time, guint state, uint32_t buttons) const
	{
		MouseEvent event;
		event.subCode = subCode;
		event.time = time / 1000.0;
		event.keys = buttons | DesktopScreen::modifiersOf (state);
		event.inputKind = 0; // the mouse
		event.where = where;
		return event;
	}

	void setHover (IView* view, Point where, uint64_t buttons)
	{
		if (view == hover.get ())
			return;
		if (AutoPtr<IView> old = hover)
		{
			hover = nullptr;
			Point offset;
			DesktopScreen::offsetOf (root, old, offset);
			inject (old, mouseRecord (MouseEvent::kLeave, Point {where.x - offset.x, where.y - offset.y}, buttons));
		}
		hover = AutoPtr<IView>::shared (view);
		if (view)
		{
			Point offset;
			DesktopScreen::offsetOf (root, view, offset);
			inject (view, mouseRecord (MouseEvent::kEnter, Point {where.x - offset.x, where.y - offset.y}, buttons));
		}
	}

	void finishTracking (const MouseEvent& event, bool canceled)
	{
		AutoPtr<IMouseHandler> ending = handler;
		handler = nullptr;
		if (ending)
			ending->finish (event, canceled);
	}

	void onPress (GdkEventButton* event)
	{
		if (!root || event->type != GDK_BUTTON_PRESS)
			return; // GTK's own double-press records are judged from the presses themselves
		Point where {int32_t (event->x), int32_t (event->y)};
		std::vector<IView*> under = ViewClasses::findViewsAt (root, where);
		if (under.empty ())
			return;
		menuPoint = where;
		hasMenuPoint = true;
		// Held: taking the press may lay the tree out again (a speaker
		// dragged out of a plan).
		std::vector<AutoPtr<IView>> held;
		for (IView* view : under)
			held.push_back (AutoPtr<IView>::shared (view));
		if (event->button == 3)
		{
			ContextMenus::open (root, where);
			return;
		}
		if (event->button != 1 || handler)
			return;
		judgePress (under, event);
		bool taken = false;
		for (auto view = held.rbegin (); view != held.rend () && !taken; ++view)
			taken = offerPress (*view, event);
		if (!taken)
			pressView = held.back ();
		Press& press = currentPress ();
		press.views.clear ();
		if (press.canceled)
		{
			finishTracking (last, true);
			pressView = nullptr;
		}
		else if (press.released)
			onRelease (&press.release);
	}

	/** The view's point under the pointer; false when the view has left
	    the window's tree. */
	bool inTree (IView* view, double x, double y, Point& local) const
	{
		Point offset;
		if (!DesktopScreen::offsetOf (root, view, offset))
			return false;
		local = Point {int32_t (x) - offset.x, int32_t (y) - offset.y};
		return true;
	}

	/** Offers the press to one view under it, as the views from the
	    innermost outward are offered it until one takes it: a control takes
	    it when its press event answers handled or it makes a mouse handler,
	    which then tracks the press. A plain view takes nothing. */
	bool offerPress (IView* view, GdkEventButton* event)
	{
		IUserControlCallback* callback = callbackOf (view);
		Point local;
		if (!callback || !inTree (view, event->x, event->y, local))
			return false;
		AutoPtr<IUserControlCallback> keep = AutoPtr<IUserControlCallback>::shared (callback);
		pressView = AutoPtr<IView>::shared (view);
		bool taken = inject (view, mouseRecord (MouseEvent::kDown, local, MouseEvent::kPrimaryButton));
		last = mouseEvent (MouseEvent::kDown, local, event->time, event->state, MouseEvent::kPrimaryButton);
		handler = AutoPtr<IMouseHandler> (callback->createMouseHandler (last));
		if (!handler)
			return taken;
		handler->begin (last);
		return true;
	}

	void judgePress (const std::vector<IView*>& views, GdkEventButton* event)
	{
		Press& press = currentPress ();
		Press& before = previousPress ();
		GtkSettings* settings = gtk_widget_get_settings (area);
		gint doubleTime = 400;
		gint doubleDistance = 5;
		g_object_get (settings, "gtk-double-click-time", &doubleTime, "gtk-double-click-distance", &doubleDistance,
		              nullptr);
		press = Press ();
		press.area = area;
		press.views = views;
		press.x = event->x_root;
		press.y = event->y_root;
		press.time = event->time;
		press.button = event->button;
		// The same innermost view both times.
		press.doubleClick = before.area == area && !before.views.empty () && before.views.back () == views.back () &&
		                    before.button == event->button && event->time - before.time <= guint32 (doubleTime) &&
		                    std::abs (event->x_root - before.x) <= doubleDistance &&
		                    std::abs (event->y_root - before.y) <= doubleDistance;
		// A third press does not make another double click.
		before = press.doubleClick ? Press () : press;
	}

	void onRelease (GdkEventButton* event)
	{
		if (event->button != 1 || !pressView)
			return;
		AutoPtr<IView> view = pressView;
		pressView = nullptr;
		Point local = localOf (view, event->x, event->y);
		last = mouseEvent (MouseEvent::kUp, local, event->time, event->state, 0);
		finishTracking (last, false);
		inject (view, mouseRecord (MouseEvent::kUp, local, 0));
	}

	void onMotion (GdkEventMotion* event)
	{
		if (!root)
			return;
		uint64_t buttons = (event->state & GDK_BUTTON1_MASK) ? uint64_t (MouseEvent::kPrimaryButton) : 0;
		if (pressView)
		{
			Point local = localOf (pressView, event->x, event->y);
			MouseEvent moved = mouseEvent (MouseEvent::kMove, local, event->time, event->state, uint32_t (buttons));
			if (handler)
			{
				int32_t flags = moved.where != last.where ? IMouseHandler::kPositionChanged : 0;
				if ((moved.keys & MouseEvent::kModifierMask) != (last.keys & MouseEvent::kModifierMask))
					flags |= IMouseHandler::kKeysChanged;
				last = moved;
				AutoPtr<IMouseHandler> tracking = handler;
				if (!tracking->trigger (moved, flags) && handler == tracking)
					finishTracking (moved, false);
			}
			return;
		}
		Point where {int32_t (event->x), int32_t (event->y)};
		IView* view = ViewClasses::findViewAt (root, where);
		setHover (view, where, buttons);
		if (view)
			inject (view, mouseRecord (MouseEvent::kMove, localOf (view, event->x, event->y), buttons));
	}

	/** A touch begins, moves or ends: while no press is tracked, the touch
	    that begins on a control is followed by the handler the control
	    gives for it until it ends or is canceled; other touches meanwhile
	    are left alone. */
	void onTouch (GdkEventTouch* event)
	{
		if (event->type == GDK_TOUCH_BEGIN)
		{
			if (!root || touchHandler || pressView)
				return;
			// Like a press, the touch goes outward from the view under it to
			// the first control that makes a handler for it.
			std::vector<AutoPtr<IView>> under;
			for (IView* view : ViewClasses::findViewsAt (root, Point {int32_t (event->x), int32_t (event->y)}))
				under.push_back (AutoPtr<IView>::shared (view));
			for (auto view = under.rbegin (); view != under.rend (); ++view)
			{
				IUserControlCallback* callback = callbackOf (*view);
				Point local;
				if (!callback || !inTree (*view, event->x, event->y, local))
					continue;
				AutoPtr<IUserControlCallback> keep = AutoPtr<IUserControlCallback>::shared (callback);
				AutoPtr<IView> held = *view;
				touchSequence = event->sequence;
				touchId++;
				TouchEvent began = touchEvent (held, TouchEvent::kBegin, event);
				AutoPtr<ITouchHandler> made (callback->createTouchHandler (began));
				if (!made)
				{
					forgetTouch ();
					touches->removeTouch (began.touchId);
					continue;
				}
				touchView = held;
				touchHandler = made;
				made->begin (began);
				return;
			}
			return;
		}
		if (!touchHandler || event->sequence != touchSequence)
			return;
		AutoPtr<ITouchHandler> tracking = touchHandler;
		AutoPtr<IView> view = touchView;
		if (event->type == GDK_TOUCH_UPDATE)
		{
			tracking->onTouchEvent (touchEvent (view, TouchEvent::kMove, event));
			return;
		}
		if (event->type != GDK_TOUCH_END && event->type != GDK_TOUCH_CANCEL)
			return;
		TouchEvent ended = touchEvent (view, TouchEvent::kEnd, event);
		forgetTouch ();
		tracking->finish (ended, event->type == GDK_TOUCH_CANCEL);
		touches->removeTouch (ended.touchId);
	}

	/** The touch's event, its point put into the collection in the
	    coordinates of the view's parent: the handler converts it into the
	    view's own, as it does any point of a touch. */
	TouchEvent touchEvent (IView* view, uint32_t subCode, GdkEventTouch* event)
	{
		Point local = localOf (view, event->x, event->y);
		const Rect& place = view->getSize ();
		TouchPoint point;
		point.where = Point {local.x + place.left, local.y + place.top};
		point.timeMs = int64_t (event->time);
		touches->addTouch (touchId, point);
		TouchEvent touch;
		touch.subCode = subCode;
		touch.keys = DesktopScreen::modifiersOf (event->state);
		touch.state = kTouchInput;
		touch.touches = touches;
		touch.touchId = touchId;
		return touch;
	}

	/** The followed touch ends as canceled: the window closes or gets
	    other views. */
	void cancelTouch ()
	{
		AutoPtr<ITouchHandler> tracking = touchHandler;
		if (!tracking)
			return;
		TouchEvent ended;
		ended.subCode = TouchEvent::kEnd;
		ended.state = kTouchInput;
		ended.touches = touches;
		ended.touchId = touchId;
		forgetTouch ();
		tracking->finish (ended, true);
		touches->removeTouch (ended.touchId);
	}

	/** No touch is followed any more; its point stays in the collection
	    for the handler's last event, and the caller takes it out. */
	void forgetTouch ()
	{
		touchSequence = nullptr;
		touchView = nullptr;
		touchHandler = nullptr;
	}

	/** The pointer moved during a drag: the target is the innermost view
	    under it whose control makes a drag handler, the views enclosing the
	    one under the pointer asked in turn (a plan's layers cover the view
	    that takes the drops). The present target is kept while the pointer
	    stays over it and no view inside it takes the drag. */
	void dragMotion (ActiveDrag& drag, double x, double y, bool inside)
	{
		Point where {int32_t (x), int32_t (y)};
		std::vector<IView*> views;
		if (inside && root)
			views = ViewClasses::findViewsAt (root, where);
		IView* target = nullptr;
		AutoPtr<IDragHandler> made;
		for (auto view = views.rbegin (); view != views.rend () && !target; ++view)
		{
			if (*view == drag.target.get ())
				target = *view;
			else if (IUserControlCallback* callback = callbackOf (*view))
			{
				AutoPtr<IUserControlCallback> keep = AutoPtr<IUserControlCallback>::shared (callback);
				made = AutoPtr<IDragHandler> (
					callback->createDragHandler (dragEventAt (localOf (*view, x, y), drag.operation)));
				if (made)
					target = *view;
			}
		}
		if (target != drag.target.get ())
		{
			if (drag.handler)
				drag.handler->dragLeave (dragEventAt (localOf (drag.target, x, y), drag.operation));
			drag.handler = nullptr;
			// A handler just made may have made itself the operation's target.
			if (!made)
				drag.operation->setTargetHandler (nullptr);
			drag.target = AutoPtr<IView>::shared (target);
			drag.handler = made;
			if (drag.handler)
				drag.handler->dragEnter (dragEventAt (localOf (target, x, y), drag.operation));
		}
		if (drag.handler)
			drag.handler->dragOver (dragEventAt (localOf (drag.target, x, y), drag.operation));
		// A session's picture follows the pointer, below it as a mouse drag's
		// sprite lies.
		auto* session = dynamic_cast<DragSession*> (drag.operation.get ());
		IImage* image = session && inside ? session->getDragImage () : nullptr;
		placeDragPicture (image, session ? session->getDragImageBackground () : Colour (),
		                  {where.x + kDragPictureOffset.x, where.y + kDragPictureOffset.y});
	}

	/** The release ends the drag: a drop on the target there, else none. */
	void dragRelease (ActiveDrag& drag, GdkEventButton* event)
	{
		bool inside = event->x >= 0 && event->y >= 0 && event->x < gtk_widget_get_allocated_width (area) &&
		              event->y < gtk_widget_get_allocated_height (area);
		dragMotion (drag, event->x, event->y, inside);
		if (AutoPtr<IDragHandler> handler = drag.handler)
		{
			handler->drop (dragEventAt (localOf (drag.target, event->x, event->y), drag.operation));
			handler->afterDrop ();
		}
		else
			drag.operation->setResultCode (IDragOperation::kNoDrop);
		drag.ended = true;
	}

	/** GTK asks what the tooltip at the point says: the view under it fills
	    a tooltip object through its tooltip events. */
	bool queryTooltip (int x, int y, GtkTooltip* shown)
	{
		Point where {x, y};
		IView* view = root ? ViewClasses::findViewAt (root, where) : nullptr;
		if (view != tooltipView.get ())
			endTooltip ();
		if (!view)
			return false;
		bool beginning = tooltipView == nullptr;
		if (beginning)
		{
			tooltipView = AutoPtr<IView>::shared (view);
			tooltip = AutoPtr<ITooltip> (TooltipService::createTooltip ());
		}
		AutoPtr<IView> held = tooltipView;
		AutoPtr<ITooltip> filled = tooltip;
		GuiEvent event;
		event.eventClass = GuiEvent::kTooltip;
		event.subCode = beginning ? kTooltipBegin : kTooltipMove;
		event.first = uint64_t (reinterpret_cast<uintptr_t> (static_cast<IUnknown*> (filled.get ())));
		event.second = GuiEvent::wordOf (localOf (held, x, y));
		if (!inject (held, event) || !filled)
			return false;
		String text = filled->getText ();
		if (text.isEmpty ())
			return false;
		gtk_tooltip_set_text (shown, MutableCString (text, TextEncoding::kUTF8).str ());
		return true;
	}

	void endTooltip ()
	{
		AutoPtr<IView> view = tooltipView;
		AutoPtr<ITooltip> ended = tooltip;
		tooltipView = nullptr;
		tooltip = nullptr;
		if (!view)
			return;
		GuiEvent event;
		event.eventClass = GuiEvent::kTooltip;
		event.subCode = kTooltipEnd;
		event.first = uint64_t (reinterpret_cast<uintptr_t> (static_cast<IUnknown*> (ended.get ())));
		inject (view, event);
	}

	/** The wheel at a point of the drawing area: offered to the view under
	    the pointer, then to each view that holds it, until one takes it (a
	    panel that scrolls takes what its rows and controls leave). */
	void onScroll (GdkEventScroll* event, double x, double y)
	{
		if (!root)
			return;
		uint32_t code = 0;
		if (event->direction == GDK_SCROLL_UP)
			code = 0;
		else if (event->direction == GDK_SCROLL_DOWN)
			code = 1;
		else if (event->direction == GDK_SCROLL_SMOOTH && event->delta_y != 0)
			code = event->delta_y < 0 ? 0 : 1;
		else
			return;
		AutoPtr<IView> held = root;
		std::vector<AutoPtr<IView>> views;
		for (IView* view : ViewClasses::findViewsAt (root, Point {int32_t (x), int32_t (y)}))
			views.push_back (AutoPtr<IView>::shared (view));
		for (auto view = views.rbegin (); view != views.rend (); ++view)
		{
			GuiEvent wheel;
			wheel.eventClass = GuiEvent::kWheel;
			wheel.subCode = code;
			wheel.first = GuiEvent::wordOf (localOf (*view, x, y));
			wheel.second = DesktopScreen::modifiersOf (event->state);
			if (inject (*view, wheel))
				return;
		}
	}

	bool onKey (GdkEventKey* event, bool pressed)
	{
		if (handler)
		{
			if (pressed && event->keyval == GDK_KEY_Escape)
			{
				finishTracking (last, true);
				return true;
			}
			if (event->is_modifier)
			{
				// The state is the one before this key: the key's own bit flips.
				guint state = event->state;
				guint bit = 0;
				switch (event->keyval)
				{
				case GDK_KEY_Shift_L:
				case GDK_KEY_Shift_R:
					bit = GDK_SHIFT_MASK;
					break;
				case GDK_KEY_Control_L:
				case GDK_KEY_Control_R:
					bit = GDK_CONTROL_MASK;
					break;
				case GDK_KEY_Alt_L:
				case GDK_KEY_Alt_R:
					bit = GDK_MOD1_MASK;
					break;
				case GDK_KEY_Super_L:
				case GDK_KEY_Super_R:
					bit = GDK_SUPER_MASK;
					break;
				default:
					break;
				}
				state = pressed ? (state | bit) : (state & ~bit);
				KeyEvent keys;
				keys.eventClass = pressed ? 1 : 2;
				keys.modifiers = (last.keys & ~MouseEvent::kModifierMask) | DesktopScreen::modifiersOf (state);
				last.keys = keys.modifiers;
				AutoPtr<IMouseHandler> tracking = handler;
				tracking->onKeyEvent (keys);
			}
			return true;
		}
		if (pressed && root && hasMenuPoint &&
		    (event->keyval == GDK_KEY_Menu || (event->keyval == GDK_KEY_F10 && (event->state & GDK_SHIFT_MASK))))
		{
			// The menu key opens the context menu where the last press was,
			// as the view pressed there holds the keyboard's attention.
			ContextMenus::open (root, menuPoint);
			return true;
		}
		return pressed && runShortcut (event->keyval, event->state);
	}

	void onResize (int32_t width, int32_t height)
	{
		if (!root)
			return;
		root->setSize (Rect (0, 0, width, height), true);
		GuiEvent sized;
		sized.eventClass = GuiEvent::kView;
		sized.subCode = GuiEvent::kSizeChanged;
		sized.first = GuiEvent::wordOf (Point {width, height});
		inject (root, sized);
	}

	void onScaleChanged ()
	{
		int32_t now = area ? gtk_widget_get_scale_factor (area) : 1;
		if (now == scale)
			return;
		scale = now;
		tellScale ();
	}

	/** Tells every view of the tree that it is now in a window, or no more. */
	static void tellAttachment (IView* top, bool attached)
	{
		if (!top)
			return;
		std::vector<IView*> views;
		collectViews (top, views, 0);
		std::vector<AutoPtr<IView>> held;
		for (IView* view : views)
			held.push_back (AutoPtr<IView>::shared (view));
		GuiEvent event;
		event.eventClass = GuiEvent::kView;
		event.subCode = attached ? GuiEvent::kAttached : GuiEvent::kRemoved;
		for (IView* view : views)
			inject (view, event);
	}

	/** Every control of the tree learns the window's scale. */
	void tellScale ()
	{
		if (!root)
			return;
		std::vector<IView*> views;
		collectViews (root, views, 0);
		std::vector<AutoPtr<IView>> held;
		for (IView* view : views)
			held.push_back (AutoPtr<IView>::shared (view));
		GuiEvent display;
		display.eventClass = GuiEvent::kDisplayProperties;
		float factor = float (scale);
		uint32_t bits = 0;
		std::memcpy (&bits, &factor, sizeof (bits));
		display.first = bits;
		for (IView* view : views)
		{
			if (AutoPtr<IWindow> window = queryAs<IWindow> (view->getWindow ()))
				window->setContentScaleFactor (factor);
			inject (view, display);
		}
	}

	~Native ()
	{
		dropBacking ();
		cairo_region_destroy (dirty);
	}

	void dropBacking ()
	{
		if (backing)
			cairo_surface_destroy (backing);
		backing = nullptr;
	}

	/** An opaque image of the size in pixels, made like the window's own
	    surface: in the window's pixel format and, where the display offers
	    it, in memory the X server reads itself, so that a frame puts the
	    damaged parts on the screen without converting or copying them first. */
	cairo_surface_t* makeBacking (int pixelsWide, int pixelsHigh)
	{
		cairo_surface_t* image = nullptr;
		if (cairo_surface_t* screen =
		        gdk_window_create_similar_surface (gtk_widget_get_window (area), CAIRO_CONTENT_COLOR, 1, 1))
		{
			image = cairo_surface_create_similar_image (screen, CAIRO_FORMAT_RGB24, pixelsWide, pixelsHigh);
			cairo_surface_destroy (screen);
		}
		if (image && (cairo_surface_status (image) != CAIRO_STATUS_SUCCESS ||
		              cairo_surface_get_type (image) != CAIRO_SURFACE_TYPE_IMAGE))
		{
			cairo_surface_destroy (image);
			image = nullptr;
		}
		return image ? image : cairo_image_surface_create (CAIRO_FORMAT_RGB24, pixelsWide, pixelsHigh);
	}

	/** The back buffer of the area's size and scale; false when there is no
	    area or the size would make an image above the limits (the views are
	    then painted straight into the frame). */
	bool ensureBacking ()
	{
		if (!area || !gtk_widget_get_realized (area))
			return false;
		int32_t width = gtk_widget_get_allocated_width (area);
		int32_t height = gtk_widget_get_allocated_height (area);
		int32_t factor = gtk_widget_get_scale_factor (area);
		int64_t pixelsWide = int64_t (width) * factor;
		int64_t pixelsHigh = int64_t (height) * factor;
		if (width < 1 || height < 1 || pixelsWide > kMaxBackingSide || pixelsHigh > kMaxBackingSide ||
		    pixelsWide * pixelsHigh > kMaxBackingPixels)
		{
			dropBacking ();
			return false;
		}
		if (backing && cairo_image_surface_get_width (backing) == pixelsWide &&
		    cairo_image_surface_get_height (backing) == pixelsHigh)
			return true;
		dropBacking ();
		backing = makeBacking (int (pixelsWide), int (pixelsHigh));
		if (cairo_surface_status (backing) != CAIRO_STATUS_SUCCESS)
		{
			dropBacking ();
			return false;
		}
		cairo_surface_set_device_scale (backing, factor, factor);
		cairo_rectangle_int_t whole {0, 0, width, height};
		cairo_region_union_rectangle (dirty, &whole);
		return true;
	}

	/** Window units of the area to paint again, cut to the area. */
	void markDirty (const Rect& units)
	{
		cairo_rectangle_int_t part {units.left, units.top, units.getWidth (), units.getHeight ()};
		if (part.width > 0 && part.height > 0)
			cairo_region_union_rectangle (dirty, &part);
	}

	/** Paints the dirty part inside the limit into the back buffer. */
	void paintDirty (const cairo_region_t* limit)
	{
		if (!backing || !root)
			return;
		cairo_region_t* due = cairo_region_copy (dirty);
		if (limit)
			cairo_region_intersect (due, limit);
		if (!cairo_region_is_empty (due))
		{
			cairo_t* context = cairo_create (backing);
			for (int index = 0, count = cairo_region_num_rectangles (due); index < count; index++)
			{
				cairo_rectangle_int_t part;
				cairo_region_get_rectangle (due, index, &part);
				cairo_rectangle (context, part.x, part.y, part.width, part.height);
			}
			cairo_clip (context);
			ViewRendering::paint (root, context, due);
			cairo_destroy (context);
			cairo_region_subtract (dirty, due);
		}
		cairo_region_destroy (due);
	}

	void onDraw (cairo_t* context)
	{
		if (!root || !ensureBacking ())
		{
			if (root)
				ViewRendering::paint (root, context);
			else
			{
				cairo_set_source_rgb (context, 1, 1, 1);
				cairo_paint (context);
			}
			return;
		}
		cairo_region_t* clip = cairo_region_create ();
		cairo_rectangle_list_t* parts = cairo_copy_clip_rectangle_list (context);
		if (parts->status == CAIRO_STATUS_SUCCESS)
			for (int index = 0; index < parts->num_rectangles; index++)
			{
				const cairo_rectangle_t& part = parts->rectangles[index];
				cairo_rectangle_int_t whole {int (std::floor (part.x)), int (std::floor (part.y)),
				                             int (std::ceil (part.x + part.width) - std::floor (part.x)),
				                             int (std::ceil (part.y + part.height) - std::floor (part.y))};
				cairo_region_union_rectangle (clip, &whole);
			}
		cairo_rectangle_list_destroy (parts);
		paintDirty (clip);
		cairo_region_destroy (clip);
		NativeControls::arrange (owner);
		cairo_set_source_surface (context, backing, 0, 0);
		cairo_set_operator (context, CAIRO_OPERATOR_SOURCE);
		cairo_paint (context);
		paintDragPicture (context);
	}

	/** The drag's picture on its background, a little transparent, as
	    sprites show. */
	void paintDragPicture (cairo_t* context)
	{
		if (!dragPicture.image)
			return;
		const Rect& place = dragPicture.place;
		cairo_save (context);
		cairo_set_operator (context, CAIRO_OPERATOR_OVER);
		cairo_push_group (context);
		if (AutoPtr<GraphicsImagePort> port = GraphicsImagePort::onContext (context))
		{
			port->fillRect (place, Brush::solid (dragPicture.background));
			port->drawImage (dragPicture.image,
			                 Rect (0, 0, dragPicture.image->getWidth (), dragPicture.image->getHeight ()), place,
			                 ImageMode ());
		}
		cairo_pop_group_to_source (context);
		cairo_paint_with_alpha (context, kDragPictureOpacity);
		cairo_restore (context);
	}

	/** Shows the drag's picture with its top-left corner at the point (window
	    units), or hides it without an image. */
	void placeDragPicture (IImage* image, Colour background, Point at)
	{
		Rect place = image ? Rect (at.x, at.y, at.x + image->getWidth (), at.y + image->getHeight ()) : Rect ();
		if (dragPicture.image.get () == image && dragPicture.place == place)
			return;
		// The back buffer still holds what lies under the picture: its old and
		// new places only need the next frame.
		queueArea (dragPicture.place);
		dragPicture = {AutoPtr<IImage>::shared (image), background, place};
		queueArea (place);
	}

	void queueArea (const Rect& units)
	{
		if (area && units.getWidth () > 0 && units.getHeight () > 0)
			gtk_widget_queue_draw_area (area, units.left, units.top, units.getWidth (), units.getHeight ());
	}

	/** Queues the window area (units) for the next frame. */
	void invalidate (const Rect& units)
	{
		if (!area)
			return;
		int32_t width = gtk_widget_get_allocated_width (area);
		int32_t height = gtk_widget_get_allocated_height (area);
		Rect cut (std::max (units.left, 0), std::max (units.top, 0), std::min (units.right, width),
		          std::min (units.bottom, height));
		if (cut.right <= cut.left || cut.bottom <= cut.top)
			return;
		markDirty (cut);
		gtk_widget_queue_draw_area (area, cut.left, cut.top, cut.getWidth (), cut.getHeight ());
	}

	/** Paints the window area into the back buffer at once; the screen
	    shows it at the next frame. */
	void redrawNow (const Rect& units)
	{
		invalidate (units);
		if (!ensureBacking ())
			return;
		cairo_rectangle_int_t part {units.left, units.top, units.getWidth (), units.getHeight ()};
		cairo_region_t* limit = cairo_region_create_rectangle (&part);
		paintDirty (limit);
		cairo_region_destroy (limit);
	}

	void destroyNative ()
	{
		dropBacking ();
		if (closeLater)
			g_source_remove (closeLater);
		closeLater = 0;
		if (!window)
			return;
		// An open menu closes while its bar is still in the window: closed
		// during the window's destruction, it would look for a window above
		// a bar already taken out of it.
		if (menuBar)
			gtk_menu_shell_deactivate (GTK_MENU_SHELL (menuBar));
		GtkWidget* going = window;
		window = nullptr;
		box = nullptr;
		area = nullptr;
		overlay = nullptr;
		menuBar = nullptr;
		gtk_widget_destroy (going);
	}
};

// Signal handlers ----------------------------------------------------------

namespace {

DesktopWindow::Native* nativeOf (gpointer data)
{
	return static_cast<DesktopWindow::Native*> (data);
}

gboolean onDraw (GtkWidget*, cairo_t* context, gpointer data)
{
	nativeOf (data)->onDraw (context);
	return TRUE;
}

gboolean onButtonPress (GtkWidget* widget, GdkEventButton* event, gpointer data)
{
	gtk_widget_grab_focus (widget);
	AutoPtr<DesktopWindow> keep = AutoPtr<DesktopWindow>::shared (nativeOf (data)->owner);
	nativeOf (data)->onPress (event);
	return TRUE;
}

/** Ends the press that the drag's release ended as well. */
void endPressAfterDrag (GdkEventButton* release)
{
	Press& press = currentPress ();
	if (!press.views.empty ())
	{
		// Still inside the press's own handling: it finishes there.
		press.release = *release;
		press.released = true;
		return;
	}
	for (DesktopWindow* window : openWindows ())
		window->endPress (release);
}

gboolean onButtonRelease (GtkWidget*, GdkEventButton* event, gpointer data)
{
	if (ActiveDrag* drag = activeDrag (); drag && !drag->ended && event->button == 1)
	{
		AutoPtr<DesktopWindow> keep = AutoPtr<DesktopWindow>::shared (nativeOf (data)->owner);
		nativeOf (data)->dragRelease (*drag, event);
		endPressAfterDrag (event);
		return TRUE;
	}
	Press& press = currentPress ();
	if (press.judging && press.area && event->button == press.button)
	{
		press.release = *event;
		press.released = true;
		press.decided = true;
		return TRUE;
	}
	AutoPtr<DesktopWindow> keep = AutoPtr<DesktopWindow>::shared (nativeOf (data)->owner);
	nativeOf (data)->onRelease (event);
	return TRUE;
}

gboolean onMotion (GtkWidget* widget, GdkEventMotion* event, gpointer data)
{
	if (ActiveDrag* drag = activeDrag (); drag && !drag->ended)
	{
		bool inside = event->x >= 0 && event->y >= 0 && event->x < gtk_widget_get_allocated_width (widget) &&
		              event->y < gtk_widget_get_allocated_height (widget);
		AutoPtr<DesktopWindow> keep = AutoPtr<DesktopWindow>::shared (nativeOf (data)->owner);
		nativeOf (data)->dragMotion (*drag, event->x, event->y, inside);
		return TRUE;
	}
	Press& press = currentPress ();
	if (press.judging)
	{
		if (gtk_drag_check_threshold (widget, int (press.x), int (press.y), int (event->x_root), int (event->y_root)))
		{
			press.dragStart = true;
			press.decided = true;
		}
		return TRUE;
	}
	AutoPtr<DesktopWindow> keep = AutoPtr<DesktopWindow>::shared (nativeOf (data)->owner);
	nativeOf (data)->onMotion (event);
	return TRUE;
}

gboolean onCrossing (GtkWidget*, GdkEventCrossing* event, gpointer data)
{
	DesktopWindow::Native* native = nativeOf (data);
	if (event->type == GDK_LEAVE_NOTIFY && !native->pressView && event->mode == GDK_CROSSING_NORMAL)
	{
		native->setHover (nullptr, Point {int32_t (event->x), int32_t (event->y)}, 0);
		native->endTooltip ();
	}
	return FALSE;
}

gboolean onQueryTooltip (GtkWidget*, gint x, gint y, gboolean keyboard, GtkTooltip* tooltip, gpointer data)
{
	if (keyboard)
		return FALSE;
	AutoPtr<DesktopWindow> keep = AutoPtr<DesktopWindow>::shared (nativeOf (data)->owner);
	return nativeOf (data)->queryTooltip (x, y, tooltip);
}

gboolean onTouchEvent (GtkWidget*, GdkEvent* event, gpointer data)
{
	AutoPtr<DesktopWindow> keep = AutoPtr<DesktopWindow>::shared (nativeOf (data)->owner);
	nativeOf (data)->onTouch (&event->touch);
	return TRUE;
}

gboolean onScroll (GtkWidget*, GdkEventScroll* event, gpointer data)
{
	AutoPtr<DesktopWindow> keep = AutoPtr<DesktopWindow>::shared (nativeOf (data)->owner);
	nativeOf (data)->onScroll (event, event->x, event->y);
	return TRUE;
}

/** A wheel that a native control leaves (a button, an entry) reaches the
    views below it, as one over the drawing area does. */
gboolean onOverlayScroll (GtkWidget*, GdkEventScroll* event, gpointer data)
{
	DesktopWindow::Native* native = nativeOf (data);
	if (!native->area || !gtk_widget_get_realized (native->area))
		return FALSE;
	AutoPtr<DesktopWindow> keep = AutoPtr<DesktopWindow>::shared (native->owner);
	gint left = 0;
	gint top = 0;
	gdk_window_get_origin (gtk_widget_get_window (native->area), &left, &top);
	native->onScroll (event, event->x_root - left, event->y_root - top);
	return TRUE;
}

/** A native control with the focus (an entry, a button) would take the
    keys first, and a shortcut would never reach the drawing area, whose
    handler runs it: the window runs the shortcuts of such keys itself,
    before the control; every other key goes on to the control. A control
    that had the focus and went away (taken off the window, or hidden when
    its view lost its place) leaves the window without a focus that takes
    keys: the drawing area takes the focus back, and the key with it. */
gboolean onKeyPress (GtkWidget*, GdkEventKey* event, gpointer data);
gboolean onWindowKeyPress (GtkWidget* window, GdkEventKey* event, gpointer data)
{
	GtkWidget* area = nativeOf (data)->area;
	GtkWidget* focus = gtk_window_get_focus (GTK_WINDOW (window));
	if (area && (!focus || !gtk_widget_is_visible (focus) || !gtk_widget_is_sensitive (focus)))
	{
		gtk_widget_grab_focus (area);
		return onKeyPress (area, event, data);
	}
	if (!focus || focus == area || activeDrag ())
		return FALSE;
	if (!(event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK)))
		return FALSE;
	return runShortcut (event->keyval, event->state) ? TRUE : FALSE;
}

gboolean onKeyPress (GtkWidget*, GdkEventKey* event, gpointer data)
{
	if (ActiveDrag* drag = activeDrag (); drag && !drag->ended)
	{
		if (event->keyval == GDK_KEY_Escape)
		{
			if (drag->handler)
				drag->handler->dragLeave (dragEventAt (Point (), drag->operation));
			drag->handler = nullptr;
			drag->operation->setResultCode (IDragOperation::kNoDrop);
			drag->ended = true;
		}
		return TRUE;
	}
	Press& press = currentPress ();
	if (press.judging && event->keyval == GDK_KEY_Escape)
	{
		press.canceled = true;
		press.decided = true;
		return TRUE;
	}
	AutoPtr<DesktopWindow> keep = AutoPtr<DesktopWindow>::shared (nativeOf (data)->owner);
	return nativeOf (data)->onKey (event, true);
}

gboolean onKeyRelease (GtkWidget*, GdkEventKey* event, gpointer data)
{
	return nativeOf (data)->onKey (event, false);
}

void onSizeAllocate (GtkWidget*, GdkRectangle* allocation, gpointer data)
{
	nativeOf (data)->onResize (allocation->width, allocation->height);
}

void onScaleNotify (GObject*, GParamSpec*, gpointer data)
{
	nativeOf (data)->onScaleChanged ();
}

gboolean onDelete (GtkWidget*, GdkEvent*, gpointer data)
{
	DesktopWindow::Native* native = nativeOf (data);
	AutoPtr<DesktopWindow> keep = AutoPtr<DesktopWindow>::shared (native->owner);
	if (native->closeHandler)
	{
		if (native->closeHandler ())
			native->owner->close ();
	}
	else if (native->window)
		gtk_widget_hide (native->window);
	return TRUE; // the window goes through close (), never by GTK's default
}

gboolean onCloseLater (gpointer data)
{
	DesktopWindow::Native* native = nativeOf (data);
	native->closeLater = 0;
	AutoPtr<DesktopWindow> keep = AutoPtr<DesktopWindow>::shared (native->owner);
	if (native->closeHandler)
	{
		if (native->closeHandler ())
			native->owner->close ();
	}
	::Native::showQuitPending ();
	return G_SOURCE_REMOVE;
}

/** While another window holds the program's input (a modal alert or
    dialog), GTK drops the window manager's close of this one without a
    delete event. It is heard here instead, before GTK sees it, and the
    close handler runs when the loop turns: a quit it asks for is answered
    after the alert. Every event then goes on to GTK. */
void onGdkEvent (GdkEvent* event, gpointer)
{
	gpointer owner = nullptr;
	if (event->type == GDK_DELETE && event->any.window)
		gdk_window_get_user_data (event->any.window, &owner);
	if (auto* native =
	        owner ? static_cast<DesktopWindow::Native*> (g_object_get_data (G_OBJECT (owner), kNativeKey)) : nullptr;
	    native && native->window && !native->closeLater)
	{
		GtkWidget* grab = gtk_window_group_get_current_grab (gtk_window_get_group (GTK_WINDOW (native->window)));
		if (grab && gtk_widget_get_toplevel (grab) != native->window)
			native->closeLater = g_idle_add (onCloseLater, native);
	}
	gtk_main_do_event (event);
}

} // namespace

// DesktopWindow ------------------------------------------------------------

DesktopWindow::DesktopWindow ()
: native (std::make_unique<Native> ())
{
	native->owner = this;
}

DesktopWindow::~DesktopWindow ()
{
	close ();
}

DesktopWindow* DesktopWindow::create (const String& title, int32_t width, int32_t height)
{
	auto* made = new DesktopWindow;
	Native& parts = *made->native;
	parts.window = gtk_window_new (GTK_WINDOW_TOPLEVEL);
	gtk_window_set_title (GTK_WINDOW (parts.window), MutableCString (title, TextEncoding::kUTF8).str ());
	gtk_window_set_default_size (GTK_WINDOW (parts.window), std::max (width, 1), std::max (height, 1));
	parts.area = gtk_drawing_area_new ();
	gtk_widget_set_can_focus (parts.area, TRUE);
	gtk_widget_add_events (parts.area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
	                                       GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK |
	                                       GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_TOUCH_MASK);
	parts.box = gtk_box_new (GTK_ORIENTATION_VERTICAL, 0);
	parts.overlay = gtk_overlay_new ();
	gtk_container_add (GTK_CONTAINER (parts.overlay), parts.area);
	gtk_box_pack_end (GTK_BOX (parts.box), parts.overlay, TRUE, TRUE, 0);
	gtk_container_add (GTK_CONTAINER (parts.window), parts.box);
	Native* data = made->native.get ();
	g_signal_connect (parts.area, "draw", G_CALLBACK (onDraw), data);
	g_signal_connect (parts.area, "button-press-event", G_CALLBACK (onButtonPress), data);
	g_signal_connect (parts.area, "button-release-event", G_CALLBACK (onButtonRelease), data);
	g_signal_connect (parts.area, "motion-notify-event", G_CALLBACK (::onMotion), data);
	g_signal_connect (parts.area, "enter-notify-event", G_CALLBACK (onCrossing), data);
	g_signal_connect (parts.area, "leave-notify-event", G_CALLBACK (onCrossing), data);
	g_signal_connect (parts.area, "scroll-event", G_CALLBACK (::onScroll), data);
	g_signal_connect (parts.overlay, "scroll-event", G_CALLBACK (onOverlayScroll), data);
	g_signal_connect (parts.area, "touch-event", G_CALLBACK (onTouchEvent), data);
	gtk_widget_set_has_tooltip (parts.area, TRUE);
	g_signal_connect (parts.area, "query-tooltip", G_CALLBACK (onQueryTooltip), data);
	g_signal_connect (parts.area, "key-press-event", G_CALLBACK (onKeyPress), data);
	g_signal_connect (parts.area, "key-release-event", G_CALLBACK (onKeyRelease), data);
	g_signal_connect (parts.area, "size-allocate", G_CALLBACK (onSizeAllocate), data);
	g_signal_connect (parts.area, "notify::scale-factor", G_CALLBACK (onScaleNotify), data);
	g_signal_connect (parts.window, "delete-event", G_CALLBACK (onDelete), data);
	g_object_set_data (G_OBJECT (parts.window), kNativeKey, data);
	g_signal_connect (parts.window, "key-press-event", G_CALLBACK (onWindowKeyPress), data);
	parts.scale = gtk_widget_get_scale_factor (parts.area);
	openWindows ().push_back (made);
	return made;
}

tresult DesktopWindow::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IWindow> (this, iid, object);
}

float DesktopWindow::getContentScaleFactor () const
{
	return float (native->scale);
}

bool DesktopWindow::setContentScaleFactor (float)
{
	return false; // the display decides
}

void DesktopWindow::setRootView (IView* root)
{
	if (native->root)
		native->setHover (nullptr, Point (), 0);
	native->endTooltip ();
	native->handler = nullptr;
	native->pressView = nullptr;
	native->cancelTouch ();
	AutoPtr<IView> old = native->root;
	native->root = AutoPtr<IView>::shared (root);
	if (old && native->window)
		Native::tellAttachment (old, false);
	ViewClasses::setRootView (static_cast<IWindow*> (this), root);
	if (root && native->area)
	{
		Native::tellAttachment (root, true);
		int32_t width = gtk_widget_get_allocated_width (native->area);
		int32_t height = gtk_widget_get_allocated_height (native->area);
		if (gtk_widget_get_realized (native->area))
			native->onResize (width, height);
		native->tellScale ();
		native->invalidate (Rect (0, 0, width, height));
	}
}

IView* DesktopWindow::getRootView () const
{
	return native->root;
}

void DesktopWindow::show ()
{
	if (native->window)
	{
		if (!native->framed && !gtk_widget_get_visible (native->window))
			fitToScreen ();
		gtk_widget_show_all (native->window);
		gtk_widget_grab_focus (native->area);
	}
}

void DesktopWindow::hide ()
{
	if (native->window)
		gtk_widget_hide (native->window);
}

bool DesktopWindow::isVisible () const
{
	return native->window && gtk_widget_get_visible (native->window);
}

void DesktopWindow::close ()
{
	if (!native->window)
		return;
	if (native->handler)
		native->finishTracking (native->last, true);
	native->cancelTouch ();
	native->pressView = nullptr;
	native->hover = nullptr;
	native->endTooltip ();
	std::erase (openWindows (), this);
	native->destroyNative ();
	ViewClasses::setRootView (static_cast<IWindow*> (this), nullptr);
	AutoPtr<IView> old = native->root;
	native->root = nullptr;
	Native::tellAttachment (old, false);
}

bool DesktopWindow::isPressed () const
{
	return native->pressView != nullptr;
}

void DesktopWindow::endPress (void* release)
{
	if (native->pressView)
		native->onRelease (static_cast<GdkEventButton*> (release));
}

void DesktopWindow::setCloseHandler (std::function<bool ()> handler)
{
	native->closeHandler = std::move (handler);
}

void DesktopWindow::invalidate (const Rect& area)
{
	native->invalidate (area);
}

void DesktopWindow::redrawNow (const Rect& area)
{
	native->redrawNow (area);
}

void DesktopWindow::paintNow ()
{
	if (native->area && gtk_widget_get_realized (native->area))
	{
		// GTK 3 keeps this for painting at once outside the frame clock.
		G_GNUC_BEGIN_IGNORE_DEPRECATIONS
		gdk_window_process_updates (gtk_widget_get_window (native->area), TRUE);
		G_GNUC_END_IGNORE_DEPRECATIONS
	}
}

Rect DesktopWindow::getFrame () const
{
	if (!native->window)
		return Rect ();
	gint x = 0;
	gint y = 0;
	gint width = 0;
	gint height = 0;
	gtk_window_get_position (GTK_WINDOW (native->window), &x, &y);
	gtk_window_get_size (GTK_WINDOW (native->window), &width, &height);
	return Rect (x, y, x + width, y + height);
}

void DesktopWindow::setFrame (const Rect& frame)
{
	if (!native->window)
		return;
	native->framed = true;
	// Kept on the monitor nearest to the frame's centre: a frame that went
	// off-screen or grew absurd (stored states of another set-up) comes back
	// whole onto it.
	GdkDisplay* display = gtk_widget_get_display (native->window);
	int64_t centreX = (int64_t (frame.left) + frame.right) / 2;
	int64_t centreY = (int64_t (frame.top) + frame.bottom) / 2;
	GdkMonitor* monitor =
		gdk_display_get_monitor_at_point (display, int (std::clamp<int64_t> (centreX, INT32_MIN, INT32_MAX)),
	                                      int (std::clamp<int64_t> (centreY, INT32_MIN, INT32_MAX)));
	GdkRectangle area {0, 0, 1, 1};
	if (monitor)
		gdk_monitor_get_workarea (monitor, &area);
	// GTK does not make a window smaller than its contents need (the menu
	// bar among them): the frame is clamped at the size it will have, which
	// its contents tell once they are visible (a window not shown yet shows
	// them with itself anyway; the menu bar shows when it is made).
	for (GtkWidget* part : {native->box, native->overlay, native->area})
		if (part)
			gtk_widget_show (part);
	GtkRequisition least {1, 1};
	gtk_widget_get_preferred_size (native->window, &least, nullptr);
	int32_t width = int32_t (std::clamp<int64_t> (int64_t (frame.right) - frame.left, std::max (least.width, 1),
	                                              std::max ({area.width, least.width, 1})));
	int32_t height = int32_t (std::clamp<int64_t> (int64_t (frame.bottom) - frame.top, std::max (least.height, 1),
	                                               std::max ({area.height, least.height, 1})));
	// A window larger than the work area keeps its top-left corner on it.
	int32_t left = std::clamp (frame.left, area.x, std::max (area.x, area.x + area.width - width));
	int32_t top = std::clamp (frame.top, area.y, std::max (area.y, area.y + area.height - height));
	gtk_window_move (GTK_WINDOW (native->window), left, top);
	gtk_window_resize (GTK_WINDOW (native->window), width, height);
}

void DesktopWindow::fitToScreen ()
{
	// The monitor a window manager opens a new window on: the primary one,
	// else the first. Its work area leaves out the desktop's panels.
	GdkDisplay* display = gtk_widget_get_display (native->window);
	GdkMonitor* monitor = gdk_display_get_primary_monitor (display);
	if (!monitor && gdk_display_get_n_monitors (display) > 0)
		monitor = gdk_display_get_monitor (display, 0);
	if (!monitor)
		return;
	GdkRectangle area {0, 0, 0, 0};
	gdk_monitor_get_workarea (monitor, &area);
	if (area.width < 1 || area.height < 1)
		return;
	// The default size is the whole window's, its menu bar included; it is
	// never made smaller than what the window's contents need.
	for (GtkWidget* part : {native->box, native->overlay, native->area})
		if (part)
			gtk_widget_show (part);
	GtkRequisition least {1, 1};
	gtk_widget_get_preferred_size (native->window, &least, nullptr);
	gint width = 0;
	gint height = 0;
	gtk_window_get_default_size (GTK_WINDOW (native->window), &width, &height);
	width = std::max ({std::min (width, area.width), least.width, 1});
	height = std::max ({std::min (height, area.height), least.height, 1});
	gtk_window_set_default_size (GTK_WINDOW (native->window), width, height);
}

void DesktopWindow::setMinimumSize (int32_t width, int32_t height)
{
	if (native->area)
		gtk_widget_set_size_request (native->area, std::max (width, 1), std::max (height, 1));
}

bool DesktopWindow::isMaximized () const
{
	return native->window && gtk_window_is_maximized (GTK_WINDOW (native->window));
}

void DesktopWindow::setMaximized (bool state)
{
	if (!native->window)
		return;
	if (state)
		gtk_window_maximize (GTK_WINDOW (native->window));
	else
		gtk_window_unmaximize (GTK_WINDOW (native->window));
}

void* DesktopWindow::getNativeWindow () const
{
	return native->window;
}

void* DesktopWindow::getNativeArea () const
{
	return native->area;
}

void* DesktopWindow::getNativeOverlay () const
{
	return native->overlay;
}

std::vector<DesktopWindow::NativePlacement> DesktopWindow::getNativePlacements () const
{
	return NativeControls::placements (this);
}

bool DesktopWindow::showMenuBar ()
{
	if (!native->box || native->menuBar)
		return native->menuBar != nullptr;
	native->menuBar = static_cast<GtkWidget*> (NativeMenus::createMenuBar ());
	if (!native->menuBar)
		return false;
	gtk_box_pack_start (GTK_BOX (native->box), native->menuBar, FALSE, FALSE, 0);
	gtk_widget_show_all (native->menuBar);
	return true;
}

void DesktopWindow::setStateName (const String& name)
{
	native->stateName = MutableCString (name, TextEncoding::kUTF8).str ();
}

std::string DesktopWindow::getStateName () const
{
	return native->stateName;
}

void DesktopWindow::hideDragPicture ()
{
	native->placeDragPicture (nullptr, Colour (), Point ());
}

DesktopWindow* DesktopWindow::fromRootView (IView* root)
{
	for (DesktopWindow* window : openWindows ())
		if (root && window->native->root.get () == root)
			return window;
	return nullptr;
}

DesktopWindow* DesktopWindow::showing (IView* view)
{
	Point offset;
	return showing (view, offset);
}

DesktopWindow* DesktopWindow::showing (IView* view, Point& offset)
{
	for (DesktopWindow* window : openWindows ())
		if (view && window->native->root && DesktopScreen::offsetOf (window->native->root, view, offset))
			return window;
	offset = Point ();
	return nullptr;
}

// What the windows share ----------------------------------------------------

namespace {

class RedrawRouter final: public IViewRedrawListener
{
public:
	void onInvalidate (IView* view, const Rect& area) override
	{
		for (DesktopWindow* window : openWindows ())
		{
			Point offset;
			if (window->getRootView () && DesktopScreen::offsetOf (window->getRootView (), view, offset))
				window->invalidate (moved (area, offset));
		}
	}

	/** The whole view is drawn again at once. */
	void onUpdate (IView* view) override
	{
		const Rect& size = view->getSize ();
		Rect whole (0, 0, size.getWidth (), size.getHeight ());
		for (DesktopWindow* window : openWindows ())
		{
			Point offset;
			if (window->getRootView () && DesktopScreen::offsetOf (window->getRootView (), view, offset))
				window->redrawNow (moved (whole, offset));
		}
	}

private:
	static Rect moved (const Rect& area, Point offset)
	{
		auto clampSum = [] (int32_t a, int32_t b) {
			return int32_t (std::clamp<int64_t> (int64_t (a) + b, INT32_MIN, INT32_MAX));
		};
		return Rect (clampSum (area.left, offset.x), clampSum (area.top, offset.y), clampSum (area.right, offset.x),
		             clampSum (area.bottom, offset.y));
	}
};

class PressJudge final: public IPressJudge
{
	static bool isUnderPress (const Press& press, IView* view)
	{
		return view != nullptr && std::find (press.views.begin (), press.views.end (), view) != press.views.end ();
	}

public:
	bool isDragStart (IView* view) override
	{
		Press& press = currentPress ();
		if (!isUnderPress (press, view) || press.area == nullptr)
			return false;
		if (!press.decided)
		{
			// Waits for the pointer to pass GTK's drag threshold or for the
			// release, whichever comes first; other events go on meanwhile.
			press.judging = true;
			GtkWidget* area = press.area;
			g_object_ref (area);
			while (!press.decided && gtk_widget_get_realized (area))
				g_main_context_iteration (nullptr, TRUE);
			g_object_unref (area);
			press.judging = false;
			press.decided = true;
		}
		return press.dragStart;
	}

	bool isDoubleClick (IView* view) override
	{
		Press& press = currentPress ();
		return isUnderPress (press, view) && press.doubleClick;
	}
};

/** Frames of the named windows in the section "WindowStates": per window
    "<name>.left", ".top", ".width", ".height" and ".maximized". */
class WindowStateKeeper final: public IWindowStateKeeper
{
public:
	void storeWindowStates (Settings& settings) override
	{
		Attributes& values = settings.getAttributes (String (kSection));
		for (DesktopWindow* window : openWindows ())
		{
			std::string name = window->getStateName ();
			if (name.empty ())
				continue;
			Rect frame = window->getFrame ();
			values.setAttribute (MutableCString ((name + ".left").c_str ()), Variant (int64_t (frame.left)));
			values.setAttribute (MutableCString ((name + ".top").c_str ()), Variant (int64_t (frame.top)));
			values.setAttribute (MutableCString ((name + ".width").c_str ()), Variant (int64_t (frame.getWidth ())));
			values.setAttribute (MutableCString ((name + ".height").c_str ()), Variant (int64_t (frame.getHeight ())));
			values.setAttribute (MutableCString ((name + ".maximized").c_str ()),
			                     Variant (int64_t (window->isMaximized () ? 1 : 0)));
		}
	}

	void restoreWindowStates (Settings& settings) override
	{
		Settings::Section* section = settings.findSection (String (kSection));
		Attributes* values = section ? section->findAttributes () : nullptr;
		if (!values)
			return;
		for (DesktopWindow* window : openWindows ())
		{
			std::string name = window->getStateName ();
			int64_t left = 0;
			int64_t top = 0;
			int64_t width = 0;
			int64_t height = 0;
			if (name.empty () || !read (*values, name + ".left", left) || !read (*values, name + ".top", top) ||
			    !read (*values, name + ".width", width) || !read (*values, name + ".height", height))
				continue;
			// Stored numbers of any size are cut to what a frame can hold;
			// setFrame brings it onto a monitor.
			auto cut = [] (int64_t value) { return int32_t (std::clamp<int64_t> (value, -(1 << 24), 1 << 24)); };
			int32_t x = cut (left);
			int32_t y = cut (top);
			window->setFrame (
				Rect (x, y, x + cut (std::max<int64_t> (width, 1)), y + cut (std::max<int64_t> (height, 1))));
			int64_t maximized = 0;
			window->setMaximized (read (*values, name + ".maximized", maximized) && maximized != 0);
		}
	}

private:
	static constexpr const char* kSection = "WindowStates";

	static bool read (const Attributes& values, const std::string& key, int64_t& out)
	{
		Variant value;
		if (!values.getAttribute (value, MutableCString (key.c_str ())) || !value.isNumeric ())
			return false;
		out = value.asInt ();
		return true;
	}
};

/** Follows the pointer until the release or Escape: the view under it is
    the target, as the drag handlers of the views answer. */
class DragLoop final: public IDragLoop
{
public:
	int32_t runDrag (IDragOperation* operation) override
	{
		if (!operation || activeDrag ())
			return operation ? operation->getResultCode () : IDragOperation::kNoDrop;
		// A drag follows a press whose release has not been handled yet (it
		// may wait in the queue); without one it ends at once.
		bool pressed = !currentPress ().views.empty ();
		for (DesktopWindow* window : openWindows ())
			pressed = pressed || window->isPressed ();
		if (!pressed)
			return operation->getResultCode ();
		ActiveDrag drag;
		drag.operation = AutoPtr<IDragOperation>::shared (operation);
		activeDrag () = &drag;
		while (!drag.ended && !openWindows ().empty ())
			g_main_context_iteration (nullptr, TRUE);
		activeDrag () = nullptr;
		for (DesktopWindow* window : openWindows ())
			window->hideDragPicture ();
		if (drag.handler && !drag.ended)
			drag.handler->dragLeave (dragEventAt (Point (), operation));
		operation->setTargetHandler (nullptr);
		return operation->getResultCode ();
	}
};

RedrawRouter redrawRouter;
DragLoop dragLoop;
PressJudge pressJudge;
WindowStateKeeper stateKeeper;

} // namespace

namespace DesktopScreen {

std::vector<CommandMsg> commandsOfKey (uint32_t keyval, uint32_t state)
{
	std::vector<CommandMsg> commands;
	std::string name = keyName (keyval);
	if (name.empty ())
		return commands;
	KeyCombination pressed;
	if (state & GDK_CONTROL_MASK)
		pressed.modifiers |= KeyCombination::kCtrl;
	if (state & GDK_MOD1_MASK)
		pressed.modifiers |= KeyCombination::kAlt;
	if (state & GDK_SHIFT_MASK)
		pressed.modifiers |= KeyCombination::kShift;
	if (state & (GDK_SUPER_MASK | GDK_META_MASK))
		pressed.modifiers |= KeyCombination::kMeta;
	pressed.key.appendCString (TextEncoding::kUTF8, name.c_str (), int32_t (name.size ()));
	String wanted = KeyText::toText (pressed);
	// Copied: a command may change the bindings while it runs.
	std::vector<KeyBinding> bindings = GetCommandTable ()->getKeyBindings ();
	for (const KeyBinding& binding : bindings)
	{
		KeyCombination bound;
		if (!KeyText::fromText (bound, String (binding.key.str ())) || KeyText::toText (bound) != wanted)
			continue;
		CommandMsg command;
		command.category = binding.category;
		command.name = binding.name;
		commands.push_back (command);
	}
	return commands;
}

void install ()
{
	gdk_event_handler_set (onGdkEvent, nullptr, nullptr);
	ScreenHooks::setRedrawListener (&redrawRouter);
	ScreenHooks::setPressJudge (&pressJudge);
	ScreenHooks::setWindowStateKeeper (&stateKeeper);
	ScreenHooks::setDragLoop (&dragLoop);
}

void uninstall ()
{
	gdk_event_handler_set ([] (GdkEvent* event, gpointer) { gtk_main_do_event (event); }, nullptr, nullptr);
	ScreenHooks::setRedrawListener (nullptr);
	ScreenHooks::setPressJudge (nullptr);
	ScreenHooks::setWindowStateKeeper (nullptr);
	ScreenHooks::setDragLoop (nullptr);
}

uint32_t modifiersOf (uint32_t gdkState)
{
	uint32_t bits = 0;
	if (gdkState & GDK_SHIFT_MASK)
		bits |= kShiftBit;
	if (gdkState & GDK_CONTROL_MASK)
		bits |= kCtrlBit;
	if (gdkState & GDK_MOD1_MASK)
		bits |= kAltBit;
	if (gdkState & (GDK_SUPER_MASK | GDK_META_MASK))
		bits |= kMetaBit;
	return bits;
}

bool offsetOf (IView* root, IView* view, Point& offset)
{
	offset = Point ();
	return root && view && searchOffset (root, view, offset, 0);
}

} // namespace DesktopScreen
