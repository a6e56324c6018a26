#pragma once
// Where an on-screen GUI set takes over from the stand-ins. Nothing is
// installed by default: the loop runs its own paced passes, views only count
// their redraws, presses are classified by the answers tests set, and alerts,
// file selectors and the clipboard are the recording stand-ins. A desktop set
// installs its parts here before the GUI starts, on the main thread.

#include "platform/guiapi/GraphicsTypes.h"

#include <cstdint>

struct IView;
struct IDragOperation;
struct IAlertBox;
struct IFileSelector;
struct IPopupSelector;
struct IStandardControlScreen;
class Settings;
class String;

/** Runs the GUI's passes until quit, in place of the paced loop. */
struct IGuiLoopDriver
{
	/** Runs until GetGUI ()->isQuitting (); answers nothing itself. */
	virtual void run () = 0;

protected:
	~IGuiLoopDriver () = default;
};

/** Hears redraws asked of any view. */
struct IViewRedrawListener
{
	/** The area (view coordinates) is to be painted at the next frame. */
	virtual void onInvalidate (IView* view, const Rect& area) = 0;
	/** What the view has invalidated is to be painted now. */
	virtual void onUpdate (IView* view) = 0;

protected:
	~IViewRedrawListener () = default;
};

/** Judges a press in a view while it is being handled. */
struct IPressJudge
{
	virtual bool isDragStart (IView* view) = 0;
	virtual bool isDoubleClick (IView* view) = 0;

protected:
	~IPressJudge () = default;
};

/** The system's clipboard, beside the GUI layer's own content. */
struct ISystemClipboard
{
	/** Offers the text to other programs. */
	virtual void putText (const String& text) = 0;
	/** The text another program offers; false when there is none. */
	virtual bool readText (String& text) = 0;
	/** Keeps what was put after the program ends, where the desktop can. */
	virtual void store () = 0;

protected:
	~ISystemClipboard () = default;
};

/** Shows and hides what the windows of a name are in the program's main
    window (panels), as the window manager is asked to open and close them,
    and keeps which are shown with the window states. */
struct IWindowNameHandler
{
	/** True when the name is one of the handler's. */
	virtual bool showWindow (const String& name, bool show) = 0;
	virtual void storeWindowStates (Settings& settings) = 0;
	virtual void restoreWindowStates (Settings& settings) = 0;

protected:
	~IWindowNameHandler () = default;
};

/** Hears the menu files that menu bars load. */
struct IMenuFileListener
{
	/** The file (a native path, UTF-8) a menu bar read. */
	virtual void onMenusLoaded (const char* path) = 0;

protected:
	~IMenuFileListener () = default;
};

/** Keeps the positions and sizes of the windows on screen. */
struct IWindowStateKeeper
{
	virtual void storeWindowStates (Settings& settings) = 0;
	virtual void restoreWindowStates (Settings& settings) = 0;

protected:
	~IWindowStateKeeper () = default;
};

/** Runs a drag that a source started, following the pointer until the
    release or Escape; answers the operation's result code. */
struct IDragLoop
{
	virtual int32_t runDrag (IDragOperation* operation) = 0;

protected:
	~IDragLoop () = default;
};

/** Shows progress displays in windows of their own. A display is known by
    a key that all its levels share. */
struct IProgressScreen
{
	virtual void showProgress (const void* key, bool shown) = 0;
	virtual void setProgressTitle (const void* key, const String& title) = 0;
	virtual void setProgressText (const void* key, const String& text) = 0;
	/** A value of 0 to 1, or activity only when unknown. */
	virtual void setProgressValue (const void* key, double value, bool unknown) = 0;
	virtual void setCancelEnabled (const void* key, bool state) = 0;
	/** Whether the user pressed the display's Cancel (events are handled first). */
	virtual bool isCancelPressed (const void* key) = 0;

protected:
	~IProgressScreen () = default;
};

namespace ScreenHooks {

/** Not owned; null returns to the paced loop. */
void setLoopDriver (IGuiLoopDriver* driver);
IGuiLoopDriver* getLoopDriver ();
/** Whether a pass started while idle tasks run (a modal loop opened by one)
    runs the tasks that are not running already; off by default, when such a
    pass only delivers the signal handler's messages. */
void setNestedPassesRunTasks (bool state);
bool getNestedPassesRunTasks ();

/** Not owned; null stops the reports. */
void setRedrawListener (IViewRedrawListener* listener);
IViewRedrawListener* getRedrawListener ();

/** Not owned; null returns to the answers tests set. */
void setPressJudge (IPressJudge* judge);
IPressJudge* getPressJudge ();

/** Makers of the native alert box and file selector (one reference each);
    null returns to the stand-ins. */
using AlertBoxMaker = IAlertBox* (*)();
using FileSelectorMaker = IFileSelector* (*)();
void setAlertBoxMaker (AlertBoxMaker maker);
AlertBoxMaker getAlertBoxMaker ();
void setFileSelectorMaker (FileSelectorMaker maker);
FileSelectorMaker getFileSelectorMaker ();
/** Maker of the popup selector that shows popups on screen (one
    reference); null returns to the recording stand-in. */
using PopupSelectorMaker = IPopupSelector* (*)();
void setPopupSelectorMaker (PopupSelectorMaker maker);
PopupSelectorMaker getPopupSelectorMaker ();

/** Not owned; null keeps the clipboard inside the program. */
void setSystemClipboard (ISystemClipboard* clipboard);
ISystemClipboard* getSystemClipboard ();

/** Not owned; null leaves open and close by name to the window manager alone. */
void setWindowNameHandler (IWindowNameHandler* handler);
IWindowNameHandler* getWindowNameHandler ();

/** Not owned; null stops the reports. */
void setMenuFileListener (IMenuFileListener* listener);
IMenuFileListener* getMenuFileListener ();

/** Not owned; null: the window manager keeps no window states. */
void setWindowStateKeeper (IWindowStateKeeper* keeper);
IWindowStateKeeper* getWindowStateKeeper ();

/** Not owned; null: drags are played by the drag driver's set target. */
void setDragLoop (IDragLoop* loop);
IDragLoop* getDragLoop ();

/** Not owned; null: progress displays show nothing. */
void setProgressScreen (IProgressScreen* screen);
IProgressScreen* getProgressScreen ();

/** Not owned; null: standard controls draw themselves. */
void setControlScreen (IStandardControlScreen* screen);
IStandardControlScreen* getControlScreen ();

} // namespace ScreenHooks
