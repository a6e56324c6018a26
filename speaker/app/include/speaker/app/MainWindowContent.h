#pragma once
// What the program's main window shows: the speaker list, the active venue's
// room plan, the focus speaker's inspector (its curve displays) and one level
// meter with its scale per speaker placed in the active room. The content
// follows the program's state: a pass every so often compares what is shown
// with the managers' state and rebuilds only the panels that changed. The
// plan and the inspectors' panels lie in parts that scroll (ScrollPart),
// the room row's controls flow in lines (FlowPanel).
//
// MainWindowScreen puts the main window on screen: a host (the desktop set's
// window, given by the program) opens it once the application's UI is
// initialized, and closes it again first thing at shut-down, before the
// program's components go.

#include "speaker/app/MainWindow.h"

#include "platform/gui/Gui.h"

#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

class Inspector;
class InspectorPanel;
class PresetList;
class ScrollPart;
class FlowPanel;
class VenueHeaderView;
class VenueListView;
class ScrollBar;
class SpeakerComponent;
class SpeakerNetworkItem;
struct IItemView;
struct IParameter;
class SpeakerRoom;
class Venue;

/** The speakers of the program's speaker list, one row each: name and
    identifier; selected speakers highlighted. A click on a row hands the
    press to its item (which toggles the speaker's selection); a double
    click edits the speaker (selected alone, its properties opened), as
    the button "Edit Speaker" at the list's foot does for the selected
    speaker; a press that becomes a drag takes the speaker along while the
    item may be dragged. Rows that do not fit above the foot come into
    view by the wheel, a row a turn, or by the scroll bar that shows at the
    rows' right edge while they do not fit; rows cut by the rows' part show
    in part. */
class SpeakerListView: public UserControl
{
public:
	static constexpr int32_t kRowHeight = 20;
	/** The speaker's icon at the start of its row. */
	static constexpr int32_t kIconSize = 16;
	/** The foot that holds "Edit Speaker". */
	static constexpr int32_t kFootHeight = 44;

	explicit SpeakerListView (const Rect& size);
	/** "Edit Speaker" (no reference added), or null. */
	IView* getEditButton () const { return editButton; }
	/** The button is enabled while a speaker is selected. */
	void refresh ();

	/** The rows' part: above the foot, left of the scroll bar while it shows. */
	Rect getRowsRect () const;
	/** The rows' scroll bar (no reference added); null while they fit. */
	ScrollBar* getBar () const;
	/** How far the rows are scrolled. */
	int32_t getScroll () const { return scroll; }
	/** Scrolls the rows, kept between the first row at the top and the
	    last at the bottom. */
	void scrollTo (int32_t offset);
	/** The row's rectangle in the view, scrolled. */
	Rect getRowRect (int32_t row) const;

	void draw (const GuiEvent& event) override;
	bool onMouseDown (const GuiEvent& event) override;
	/** A right press on a row selects its speaker alone, when it is not
	    selected yet, and shows the speaker's context menu. */
	bool onContextMenu (const GuiEvent& event) override;
	bool onMouseWheel (const GuiEvent& event) override;
	void onSizeChanged (Point size) override;

private:
	IView* editButton = nullptr;
	ScrollBar* bar = nullptr; ///< owned by its view
	int32_t scroll = 0;

	int32_t countRows () const;
	/** Whether the rows are higher than the part above the foot. */
	bool overflows () const;
	/** Places the bar at the rows' right edge, or takes it away. */
	void placeBar ();

	/** The listed speaker whose row lies at the point (view units, the
	    scroll taken into account); null above or below the rows. */
	SpeakerNetworkItem* itemAt (Point where) const;
};

/** A panel of standard controls at the places it is given, each with an
    optional label drawn beside it; the panels that follow the window's size
    (MainWindowParts.h) place them anew. */
class ControlPanel: public UserControl
{
public:
	explicit ControlPanel (const Rect& size, const String& title);

	/** Puts the control's view (its reference passes to the panel) at the
	    place, the label in its own rectangle; a null view adds nothing. */
	void addControl (IView* view, const Rect& place, const String& label = String (), const Rect& labelPlace = Rect ());
	/** Text drawn at the place, without a control. */
	void addLabel (const String& label, const Rect& place);
	/** Changes the text of the label at the index (in the order added). */
	void setLabelText (size_t index, const String& text);
	size_t countLabels () const { return labels.size (); }
	/** Moves the label at the index (in the order added). */
	void setLabelPlace (size_t index, const Rect& place);
	const String& getLabelText (size_t index) const { return labels.at (index).text; }
	const Rect& getLabelPlace (size_t index) const { return labels.at (index).place; }
	/** The text of the first label whose place begins at the top; empty
	    when none does. */
	String findLabel (int32_t top) const;
	void draw (const GuiEvent& event) override;

private:
	struct Label
	{
		String text;
		Rect place;
	};
	std::vector<Label> labels;
};

/** Where the inspector panel puts its parts, in the panel's coordinates.
    The parameters come first, one row each, the volume in the first; then
    the curve displays; then the presets, the reset commands and, for the
    speaker inspector, the developer presets. The parts take the panel's
    width; the curve displays take the height the other parts leave of the
    part of the window that shows the panel, kCurveHeight at least: the
    panel scrolls where it is higher than that part. */
namespace InspectorLayout {

constexpr int32_t kMargin = 8;
constexpr int32_t kLabelWidth = 64;
constexpr int32_t kRowHeight = 36;
/** The height of the standard controls' places, the smallest height of the
    desktop theme's sliders, combo boxes, entries and buttons, so a native
    widget fits its place; the headless stand-ins draw in the same places. */
constexpr int32_t kControlHeight = 34;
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

/** The curve displays, as paths below the inspected component, one slot
    each, top to bottom: the first channel's EQ above its dynamics. */
constexpr const char* kCurvePaths[] = {"line/ch1/eq", "line/ch1/comp"};
constexpr int32_t kCurveCount = int32_t (std::size (kCurvePaths));
constexpr int32_t kCurvesTop = 4 + kRowCount * kRowHeight + 4;
/** A curve display's least height: the panel's parts then fill the 775
    units below the menu bar of a window at its opening size (1280 x 800). */
constexpr int32_t kCurveHeight = 116;
/** Its greatest height. */
constexpr int32_t kGreatestCurveHeight = 400;
/** The preset lists' rows. */
constexpr int32_t kPresetRows = 3;
constexpr int32_t kDevPresetRows = 3;
/** The parts below the curve displays, down to the developer presets'
    buttons: what the curve displays leave to the others. */
constexpr int32_t kBelowCurves =
	8 + (20 + kPresetRows * 20 + 4) + 3 * kRowHeight + (20 + kDevPresetRows * 20 + 4) + kControlHeight;

/** A preset list's part of the panel: its caption, the list of so many
    rows and, below, the top of its buttons. */
struct ListBlock
{
	Rect caption;
	Rect list;
	int32_t buttonsTop;
};

/** The parts' places in a panel of the width, shown in a part of the
    window of the height. */
class Geometry
{
public:
	/** With developer presets (the speaker inspector's), or without (the
	    group inspector's). */
	Geometry (int32_t width, int32_t height, bool devPresets = true);

	int32_t getWidth () const { return width; }
	int32_t getCurveHeight () const { return curveHeight; }
	/** The bottom of the last part: the panel's height. */
	int32_t getContentHeight () const { return contentHeight; }

	/** The control and the label of the parameter row (0: the volume). */
	Rect controlRect (int32_t row) const;
	Rect labelRect (int32_t row) const;
	/** The slot of the curve display (0: the EQ); a display that cannot be
	    made leaves its slot empty. */
	Rect curveRect (int32_t slot) const;

	/** The presets: a caption, the list, the Save and Load buttons (and the
	    speaker inspector's Close, which closes the speaker's properties)
	    and, while a new preset is named, the name entry with OK and Cancel. */
	ListBlock presets;
	Rect savePreset, loadPreset, closeProps;
	Rect presetName, okPreset, cancelPreset;
	/** Below the presets: the commands that reset the inspected speaker's
	    EQ and notch filters to their defaults. */
	Rect resetEq, resetNotch;
	/** The speaker inspector's developer presets, last: a caption, their
	    list and the Save, Load and OK buttons. */
	ListBlock devPresets;
	Rect saveDevPreset, loadDevPreset, okDevPreset;

private:
	int32_t width;
	int32_t curveHeight;
	int32_t contentHeight;
};

} // namespace InspectorLayout

/** The names of an inspector's presets, one row each, the selected one
    highlighted; a click selects a row. The selected row shows its delete
    cell in the list's second column: a click there asks for confirmation,
    the next one removes the preset's file. */
class PresetListView: public UserControl
{
public:
	static constexpr int32_t kRowHeight = 20;
	/** The speaker's icon at the start of its row. */
	static constexpr int32_t kIconSize = 16;

	PresetListView (const Rect& size, PresetList& list, const char* name = "presetsList");
	~PresetListView () override;

	void draw (const GuiEvent& event) override;
	bool onMouseDown (const GuiEvent& event) override;
	/** What it shows, to tell when it must be drawn again. */
	std::string signature () const;

private:
	AutoPtr<PresetList> list;
	/** Holds the list's selection, as a list view of the GUI does. */
	AutoPtr<IItemView> items;

	/** The list's column at the x position, or -1 right of them all. */
	int32_t columnAt (int32_t x) const;
	/** The cell's rectangle in the view. */
	Rect cellRect (int32_t row, int32_t column) const;
};

class MainWindowContent final: public OwnedIdleTask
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
	/** Has the next idle pass refresh, without waiting for the period: a
	    control changed what the window shows. */
	void refreshSoon () { soon = true; }
	/** Whether the window is on screen: views put in and taken out are then
	    told so, as a window tells the views it holds; setting it tells the
	    panels' views at once. */
	void setOnScreen (bool state);

	/** Refreshes at most every kRefreshPeriod while listed as an idle task. */
	void onIdle () override;

private:
	MainWindow* window;
	AutoPtr<IView> root;
	SpeakerListView* list = nullptr;
	Venue* shownVenue = nullptr;
	SpeakerRoom* shownRoom = nullptr;
	/** What an inspector's panel shows: its target's parameters and curves,
	    and the inspector's presets. */
	/** A preset list on screen and what it showed when last drawn. */
	struct ShownList
	{
		PresetListView* view = nullptr;
		std::string signature;

		void show (PresetListView* shown);
		/** Redraws the list when what it shows changed. */
		void refresh ();
	};
	struct InspectorShown
	{
		SpeakerComponent* target = nullptr;
		bool naming = false;
		ScrollPart* part = nullptr;
		ShownList presets;
		ShownList devPresets;
	};
	InspectorShown shownInspectors[2];
	FlowPanel* roomRow = nullptr;
	ScrollPart* planPart = nullptr;
	std::vector<SpeakerComponent*> shownMeters;
	std::vector<IView*> meterViews;
	std::string shownList;
	VenueListView* venueList = nullptr;
	/** What the venue list shows (VenueListView::signatureOf). */
	std::string shownVenues;
	VenueHeaderView* venueHeader = nullptr;
	/** Hears the venue manager's changes, which the window shows soon. */
	AutoPtr<Object> venueWatch;
	bool onScreen = false;
	bool soon = false;
	int64_t lastRefresh = 0;

	void place (MainWindow::Panel panel, IView* view);
	/** Puts the new control's view into the panel; null (the control let
	    go) when it has no view. */
	template<class Control>
	Control* placeNew (MainWindow::Panel panel, Control* made);
	void fillInspector (InspectorPanel& panel, IUnknown* target);
	void refreshInspector (MainWindow::Panel panel, Inspector* inspector, InspectorShown& shown);
	void fillPresets (InspectorPanel& panel, Inspector& inspector, InspectorShown& shown);
	/** The reset commands and, for the speaker inspector, its developer presets. */
	void fillInspectorCommands (InspectorPanel& panel, Inspector& inspector, InspectorShown& shown);
	struct NamedPart;
	/** The inspector's parameters of the names at their parts. */
	void addInspectorControls (InspectorPanel& panel, Inspector& inspector, std::span<const NamedPart> parts);
	void fillRoomRow (FlowPanel& panel, SpeakerRoom& room);
	/** The venue list while the manager shows no venue, else the venue
	    editor's header. */
	void refreshVenues (Venue* venue);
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
