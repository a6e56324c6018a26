/*
 * Lays out three kinds of window part and keeps their places current as sizes change. The geometry
 * code stacks the inspector's rows from top to bottom in plain numbers, and InspectorPanel applies
 * them to its views and labels. FlowPanel does the same with items that flow by width. ScrollPart
 * shows one content view through a viewport: it hands the content the visible size, reads back the
 * size the content took, then decides on bars and clamps the scroll offset. In both panels a size
 * change must update the stored width or geometry before anything is placed.
 */
#include "speaker/app/MainWindowParts.h"

#include "speaker/app/RoomControl.h"
#include "speaker/app/ScrollBar.h"

#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"

#include <algorithm>

namespace {

// Finds the control behind a view by way of its user control interface, or gives null when the
// view has no such interface.
template<class Control>
Control* controlOf (IView* view)
{
	AutoPtr<IUserControlView> userView = queryAs<IUserControlView> (view);
	return userView ? unknownCast<Control> (userView->getCallback ()) : nullptr;
}

/** Gives the view the place, painted anew there, when it has another. */
void movePart (IView* view, const Rect& place)
{
	if (view && view->getSize () != place)
		view->setSize (place, true);
}

} // namespace

// InspectorLayout ----------------------------------------------------------------

namespace InspectorLayout {

namespace {

// Stacks a caption 20 high, a list of 20 per row and a gap of 4. With top 100 and 5 rows, the
// caption spans 100 to 120, the list 120 to 220, and the buttons start at 224.
constexpr ListBlock listBlock (int32_t top, int32_t rows, int32_t width)
{
	return {Rect (kMargin, top, width - kMargin, top + 20),
	        Rect (kMargin, top + 20, width - kMargin, top + 20 + rows * 20), top + 20 + rows * 20 + 4};
}

constexpr Rect row (int32_t left, int32_t top, int32_t right)
{
	return Rect (left, top, right, top + kControlHeight);
}

} // namespace

// Each block starts from the end of the one above, so the order of the assignments matters. The
// curves share the height left over, within their least and greatest height; a height of 0 or less
// gives the least.
Geometry::Geometry (int32_t width, int32_t height, bool withDevPresets)
: width (std::max (width, 0)),
  curveHeight (std::clamp ((height - kCurvesTop - kBelowCurves) / kCurveCount, kCurveHeight, kGreatestCurveHeight))
{
	// The member is meant here, not the parameter of the same name, which may be negative.
	const int32_t right = this->width - kMargin;
	presets = listBlock (kCurvesTop + kCurveCount * curveHeight + 8, kPresetRows, this->width);
	const int32_t buttons = presets.buttonsTop;
	savePreset = row (kMargin, buttons, 88);
	loadPreset = row (92, buttons, 172);
	closeProps = row (right - 80, buttons, right);
	const int32_t naming = buttons + kRowHeight;
	// The name field takes what the two buttons leave: it ends at right - 144, 4 before the OK
	// button, which in turn ends 4 before Cancel.
	presetName = row (kMargin, naming, right - 144);
	okPreset = row (right - 140, naming, right - 84);
	cancelPreset = row (right - 80, naming, right);
	const int32_t resets = naming + kRowHeight;
	// The two buttons meet around the middle with a gap of 4: at width 200 one ends at 98 and the
	// other starts at 102.
	resetEq = row (kMargin, resets, this->width / 2 - 2);
	resetNotch = row (this->width / 2 + 2, resets, right);
	devPresets = listBlock (resets + kRowHeight, kDevPresetRows, this->width);
	const int32_t devButtons = devPresets.buttonsTop;
	saveDevPreset = row (kMargin, devButtons, 88);
	loadDevPreset = row (92, devButtons, 172);
	okDevPreset = row (176, devButtons, 256);
	// The developer block is computed either way, but adds to the height only when it is asked
	// for.
	contentHeight = withDevPresets ? okDevPreset.bottom : resetEq.bottom;
}

Rect Geometry::controlRect (int32_t index) const
{
	int32_t top = 4 + index * kRowHeight;
	return row (kMargin + kLabelWidth, top, width - kMargin);
}

Rect Geometry::labelRect (int32_t index) const
{
	int32_t top = 4 + index * kRowHeight;
	return row (kMargin, top, kMargin + kLabelWidth - 4);
}

// Curves use the full width without margins. The last one ends 8 above the preset caption.
Rect Geometry::curveRect (int32_t slot) const
{
	int32_t top = kCurvesTop + slot * curveHeight;
	return Rect (0, top, width, top + curveHeight);
}

} // namespace InspectorLayout

// ScrollPart ---------------------------------------------------------------------

ScrollPart::ScrollPart (const String& title)
: UserControl (Rect (), StyleFlags (), title)
{
	IView* view = getView ();
	if (!view)
		return;
	viewport = AutoPtr<IView> (ViewClasses::create (ViewClasses::kPlainView));
	if (viewport)
	{
		// Adding a child hands over a reference, so the viewport needs a second one for the
		// member.
		viewport->retain ();
		view->addChildView (viewport);
	}
	// Above the viewport: a press there is the bar's.
	for (bool vertical : {true, false})
	{
		// The callback reads the other axis when it is called, so moving one bar keeps the current
		// offset of the other. A bar without a view is released and its entry stays unset, which
		// is why later code tests each bar.
		auto* bar =
			new ScrollBar (vertical ? ScrollBar::kVertical : ScrollBar::kHorizontal, [this, vertical] (int32_t to) {
				scrollTo (vertical ? Point {scroll.x, to} : Point {to, scroll.y});
			});
		if (IView* barView = bar->getView ())
		{
			bars[vertical ? 0 : 1] = bar;
			view->addChildView (barView);
		}
		else
			bar->release ();
	}
}

ScrollPart::~ScrollPart ()
{
	// The view goes: its children go with it, a room plan may stay.
	if (room)
		room->setParentView (nullptr);
}

// Gives a bar only while it is shown, otherwise null.
ScrollBar* ScrollPart::getBar (bool vertical) const
{
	size_t which = vertical ? 0 : 1;
	return barShown[which] ? bars[which] : nullptr;
}

// Takes over the caller's reference to the view, also when it can't be shown and is released at
// once. Null just takes out the old content. The old room is unhooked from the viewport before its
// view is removed.
void ScrollPart::setContent (IView* view)
{
	if (room)
		room->setParentView (nullptr);
	room = nullptr;
	if (content && viewport)
		viewport->removeChildView (content);
	content = nullptr;
	scroll = Point ();
	if (!view)
		return;
	if (!getView () || !viewport)
	{
		view->release ();
		return;
	}
	content = AutoPtr<IView>::shared (view);
	viewport->addChildView (view);
	// The new content starts as if no bars were there, with the viewport at full size, so the
	// choice made for the old content doesn't carry over.
	barShown[0] = barShown[1] = false;
	const Rect& size = getView ()->getSize ();
	viewport->setSize (Rect (0, 0, size.getWidth (), size.getHeight ()), true);
	if ((room = controlOf<RoomControl> (view)))
		room->setParentView (viewport);
	fit (true);
}

void ScrollPart::onSizeChanged (Point size)
{
	UserControl::onSizeChanged (size);
	fit (true);
}

// With tell set, the content is first offered the visible size; without it, the size it already
// has is measured. Either way the content is offered a new size whenever a bar comes or goes.
void ScrollPart::fit (bool tell)
{
	IView* view = getView ();
	if (!view || !viewport)
		return;
	const Rect& size = view->getSize ();
	const Point whole {size.getWidth (), size.getHeight ()};
	auto showing = [&] {
		return Point {whole.x - (barShown[0] ? ScrollBar::kThickness : 0),
		              whole.y - (barShown[1] ? ScrollBar::kThickness : 0)};
	};
	auto place = [&] (Point shown) {
		// A part thinner than its bars would give a negative size, hence the lower limit of 0.
		movePart (viewport, Rect (0, 0, std::max (shown.x, 0), std::max (shown.y, 0)));
		if (!content)
			return;
		// Given what shows of the part, the content takes what it needs.
		content->setSize (Rect (-scroll.x, -scroll.y, -scroll.x + shown.x, -scroll.y + shown.y), true);
		MainWindow::tellSize (content, Point {std::max (shown.x, 0), std::max (shown.y, 0)});
	};
	Point shown = showing ();
	if (tell)
		place (shown);
	// A bar that comes or goes changes what shows, and so the content's
	// size: a few rounds settle it.
	for (int32_t round = 0; round < 3 && content; round++)
	{
		const Rect& extent = content->getSize ();
		bool vertical = ScrollBar::isNeeded (extent.getHeight (), whole.y);
		bool horizontal = ScrollBar::isNeeded (extent.getWidth (), whole.x - (vertical ? ScrollBar::kThickness : 0));
		// The height is tested again because a bottom bar takes some of it. Content 120 by 95 in a
		// part 100 by 100, with bars 10 thick, fits in height at first, but needs the bottom bar
		// for its width and then has only 90 for its 95.
		vertical = ScrollBar::isNeeded (extent.getHeight (), whole.y - (horizontal ? ScrollBar::kThickness : 0));
		if (vertical == barShown[0] && horizontal == barShown[1])
			break;
		// A bar that couldn't be made is never marked as shown. The test above may then differ
		// every time, and the round limit ends the loop.
		barShown[0] = vertical && bars[0];
		barShown[1] = horizontal && bars[1];
		shown = showing ();
		place (shown);
	}
	if (!content)
		barShown[0] = barShown[1] = false;
	shown = showing ();
	movePart (viewport, Rect (0, 0, std::max (shown.x, 0), std::max (shown.y, 0)));
	// A hidden bar gets an empty place. With both shown, each stops where the viewport ends,
	// leaving the corner free.
	if (bars[0])
		movePart (bars[0]->getView (), barShown[0] ? Rect (shown.x, 0, whole.x, shown.y) : Rect ());
	if (bars[1])
		movePart (bars[1]->getView (), barShown[1] ? Rect (0, shown.y, shown.x, whole.y) : Rect ());
	arrange ();
}

// Any offset may be passed, even one past the ends, since arrange clamps it.
void ScrollPart::scrollTo (Point offset)
{
	scroll = offset;
	arrange ();
}

// For content that changed its own size: fits without offering a size first, and repaints only if
// the offset, the content's place or a bar changed.
void ScrollPart::follow ()
{
	Point before = scroll;
	Rect place = content ? content->getSize () : Rect ();
	bool shown[2] = {barShown[0], barShown[1]};
	fit (false);
	if (content && (scroll.x != before.x || scroll.y != before.y || place != content->getSize () ||
	                shown[0] != barShown[0] || shown[1] != barShown[1]))
		getViewBox ().invalidate ();
}

void ScrollPart::arrange ()
{
	if (!content || !getView () || !viewport)
		return;
	const Rect& size = viewport->getSize ();
	const Rect& now = content->getSize ();
	int32_t width = now.getWidth ();
	int32_t height = now.getHeight ();
	// The limit is held at 0 or more because std::clamp needs an ordered range, and smaller
	// content would make it negative. Content 500 high in a viewport of 200 scrolls to 300 at
	// most, so an offset of 340 becomes 300 and the content's top lies at -300.
	scroll.x = std::clamp (scroll.x, 0, std::max (0, width - size.getWidth ()));
	scroll.y = std::clamp (scroll.y, 0, std::max (0, height - size.getHeight ()));
	Rect place (-scroll.x, -scroll.y, -scroll.x + width, -scroll.y + height);
	if (place != now)
	{
		content->setSize (place, false);
		getViewBox ().invalidate ();
	}
	// The bars are told even when nothing moved, since the extent or the viewport may have
	// changed.
	if (bars[0])
		bars[0]->setRange (height, size.getHeight (), scroll.y);
	if (bars[1])
		bars[1]->setRange (width, size.getWidth (), scroll.x);
}

bool ScrollPart::onMouseWheel (const GuiEvent& event)
{
	if (!content || !getView () || !viewport)
		return false;
	const Rect& size = viewport->getSize ();
	const Rect& extent = content->getSize ();
	bool tall = extent.getHeight () > size.getHeight ();
	bool wide = extent.getWidth () > size.getWidth ();
	// The wheel goes sideways with Shift held, or when width is the only direction with anything
	// to scroll.
	bool sideways = wide && ((event.second & kShiftKey) || !tall);
	if (!sideways && !tall)
		return false;
	int32_t step = event.subCode == 0 ? -kStep : kStep;
	scrollTo (sideways ? Point {scroll.x + step, scroll.y} : Point {scroll.x, scroll.y + step});
	return true;
}

// FlowPanel ----------------------------------------------------------------------

FlowPanel::FlowPanel (const String& title, std::span<const FlowLayout::Item> widths, int32_t lineHeight,
                      int32_t controlHeight, int32_t labelWidth)
: ControlPanel (Rect (), title),
  items (widths.begin (), widths.end ()),
  slots (widths.size ()),
  lineHeight (lineHeight),
  controlHeight (controlHeight),
  labelWidth (labelWidth)
{}

Rect FlowPanel::placeOf (size_t index) const
{
	return FlowLayout::rectOf (items, index, width, lineHeight, controlHeight);
}

// The label is cut at the item's right edge when the item is narrower than the label width.
Rect FlowPanel::labelPlace (const Rect& item) const
{
	return Rect (item.left, item.top, std::min (item.left + labelWidth, item.right), item.bottom);
}

// A control without a label gets the whole item. Otherwise it starts after the label and gap, but
// no further than the right edge: an item from 10 to 50 with a label width of 60 leaves it an
// empty place at 50, not an inverted one.
Rect FlowPanel::controlPlace (const Slot& slot, const Rect& item) const
{
	if (slot.label < 0 || slot.textOnly)
		return item;
	return Rect (std::min (item.left + labelWidth + FlowLayout::kGap, item.right), item.top, item.right, item.bottom);
}

// Takes over the view's reference and releases it when the index is out of range. The label comes
// first, because controlPlace looks at the slot's label to decide where the control starts.
void FlowPanel::setItem (size_t index, IView* view, const String& label)
{
	if (index >= slots.size ())
	{
		if (view)
			view->release ();
		return;
	}
	Slot& slot = slots[index];
	Rect item = placeOf (index);
	if (!label.isEmpty ())
	{
		addLabel (label, labelPlace (item));
		// A label is known by its number, which is the last one right after adding it.
		slot.label = int32_t (countLabels () - 1);
	}
	if (view)
	{
		addControl (view, controlPlace (slot, item));
		slot.view = view;
	}
}

void FlowPanel::setTextItem (size_t index, const String& text)
{
	if (index >= slots.size ())
		return;
	addLabel (text, placeOf (index));
	slots[index].label = int32_t (countLabels () - 1);
	slots[index].textOnly = true;
}

void FlowPanel::onSizeChanged (Point size)
{
	ControlPanel::onSizeChanged (size);
	width = size.x;
	arrange ();
}

// Computes the whole flow once for the current width, then moves each slot's label and view by the
// same rules that setItem used.
void FlowPanel::arrange ()
{
	std::vector<FlowLayout::Place> places = FlowLayout::place (items, width);
	for (size_t index = 0; index < slots.size () && index < places.size (); index++)
	{
		const Slot& slot = slots[index];
		Rect item = FlowLayout::rectOf (places[index], lineHeight, controlHeight);
		if (slot.label >= 0)
			setLabelPlace (size_t (slot.label), slot.textOnly ? item : labelPlace (item));
		if (slot.view)
			slot.view->setSize (controlPlace (slot, item), true);
	}
	if (getView ())
		getViewBox ().invalidate ();
}

// InspectorPanel -----------------------------------------------------------------

InspectorPanel::InspectorPanel (const String& title, bool devPresets)
: ControlPanel (Rect (), title),
  devPresets (devPresets),
  geometry (MainWindowLayout::kInspectorWidth, 0, devPresets)
{}

// Reads the current geometry, so parts get the same rules when added and after a resize. The index
// counts only for parameters, their labels and curves; an unknown part gets an empty place.
Rect InspectorPanel::placeOf (Part part, int32_t index) const
{
	const InspectorLayout::Geometry& at = geometry;
	switch (part)
	{
	case kParameter:
		return at.controlRect (index);
	case kParameterLabel:
		return at.labelRect (index);
	case kCurve:
		return at.curveRect (index);
	case kPresetCaption:
		return at.presets.caption;
	case kPresetList:
		return at.presets.list;
	case kSavePreset:
		return at.savePreset;
	case kLoadPreset:
		return at.loadPreset;
	case kCloseProps:
		return at.closeProps;
	case kPresetName:
		return at.presetName;
	case kOkPreset:
		return at.okPreset;
	case kCancelPreset:
		return at.cancelPreset;
	case kResetEq:
		return at.resetEq;
	case kResetNotch:
		return at.resetNotch;
	case kDevPresetCaption:
		return at.devPresets.caption;
	case kDevPresetList:
		return at.devPresets.list;
	case kSaveDevPreset:
		return at.saveDevPreset;
	case kLoadDevPreset:
		return at.loadDevPreset;
	case kOkDevPreset:
		return at.okDevPreset;
	default:
		return Rect ();
	}
}

void InspectorPanel::addPart (IView* view, Part part, int32_t index)
{
	if (!view)
		return;
	addControl (view, placeOf (part, index));
	placed.push_back ({view, 0, part, index});
}

void InspectorPanel::addTextPart (const String& text, Part part, int32_t index)
{
	addLabel (text, placeOf (part, index));
	// An entry with a null view stands for a label, and its number is then used instead.
	placed.push_back ({nullptr, countLabels () - 1, part, index});
}

void InspectorPanel::onSizeChanged (Point size)
{
	ControlPanel::onSizeChanged (size);
	IView* view = getView ();
	if (!view)
		return;
	// Must come before the loop, as placeOf reads it.
	geometry = InspectorLayout::Geometry (size.x, size.y, devPresets);
	for (const Placed& part : placed)
	{
		Rect place = placeOf (part.part, part.index);
		// A curve display draws anew for its new size.
		if (!part.view)
			setLabelPlace (part.label, place);
		else if (part.view->getSize () != place)
			MainWindow::resize (part.view, place);
	}
	// As high as its parts, at least as high as what shows it.
	const Rect& now = view->getSize ();
	// The corner stays put, so a scrolled panel doesn't jump. Shown 600 high with parts that need
	// 900, the view becomes 900 high; a ScrollPart holding it reads that size back in fit.
	view->setSize (
		Rect (now.left, now.top, now.left + size.x, now.top + std::max (size.y, geometry.getContentHeight ())), true);
}
