/*
 * Keeps one process-wide set of pointers and one flag through which the GUI layer finds its
 * replaceable parts. A setter overwrites its slot and the matching getter returns whatever was
 * stored last, or null if nothing was. Nothing is retained, released or locked here, so whoever
 * installs an object must keep it alive until the slot is replaced or cleared.
 */
#include "platform/gui/ScreenHooks.h"

namespace {

// The slots are independent of one another, and there is no common reset: each has to be put back
// through its own setter.
struct Installed
{
	IGuiLoopDriver* loopDriver = nullptr;
	bool nestedPassesRunTasks = false;
	IViewRedrawListener* redrawListener = nullptr;
	IPressJudge* pressJudge = nullptr;
	ScreenHooks::AlertBoxMaker alertBoxMaker = nullptr;
	ScreenHooks::FileSelectorMaker fileSelectorMaker = nullptr;
	ScreenHooks::PopupSelectorMaker popupSelectorMaker = nullptr;
	ISystemClipboard* systemClipboard = nullptr;
	IWindowNameHandler* windowNameHandler = nullptr;
	IMenuFileListener* menuFileListener = nullptr;
	IWindowStateKeeper* windowStateKeeper = nullptr;
	IDragLoop* dragLoop = nullptr;
	IProgressScreen* progressScreen = nullptr;
	IStandardControlScreen* controlScreen = nullptr;
};

// The function-local static is built on the first call, so a setter run from another file's static
// initialiser already finds it ready.
Installed& installed ()
{
	static Installed parts;
	return parts;
}

} // namespace

namespace ScreenHooks {

// Replaces the earlier driver without notifying it; passing null empties the slot.
void setLoopDriver (IGuiLoopDriver* driver)
{
	installed ().loopDriver = driver;
}
IGuiLoopDriver* getLoopDriver ()
{
	return installed ().loopDriver;
}
void setNestedPassesRunTasks (bool state)
{
	installed ().nestedPassesRunTasks = state;
}
bool getNestedPassesRunTasks ()
{
	return installed ().nestedPassesRunTasks;
}
void setRedrawListener (IViewRedrawListener* listener)
{
	installed ().redrawListener = listener;
}
IViewRedrawListener* getRedrawListener ()
{
	return installed ().redrawListener;
}
void setPressJudge (IPressJudge* judge)
{
	installed ().pressJudge = judge;
}
IPressJudge* getPressJudge ()
{
	return installed ().pressJudge;
}
// Makers follow the same rule as the interface pointers and start out null, so a caller has to
// test what the getter returns before calling it.
void setAlertBoxMaker (AlertBoxMaker maker)
{
	installed ().alertBoxMaker = maker;
}
AlertBoxMaker getAlertBoxMaker ()
{
	return installed ().alertBoxMaker;
}
void setFileSelectorMaker (FileSelectorMaker maker)
{
	installed ().fileSelectorMaker = maker;
}
void setPopupSelectorMaker (PopupSelectorMaker maker)
{
	installed ().popupSelectorMaker = maker;
}
PopupSelectorMaker getPopupSelectorMaker ()
{
	return installed ().popupSelectorMaker;
}
FileSelectorMaker getFileSelectorMaker ()
{
	return installed ().fileSelectorMaker;
}
void setSystemClipboard (ISystemClipboard* clipboard)
{
	installed ().systemClipboard = clipboard;
}
ISystemClipboard* getSystemClipboard ()
{
	return installed ().systemClipboard;
}

void setWindowNameHandler (IWindowNameHandler* handler)
{
	installed ().windowNameHandler = handler;
}
IWindowNameHandler* getWindowNameHandler ()
{
	return installed ().windowNameHandler;
}

void setMenuFileListener (IMenuFileListener* listener)
{
	installed ().menuFileListener = listener;
}
IMenuFileListener* getMenuFileListener ()
{
	return installed ().menuFileListener;
}

void setWindowStateKeeper (IWindowStateKeeper* keeper)
{
	installed ().windowStateKeeper = keeper;
}
IWindowStateKeeper* getWindowStateKeeper ()
{
	return installed ().windowStateKeeper;
}

void setDragLoop (IDragLoop* loop)
{
	installed ().dragLoop = loop;
}
IDragLoop* getDragLoop ()
{
	return installed ().dragLoop;
}

void setProgressScreen (IProgressScreen* screen)
{
	installed ().progressScreen = screen;
}
IProgressScreen* getProgressScreen ()
{
	return installed ().progressScreen;
}

void setControlScreen (IStandardControlScreen* screen)
{
	installed ().controlScreen = screen;
}
IStandardControlScreen* getControlScreen ()
{
	return installed ().controlScreen;
}

} // namespace ScreenHooks
