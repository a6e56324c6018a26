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

#include <iterator>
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

/** A panel of standard controls at fixed places, each with an optional
    label drawn beside it. */
class ControlPanel: public UserControl
{
public:
	explicit ControlPanel (const Rect& size, const String& title);

	/** Puts the control's view (its reference passes to the panel) at the
	    place, the label in its own rectangle; a null view adds nothing. */
	void addControl (IView* view, const Rect& place, const String& label = String (), const Rect& labelPlace = Rect ());
	/** Text drawn at the place, without a control. */
	void addLabel (const String& label, const Rect& place);
	void draw (const GuiEvent& event) override;

private:
	struct Label
	{
		String text;
		Rect place;
	};
	std::vector<Label> labels;
};

/** Where the inspector panel puts its parts, in the panel's coordinates
    (its width is MainWindowLayout::kInspectorWidth). The parameters come
    first, one row each, the volume in the first; then the curve displays;
    then the presets. */
namespace InspectorLayout {

constexpr int32_t kMargin = 8;
constexpr int32_t kLabelWidth = 64;
constexpr int32_t kRowHeight = 28;
constexpr int32_t kControlHeight = 24;
/** The parameters shown, as paths below the inspected component, with their labels. */
struct ParameterRow
{
	const char* path;
	const char* label;
};
constexpr ParameterRow kParameterRows[] = {{"line/ch1/volume", "Volume"}, {"line/ch1/trim", "Trim"},
                                           {"line/ch1/delay", "Delay"},   {"line/ch1/source", "Source"},
                                           {"line/ch1/mute", "Mute"},     {"line/ch1/polarity", "Polarity"}};
constexpr int32_t kRowCount = int32_t (std::size (kParameterRows));

/** The control of the parameter row (0: the volume). */
inline Rect controlRect (int32_t row)
{
	int32_t top = 4 + row * kRowHeight;
	return Rect (kMargin + kLabelWidth, top, MainWindowLayout::kInspectorWidth - kMargin, top + kControlHeight);
}
inline Rect labelRect (int32_t row)
{
	int32_t top = 4 + row * kRowHeight;
	return Rect (kMargin, top, kMargin + kLabelWidth - 4, top + kControlHeight);
}

constexpr int32_t kCurvesTop = 4 + kRowCount * kRowHeight + 4;
constexpr int32_t kCurveHeight = 200;
constexpr int32_t kPresetsTop = kCurvesTop + 2 * kCurveHeight + 8;

} // namespace InspectorLayout

class MainWindowContent: public IIdleTask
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
	void fillInspector (ControlPanel& panel, IUnknown* target);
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
