/*
 * Places the main window's panels and its row of meter strips, and keeps the child views in step.
 * FlowLayout breaks a row of items into lines; the room row and the venue header get their heights
 * from it, and MainWindowLayout::getRect builds the panel rectangles on those heights. A change of
 * size, shown windows, contents, strips or scroll offset ends in MainWindow::arrange, which works
 * out the children's rectangles anew. Views given to setContent and addMeterStrip pass to the
 * window, which releases them when it cannot take them in.
 */
#include "speaker/app/MainWindow.h"

#include "speaker/app/ScrollBar.h"

#include "audioviews/graphics/ViewEvents.h"
#include "platform/gui/GraphicsPort.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/GraphicsText.h"
#include "platform/gui/View.h"

#include "core/values/CString.h"
#include "core/values/Variant.h"
#include "storage/Attributes.h"
#include "storage/Settings.h"

#include <algorithm>
#include <iterator>

namespace {

/** A meter strip's name row: the speaker's name and its identifier in two
    lines, each ending in an ellipsis when it is wider than the strip. The
    lines are shortened when a text or the width changes, not at each paint. */
class StripNameView final: public UserControl
{
public:
	/** Dark grey on the window's light ground. */
	static constexpr float kFontSize = 8.f;
	static constexpr Colour kColour {40, 44, 52, 255};
	/** The room kept free at each side of the lines. */
	static constexpr int32_t kInset = 2;

	StripNameView (const String& name, const String& id)
	: UserControl (Rect (), StyleFlags (), String ("MeterStripName")),
	  texts {name, id}
	{}

	void setTexts (const String& name, const String& id)
	{
		// The content's refresh sets the names again on each pass, so equal texts must cost
		// neither a new shortening nor a repaint.
		if (texts[0] == name && texts[1] == id)
			return;
		texts = {name, id};
		// No strip has this width, so the next draw shortens both lines again although the strip
		// kept its size.
		shortenedFor = -1;
		getViewBox ().invalidate ();
	}

	void draw (const GuiEvent& event) override
	{
		AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
		if (!port || !getView ())
			return;
		const int32_t width = getView ()->getSize ().getWidth ();
		const GraphicsFont& font = lineFont ();
		if (shortenedFor != width)
		{
			shortenedFor = width;
			for (size_t line = 0; line < texts.size (); line++)
			{
				// Starts from the full text, not from the line shown so far: an already shortened
				// line could not grow back when the strip gets wider.
				shown[line] = texts[line];
				GetGraphicsText ()->shortenText (shown[line], float (std::max (0, width - 2 * kInset)), font,
				                                 IGraphicsText::kShortenEnd);
			}
		}
		for (size_t line = 0; line < shown.size (); line++)
		{
			const int32_t top = int32_t (line) * MainWindow::kStripNameLineHeight;
			Rect place (kInset, top, width - kInset, top + MainWindow::kStripNameLineHeight);
			// A strip scrolled out of the panel has a label without width, for which place would
			// come out negative.
			if (place.getWidth () > 0 && !shown[line].isEmpty ())
				port->drawText (place, shown[line], font, Brush::solid (kColour), IGraphicsPort::kAlignCenter);
		}
	}

private:
	std::array<String, 2> texts;
	std::array<String, 2> shown;
	/** The width the shown lines were shortened for; -1 when they are to be made. */
	int32_t shortenedFor = -1;

	static const GraphicsFont& lineFont ()
	{
		// Made once, at the first use from draw, so the graphics text service is not asked for
		// while the program's statics are built.
		static const GraphicsFont font = [] {
			GraphicsFont made = GetGraphicsText ()->getDefaultFont ();
			made.size = kFontSize;
			return made;
		}();
		return font;
	}
};

StripNameView* stripNameOf (IView* view)
{
	// A strip stores just the label's IView, so the way back to its StripNameView leads through
	// the user control's callback.
	AutoPtr<IUserControlView> control = queryAs<IUserControlView> (view);
	return control ? unknownCast<StripNameView> (control->getCallback ()) : nullptr;
}

} // namespace

// FlowLayout ---------------------------------------------------------------------

namespace FlowLayout {

std::vector<Place> place (std::span<const Item> items, int32_t width, int32_t margin, int32_t gap)
{
	std::vector<Place> places;
	places.reserve (items.size ());
	const int32_t room = std::max (width - 2 * margin, 0);
	size_t first = 0; // the first item of the line being filled
	int32_t line = 0;
	int32_t used = 0;
	// Shares out what the line leaves among its items that may stretch.
	auto finish = [&] (size_t end) {
		// Handles the items from first up to, but not including, end. Their places must have been
		// pushed before, since left and width are written into them here.
		int32_t left = room - used;
		int32_t stretching = 0;
		for (size_t i = first; i < end; i++)
			stretching += items[i].most > items[i].least ? 1 : 0;
		int32_t x = margin;
		for (size_t i = first; i < end; i++)
		{
			int32_t item = std::min (items[i].least, room);
			if (items[i].most > items[i].least && stretching > 0 && left > 0)
			{
				// Dividing by the items still to stretch passes on what a capped item cannot take.
				// With 30 left and two items that may grow by 5 and by 40, the shares are 5 and
				// 25. In the other order they are 15 and 5, and 10 stays unused.
				int32_t share = std::min (left / stretching, items[i].most - items[i].least);
				item += share;
				left -= share;
				stretching--;
			}
			places[i].left = x;
			places[i].width = item;
			x += item + gap;
		}
	};
	for (size_t i = 0; i < items.size (); i++)
	{
		int32_t least = std::min (items[i].least, room);
		int32_t needed = (i > first ? gap : 0) + least;
		// The test on first lets a line's first item in whatever its width, so no line stays
		// empty.
		if (i > first && used + needed > room)
		{
			finish (i);
			first = i;
			line++;
			used = 0;
			needed = least;
		}
		used += needed;
		// Pushed after finish has dealt with the line before; left and width stay 0 until this
		// item's own line is finished.
		places.push_back ({line, 0, 0});
	}
	finish (items.size ());
	return places;
}

int32_t countLines (std::span<const Item> items, int32_t width, int32_t margin, int32_t gap)
{
	std::vector<Place> places = place (items, width, margin, gap);
	// Lines are numbered in item order, so the last place has the highest number. A row without
	// items still counts as one line and keeps its height.
	return places.empty () ? 1 : places.back ().line + 1;
}

Rect rectOf (const Place& place, int32_t lineHeight, int32_t controlHeight)
{
	int32_t top = place.line * lineHeight + (lineHeight - controlHeight) / 2;
	return Rect (place.left, top, place.left + place.width, top + controlHeight);
}

Rect rectOf (std::span<const Item> items, size_t index, int32_t width, int32_t lineHeight, int32_t controlHeight)
{
	std::vector<Place> places = place (items, width);
	return index < places.size () ? rectOf (places[index], lineHeight, controlHeight) : Rect ();
}

} // namespace FlowLayout

namespace RoomRowLayout {

std::span<const FlowLayout::Item> widths ()
{
	// The flow functions need the widths side by side in memory, while kItems holds them among
	// other fields. The copy is static, so the returned span stays valid.
	static const std::array<FlowLayout::Item, kItemCount> all = [] {
		std::array<FlowLayout::Item, kItemCount> made {};
		for (size_t i = 0; i < kItemCount; i++)
			made[i] = kItems[i].width;
		return made;
	}();
	return all;
}

Rect placeOf (size_t item, int32_t width)
{
	return FlowLayout::rectOf (widths (), item, width, kLineHeight, kControlHeight);
}

int32_t heightFor (int32_t width)
{
	return FlowLayout::countLines (widths (), width) * kLineHeight;
}

} // namespace RoomRowLayout

namespace VenueHeaderLayout {

int32_t heightFor (int32_t width)
{
	return FlowLayout::countLines (kItems, width) * kLineHeight;
}

} // namespace VenueHeaderLayout

// MainWindowLayout -------------------------------------------------------------

int32_t MainWindowLayout::listWidth (int32_t windowWidth)
{
	// Divides before it multiplies, so the width moves in steps of 3: 1280 gives 80 * 3 = 240 and
	// 1279 gives 79 * 3 = 237, before the limits apply.
	return std::clamp (windowWidth / 16 * 3, kLeastListWidth, kListWidth);
}

int32_t MainWindowLayout::inspectorWidth (int32_t windowWidth)
{
	return std::clamp (windowWidth / 4, kLeastInspectorWidth, kGreatestInspectorWidth);
}

// Both inspectors can be switched on while they share one column: the one shown last gets it. An
// unknown name changes nothing and gives false.
bool MainWindowLayout::showWindow (const CString& name, bool show)
{
	if (name == "NetworkBrowser")
		listShown = show;
	else if (name == "Inspector")
	{
		inspectorShown = show;
		if (show)
			rightPanel = kInspector;
	}
	else if (name == "GroupInspector")
	{
		groupInspectorShown = show;
		if (show)
			rightPanel = kGroupInspector;
	}
	else
		return false;
	// After something is hidden, a lone remaining inspector takes the column. With both or neither
	// switched on, the earlier choice stays.
	if (!show && inspectorShown != groupInspectorShown)
		rightPanel = inspectorShown ? kInspector : kGroupInspector;
	return true;
}

bool MainWindowLayout::isShown (Panel panel) const
{
	switch (panel)
	{
	case kList:
		return listShown;
	case kInspector:
		// Just one of the two inspectors counts as shown: rightPanel decides when both are on, and
		// a lone one shows whatever rightPanel says.
		return inspectorShown && (rightPanel == kInspector || !groupInspectorShown);
	case kGroupInspector:
		return groupInspectorShown && (rightPanel == kGroupInspector || !inspectorShown);
	case kVenueHeader:
	case kRoomRow:
	case kPlan:
	case kMeters:
		// The venue list takes the whole middle column, so these four give way to it together.
		return !venuesShown;
	case kVenues:
		return venuesShown;
	default:
		return false;
	}
}

Rect MainWindowLayout::getRect (Panel panel, int32_t width, int32_t height) const
{
	if (!isShown (panel))
		return Rect ();
	// From here each edge is bounded by the one before it. In a window that is too small the
	// panels shrink to nothing instead of crossing: the list is served first, then the inspector
	// column, and the rest goes to the middle.
	width = std::max (width, 0);
	height = std::max (height, 0);
	int32_t left = listShown ? std::min (listWidth (width), width) : 0;
	bool rightShown = inspectorShown || groupInspectorShown;
	int32_t right = rightShown ? std::max (width - inspectorWidth (width), left) : width;
	int32_t headerBottom = std::min (VenueHeaderLayout::heightFor (right - left), height);
	int32_t rowBottom = std::min (headerBottom + RoomRowLayout::heightFor (right - left), height);
	// The meters keep their height at the bottom and the plan takes what is left. Once the plan
	// has no height, the meters shrink too.
	int32_t metersTop = std::max (height - kMetersHeight, rowBottom);
	switch (panel)
	{
	case kList:
		return Rect (0, 0, left, height);
	case kVenues:
		return Rect (left, 0, right, height);
	case kVenueHeader:
		return Rect (left, 0, right, headerBottom);
	case kRoomRow:
		return Rect (left, headerBottom, right, rowBottom);
	case kPlan:
		return Rect (left, rowBottom, right, metersTop);
	case kMeters:
		return Rect (left, metersTop, right, height);
	case kInspector:
	case kGroupInspector:
		return Rect (right, 0, width, height);
	default:
		return Rect ();
	}
}

// MainWindow ---------------------------------------------------------------------

MainWindow::MainWindow (const Rect& size)
: UserControl (size, StyleFlags (), String ("MainWindow"))
{
	ScreenHooks::setWindowNameHandler (this);
	if (IView* view = getView ())
	{
		// The strips move by whole strips; the last place shows the last strip.
		meterBar = new ScrollBar (ScrollBar::kHorizontal, [this] (int32_t offset) {
			// The same limit that arrange holds meterScroll to. It need not be a multiple of the
			// strip width, which is why the end is treated apart from the steps.
			int32_t most = std::max (0, int32_t (strips.size ()) * kStripWidth - getMeterStripsRect ().getWidth ());
			// Rounds to the nearest strip: were strips 40 wide, offset 50 would give 90 / 40 * 40
			// = 40 and offset 65 would give 80.
			int32_t step = (offset + kStripWidth / 2) / kStripWidth * kStripWidth;
			scrollMeters (offset >= most ? most : std::min (step, most));
		});
		if (IView* barView = meterBar->getView ())
			view->addChildView (barView);
		else
		{
			meterBar->release ();
			meterBar = nullptr;
		}
	}
	arrange ();
}

MainWindow::~MainWindow ()
{
	// Another window may have registered itself since; its registration must stay.
	if (ScreenHooks::getWindowNameHandler () == this)
		ScreenHooks::setWindowNameHandler (nullptr);
}

void MainWindow::removeChild (IView*& child)
{
	// The caller's pointer is cleared before the removal, so code that runs during it cannot reach
	// the departing view through the member.
	IView* going = child;
	child = nullptr;
	if (going && getView ())
		getView ()->removeChildView (going);
}

void MainWindow::setContent (Panel panel, IView* view)
{
	// The view was handed over even when the panel number is out of range, so it is released here.
	if (panel < 0 || panel >= MainWindowLayout::kPanelCount)
	{
		if (view)
			view->release ();
		return;
	}
	removeChild (contents[size_t (panel)]);
	if (view && getView ())
	{
		contents[size_t (panel)] = view;
		getView ()->addChildView (view);
	}
	else if (view)
		view->release ();
	arrange ();
}

IView* MainWindow::getContent (Panel panel) const
{
	return panel >= 0 && panel < MainWindowLayout::kPanelCount ? contents[size_t (panel)] : nullptr;
}

void MainWindow::addMeterStrip (IView* meter, IView* scale, const String& name, const String& id)
{
	if (!getView ())
	{
		if (meter)
			meter->release ();
		if (scale)
			scale->release ();
		return;
	}
	if (meter)
		getView ()->addChildView (meter);
	if (scale)
		getView ()->addChildView (scale);
	auto* names = new StripNameView (name, id);
	IView* label = names->getView ();
	if (label)
		getView ()->addChildView (label);
	else
		names->release ();
	// Recorded even when meter, scale or label is null: a strip's index has to match the speaker's
	// place in the caller's list, which setMeterStripName relies on.
	strips.push_back ({meter, scale, name, id, Rect (), label});
	arrange ();
	getViewBox ().invalidate ();
}

IView* MainWindow::getMeterStripView (int32_t index, bool scale) const
{
	if (index < 0 || index >= countMeterStrips ())
		return nullptr;
	const Strip& strip = strips[size_t (index)];
	return scale ? strip.scale : strip.meter;
}

String MainWindow::getMeterStripName (int32_t index) const
{
	return index >= 0 && index < countMeterStrips () ? strips[size_t (index)].name : String ();
}

String MainWindow::getMeterStripID (int32_t index) const
{
	return index >= 0 && index < countMeterStrips () ? strips[size_t (index)].id : String ();
}

void MainWindow::setMeterStripName (int32_t index, const String& name, const String& id)
{
	if (index < 0 || index >= countMeterStrips ())
		return;
	Strip& strip = strips[size_t (index)];
	strip.name = name;
	strip.id = id;
	if (StripNameView* names = stripNameOf (strip.label))
		names->setTexts (name, id);
}

Rect MainWindow::getMeterStripNameRect (int32_t index) const
{
	return index >= 0 && index < countMeterStrips () ? strips[size_t (index)].nameRect : Rect ();
}

void MainWindow::clearMeterStrips ()
{
	for (Strip& strip : strips)
	{
		removeChild (strip.meter);
		removeChild (strip.scale);
		removeChild (strip.label);
	}
	strips.clear ();
	// Without strips the greatest offset is 0, so this also resets meterScroll and hides the bar.
	arrange ();
}

void MainWindow::showVenues (bool show)
{
	if (layout.areVenuesShown () == show)
		return;
	layout.showVenues (show);
	arrange ();
	if (getView ())
		getViewBox ().invalidate ();
}

bool MainWindow::showWindow (const String& name, bool show)
{
	if (!layout.showWindow (MutableCString (name, TextEncoding::kUTF8), show))
		return false;
	arrange ();
	if (getView ())
		getViewBox ().invalidate ();
	return true;
}

namespace {

// Matched by index with kPanelOfWindow below; both must keep the same order and length.
constexpr const char* kPanelWindows[] = {"NetworkBrowser", "Inspector", "GroupInspector"};
constexpr MainWindowLayout::Panel kPanelOfWindow[] = {MainWindowLayout::kList, MainWindowLayout::kInspector,
                                                      MainWindowLayout::kGroupInspector};

} // namespace

void MainWindow::storeWindowStates (Settings& settings)
{
	Attributes& values = settings.getAttributes (String ("MainWindow"));
	// Stores what is visible, not the switches: an inspector that is on but covered by the other
	// is stored as 0.
	for (size_t i = 0; i < std::size (kPanelWindows); i++)
		values.setAttribute (CString (kPanelWindows[i]),
		                     Variant (int64_t (layout.isShown (kPanelOfWindow[i]) ? 1 : 0)));
}

void MainWindow::restoreWindowStates (Settings& settings)
{
	Settings::Section* section = settings.findSection (String ("MainWindow"));
	Attributes* values = section ? section->findAttributes () : nullptr;
	if (!values)
		return;
	// A state with both inspectors shown gives the right column to the group
	// inspector. The speaker inspector's panel is kept but follows its
	// switch "showSpeakerProps", which is off in every venue opened.
	for (size_t i = 0; i < std::size (kPanelWindows); i++)
	{
		if (kPanelOfWindow[i] == MainWindowLayout::kInspector)
			continue;
		Variant value;
		// A missing or non-numeric value leaves that window as it is.
		if (values->getAttribute (value, CString (kPanelWindows[i])) && value.isNumeric ())
			layout.showWindow (CString (kPanelWindows[i]), value.asInt () != 0);
	}
	arrange ();
}

void MainWindow::onSizeChanged (Point size)
{
	arrange ();
	UserControl::onSizeChanged (size);
}

void MainWindow::resize (IView* view, const Rect& place)
{
	Rect before = view->getSize ();
	view->setSize (place, true);
	// A view that was just moved gets no size event, so it need not lay itself out again.
	if (before.getWidth () == place.getWidth () && before.getHeight () == place.getHeight ())
		return;
	tellSize (view, Point {place.getWidth (), place.getHeight ()});
}

void MainWindow::tellSize (IView* view, Point size)
{
	if (AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (view))
	{
		GuiEvent sized;
		sized.eventClass = GuiEvent::kView;
		sized.subCode = GuiEvent::kSizeChanged;
		sized.first = GuiEvent::wordOf (size);
		driver->injectEvent (sized);
	}
}

// Works from the view's size, the layout, the strips and meterScroll, so it can be repeated at any
// time. Hidden panels keep their content as a child view with an empty rectangle.
void MainWindow::arrange ()
{
	IView* view = getView ();
	if (!view)
		return;
	const Rect& size = view->getSize ();
	int32_t width = size.getWidth ();
	int32_t height = size.getHeight ();
	for (int32_t panel = 0; panel < MainWindowLayout::kPanelCount; panel++)
		if (IView* content = contents[size_t (panel)])
			resize (content, layout.getRect (Panel (panel), width, height));
	// The strips lie inside the panel's frame, above the scroll bar while
	// they do not all fit.
	Rect meters = getMeterStripsRect ();
	const int32_t stripsWidth = int32_t (strips.size ()) * kStripWidth;
	// The name row under the meters, when the panel is high enough for both.
	int32_t nameTop = std::max (meters.top, meters.bottom - kStripNameHeight);
	// Removed strips or a wider panel can leave the old offset too large: five strips of 40 in a
	// width of 120 allow at most 80.
	meterScroll = std::clamp (meterScroll, 0, std::max (0, stripsWidth - meters.getWidth ()));
	if (meterBar)
	{
		Rect panel = layout.getRect (MainWindowLayout::kMeters, width, height);
		bool shown = ScrollBar::isNeeded (stripsWidth, meters.getWidth ());
		// The bar fills the space that getMeterStripsRect left free at the bottom, less one unit
		// for the frame.
		Rect place = shown ? Rect (meters.left, meters.bottom, meters.right, std::max (meters.bottom, panel.bottom - 1))
		                   : Rect ();
		if (meterBar->getView ()->getSize () != place)
			meterBar->getView ()->setSize (place, true);
		meterBar->setRange (stripsWidth, meters.getWidth (), meterScroll);
	}
	int32_t left = meters.left - meterScroll;
	for (Strip& strip : strips)
	{
		// Strips that do not lie wholly in the panel are given no room.
		bool shown = left >= meters.left && left + kStripWidth <= meters.right;
		// A hidden strip's edges all fall on left, which leaves it no width. With strips 40 wide,
		// a width of 100 and no scrolling, the third would span 80 to 120 and is hidden.
		int32_t right = shown ? left + kStripWidth : left;
		int32_t split = shown ? left + kStripMeterWidth : left;
		// In a panel lower than the name row, nameTop equals the top edge, so the names stay and
		// the meter gets no height.
		if (strip.meter)
			strip.meter->setSize (Rect (left, meters.top, split, shown ? nameTop : meters.top), true);
		if (strip.scale)
			strip.scale->setSize (Rect (split, meters.top, right, shown ? nameTop : meters.top), true);
		strip.nameRect = shown ? Rect (left, nameTop, right, meters.bottom) : Rect ();
		if (strip.label)
			strip.label->setSize (shown ? strip.nameRect : Rect (left, nameTop, left, nameTop), true);
		left += kStripWidth;
	}
}

Rect MainWindow::getMeterStripsRect () const
{
	IView* view = getView ();
	if (!view)
		return Rect ();
	Rect meters =
		layout.getRect (MainWindowLayout::kMeters, view->getSize ().getWidth (), view->getSize ().getHeight ());
	meters.left = std::min (meters.left + 1, meters.right);
	meters.top = std::min (meters.top + 1, meters.bottom);
	// Just the bottom edge depends on the bar. The width stays the same, so arrange and
	// getMeterBar reach the same answer when they test it again.
	if (ScrollBar::isNeeded (int32_t (strips.size ()) * kStripWidth, meters.getWidth ()) && meterBar)
		meters.bottom = std::max (meters.top, meters.bottom - 1 - ScrollBar::kThickness);
	return meters;
}

ScrollBar* MainWindow::getMeterBar () const
{
	return meterBar && ScrollBar::isNeeded (int32_t (strips.size ()) * kStripWidth, getMeterStripsRect ().getWidth ())
	           ? meterBar
	           : nullptr;
}

void MainWindow::scrollMeters (int32_t offset)
{
	// Callers may pass an offset beyond either end; arrange limits it before use.
	meterScroll = offset;
	arrange ();
	if (getView ())
		getViewBox ().invalidate ();
}

bool MainWindow::onMouseWheel (const GuiEvent& event)
{
	IView* view = getView ();
	if (!view)
		return false;
	Rect meters =
		layout.getRect (MainWindowLayout::kMeters, view->getSize ().getWidth (), view->getSize ().getHeight ());
	Point where = GuiEvent::pointOf (event.first);
	bool over = where.x >= meters.left && where.x < meters.right && where.y >= meters.top && where.y < meters.bottom;
	// With the venue list shown the meters' rectangle is empty, so the wheel is left unhandled
	// then, as it is when the strips all fit.
	if (!over || int32_t (strips.size ()) * kStripWidth <= meters.getWidth ())
		return false;
	scrollMeters (meterScroll + (event.subCode == 0 ? -kStripWidth : kStripWidth));
	return true;
}

void MainWindow::draw (const GuiEvent& event)
{
	AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
	IView* view = getView ();
	if (!port || !view)
		return;
	int32_t width = view->getSize ().getWidth ();
	int32_t height = view->getSize ().getHeight ();
	port->fillRect (Rect (0, 0, width, height), Brush::solid (kGround));
	const Pen divider {Pen::kSolid, {196, 200, 208, 255}, 1.f};
	// The plan is left out: its edges are drawn by the panels around it. Hidden panels come back
	// as empty rectangles and are skipped below.
	for (Panel panel : {MainWindowLayout::kList, MainWindowLayout::kVenueHeader, MainWindowLayout::kRoomRow,
	                    MainWindowLayout::kMeters, MainWindowLayout::kInspector, MainWindowLayout::kGroupInspector,
	                    MainWindowLayout::kVenues})
	{
		Rect area = layout.getRect (panel, width, height);
		if (area.getWidth () > 0 && area.getHeight () > 0)
			port->frameRect (area, divider);
	}
}
