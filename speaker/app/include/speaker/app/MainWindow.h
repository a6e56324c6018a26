#pragma once
// The program's main window as one root view, the same on screen and
// headless. No skin gives its form, so its layout is our own, in units:
//
//     +-----------+----------------------------+------------+
//     | speaker   | venue header (44 a line)   | inspector  |
//     | list      +----------------------------+ or group   |
//     | (200-240) | room parameters (40 a line)| inspector  |
//     |           +----------------------------+ (300-560)  |
//     |           | room plan                  |            |
//     |           +----------------------------+            |
//     |           | meters (100)               |            |
//     +-----------+----------------------------+------------+
//
// That is the venue editor; while the venue list is shown instead, the
// list takes the whole centre. The speaker list is the window
// "NetworkBrowser", the right column "Inspector" or "GroupInspector" (the
// one opened last while both are open); opening or closing a window of
// those names through the window manager shows or hides its panel, and the
// centre takes the room. The meters panel holds one strip per placed
// speaker: its level meter beside its scale, and the speaker's name below
// them; the wheel over the panel, or the scroll bar along its foot while
// they do not all fit, brings in the strips that do not fit.
//
// The side columns take a share of the window's width between their least
// and greatest widths; the header's and the room row's controls flow into
// as many lines as the centre's width needs (FlowLayout), so that at the
// least size the window allows every control of theirs lies inside it.

#include "app/UserControl.h"
#include "platform/gui/ScreenHooks.h"
#include "platform/guiapi/GraphicsTypes.h"

struct IGraphicsPort;
class ScrollBar;

#include <array>
#include <span>
#include <vector>

/** Controls laid out left to right in lines, a new line where the next one
    does not fit. Each item has the width it needs and the width it may
    stretch to: a line's items that may stretch share the room the line
    leaves, up to their widths. An item wider than the line takes a line of
    its own, cut to the line's width. */
namespace FlowLayout {

/** The room from the panel's edges and between two items. */
constexpr int32_t kMargin = 4;
constexpr int32_t kGap = 4;

struct Item
{
	int32_t least;
	int32_t most;
};
struct Place
{
	int32_t line;
	int32_t left;
	int32_t width;
};

/** The items' places in a panel of the width, in the items' order, the
    margin from the edges and the gap between items. */
std::vector<Place> place (std::span<const Item> items, int32_t width, int32_t margin = kMargin, int32_t gap = kGap);
/** How many lines the items take in a panel of the width (at least one). */
int32_t countLines (std::span<const Item> items, int32_t width, int32_t margin = kMargin, int32_t gap = kGap);
/** The place of a control of the height, centred in its line of the line
    height. */
Rect rectOf (const Place& place, int32_t lineHeight, int32_t controlHeight);
/** The place of the item's control in a panel of the width (margin and gap
    as by default); empty for an index beyond the items. */
Rect rectOf (std::span<const Item> items, size_t index, int32_t width, int32_t lineHeight, int32_t controlHeight);

} // namespace FlowLayout

/** The room row: the active room's parameters, each a standard control (the
    room's title, Mute All, Locked, Speakers, Group, Close and the comments),
    and the room's mode text ("roomLabel") drawn before the comments. Close,
    an action on the switch "closeInspector", is a push button. */
namespace RoomRowLayout {

/** One line's height; its controls are kControlHeight high, centred. */
constexpr int32_t kLineHeight = 40;
constexpr int32_t kControlHeight = 34;

struct Item
{
	/** The parameter's name; "roomLabel" is the mode text, drawn. */
	const char* name;
	/** The title a check button or button shows. */
	const char* title;
	FlowLayout::Item width;
};
constexpr Item kItems[] = {
	{"roomTitle", "", {100, 126}},
	{"muteAll", "Mute All", {84, 84}},
	{"locked", "Locked", {75, 75}},
	{"viewNetwork", "Speakers", {89, 89}},
	{"viewGroupInspector", "Group", {69, 69}},
	{"closeInspector", "Close", {66, 66}},
	{"roomLabel", "", {90, 90}},
	{"comments", "", {85, 85}},
};
constexpr size_t kItemCount = std::size (kItems);
/** The index of the mode text among the items. */
constexpr size_t kRoomLabelItem = 6;
/** The index of "Close", a push button that closes the inspectors. */
constexpr size_t kCloseItem = 5;

/** The items' widths, for FlowLayout. */
std::span<const FlowLayout::Item> widths ();
/** The item's place in a row of the width. */
Rect placeOf (size_t item, int32_t width);
/** The row's height at the width: one line or more. */
int32_t heightFor (int32_t width);

} // namespace RoomRowLayout

/** The venue editor's header: Venues (back to the venue list), the venue's
    name in an entry after its label, the active room in a combo box after
    its label, and New Room. */
namespace VenueHeaderLayout {

constexpr int32_t kLineHeight = 44;
constexpr int32_t kControlHeight = 34;
/** The width of the texts drawn before the name entry and the combo box. */
constexpr int32_t kLabelWidth = 44;

enum ItemIndex : size_t
{
	kVenues,
	kName,
	kRooms,
	kNewRoom,
	kItemCount
};
/** An item with a label holds it and, kGap on, its control. */
constexpr FlowLayout::Item kItems[] = {{88, 88},
                                       {kLabelWidth + FlowLayout::kGap + 140, kLabelWidth + FlowLayout::kGap + 220},
                                       {kLabelWidth + FlowLayout::kGap + 120, kLabelWidth + FlowLayout::kGap + 160},
                                       {116, 116}};

/** The header's height at the width: one line or more. */
int32_t heightFor (int32_t width);

} // namespace VenueHeaderLayout

class MainWindowLayout
{
public:
	enum Panel : int32_t
	{
		kList = 0,
		kRoomRow,
		kPlan,
		kInspector,
		kGroupInspector,
		kMeters,
		kVenueHeader,
		kVenues,
		kPanelCount
	};

	/** The speaker list's width: a share of the window's, from its least
	    (narrow windows) to its greatest (1280 units and wider). */
	static constexpr int32_t kListWidth = 240;
	static constexpr int32_t kLeastListWidth = 200;
	/** The right column's width: a quarter of the window's, from its least
	    to its greatest; kInspectorWidth at 1280 units. */
	static constexpr int32_t kInspectorWidth = 320;
	static constexpr int32_t kLeastInspectorWidth = 300;
	static constexpr int32_t kGreatestInspectorWidth = 560;
	static constexpr int32_t kMetersHeight = 100;
	/** The room row's height in a window of the opening size: one line of
	    standard controls (RoomRowLayout). */
	static constexpr int32_t kRoomRowHeight = RoomRowLayout::kLineHeight;
	/** The venue editor's header (the venue's name and rooms) in a window
	    of the opening size: one line. */
	static constexpr int32_t kVenueHeaderHeight = VenueHeaderLayout::kLineHeight;
	/** The least size of the window's views: with the menu bar it fits an
	    800 x 600 window, so a 1366 x 768 screen. Every control lies inside
	    it, or inside a part that scrolls. */
	static constexpr int32_t kMinimumWidth = 800;
	static constexpr int32_t kMinimumHeight = 540;

	static int32_t listWidth (int32_t windowWidth);
	static int32_t inspectorWidth (int32_t windowWidth);

	/** Opens or closes the panel of the window name; false for another name. */
	bool showWindow (const CString& name, bool show);
	bool isShown (Panel panel) const;
	/** The venue list in the centre (true), or the venue editor. */
	void showVenues (bool show) { venuesShown = show; }
	bool areVenuesShown () const { return venuesShown; }
	/** The panel's rectangle in a window of the size; empty when it is
	    hidden. Panels shrink, never below nothing, in windows smaller than
	    the least size. */
	Rect getRect (Panel panel, int32_t width, int32_t height) const;

private:
	bool listShown = true;
	bool inspectorShown = true;
	bool groupInspectorShown = false;
	bool venuesShown = false;
	/** Which of the two takes the right column while both are open. */
	Panel rightPanel = kInspector;
};

class MainWindow: public UserControl,
				  public IWindowNameHandler
{
public:
	using Panel = MainWindowLayout::Panel;

	/** The width of one speaker's meter strip, and the meter's share of it. */
	static constexpr int32_t kStripWidth = 64;
	static constexpr int32_t kStripMeterWidth = 20;
	/** The height of the row under the meter and its scale that names the
	    speaker: two lines, its name and its identifier. */
	static constexpr int32_t kStripNameLineHeight = 12;
	static constexpr int32_t kStripNameHeight = 2 * kStripNameLineHeight;
	/** The window's ground, under the panels. */
	static constexpr Colour kGround {246, 247, 249, 255};

	/** A main window of the size; it takes the window names from the window
	    manager while it lives. */
	explicit MainWindow (const Rect& size);
	~MainWindow () override;

	/** Puts the view into the panel (the reference passes to the window);
	    null empties it. */
	void setContent (Panel panel, IView* view);
	/** No reference added; null when empty. */
	IView* getContent (Panel panel) const;

	/** Adds a placed speaker's strip (both references pass to the window),
	    named for the speaker by its name and its identifier, as the speaker
	    list shows them, so that two speakers of one model differ. */
	void addMeterStrip (IView* meter, IView* scale, const String& name = String (), const String& id = String ());
	void clearMeterStrips ();
	int32_t countMeterStrips () const { return int32_t (strips.size ()); }
	/** The meter or the scale of the index-th strip (no reference added); null
	    outside. */
	IView* getMeterStripView (int32_t index, bool scale) const;
	/** The name and the identifier the index-th strip shows; empty outside. */
	String getMeterStripName (int32_t index) const;
	String getMeterStripID (int32_t index) const;
	void setMeterStripName (int32_t index, const String& name, const String& id = String ());
	/** Where the index-th strip shows its name, in window units; empty outside. */
	Rect getMeterStripNameRect (int32_t index) const;

	/** How far the strips are scrolled: the wheel over the meters panel
	    moves them a strip a turn while they do not all fit, and so does the
	    scroll bar along the panel's foot, which shows then and moves them
	    by whole strips; strips that do not lie wholly in the panel are
	    given no room. */
	int32_t getMeterScroll () const { return meterScroll; }
	void scrollMeters (int32_t offset);
	/** The strips' scroll bar (no reference added); null while they fit. */
	ScrollBar* getMeterBar () const;
	/** The part of the meters panel that shows strips, in window units. */
	Rect getMeterStripsRect () const;

	const MainWindowLayout& getLayout () const { return layout; }
	/** The venue list in the centre, or the venue editor's panels. */
	void showVenues (bool show);

	// IWindowNameHandler
	bool showWindow (const String& name, bool show) override;
	/** Which panels are shown, in the section "MainWindow": the window names
	    with 1 (shown) or 0. */
	void storeWindowStates (Settings& settings) override;
	void restoreWindowStates (Settings& settings) override;

	void onSizeChanged (Point size) override;
	void draw (const GuiEvent& event) override;
	bool onMouseWheel (const GuiEvent& event) override;

	/** Gives the view the place; a new size is told to the view. */
	static void resize (IView* view, const Rect& place);
	/** Tells the view its size, as a window tells its root view: a panel
	    lays itself out anew. */
	static void tellSize (IView* view, Point size);

private:
	int32_t meterScroll = 0;
	ScrollBar* meterBar = nullptr; ///< owned by its view
	MainWindowLayout layout;
	std::array<IView*, MainWindowLayout::kPanelCount> contents {};
	struct Strip
	{
		IView* meter;
		IView* scale;
		String name;
		String id;
		Rect nameRect;
		/** The view that draws the name and the identifier in the name row:
		    the window's own paint, which every meter frame under it runs,
		    draws no text. */
		IView* label;
	};
	std::vector<Strip> strips;

	void arrange ();
	void removeChild (IView*& child);
};
