#pragma once
// The scroll bar of a part of the main window that scrolls: a track along
// one edge of the part, with a thumb whose length is the share of the
// content that the part shows and whose place is how far the part is
// scrolled. Its owner tells it the lengths and the offset whenever they
// change, and places it; it is needed (and its owner gives it room) only
// while the content is longer than what the part shows. The pointer works
// it as scroll bars are worked: the thumb dragged along the track scrolls
// the part with it, a press on the track before or after the thumb scrolls
// a page that way. Each asks the owner to scroll to an offset, which the
// owner keeps inside the content and tells back. The wheel over the bar is
// left to the views that hold it.
//
// Main thread only.

#include "app/UserControl.h"

#include <functional>

class ScrollBar: public UserControl
{
public:
	enum Orientation : int32_t
	{
		kVertical,
		kHorizontal
	};

	/** The bar's width across its track. */
	static constexpr int32_t kThickness = 12;
	/** The thumb's least length, on a track long enough for it. */
	static constexpr int32_t kLeastThumb = 20;

	/** A bar of the orientation that asks to scroll through the callback. */
	ScrollBar (Orientation orientation, std::function<void (int32_t offset)> scrolled);

	/** Whether a content of the length needs a bar beside what shows of it. */
	static bool isNeeded (int32_t content, int32_t visible) { return content > visible && visible >= 0; }

	/** The content's length, what the part shows of it and how far it is
	    scrolled, in units along the bar. */
	void setRange (int32_t content, int32_t visible, int32_t offset);
	bool isNeeded () const { return isNeeded (content, visible); }
	Orientation getOrientation () const { return orientation; }
	int32_t getOffset () const { return offset; }

	/** The thumb's rectangle in the bar's coordinates; empty while the bar
	    is not needed. */
	Rect getThumbRect () const;
	/** The offset at which the thumb begins at the position along the
	    track (units from its start), kept inside the content. */
	int32_t offsetAt (int32_t thumbStart) const;

	void draw (const GuiEvent& event) override;
	/** A press on the track beside the thumb scrolls a page towards it. */
	bool onMouseDown (const GuiEvent& event) override;
	/** A press on the thumb drags it. */
	IMouseHandler* createMouseHandler (const MouseEvent& event) override;
	/** The wheel goes on to the views that hold the bar. */
	bool onMouseWheel (const GuiEvent& event) override { return false; }

	/** Asks the owner to scroll to the offset. */
	void scrollTo (int32_t offset);
	/** Whether the thumb is being dragged (it is drawn darker then). */
	void setDragging (bool state);

private:
	Orientation orientation;
	std::function<void (int32_t)> scrolled;
	int32_t content = 0;
	int32_t visible = 0;
	int32_t offset = 0;
	bool dragging = false;
	/** The press that paged was handled: no drag begins with it. */
	bool pressPaged = false;

	/** The track's length along the bar, and the thumb's start and length on it. */
	int32_t trackLength () const;
	int32_t thumbLength () const;
	int32_t thumbStart () const;
	/** A point's position along the track. */
	int32_t along (Point where) const { return orientation == kVertical ? where.y : where.x; }
};
