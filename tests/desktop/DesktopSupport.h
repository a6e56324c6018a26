#pragma once
// Driving the desktop set under an X server (Xvfb) with real input: XTest
// presses, moves and keys, and blocking waits on GTK's main loop that end at
// a condition or a time-out, never a sleep.

#include "platform/gui/CommandTable.h"
#include "platform/gui/Image.h"
#include "platform/gui/StandardControl.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"
#include "platform/guidesktop/DesktopGui.h"
#include "platform/guidesktop/DesktopWindow.h"
#include "platform/guiapi/IMouseHandler.h"
#include "platform/guiapi/ICommandHandler.h"
#include "platform/guiapi/IMenuItemState.h"
#include "platform/guiapi/IUserControlCallback.h"

#include "core/portable/RefCounted.h"
#include "core/values/CString.h"
#include "core/values/Variant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace DesktopTest {

/** The probe of "--race-probe": a worker thread and an idle callback on
    GLib's main loop write one value without a lock; answers 0. */
int runRaceProbe ();

/** Whether the desktop set runs (an X display was opened). */
bool hasDesktop ();

/** Runs GTK's loop until the condition holds or the milliseconds pass;
    answers the condition. */
bool waitUntil (const std::function<bool ()>& condition, int32_t milliseconds = 5000);

/** Counts the warnings and critical messages that GLib, GDK and GTK log
    (and still prints them); each test then fails when one was logged while
    it ran. Called once, first thing in the process. */
void failTestsOnGtkWarnings ();

/** The GtkWidget*s of the window's standard controls: each lies in a
    holder of its own in the window's overlay, which cuts it off where its
    view is cut. */
std::vector<void*> nativeWidgets (DesktopWindow& window);

/** Real input through XTest, in root-window pixels. */
void moveTo (int32_t x, int32_t y);
void button (uint32_t number, bool press, uint32_t delayMs = 0);
void key (const char* keysymName, bool press);
/** Presses and releases the key, with the modifiers (keysym names) held. */
void tap (const char* keysymName, const std::vector<const char*>& modifiers = {});

/** Puts a synthesized GDK touch event (GDK_TOUCH_BEGIN and the like, of the
    sequence) into GDK's queue, at a point of the drawing area (a
    GtkWidget*): an X server without a touch device makes none. */
void touch (int32_t type, uintptr_t sequence, Point inArea, void* area);

/** What a recording control saw, one line each: "down 10,20", "begin 10,20",
    "trigger 15,20", "finish 15,20", "cancel", "up 15,20", "wheel 0 10,20"
    ("wheel 1 10,20 keys 8" with Shift held),
    "menu 10,20", "enter", "leave", "move", "draw", "scale 2". */
class RecordingControl final: public RefCounted,
							  public IUserControlCallback
{
public:
	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	bool onEvent (const GuiEvent& event) override;
	IMouseHandler* createMouseHandler (const MouseEvent& event) override;
	/** A handler that notes "touch begin", "touch move", "touch end" and
	    "touch cancel" at the touch's point in the view's coordinates. */
	ITouchHandler* createTouchHandler (const TouchEvent& event) override;
	IDragHandler* createDragHandler (const DragEvent& event) override;
	IUnknown* getController () override { return nullptr; }

	/** The lines for the given prefixes only (all when empty). */
	std::vector<std::string> lines (const std::vector<std::string>& prefixes = {}) const;
	bool saw (const std::string& line) const;
	void clear () { log.clear (); }

	IView* view = nullptr;     ///< set by the fixture
	bool askDragStart = false; ///< createMouseHandler asks the press judge
	bool askDoubleClick = false;
	bool makeHandler = true;
	bool clickHandlerOnly = false; ///< no handler for a press the judge takes as a drag's start
	bool takesPresses = true;      ///< the answer to a press and a right press
	bool startsDrag = false;       ///< a press runs a drag of this control: "result N"
	bool takesDrops = false;       ///< drags get a handler: "drag enter", "drag over", "drag leave", "drop" (result 4)
	AutoPtr<IImage> dragImage;     ///< the picture of the drags it runs, on dragBackground
	Colour dragBackground {255, 255, 255, 255};
	Colour fill {200, 40, 40, 255}; ///< what a draw fills the view with
	int32_t spill = 0;              ///< units the fill reaches beyond the view on every side
	std::vector<std::string> log;
	int32_t draws = 0;
	float lastPortScale = 0;
};

/** The command table's global handler for a test: records "check Cat/Name"
    and "perform Cat/Name", and answers true except for checks of the
    commands named in refused ("Cat/Name"). */
class CommandRecorder final: public RefCounted,
							 public ICommandHandler
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, ICommandHandler> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	bool checkCommandCategory (const CommandMsg&) override { return true; }
	bool interpretCommand (const CommandMsg& command) override
	{
		std::string name = std::string (command.category.str ()) + "/" + command.name.str ();
		calls.push_back ((command.checkOnly ? "check " : "perform ") + name);
		// Asked only, a command of a marked name gives its menu item the mark.
		IMenuItemState* item = nullptr;
		if (auto mark = checkMarks.find (name);
		    command.checkOnly && mark != checkMarks.end () && command.invoker &&
		    command.invoker->queryInterface (IMenuItemState::kIID, reinterpret_cast<void**> (&item)) == kResultOk &&
		    item)
		{
			item->setItemProperty (IMenuItemState::kCheckMark, Variant (mark->second));
			item->release ();
		}
		return !command.checkOnly || std::find (refused.begin (), refused.end (), name) == refused.end ();
	}

	bool saw (const std::string& call) const { return std::find (calls.begin (), calls.end (), call) != calls.end (); }

	std::vector<std::string> calls;
	std::vector<std::string> refused;
	/** Commands ("Category/Name") that check their menu item (1) or clear its mark (0). */
	std::map<std::string, int32_t> checkMarks;
};

/** Ctrl+K bound to Edit/Probe and a recorder as the command table's global
    handler while the scope lives; the bindings before come back after. */
class ProbeShortcut
{
public:
	ProbeShortcut ()
	: table (GetCommandTable ()),
	  before (table->getKeyBindings ())
	{
		KeyBinding binding;
		binding.category = "Edit";
		binding.name = "Probe";
		binding.key = "Ctrl+K";
		table->setKeyBindings ({binding});
		table->registerGlobalHandler (recorder);
	}
	~ProbeShortcut ()
	{
		table->unregisterGlobalHandler (recorder);
		table->setKeyBindings (before);
	}
	ProbeShortcut (const ProbeShortcut&) = delete;
	ProbeShortcut& operator= (const ProbeShortcut&) = delete;

	AutoPtr<CommandRecorder> recorder {new CommandRecorder};

private:
	ICommandTable* table;
	std::vector<KeyBinding> before;
};

/** Logs what a control hands on: "begin", "position 0.50", "item 1",
    "text abc", "push", "end". */
class EditLog final: public RefCounted,
					 public IStandardControlListener
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IStandardControlListener> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	void onEditBegin () override { lines.push_back ("begin"); }
	void onPositionEdited (double position) override
	{
		char text[32];
		std::snprintf (text, sizeof text, "position %.2f", position);
		lines.push_back (text);
		positions.push_back (position);
	}
	void onItemChosen (int32_t index) override { lines.push_back ("item " + std::to_string (index)); }
	void onTextEdited (const String& text) override
	{
		lines.push_back ("text " + std::string (MutableCString (text, TextEncoding::kUTF8).str ()));
	}
	void onPushed () override { lines.push_back ("push"); }
	void onEditEnd () override { lines.push_back ("end"); }

	int count (const std::string& line) const { return int (std::count (lines.begin (), lines.end (), line)); }
	bool done () const { return !lines.empty () && lines.back () == "end"; }

	std::vector<std::string> lines;
	std::vector<double> positions;
};

/** A shown window at the screen's top-left: a plain root view of the window's
    size holding one recording control at controlRect. */
class WindowFixture: public ::testing::Test
{
protected:
	static constexpr Rect kControlRect {50, 40, 250, 190};

	void SetUp () override;
	void TearDown () override;

	/** Root-window pixels of a point of the control. */
	Point screenOf (Point inControl) const;
	/** A recording control on a user-control view at the place in the
	    parent (the root view when none; its view at control->view); the
	    fixture lets go of its callback at the end. */
	AutoPtr<RecordingControl> addControl (const Rect& place, IView* parent = nullptr);
	/** The window's area origin on the screen. */
	Point origin () const;

	AutoPtr<DesktopWindow> window;
	AutoPtr<IView> root;
	AutoPtr<IView> controlView;
	AutoPtr<RecordingControl> control;

private:
	std::vector<AutoPtr<IView>> controlViews; ///< every view addControl made
};

} // namespace DesktopTest
