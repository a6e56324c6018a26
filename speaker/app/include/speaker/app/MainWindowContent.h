#pragma once
// What the program's main window shows: the speaker list, the active venue's
// room plan, the focus speaker's inspector (its curve displays) and one level
// meter with its scale per speaker placed in the active room. The content
// follows the program's state: a pass every so often compares what is shown
// with the managers' state and rebuilds only the panels that changed.
//
// MainWindowScreen puts the main window on screen: a host (the desktop set's
// window, given by the program) opens it once the application's UI is
// initialized, and closes it again first thing at shut-down, before the
// program's components go.

#include "speaker/app/MainWindow.h"

#include "platform/gui/Gui.h"

#include <memory>
#include <string>
#include <vector>

class SpeakerComponent;
class SpeakerRoom;
class Venue;

/** The speakers of the program's speaker list, one row each: name and
    identifier; selected speakers highlighted. */
class SpeakerListView: public UserControl
{
public:
	static constexpr int32_t kRowHeight = 20;

	explicit SpeakerListView (const Rect& size);
	void draw (const GuiEvent& event) override;
};

class MainWindowContent final: public IIdleTask
{
public:
	/** How often the idle pass looks for changes, in milliseconds. */
	static constexpr int64_t kRefreshPeriod = 200;

	/** A main window of the size; empty until the first refresh. */
	explicit MainWindowContent (const Rect& size);
	~MainWindowContent ();
	MainWindowContent (const MainWindowContent&) = delete;
	MainWindowContent& operator= (const MainWindowContent&) = delete;

	/** The window's root view (no reference added). */
	IView* getRootView () const { return root; }
	MainWindow& getWindow () const { return *window; }

	/** Brings the panels in line with the program's state now. */
	void refresh ();
	/** Whether the window is on screen: views put in and taken out are then
	    told so, as a window tells the views it holds; setting it tells the
	    panels' views at once. */
	void setOnScreen (bool state);

	/** Refreshes at most every kRefreshPeriod while listed as an idle task. */
	void onIdle () override;
	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }

private:
	MainWindow* window;
	AutoPtr<IView> root;
	SpeakerListView* list = nullptr;
	Venue* shownVenue = nullptr;
	SpeakerRoom* shownRoom = nullptr;
	SpeakerComponent* shownFocus = nullptr;
	std::vector<SpeakerComponent*> shownMeters;
	std::vector<IView*> meterViews;
	std::string shownList;
	bool onScreen = false;
	int64_t lastRefresh = 0;

	void place (MainWindow::Panel panel, IView* view);
};

namespace MainWindowScreen {

/** Puts a root view on screen. */
struct IHost
{
	/** Shows the root view in a window of its size. */
	virtual void open (IView* root) = 0;
	/** Takes the window off the screen and lets the root view go. */
	virtual void close () = 0;

protected:
	~IHost () = default;
};

/** The host (not owned, lives to the end) opens the main window when the
    application's UI is initialized; null: no window. Main thread, before the
    GUI starts. */
void install (IHost* host);

/** The content on screen, or null. */
MainWindowContent* getContent ();

/** Closes the window and drops the content; also run at shut-down. */
void close ();

} // namespace MainWindowScreen
