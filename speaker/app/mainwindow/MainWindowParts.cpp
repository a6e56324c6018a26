#include "speaker/app/MainWindowParts.h"

#include "speaker/app/RoomControl.h"

#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"

#include <algorithm>

namespace {

template<class Control>
Control* controlOf (IView* view)
{
	AutoPtr<IUserControlView> userView = queryAs<IUserControlView> (view);
	return userView ? unknownCast<Control> (userView->getCallback ()) : nullptr;
}

} // namespace

// InspectorLayout ----------------------------------------------------------------

namespace InspectorLayout {

namespace {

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

Geometry::Geometry (int32_t width, int32_t height, bool withDevPresets)
: width (std::max (width, 0)),
  curveHeight (std::clamp ((height - kCurvesTop - kBelowCurves) / kCurveCount, kCurveHeight, kGreatestCurveHeight))
{
	const int32_t right = this->width - kMargin;
	presets = listBlock (kCurvesTop + kCurveCount * curveHeight + 8, kPresetRows, this->width);
	const int32_t buttons = presets.buttonsTop;
	savePreset = row (kMargin, buttons, 88);
	loadPreset = row (92, buttons, 172);
	closeProps = row (right - 80, buttons, right);
	const int32_t naming = buttons + kRowHeight;
	presetName = row (kMargin, naming, right - 144);
	okPreset = row (right - 140, naming, right - 84);
	cancelPreset = row (right - 80, naming, right);
	const int32_t resets = naming + kRowHeight;
	resetEq = row (kMargin, resets, this->width / 2 - 2);
	resetNotch = row (this->width / 2 + 2, resets, right);
	devPresets = listBlock (resets + kRowHeight, kDevPresetRows, this->width);
	const int32_t devButtons = devPresets.buttonsTop;
	saveDevPreset = row (kMargin, devButtons, 88);
	loadDevPreset = row (92, devButtons, 172);
	okDevPreset = row (176, devButtons, 256);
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

Rect Geometry::curveRect (int32_t slot) const
{
	int32_t top = kCurvesTop + slot * curveHeight;
	return Rect (0, top, width, top + curveHeight);
}

} // namespace InspectorLayout

// ScrollPart ---------------------------------------------------------------------

ScrollPart::ScrollPart (const String& title)
: UserControl (Rect (), StyleFlags (), title)
{}

ScrollPart::~ScrollPart ()
{
	// The view goes: its children go with it, a room plan may stay.
	if (room)
		room->setParentView (nullptr);
}

void ScrollPart::setContent (IView* view)
{
	if (room)
		room->setParentView (nullptr);
	room = nullptr;
	if (content && getView ())
		getView ()->removeChildView (content);
	content = nullptr;
	scroll = Point ();
	if (!view)
		return;
	if (!getView ())
	{
		view->release ();
		return;
	}
	content = AutoPtr<IView>::shared (view);
	getView ()->addChildView (view);
	if ((room = controlOf<RoomControl> (view)))
		room->setParentView (getView ());
	const Rect& size = getView ()->getSize ();
	view->setSize (Rect (0, 0, size.getWidth (), size.getHeight ()), true);
	MainWindow::tellSize (view, Point {size.getWidth (), size.getHeight ()});
	arrange ();
}

void ScrollPart::onSizeChanged (Point size)
{
	UserControl::onSizeChanged (size);
	if (content)
	{
		// Given the part's size, the content takes what it needs.
		Rect place (-scroll.x, -scroll.y, -scroll.x + size.x, -scroll.y + size.y);
		content->setSize (place, true);
		MainWindow::tellSize (content, size);
	}
	arrange ();
}

void ScrollPart::scrollTo (Point offset)
{
	scroll = offset;
	arrange ();
}

void ScrollPart::follow ()
{
	Point before = scroll;
	Rect place = content ? content->getSize () : Rect ();
	arrange ();
	if (content && (scroll.x != before.x || scroll.y != before.y || place != content->getSize ()))
		getViewBox ().invalidate ();
}

void ScrollPart::arrange ()
{
	if (!content || !getView ())
		return;
	const Rect& size = getView ()->getSize ();
	const Rect& now = content->getSize ();
	int32_t width = now.getWidth ();
	int32_t height = now.getHeight ();
	scroll.x = std::clamp (scroll.x, 0, std::max (0, width - size.getWidth ()));
	scroll.y = std::clamp (scroll.y, 0, std::max (0, height - size.getHeight ()));
	Rect place (-scroll.x, -scroll.y, -scroll.x + width, -scroll.y + height);
	if (place != now)
	{
		content->setSize (place, false);
		getViewBox ().invalidate ();
	}
}

bool ScrollPart::onMouseWheel (const GuiEvent& event)
{
	if (!content || !getView ())
		return false;
	const Rect& size = getView ()->getSize ();
	const Rect& extent = content->getSize ();
	bool tall = extent.getHeight () > size.getHeight ();
	bool wide = extent.getWidth () > size.getWidth ();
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

Rect FlowPanel::labelPlace (const Rect& item) const
{
	return Rect (item.left, item.top, std::min (item.left + labelWidth, item.right), item.bottom);
}

Rect FlowPanel::controlPlace (const Slot& slot, const Rect& item) const
{
	if (slot.label < 0 || slot.textOnly)
		return item;
	return Rect (std::min (item.left + labelWidth + FlowLayout::kGap, item.right), item.top, item.right, item.bottom);
}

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
	placed.push_back ({nullptr, countLabels () - 1, part, index});
}

void InspectorPanel::onSizeChanged (Point size)
{
	ControlPanel::onSizeChanged (size);
	IView* view = getView ();
	if (!view)
		return;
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
	view->setSize (
		Rect (now.left, now.top, now.left + size.x, now.top + std::max (size.y, geometry.getContentHeight ())), true);
}
