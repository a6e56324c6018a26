/*
 * Implements a scroll bar that shows where a visible stretch lies in longer content and turns
 * presses and drags into new offsets. The owner sets content, visible length and offset through
 * setRange; thumb length and start are derived from them and from the view's size whenever they
 * are needed. User input goes through scrollTo, which only reports the wanted offset to the
 * callback, so the thumb moves once the owner calls setRange with it. A press on the track pages
 * in onMouseDown, while one on the thumb becomes a ThumbDrag in createMouseHandler.
 */
#include "speaker/app/ScrollBar.h"

#include "speaker/app/ViewStyle.h"

#include "app/UserControlMouseHandler.h"
#include "audioviews/graphics/StyleReader.h"
#include "audioviews/graphics/ViewEvents.h"
#include "platform/gui/GraphicsPort.h"
#include "platform/gui/View.h"

#include <algorithm>
#include <cmath>

namespace {

/** The track a little darker than the window's ground, the thumb darker
    again (3:1 against the track, as a control's parts need to be seen) and
    darker still while it is dragged, as the theme may set them. */
constexpr Colour kTrack {0xE3, 0xE6, 0xEA, 255};
// This and the other colours are fallbacks, used when the style sets none.
constexpr Colour kThumb {0x78, 0x80, 0x8B, 255};
constexpr Colour kThumbDragged {0x5A, 0x62, 0x6D, 255};
/** The thumb's room from the track's sides. */
constexpr int32_t kInset = 2;

/** Follows a press on the thumb: the thumb moves as far as the pointer. */
class ThumbDrag final: public UserControl::MouseHandler
{
public:
	ThumbDrag (ScrollBar* bar, int32_t grabbed)
	: UserControl::MouseHandler (bar, 0),
	  bar (bar),
	  grabbed (grabbed)
	{}

protected:
	void onBegin () override { bar->setDragging (true); }

	bool onMove (int32_t) override
	{
		Point where = getCurrent ().where;
		// Taking off the grabbed distance gives the thumb's wanted start, so the thumb does not
		// jump to the pointer. Grabbed 15 in and with the pointer at 120, the start becomes 105.
		bar->scrollTo (bar->offsetAt ((bar->getOrientation () == ScrollBar::kVertical ? where.y : where.x) - grabbed));
		return true;
	}

	void onRelease (bool) override { bar->setDragging (false); }

private:
	ScrollBar* bar; ///< its view outlives every press
	/** Where along the thumb it was grabbed. */
	int32_t grabbed;
};

} // namespace

ScrollBar::ScrollBar (Orientation orientation, std::function<void (int32_t offset)> scrolled)
: UserControl (Rect (), StyleFlags (), String (orientation == kVertical ? "VerticalScrollBar" : "HorizontalScrollBar")),
  orientation (orientation),
  scrolled (std::move (scrolled))
{}

void ScrollBar::setRange (int32_t newContent, int32_t newVisible, int32_t newOffset)
{
	newContent = std::max (newContent, 0);
	newVisible = std::max (newVisible, 0);
	// The inner maximum keeps the upper bound from falling below zero when everything fits:
	// content 100 with 300 visible allows offset 0 only.
	newOffset = std::clamp (newOffset, 0, std::max (0, newContent - newVisible));
	// Unchanged values end here, which saves a redraw when the owner sets the range again on every
	// layout.
	if (newContent == content && newVisible == visible && newOffset == offset)
		return;
	content = newContent;
	visible = newVisible;
	offset = newOffset;
	if (getView ())
		getViewBox ().invalidate ();
}

int32_t ScrollBar::trackLength () const
{
	if (!getView ())
		return 0;
	const Rect& size = getView ()->getSize ();
	return std::max (orientation == kVertical ? size.getHeight () : size.getWidth (), 0);
}

int32_t ScrollBar::thumbLength () const
{
	int32_t track = trackLength ();
	if (!isNeeded () || content <= 0)
		return track;
	// The product is formed in 64 bits because track times visible can exceed 32 bits for long
	// content. A track of 200 with 300 of 1200 visible gives a share of 50.
	int32_t share = int32_t (int64_t (track) * visible / content);
	// The lower bound is cut to the track's length, since std::clamp needs its lower bound not to
	// exceed the upper one.
	return std::clamp (share, std::min (kLeastThumb, track), track);
}

int32_t ScrollBar::thumbStart () const
{
	int32_t room = trackLength () - thumbLength ();
	int32_t most = content - visible;
	if (room <= 0 || most <= 0)
		return 0;
	// Maps the offset range onto the room left beside the thumb. With track 200, thumb 50, content
	// 1200 and visible 300, offset 450 gives 150 * 450 / 900 = 75.
	return int32_t (std::lround (double (room) * offset / most));
}

Rect ScrollBar::getThumbRect () const
{
	if (!isNeeded () || !getView ())
		return Rect ();
	const Rect& size = getView ()->getSize ();
	int32_t start = thumbStart ();
	int32_t end = start + thumbLength ();
	return orientation == kVertical ? Rect (kInset, start, size.getWidth () - kInset, end)
	                                : Rect (start, kInset, end, size.getHeight () - kInset);
}

// The inverse of thumbStart: in the same example position 75 gives 75 * 900 / 150 = 450. Positions
// beyond either end of the track are clamped, so a drag may leave the bar.
int32_t ScrollBar::offsetAt (int32_t position) const
{
	int32_t room = trackLength () - thumbLength ();
	int32_t most = std::max (0, content - visible);
	if (room <= 0)
		return 0;
	return std::clamp (int32_t (std::lround (double (position) * most / room)), 0, most);
}

// Does not store the offset; setRange does that when the owner answers. An offset that clamps to
// the present one causes no callback.
void ScrollBar::scrollTo (int32_t newOffset)
{
	newOffset = std::clamp (newOffset, 0, std::max (0, content - visible));
	if (newOffset == offset)
		return;
	// Held: scrolling may lay the owner out anew.
	AutoPtr<ScrollBar> keep = AutoPtr<ScrollBar>::shared (this);
	if (scrolled)
		scrolled (newOffset);
}

void ScrollBar::setDragging (bool state)
{
	if (dragging == state)
		return;
	// The thumb's colour depends on this flag, hence the redraw.
	dragging = state;
	if (getView ())
		getViewBox ().invalidate ();
}

void ScrollBar::draw (const GuiEvent& event)
{
	AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
	if (!port || !getView ())
		return;
	const Rect& size = getView ()->getSize ();
	StyleReader reader (ViewStyle::of (getViewBox ()));
	port->fillRect (Rect (0, 0, size.getWidth (), size.getHeight ()),
	                Brush::solid (reader.getColour ("scrolltrack", kTrack)));
	Rect thumb = getThumbRect ();
	if (!thumb.isEmpty ())
		port->fillRect (thumb, Brush::solid (dragging ? reader.getColour ("scrollthumbpressed", kThumbDragged)
		                                              : reader.getColour ("scrollthumb", kThumb)));
}

bool ScrollBar::onMouseDown (const GuiEvent& event)
{
	// Cleared on every press, so that a page from an earlier press cannot suppress a new drag.
	pressPaged = false;
	if (!isNeeded () || !(event.second & ViewEvents::kLeftButton))
		return isNeeded ();
	Rect thumb = getThumbRect ();
	int32_t at = along (GuiEvent::pointOf (event.first));
	int32_t start = orientation == kVertical ? thumb.top : thumb.left;
	int32_t end = orientation == kVertical ? thumb.bottom : thumb.right;
	if (at >= start && at < end)
		return true;
	// A page towards the press, a little less than what shows.
	int32_t page = std::max (visible - visible / 10, 1);
	pressPaged = true;
	scrollTo (at < start ? offset - page : offset + page);
	return true;
}

IMouseHandler* ScrollBar::createMouseHandler (const MouseEvent& event)
{
	// Read and cleared in one go. Paging may have brought the thumb under the pointer, and without
	// this check the same press would then start a drag.
	bool paged = pressPaged;
	pressPaged = false;
	if (paged || !isNeeded ())
		return nullptr;
	Rect thumb = getThumbRect ();
	int32_t at = along (event.where);
	int32_t start = orientation == kVertical ? thumb.top : thumb.left;
	int32_t end = orientation == kVertical ? thumb.bottom : thumb.right;
	if (at < start || at >= end)
		return nullptr;
	// Passes on how far into the thumb the press was: a thumb starting at 75 and pressed at 90 is
	// grabbed at 15.
	return new ThumbDrag (this, at - start);
}
