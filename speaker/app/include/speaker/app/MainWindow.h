#pragma once
// The program's main window as one root view, the same on screen and
// headless. No skin gives its form, so its layout is fixed, in units:
//
//     +-----------+---------------------------+------------+
//     | speaker   | venue header (44)         | inspector  |
//     | list      +---------------------------+ or group   |
//     | (240)     | room parameters (40)      | inspector  |
//     |           +---------------------------+ (320)      |
//     |           | room plan                 |            |
//     |           +---------------------------+            |
//     |           | meters (100)              |            |
//     +-----------+---------------------------+------------+
//
// That is the venue editor; while the venue list is shown instead, the
// list takes the whole centre. The speaker list is the window
// "NetworkBrowser", the right column "Inspector" or "GroupInspector" (the
// one opened last while both are open); opening or closing a window of
// those names through the window manager shows or hides its panel, and the
// centre takes the room. The meters panel holds one strip per placed
// speaker: its level meter beside its scale, and the speaker's name below
// them.

#include "app/UserControl.h"
#include "platform/gui/ScreenHooks.h"
#include "platform/guiapi/GraphicsTypes.h"

struct IGraphicsPort;

#include <array>
#include <vector>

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

	static constexpr int32_t kListWidth = 240;
	static constexpr int32_t kInspectorWidth = 320;
	static constexpr int32_t kMetersHeight = 100;
	/** The room row holds one row of standard controls (RoomRowLayout). */
	static constexpr int32_t kRoomRowHeight = 40;
	/** The venue editor's header (the venue's name and rooms). */
	static constexpr int32_t kVenueHeaderHeight = 44;

	/** Opens or closes the panel of the window name; false for another name. */
	bool showWindow (const CString& name, bool show);
	bool isShown (Panel panel) const;
	/** The venue list in the centre (true), or the venue editor. */
	void showVenues (bool show) { venuesShown = show; }
	bool areVenuesShown () const { return venuesShown; }
	/** The panel's rectangle in a window of the size; empty when it is
	    hidden. Panels shrink, never below nothing, in small windows. */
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
	/** The height of the row under the meter and its scale that names the speaker. */
	static constexpr int32_t kStripNameHeight = 16;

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
	    named for the speaker. */
	void addMeterStrip (IView* meter, IView* scale, const String& name = String ());
	void clearMeterStrips ();
	int32_t countMeterStrips () const { return int32_t (strips.size ()); }
	/** The meter or the scale of the index-th strip (no reference added); null
	    outside. */
	IView* getMeterStripView (int32_t index, bool scale) const;
	/** The name the index-th strip shows; empty outside. */
	String getMeterStripName (int32_t index) const;
	void setMeterStripName (int32_t index, const String& name);
	/** Where the index-th strip shows its name, in window units; empty outside. */
	Rect getMeterStripNameRect (int32_t index) const;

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

private:
	MainWindowLayout layout;
	std::array<IView*, MainWindowLayout::kPanelCount> contents {};
	struct Strip
	{
		IView* meter;
		IView* scale;
		String name;
		Rect nameRect;
	};
	std::vector<Strip> strips;

	/** The strips' names: dark grey on the window's light ground. */
	static constexpr float kStripNameFontSize = 8.f;
	static constexpr Colour kStripNameColour {40, 44, 52, 255};

	void arrange ();
	/** Gives the view the place; a new size is told to the view. */
	static void resize (IView* view, const Rect& place);
	void removeChild (IView*& child);
	void drawStripNames (IGraphicsPort& port) const;
};
