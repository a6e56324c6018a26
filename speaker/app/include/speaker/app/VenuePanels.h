#pragma once
// The main window's venue panels, which follow the venue manager's switch
// "showVenue":
//
// - Off, the venue list (VenueListView) takes the window's centre: the
//   stored venues of the history list, one row each with the venue's name
//   (a button that opens it, File/Load), its room and speaker counts as the
//   item gives them, and its commands Rename (the name becomes an entry:
//   a new name renames the venue and its files; Done closes the entry) and
//   Delete (asks first: Delete confirms, Cancel keeps it). Above the rows:
//   "New Venue" (File/New) and, while a new venue is named, its entry with
//   Open and Cancel. The rows lie in a part of their own that the wheel
//   scrolls when they do not fit, with a scroll bar at its right edge
//   then; a row whose controls do not fit in one line of the part's width
//   takes two or more.
// - On, the editor's header (VenueHeaderView) above the room row: a button
//   back to the venue list, the open venue's name in an entry (a new name
//   renames the venue and moves its files) and its rooms (the active one
//   chosen in a combo box, New Room beside it), in as many lines as the
//   header's width needs (VenueHeaderLayout).
//
// The controls are standard controls, shown as native widgets on a
// desktop; the texts drawn beside them are labels of the panels. Main
// thread only.

#include "speaker/app/MainWindowParts.h"

#include <functional>
#include <string>
#include <vector>

class ScrollBar;
class Venue;
class VenueHistoryItem;
class VenueManager;
class VenueNameEdit;

class VenueListView: public ControlPanel
{
public:
	static constexpr int32_t kMargin = 12;
	/** A line of a row; a row takes as many lines as its controls need at
	    the panel's width (FlowLayout), one in a window of the opening size. */
	static constexpr int32_t kRowHeight = 44;
	static constexpr int32_t kButtonWidth = 84;
	static constexpr int32_t kNewVenueWidth = 110;
	static constexpr int32_t kNameWidth = 120;
	static constexpr int32_t kGroupsWidth = 80;
	static constexpr int32_t kSpeakersWidth = 90;
	static constexpr int32_t kGap = 8;

	/** What a row shows. */
	enum Mode : int32_t
	{
		kPlain,
		kRenaming,
		kAskingDelete
	};
	struct Row
	{
		AutoPtr<VenueHistoryItem> item;
		Mode mode = kPlain;
	};

	/** The manager's list as it is now, laid out when the panel is given
	    a size. After each of its buttons' actions the panel calls changed
	    (which has it made anew soon). */
	explicit VenueListView (VenueManager& manager, std::function<void ()> changed = {});
	~VenueListView () override;

	/** What the manager's list would show, to tell when a panel must be
	    made anew. */
	static std::string signatureOf (VenueManager& manager);

	const std::vector<Row>& getRows () const { return rows; }
	/** The part that holds the rows, and the rows themselves (no
	    references added). */
	IView* getViewport () const;
	ControlPanel* getRowsPanel () const { return rowsPanel; }
	/** The row's rectangle in the panel (scrolled), empty without one. */
	Rect getRowRect (int32_t index) const;
	/** The new venue being named, or null. */
	VenueHistoryItem* getNewVenue () const { return newVenue; }

	int32_t getScroll () const { return scroll; }
	/** The height of the listed rows, one below another. */
	int32_t getRowsHeight () const;
	/** The rows' scroll bar (no reference added); null while they fit. */
	ScrollBar* getBar () const;
	/** Scrolls the rows, kept between the first row at the top and the
	    last at the bottom. */
	void scrollTo (int32_t offset);

	void onSizeChanged (Point size) override;
	bool onMouseWheel (const GuiEvent& event) override;

private:
	enum Column : int32_t
	{
		kName,
		kWideName,
		kGroups,
		kSpeakers,
		kFirstButton,
		kSecondButton,
		kCaption,
		kNewVenue,
		kNewVenueLabel,
		kNewVenueName,
		kRowsPart
	};
	struct Placed
	{
		IView* view; ///< null: a label
		ControlPanel* panel;
		size_t label;
		int32_t row;
		Column column;
	};

	std::function<void ()> changed;
	std::vector<Row> rows;
	AutoPtr<VenueHistoryItem> newVenue;
	ControlPanel* viewport = nullptr;
	ControlPanel* rowsPanel = nullptr;
	ScrollBar* bar = nullptr; ///< owned by its view
	bool barShown = false;
	std::vector<Placed> placed;
	int32_t scroll = 0;

	void build (VenueManager& manager);
	/** A button that sets the parameter on (a command runs, a switch
	    changes), then calls changed. */
	IView* button (IParameter* param, const String& title);
	/** The heights of the top rows and of the listed rows, and the listed
	    rows' tops in the rows' part, as laid out last. */
	std::vector<int32_t> topHeights;
	std::vector<int32_t> rowHeights;
	std::vector<int32_t> rowTops;

	void addControl (ControlPanel& panel, IView* view, int32_t row, Column column);
	void addLabel (ControlPanel& panel, const String& text, int32_t row, Column column);
	static FlowLayout::Item widthOf (Column column);
	/** The rows of the panel at the width: their heights and the places of
	    what they hold (by the index in placed; the rows one below another). */
	void layRows (const ControlPanel* panel, int32_t count, int32_t width, std::vector<int32_t>& heights,
	              std::vector<Rect>& places) const;
	int32_t rowsTop () const;
	void arrange ();
};

class VenueHeaderView: public FlowPanel
{
public:
	/** The venue's name and rooms; changed is called after the button back
	    to the venue list did its work. */
	explicit VenueHeaderView (Venue& venue, std::function<void ()> changed = {});
	~VenueHeaderView () override;

	Venue* getVenue () const { return venue; }
	/** The name shown follows the venue's when it changed elsewhere. */
	void refresh ();

private:
	Venue* venue; ///< the manager's, not counted
	AutoPtr<VenueNameEdit> name;
};

namespace VenueNames {

/** Gives the active venue the name as typed. Its files are moved to the new
    name made a legal file name (the name is part of the file names) and it
    is saved there; without a venue manager only the name changes. False
    when nothing changed: the same name, or an empty one (refused, the user
    told why). */
bool renameActiveVenue (Venue& venue, const String& typed);

} // namespace VenueNames
