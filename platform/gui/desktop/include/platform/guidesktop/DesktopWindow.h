#pragma once
// A top-level window of the desktop set: one drawing area that holds a root
// view (ViewClasses::setRootView) and paints it through the cairo image port
// into a back buffer, only where views were invalidated (a view's update
// paints it there at once); each frame copies the buffer to the screen. The
// views of the tree learn that they are attached to a window (and removed
// from it) with the root. The window turns the pointer, wheel,
// key and touch input that reaches it into the events of the view under the
// pointer:
//
// - a press (class 2, sub-code 0) goes outward from ViewClasses::findViewAt's
//   view through the views enclosing it, each in its coordinates, until a
//   control takes it: its press event answers handled, or it makes a mouse
//   handler after the press, which then tracks the press (begin, trigger on
//   each move, finish at the release; Escape cancels it, modifier changes
//   reach onKeyEvent); the release (sub-code 1) goes to the control that
//   took the press (the innermost view when none did); the press judge
//   answers for every view under the press;
// - motion and crossing: mouse events (sub-codes 2 to 4) at the view under
//   the pointer, in its coordinates;
// - the wheel: class 3, sub-code 0 up and 1 down, the modifier keys in the
//   second word (as a mouse event's key word has them), offered to the view
//   under the pointer and then to the views that hold it until one takes it;
//   a wheel that a native control leaves reaches the views below it; a right
//   press: class 8, outward like a press until a control answers handled;
// - keys: the command table's shortcuts (check, then perform);
// - touch: one touch at a time, while no press is tracked, goes to the touch
//   handler of the first control, outward from the view it began on, that
//   makes one (begin, a move event per update,
//   finish at its end or cancel), its point in the window's touch collection;
// - GTK's tooltip query: tooltip events (class 9: begin, move, end) with a
//   tooltip object the view under the pointer fills; its text is shown;
// - a drag a source runs (DragSession::run) follows the pointer over the
//   views of the program's windows: the view under it is asked for a drag
//   handler, which gets enter, over, and at the release drop and afterDrop
//   (leave when the pointer moves on); Escape or a release over no handler
//   leaves the result at "no drop".
//
// The window's content scale is GTK's; a change reaches every control in the
// tree as a display-properties event.

#include "platform/gui/Window.h"

#include "core/portable/RefCounted.h"
#include "core/values/String.h"
#include "platform/guiapi/GraphicsTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct IView;

class DesktopWindow final: public RefCounted,
						   public IWindow
{
public:
	/** A new window (one reference), not shown yet, of the size in units. */
	static DesktopWindow* create (const String& title, int32_t width, int32_t height);

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	// IWindow
	float getContentScaleFactor () const override;
	bool setContentScaleFactor (float factor) override;

	/** Holds the root view (or none), sized to the window's client area. */
	void setRootView (IView* root);
	IView* getRootView () const;

	/** Shows the window. The first time, a window that was given no frame
	    (setFrame) opens at its size made no larger than the work area of
	    the monitor it opens on, and no smaller than its contents need. */
	void show ();
	void hide ();
	bool isVisible () const;
	/** Destroys the native window; the object stays, without a window. */
	void close ();

	/** Asked when the user or the window manager asks to close the window;
	    true closes it (the default hides it). */
	void setCloseHandler (std::function<bool ()> handler);

	/** Queues an area (window units) to be painted at the next frame. */
	void invalidate (const Rect& area);
	/** Paints an area (window units) into the window's back buffer at once;
	    the screen shows it at the next frame. */
	void redrawNow (const Rect& area);
	/** Puts what is invalidated on the screen now. */
	void paintNow ();

	/** Ends the press being tracked with the release (a GdkEventButton*)
	    that a drag took: for the desktop set's drag loop. */
	void endPress (void* release);
	/** Whether a press in the window waits for its release. */
	bool isPressed () const;
	/** Takes a drag's picture off the window (the drag ended). */
	void hideDragPicture ();

	/** Position and size in units, as the window manager knows them. */
	Rect getFrame () const;
	/** Moves and sizes the window, clamped whole onto the work area of the
	    monitor nearest to the frame's centre. */
	void setFrame (const Rect& frame);
	/** The least size of the views' area (units): the window is made no
	    smaller than it and its menu bar. */
	void setMinimumSize (int32_t width, int32_t height);
	bool isMaximized () const;
	void setMaximized (bool state);

	/** The name the window's state (position, size, maximized) is kept
	    under by the window manager's storeWindowStates and
	    restoreWindowStates, in the settings section "WindowStates"; a window
	    without one keeps none. A restored frame is clamped onto a monitor. */
	void setStateName (const String& name);
	/** UTF-8; empty when none. */
	std::string getStateName () const;

	/** A menu bar above the views, of the menu file the program's menu bar
	    loaded; false when none was loaded. */
	bool showMenuBar ();

	/** The GtkWindow (a GtkWidget*), or null once closed: for dialogs that
	    stay above it and for tests. */
	void* getNativeWindow () const;
	/** The drawing area that holds the views (a GtkWidget*), or null. */
	void* getNativeArea () const;
	/** The GtkOverlay over the drawing area, where native widgets lie, or null. */
	void* getNativeOverlay () const;

	/** A native widget shown over the views: the place its view gives it,
	    the rectangle GTK gave it and the part of that shown, in window
	    units. */
	struct NativePlacement
	{
		Rect place;
		Rect allocation;
		/** The part of it shown: what the views that hold its view show. */
		Rect shown;
	};
	/** The native widgets shown over the views now: for tests. */
	std::vector<NativePlacement> getNativePlacements () const;

	/** The window that holds the root view, or null. */
	static DesktopWindow* fromRootView (IView* root);
	/** The open window whose root view holds the view, or null. */
	static DesktopWindow* showing (IView* view);
	/** The window whose views include the view, with the offset of the
	    view's coordinates in the window; null when none shows it. */
	static DesktopWindow* showing (IView* view, Point& offset);

	struct Native;

private:
	std::unique_ptr<Native> native;

	DesktopWindow ();
	~DesktopWindow () override;

	/** Makes the default size fit the work area of the monitor the window
	    opens on. */
	void fitToScreen ();
};

namespace ViewRendering {

/** Paints white, then the view and its children (in their rectangles, in
    order) through the cairo context (cairo_t*) in its current transformation
    and clip: the root at its rectangle's origin. The same paint that windows
    do. With an area (a cairo_region_t* in the root's units), views that lie
    wholly outside it are not asked to draw. */
void paint (IView* root, void* cairoContext, const void* area = nullptr);

/** The root view's paint into a PNG file of width x height units at the
    scale (device pixels = units x scale); false when it cannot be written. */
bool writePng (IView* root, int32_t width, int32_t height, int32_t scale, const char* path);

} // namespace ViewRendering
