/*
 * Turns the live window into one JSON text: the places of panels, rows, controls, labels, meters,
 * curve displays, speaker positions and scroll bars, in window units, with their texts and states.
 * describe walks the window panel by panel and hands each view to a helper, which returns a
 * finished JSON value or appends to a string or a list of Entry. Views report rectangles relative
 * to their parent, so a helper takes the origin of the parent in window units and adds it at each
 * level down. Absent views, parameters and hidden panels mostly give empty arrays, empty texts or
 * null, so the surrounding JSON keeps its shape. The probe reads state through getters and keeps
 * no state of its own between calls.
 */
#include "speaker/app/MainWindowProbe.h"

#include "speaker/app/MainWindowContent.h"
#include "speaker/app/MainWindowParts.h"
#include "speaker/app/RoomEditView.h"
#include "speaker/app/ScrollBar.h"
#include "speaker/app/SpeakerGroupView.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerNetworkManager.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerPositionComponent.h"
#include "speaker/app/SpeakerView.h"
#include "speaker/app/Venue.h"
#include "speaker/app/VenueHistoryItem.h"
#include "speaker/app/VenueHost.h"
#include "speaker/app/VenuePanels.h"

#include "mainwindow/JsonText.h"

#include "app/Component.h"

#include "audioviews/displays/DynamicsCurveDisplay.h"
#include "audioviews/displays/ParamEqCurveDisplay.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "platform/gui/StandardControl.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"

#include <vector>

namespace {

using JsonText::pointText;
using JsonText::quoted;
using JsonText::rectText;

Rect moved (const Rect& rect, Point by)
{
	// Both corners shift by the same amount, so the size stays as it was: (5, 10, 25, 40) moved by
	// (100, 200) gives (105, 210, 125, 240).
	return Rect (rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y);
}

/** The view's rectangle in the coordinates of the view whose child it is
    placed in at the offset (that parent's origin in window units). */
Rect inWindow (IView* view, Point parentOrigin)
{
	// A missing view gives a default Rect instead of failing, so callers can pass on what a getter
	// returned without checking it first.
	return view ? moved (view->getSize (), parentOrigin) : Rect ();
}

// Finds the control behind a view by asking the view for its user control interface and casting
// the callback. The result is null when the view is no user control or its control is of another
// class, so callers also use it as a type test. The pointer is borrowed: the only reference held
// here ends with userView on return, so it must not outlive the view.
template<class Control>
Control* controlOf (IView* view)
{
	AutoPtr<IUserControlView> userView = queryAs<IUserControlView> (view);
	return userView ? unknownCast<Control> (userView->getCallback ()) : nullptr;
}

/** What a combo box lists and which entry it shows, for its description; empty for other controls. */
std::string comboText (int32_t kind, const StandardControlState& state)
{
	if (kind != StandardControlState::kComboBox)
		return std::string ();
	// The fragment starts with a comma because callers splice it into an object that already has
	// members. An empty list still gives "items": [] along with the selected index.
	std::string items;
	for (const String& item : state.items)
		items += (items.empty () ? "" : ", ") + quoted (item);
	return ", \"items\": [" + items + "], \"selected\": " + std::to_string (state.selected);
}

/** The standard controls of the panel whose top-left lies at the origin
    (window units), each named by the label in its row or by its own title;
    by the title alone where the labels are not the controls' own. */
void collectControls (IView* panel, std::string& out, Point origin, bool byLabel = true)
{
	// Rows and labels are looked up through the ControlPanel, so a view of another class adds
	// nothing to out.
	ControlPanel* controls = controlOf<ControlPanel> (panel);
	if (!controls)
		return;
	Rect area (origin.x, origin.y, origin.x, origin.y);
	for (int32_t i = 0; i < panel->countChildViews (); i++)
	{
		IView* view = panel->getChildView (i);
		IStandardControl* control = StandardControls::find (view);
		if (!control)
			continue;
		const StandardControlState& state = control->getState ();
		// The label is searched by the control's top in panel coordinates, before the origin is
		// added. If no label is found the name is empty and the title takes its place below.
		String name = byLabel ? controls->findLabel (view->getSize ().top) : String ();
		int32_t kind = control->getKind ();
		// The comma depends on out being empty, not on the loop index, since skipped children must
		// not leave a gap and a caller may pass the same string for several panels.
		out += std::string (out.empty () ? "" : ", ") + "{\"name\": " + quoted (name.isEmpty () ? state.title : name) +
		       ", \"kind\": \"" + JsonText::controlKind (kind) + "\", \"text\": " + quoted (state.text) +
		       comboText (kind, state) + ", \"rect\": " + rectText (inWindow (view, {area.left, area.top})) + "}";
	}
}

/** One control or label of a panel: its JSON object and its top. */
struct Entry
{
	std::string json;
	// The top edge in window units, kept beside the text so that describeVenueList can assign an
	// entry to its row without parsing the JSON again.
	int32_t top;
};

// Gives only the list's inside, without brackets; callers write those themselves. No entries give
// an empty text, hence a valid empty array.
std::string joined (const std::vector<Entry>& entries)
{
	std::string out;
	for (const Entry& entry : entries)
		out += (out.empty () ? "" : ", ") + entry.json;
	return out;
}

/** The standard controls of a view whose top-left lies at the origin
    (window units), named by their own titles. */
void describeControls (IView* view, Point origin, std::vector<Entry>& controls)
{
	if (!view)
		return;
	// Only direct children are looked at, and those that are no standard control are passed over.
	// Unlike collectControls this also reports whether the control is enabled, and it needs no
	// ControlPanel.
	for (int32_t i = 0; i < view->countChildViews (); i++)
	{
		IView* child = view->getChildView (i);
		IStandardControl* control = StandardControls::find (child);
		if (!control)
			continue;
		const StandardControlState& state = control->getState ();
		int32_t kind = control->getKind ();
		Rect rect = inWindow (child, origin);
		controls.push_back ({"{\"name\": " + quoted (state.title) + ", \"kind\": \"" + JsonText::controlKind (kind) +
		                         "\", \"text\": " + quoted (state.text) + comboText (kind, state) + ", \"enabled\": " +
		                         (state.enabled ? "true" : "false") + ", \"rect\": " + rectText (rect) + "}",
		                     rect.top});
	}
}

/** The standard controls and the labels of a panel whose top-left lies at
    the origin (window units), named by their own titles. */
void describePanel (ControlPanel* panel, Point origin, std::vector<Entry>& controls, std::vector<Entry>& labels)
{
	if (!panel)
		return;
	describeControls (panel->getView (), origin, controls);
	for (size_t i = 0; i < panel->countLabels (); i++)
	{
		// Labels are no child views here but places kept by the panel, so their rectangles come
		// from the panel and are shifted by hand.
		Rect rect = moved (panel->getLabelPlace (i), origin);
		labels.push_back (
			{"{\"text\": " + quoted (panel->getLabelText (i)) + ", \"rect\": " + rectText (rect) + "}", rect.top});
	}
}

// The value of a named parameter as quoted JSON text. A null component or an unknown name gives a
// quoted empty text, so the member written before it always has a value. Numbers come out quoted
// as well.
std::string paramText (Component* component, const char* name)
{
	String text;
	if (IParameter* param = component ? component->findParameter (CString (name)) : nullptr)
		param->getValue ().toString (text);
	return quoted (text);
}

// Describes the venue list: its own controls and labels, then each row with the controls and
// labels that fall into it. The row contents all sit in one shared panel, so they are collected
// once and then sorted out by their height. A view of another class gives the JSON literal null.
std::string describeVenueList (IView* panelView)
{
	auto* list = controlOf<VenueListView> (panelView);
	if (!list)
		return "null";
	Rect area = inWindow (panelView, {0, 0});
	Point origin {area.left, area.top};
	std::vector<Entry> controls, labels;
	describePanel (list, origin, controls, labels);
	IView* viewport = list->getViewport ();
	// The part of the list in which rows can show. It serves both as the clip for "visible" and as
	// the base for the rows panel's origin.
	Rect rowsPart = viewport ? inWindow (viewport, origin) : Rect ();
	std::string out = "{\"rect\": " + rectText (area) + ", \"rows part\": " + rectText (rowsPart) +
	                  ", \"scroll\": " + std::to_string (list->getScroll ()) + ", \"controls\": [" + joined (controls) +
	                  "], \"labels\": [" + joined (labels) + "], \"rows\": [";
	ControlPanel* rowsPanel = list->getRowsPanel ();
	IView* rowsView = rowsPanel ? rowsPanel->getView () : nullptr;
	// The rows panel lies in the viewport, so its offset there is added to the viewport's place.
	// With the viewport's top at 80 and the panel's top at -20, the origin is at 60, and a control
	// 25 down the panel is reported at 85.
	Point rowsOrigin =
		rowsView ? Point {rowsPart.left + rowsView->getSize ().left, rowsPart.top + rowsView->getSize ().top} : origin;
	std::vector<Entry> rowControls, rowLabels;
	describePanel (rowsPanel, rowsOrigin, rowControls, rowLabels);
	// Indexed directly by a row's mode, so the order must match the values of that mode, and a
	// further mode needs its text added here.
	static constexpr const char* kModes[] = {"plain", "renaming", "asking delete"};
	const auto& rows = list->getRows ();
	for (size_t index = 0; index < rows.size (); index++)
	{
		// Row rectangles are relative to the list, not to the rows panel, so they are shifted by
		// the list's origin. Both ways must lead to the same window units, or the matching by top
		// below would fail.
		Rect rect = moved (list->getRowRect (int32_t (index)), origin);
		// Only a row that shows in full counts as visible. With a rows part from 80 to 200, a row
		// from 190 to 220 is reported as not visible.
		bool visible = rect.top >= rowsPart.top && rect.bottom <= rowsPart.bottom;
		// A row's own controls and labels are those that lie in it.
		std::vector<Entry> mine, mineLabels;
		// The bottom edge is excluded, so an entry on the border of two rows belongs to the lower
		// one alone: for rows 80 to 110 and 110 to 140, a top of 110 goes to the second.
		for (const Entry& entry : rowControls)
			if (entry.top >= rect.top && entry.top < rect.bottom)
				mine.push_back (entry);
		for (const Entry& entry : rowLabels)
			if (entry.top >= rect.top && entry.top < rect.bottom)
				mineLabels.push_back (entry);
		VenueHistoryItem* item = rows[index].item;
		out += std::string (index ? ", " : "") + "{\"name\": " + paramText (item, "name") +
		       ", \"groups\": " + paramText (item, "groups") + ", \"speakers\": " + paramText (item, "speakers") +
		       ", \"mode\": \"" + kModes[rows[index].mode] + "\", \"rect\": " + rectText (rect) +
		       ", \"visible\": " + (visible ? "true" : "false") + ", \"controls\": [" + joined (mine) +
		       "], \"labels\": [" + joined (mineLabels) + "]}";
	}
	// Without rows the list says so in a label of its rows.
	if (rows.empty ())
		return out + "], \"empty\": [" + joined (rowLabels) + "]}";
	// With rows present there is no "empty" member at all, so a reader can tell the two cases
	// apart by its presence.
	return out + "]}";
}

/** The curve displays of a panel whose top-left lies at the origin (window
    units): "eq" or "dynamics" with their rectangles. */
void collectDisplays (IView* panel, std::string& out, Point origin)
{
	if (!panel)
		return;
	for (int32_t i = 0; i < panel->countChildViews (); i++)
	{
		IView* view = panel->getChildView (i);
		// A child that is neither display leaves kind null and is skipped.
		const char* kind = controlOf<ParamEqCurveDisplay> (view)    ? "eq"
		                   : controlOf<DynamicsCurveDisplay> (view) ? "dynamics"
		                                                            : nullptr;
		if (kind)
			out += std::string (out.empty () ? "" : ", ") + "{\"kind\": \"" + kind +
			       "\", \"rect\": " + rectText (inWindow (view, origin)) + "}";
	}
}

/** The scroll bars of a part that scrolls, each a child of the view whose
    top-left lies at the origin (window units): its track and its thumb,
    "bars": {"vertical": {"track": [l, t, r, b], "thumb": [l, t, r, b]},
    "horizontal": ...}, the bars shown only. */
std::string describeBars (std::initializer_list<ScrollBar*> bars, Point origin)
{
	std::string out;
	for (ScrollBar* bar : bars)
		if (bar && bar->getView ())
		{
			Rect track = inWindow (bar->getView (), origin);
			// The thumb's rectangle is relative to the bar's own view, so it is shifted by the
			// track's corner and not by the origin passed in.
			Rect thumb = moved (bar->getThumbRect (), {track.left, track.top});
			out += std::string (out.empty () ? "" : ", ") + "\"" +
			       (bar->getOrientation () == ScrollBar::kVertical ? "vertical" : "horizontal") +
			       "\": {\"track\": " + rectText (track) + ", \"thumb\": " + rectText (thumb) + "}";
		}
	return "{" + out + "}";
}

/** A part that scrolls: what it shows of its content (window units), how
    far it is scrolled, the content's size and the part's scroll bars. */
std::string describeScrolling (const Rect& shown, Point scroll, const Rect& content, const std::string& bars = "{}")
{
	return "{\"rect\": " + rectText (shown) + ", \"scroll\": " + pointText (scroll.x, scroll.y) +
	       ", \"content\": " + pointText (content.getWidth (), content.getHeight ()) + ", \"bars\": " + bars + "}";
}

/** A ScrollPart's description in "scrolling": what shows of its content
    is its viewport. */
std::string describePart (ScrollPart& part)
{
	// The part's view is measured from the window's origin, so it has to be a direct child of the
	// root. The viewport and both bars are then measured from the part. Callers must make sure
	// that the part has content, since its size is read without a check.
	Rect area = inWindow (part.getView (), {0, 0});
	IView* viewport = part.getViewport ();
	Rect shown = viewport ? inWindow (viewport, {area.left, area.top}) : area;
	return describeScrolling (shown, part.getScroll (), part.getContent ()->getSize (),
	                          describeBars ({part.getBar (true), part.getBar (false)}, {area.left, area.top}));
}

// Describes the plan in stages, each adding members only if the previous one was found: the part's
// rectangle, then "room" when the scrolled content is a RoomEditView, then the layer, grid, offset
// and positions when the room's first child is a SpeakerGroupView.
std::string describePlan (IView* part)
{
	Rect rect = inWindow (part, {0, 0});
	std::string out = "{\"rect\": " + rectText (rect);
	ScrollPart* scroller = controlOf<ScrollPart> (part);
	IView* plan = scroller ? scroller->getContent () : nullptr;
	RoomEditView* room = controlOf<RoomEditView> (plan);
	IView* first = plan && plan->countChildViews () > 0 ? plan->getChildView (0) : nullptr;
	SpeakerGroupView* layer = controlOf<SpeakerGroupView> (first);
	if (room)
		out += ", \"room\": " + rectText (inWindow (plan, {rect.left, rect.top}));
	if (room && layer)
	{
		Rect roomRect = inWindow (plan, {rect.left, rect.top});
		// Three levels add up here: part, room view, layer. The layer's corner is then the base
		// for the rectangles of the speaker items.
		Rect area = inWindow (first, {roomRect.left, roomRect.top});
		out += ", \"layer\": " + rectText (area) + ", \"grid\": " + pointText (layer->getGridX (), layer->getGridY ()) +
		       ", \"offset\": " + pointText (layer->getOffsetX (), layer->getOffsetY ());
		std::string positions;
		for (SpeakerView* item : room->getSpeakerViews ())
		{
			SpeakerPositionComponent* component = item->getPositionComponent ();
			SpeakerPosition* position = component ? component->getPosition () : nullptr;
			// An item without a position or without a view is left out, so there may be fewer
			// positions than speaker views.
			if (!position || !item->getView ())
				continue;
			// Item views lie in their group's layer, which covers the room view.
			positions += std::string (positions.empty () ? "" : ", ") +
			             "{\"id\": " + quoted (position->getSpeakerID ()) +
			             ", \"location\": " + pointText (position->getLocationX (), position->getLocationY ()) +
			             ", \"rect\": " + rectText (inWindow (item->getView (), {area.left, area.top})) + "}";
		}
		out += ", \"positions\": [" + positions + "]";
	}
	return out + "}";
}

} // namespace

namespace MainWindowProbe {

// Builds the whole text section by section. Most sections are appended to out at once, but
// "scrolling" gathers entries from several panels on the way and is written after the last of
// them, which is why each entry first checks whether a comma is needed. The root view must exist,
// as its size is read straight away.
std::string describe (const MainWindowContent& content)
{
	MainWindow& window = content.getWindow ();
	IView* root = content.getRootView ();
	const Rect& size = root->getSize ();
	int32_t width = size.getWidth ();
	int32_t height = size.getHeight ();
	const MainWindowLayout& layout = window.getLayout ();
	std::string out = "{\"width\": " + std::to_string (width) + ", \"height\": " + std::to_string (height);

	// Pairs the JSON member names with the layout's panels. All of them are reported, shown or
	// not, with the rectangle that the layout gives for the present window size.
	static constexpr std::pair<const char*, MainWindowLayout::Panel> kPanels[] = {
		{"list", MainWindowLayout::kList},           {"venueHeader", MainWindowLayout::kVenueHeader},
		{"roomRow", MainWindowLayout::kRoomRow},     {"venues", MainWindowLayout::kVenues},
		{"plan", MainWindowLayout::kPlan},           {"meters", MainWindowLayout::kMeters},
		{"inspector", MainWindowLayout::kInspector}, {"groupInspector", MainWindowLayout::kGroupInspector}};
	out += ", \"panels\": {";
	for (size_t i = 0; i < std::size (kPanels); i++)
		out += std::string (i ? ", " : "") + "\"" + kPanels[i].first +
		       "\": " + rectText (layout.getRect (kPanels[i].second, width, height));
	out += "}";

	std::string rows;
	std::string scrolling;
	// The list's corner is the base for the rows, the rows part and the bar, which the list view
	// reports relative to itself.
	Rect list = layout.getRect (MainWindowLayout::kList, width, height);
	auto* listView = layout.isShown (MainWindowLayout::kList)
	                     ? controlOf<SpeakerListView> (window.getContent (MainWindowLayout::kList))
	                     : nullptr;
	Rect rowsPart = listView ? moved (listView->getRowsRect (), {list.left, list.top}) : Rect ();
	SpeakerNetworkManager* manager = SpeakerNetworkManager::peek ();
	// The count is zero unless both the manager and the shown list exist, so the loop body can use
	// the two pointers without checking them.
	for (int32_t row = 0, count = manager && listView ? manager->countSpeakerItems () : 0; row < count; row++)
		if (SpeakerNetworkItem* item = manager->getSpeakerItemAt (row))
		{
			String name;
			if (IParameter* param = item->findParameter (CString ("name")))
				param->getValue ().toString (name);
			Rect rect = moved (listView->getRowRect (row), {list.left, list.top});
			// As for venues, a row that is cut off at either edge is not visible.
			bool visible = rect.top >= rowsPart.top && rect.bottom <= rowsPart.bottom;
			rows += std::string (rows.empty () ? "" : ", ") + "{\"id\": " + quoted (item->getSpeakerID ()) +
			        ", \"name\": " + quoted (name) + ", \"selected\": " + (item->isSelected () ? "true" : "false") +
			        ", \"rect\": " + rectText (rect) + ", \"visible\": " + (visible ? "true" : "false") + "}";
		}
	out += ", \"rows\": [" + rows + "]";
	if (listView)
	{
		// The content's height is computed from the number of items and the fixed row height,
		// while its width is that of the rows part, so the list scrolls downwards only.
		int32_t count = manager ? manager->countSpeakerItems () : 0;
		scrolling +=
			"\"list\": " + describeScrolling (rowsPart, {0, listView->getScroll ()},
		                                      Rect (0, 0, rowsPart.getWidth (), count * SpeakerListView::kRowHeight),
		                                      describeBars ({listView->getBar ()}, {list.left, list.top}));
	}
	std::vector<Entry> listControls;
	if (layout.isShown (MainWindowLayout::kList))
		describeControls (window.getContent (MainWindowLayout::kList), {list.left, list.top}, listControls);
	out += ", \"listControls\": [" + joined (listControls) + "]";

	out += ", \"plan\": " + describePlan (window.getContent (MainWindowLayout::kPlan));
	// describePart reads the content's size unchecked, so a part without content must be kept out
	// here. "plan" above is written whether or not the panel is shown; this entry needs it shown.
	if (ScrollPart* plan = layout.isShown (MainWindowLayout::kPlan)
	                           ? controlOf<ScrollPart> (window.getContent (MainWindowLayout::kPlan))
	                           : nullptr;
	    plan && plan->getContent ())
		scrolling += std::string (scrolling.empty () ? "" : ", ") + "\"plan\": " + describePart (*plan);

	std::string meters;
	// The flag passed to getMeterStripView picks the scale when true and the meter when false. The
	// name's rectangle is used as it comes, without a shift.
	for (int32_t i = 0; i < window.countMeterStrips (); i++)
		meters += std::string (i ? ", " : "") + "{\"name\": " + quoted (window.getMeterStripName (i)) +
		          ", \"id\": " + quoted (window.getMeterStripID (i)) +
		          ", \"meter\": " + rectText (inWindow (window.getMeterStripView (i, false), {0, 0})) +
		          ", \"scale\": " + rectText (inWindow (window.getMeterStripView (i, true), {0, 0})) +
		          ", \"label\": " + rectText (window.getMeterStripNameRect (i)) + "}";
	out += ", \"meters\": [" + meters + "]";
	if (layout.isShown (MainWindowLayout::kMeters))
	{
		// The strips run sideways: the scroll goes into x, the content's width is the number of
		// strips times the strip width, and its height is that of the visible part.
		Rect strips = window.getMeterStripsRect ();
		scrolling +=
			std::string (scrolling.empty () ? "" : ", ") + "\"meters\": " +
			describeScrolling (strips, {window.getMeterScroll (), 0},
		                       Rect (0, 0, window.countMeterStrips () * MainWindow::kStripWidth, strips.getHeight ()),
		                       describeBars ({window.getMeterBar ()}, {0, 0}));
	}

	std::string controls;
	std::string displays;
	// Only what is on screen: a closed panel keeps its controls, out of sight.
	static constexpr std::pair<const char*, MainWindowLayout::Panel> kInspectors[] = {
		{"inspector", MainWindowLayout::kInspector}, {"groupInspector", MainWindowLayout::kGroupInspector}};
	// Both inspectors append to the same two strings, so "controls" and "displays" are flat arrays
	// over whichever panels are shown. Only the scroll entry carries the panel's name.
	for (auto [name, panel] : kInspectors)
	{
		// A hidden panel gives a null part and so null content, which the InspectorPanel test then
		// turns away. That test must stay ahead of the first use of part below.
		ScrollPart* part = layout.isShown (panel) ? controlOf<ScrollPart> (window.getContent (panel)) : nullptr;
		IView* content = part ? part->getContent () : nullptr;
		if (!controlOf<InspectorPanel> (content))
			continue;
		Rect shown = inWindow (part->getView (), {0, 0});
		// The content lies in the part's viewport, at the part's top-left.
		Rect area = inWindow (content, {shown.left, shown.top});
		collectControls (content, controls, {area.left, area.top});
		collectDisplays (content, displays, {area.left, area.top});
		scrolling += std::string (scrolling.empty () ? "" : ", ") + "\"" + name + "\": " + describePart (*part);
	}
	out += ", \"controls\": [" + controls + "], \"displays\": [" + displays + "]";
	std::string roomRow;
	std::vector<Entry> roomRowLabels;
	if (layout.isShown (MainWindowLayout::kRoomRow))
	{
		IView* row = window.getContent (MainWindowLayout::kRoomRow);
		Rect area = inWindow (row, {0, 0});
		// The last argument turns off the search for row labels, so these controls go by their
		// titles.
		collectControls (row, roomRow, {area.left, area.top}, false);
		// The texts drawn in the row (the room's mode), without its controls.
		std::vector<Entry> ignored;
		// describePanel gathers controls too; they are dropped because collectControls has already
		// reported them.
		describePanel (controlOf<ControlPanel> (row), {area.left, area.top}, ignored, roomRowLabels);
	}
	// The venue rows, while the list is shown, scroll as the other parts.
	if (auto* venues = layout.isShown (MainWindowLayout::kVenues)
	                       ? controlOf<VenueListView> (window.getContent (MainWindowLayout::kVenues))
	                       : nullptr;
	    venues && venues->getViewport ())
	{
		// Viewport and bar are both children of the venue list's view, so this one corner serves
		// for the two.
		Rect area = inWindow (window.getContent (MainWindowLayout::kVenues), {0, 0});
		Rect rowsPart = inWindow (venues->getViewport (), {area.left, area.top});
		scrolling += std::string (scrolling.empty () ? "" : ", ") + "\"venues\": " +
		             describeScrolling (rowsPart, {0, venues->getScroll ()},
		                                Rect (0, 0, rowsPart.getWidth (), venues->getRowsHeight ()),
		                                describeBars ({venues->getBar ()}, {area.left, area.top}));
	}
	out += ", \"roomRow\": [" + roomRow + "], \"roomRowLabels\": [" + joined (roomRowLabels) + "], \"scrolling\": {" +
	       scrolling + "}";

	// Without an active venue the name is an empty text. "editing" is simply the opposite of the
	// venue list being shown.
	Venue* venue = VenueHost::get ().getActiveVenue ();
	out += ", \"venue\": {\"name\": " + quoted (venue ? venue->getVenueName () : String ()) +
	       ", \"editing\": " + (layout.areVenuesShown () ? "false" : "true") + "}";
	IView* header = window.getContent (MainWindowLayout::kVenueHeader);
	std::vector<Entry> headerControls, headerLabels;
	Rect headerArea = inWindow (header, {0, 0});
	if (layout.isShown (MainWindowLayout::kVenueHeader))
		describePanel (controlOf<ControlPanel> (header), {headerArea.left, headerArea.top}, headerControls,
		               headerLabels);
	out += ", \"venueHeader\": {\"controls\": [" + joined (headerControls) + "], \"labels\": [" +
	       joined (headerLabels) + "]}";
	// The venue list is described even while its panel is hidden; the last brace closes the object
	// opened at the top.
	out += ", \"venues\": " + describeVenueList (window.getContent (MainWindowLayout::kVenues)) + "}";
	return out;
}

} // namespace MainWindowProbe
