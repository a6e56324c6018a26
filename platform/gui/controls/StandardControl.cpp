/*
 * Draws and runs simple controls, from check button to label, inside a user control view. create
 * joins a view to a StandardControl, which takes the view's events, draws its state and makes a
 * PressTracker when a press can act on it. The tracker turns the press into calls such as
 * editPosition or chooseItem; these go through edit, which shows the change and then tells the
 * listener. Changes from the program arrive through setState, which tells no listener. While a
 * peer is set, it shows the control and the drawing here is skipped.
 */
#include "platform/gui/StandardControl.h"

#include "platform/guiapi/GuiEvent.h"
#include "platform/guiapi/IMouseHandler.h"
#include "platform/guiapi/IUserControlCallback.h"
#include "platform/gui/GraphicsPort.h"
#include "platform/gui/GraphicsText.h"
#include "platform/gui/ScreenHooks.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"

#include "core/portable/RefCounted.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const Colour kFace {250, 250, 251, 255};
const Colour kBorder {150, 155, 165, 255};
const Colour kText {32, 32, 32, 255};
const Colour kDisabledText {150, 150, 150, 255};
const Colour kAccent {66, 120, 200, 255};
const Colour kTrack {210, 214, 220, 255};
const Colour kEntryFace {255, 255, 255, 255};
const Colour kListSelection {0xCC, 0xDD, 0xF5, 255};
const Colour kListRule {0xE0, 0xE2, 0xE6, 255};
const Colour kListHeader {0xF0, 0xF1, 0xF3, 255};

/** The slider's track runs this far inside its part of the control. */
constexpr int32_t kTrackInset = 6;
// Half of it lies on either side of the position. At position 0 the knob is centred on the inset
// of 6, so its left edge is at 1, still inside the control.
constexpr int32_t kThumbWidth = 10;

// The view's area in its own coordinates, with the origin at 0, 0, as drawing and invalidating use
// it.
Rect local (IView* view)
{
	return view ? Rect (0, 0, view->getSize ().getWidth (), view->getSize ().getHeight ()) : Rect ();
}

class StandardControl;

/** The left and right edge of a list's column in a list of the width. */
std::pair<int32_t, int32_t> listColumn (size_t column, size_t count, int32_t width)
{
	// The first column takes what the fixed-width others leave. If kListColumnWidth were 80, three
	// columns in a width of 300 would span 0 to 140, 140 to 220 and 220 to 300. A count of 0 gives
	// column 0 the whole width, which lists without headings rely on.
	int32_t others = int32_t (count > 1 ? count - 1 : 0) * StandardControls::kListColumnWidth;
	int32_t first = std::max (width - others, 0);
	if (column == 0)
		return {0, first};
	int32_t left = first + int32_t (column - 1) * StandardControls::kListColumnWidth;
	return {left, left + StandardControls::kListColumnWidth};
}

/** Tracks one press on a control: a slider follows the pointer inside one
    edit; the other kinds act on a release inside the control. */
class PressTracker final: public RefCounted,
						  public IMouseHandler
{
public:
	PressTracker (StandardControl& control, int32_t kind);

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IMouseHandler> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	uint32_t getFlags () const override { return 0; }
	void begin (const MouseEvent& event) override;
	bool trigger (const MouseEvent& event, int32_t moveFlags) override;
	bool onKeyEvent (const KeyEvent&) override { return false; }
	void finish (const MouseEvent& event, bool canceled) override;

private:
	// A counted reference, so the control outlives the press even if its view goes away during it.
	AutoPtr<IStandardControl> control;
	int32_t kind;
	// The slider's position before the press moved it, for a canceled drag.
	double startPosition = 0;
	// True only for a slider, from begin to finish: it marks the edit that finish has to close.
	bool tracking = false;

	int32_t width () const;
};

// The state and behaviour behind one view. It retains its listener, but holds view and peer as
// plain pointers.
class StandardControl final: public RefCounted,
							 public IUserControlCallback,
							 public IStandardControl
{
public:
	explicit StandardControl (int32_t kind)
	: kind (kind)
	{}

	~StandardControl () override
	{
		// The peer is cleared before it is told, so a call back into the control during
		// onControlGone finds none.
		if (IStandardControlPeer* going = peer)
		{
			peer = nullptr;
			going->onControlGone ();
		}
		if (IStandardControlScreen* screen = ScreenHooks::getControlScreen ())
			screen->hideControl (this);
	}

	void setView (IView* made) { view = made; }

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IUserControlCallback, IStandardControl> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	// IUserControlCallback
	bool onEvent (const GuiEvent& event) override
	{
		if (event.eventClass == GuiEvent::kView)
		{
			IStandardControlScreen* screen = ScreenHooks::getControlScreen ();
			if (event.subCode == GuiEvent::kDraw)
				draw (event);
			else if (event.subCode == GuiEvent::kAttached && screen)
				screen->showControl (this);
			else if (event.subCode == GuiEvent::kRemoved && screen)
				screen->hideControl (this);
			// Relies on the order of the sub codes: view events up to kSizeChanged count as
			// handled, later ones don't.
			return event.subCode <= GuiEvent::kSizeChanged;
		}
		// A list scrolls by the wheel, a row at a time.
		if (event.eventClass == GuiEvent::kWheel && kind == StandardControlState::kList)
		{
			// Sub code 0 scrolls up and any other value down; scrollTo stops at both ends.
			scrollTo (firstRow + (event.subCode == 0 ? -1 : 1));
			return true;
		}
		// Presses are the mouse handler's; the rest of the mouse is taken here
		// so that it reaches no view below.
		return event.eventClass == GuiEvent::kMouse;
	}
	IMouseHandler* createMouseHandler (const MouseEvent&) override
	{
		// Disabled controls, entries and labels get no press tracking. For the other kinds the
		// caller receives the new tracker with its first reference.
		if (!state.enabled || kind == StandardControlState::kEntry || kind == StandardControlState::kLabel)
			return nullptr;
		return new PressTracker (*this, kind);
	}
	ITouchHandler* createTouchHandler (const TouchEvent&) override { return nullptr; }
	IDragHandler* createDragHandler (const DragEvent&) override { return nullptr; }
	IUnknown* getController () override { return nullptr; }

	// IStandardControl
	int32_t getKind () const override { return kind; }
	IView* getControlView () const override { return view; }
	const StandardControlState& getState () const override { return state; }
	void setState (const StandardControlState& newState) override
	{
		// A listener usually confirms an edit by sending back the state already shown; the early
		// return saves a repaint and a message to the peer.
		if (newState == state)
			return;
		state = newState;
		state.position = std::clamp (state.position, 0.0, 1.0);
		if (kind == StandardControlState::kList)
			showSelected ();
		changed ();
	}
	void setListener (IStandardControlListener* newListener) override
	{
		listener = AutoPtr<IStandardControlListener>::shared (newListener);
	}
	void setPeer (IStandardControlPeer* newPeer) override { peer = newPeer; }
	IStandardControlPeer* getPeer () const override { return peer; }
	bool getRowRect (int32_t row, Rect& rect) const override
	{
		if (kind != StandardControlState::kList || row < 0 || row >= int32_t (state.rows.size ()))
			return false;
		// A peer lays out and scrolls its own rows, so its answer replaces the arithmetic below.
		if (peer)
			return peer->getRowRect (row, rect);
		// With firstRow 2, row 4 starts two row heights below the header. Rows scrolled off the
		// top, or not wholly inside the view at the bottom, have no rectangle.
		int32_t top = headerHeight () + (row - firstRow) * StandardControls::kListRowHeight;
		if (row < firstRow || !view || top + StandardControls::kListRowHeight > view->getSize ().getHeight ())
			return false;
		rect = Rect (0, top, view->getSize ().getWidth (), top + StandardControls::kListRowHeight);
		return true;
	}
	/** The list's row at the height in the view, or -1. */
	int32_t rowAt (int32_t y) const
	{
		int32_t below = y - headerHeight ();
		// Needed because integer division rounds towards zero: with rows 20 high, a point 5 above
		// the first row would give -5 / 20 = 0 and hit that row.
		if (below < 0)
			return -1;
		int32_t row = firstRow + below / StandardControls::kListRowHeight;
		return row < int32_t (state.rows.size ()) ? row : -1;
	}

	void beginEdit () override
	{
		// Edits don't nest: a second begin is ignored and one endEdit closes the edit. The flag
		// changes before the listener is called, so a call back from there sees the new state.
		if (editing)
			return;
		editing = true;
		// The extra reference keeps the listener alive if it replaces itself during the call.
		if (AutoPtr<IStandardControlListener> held = listener)
			held->onEditBegin ();
	}
	void endEdit () override
	{
		if (!editing)
			return;
		editing = false;
		if (AutoPtr<IStandardControlListener> held = listener)
			held->onEditEnd ();
	}
	bool isEditing () const override { return editing; }

	void editPosition (double position) override
	{
		// Clamping would let a NaN through, so values that aren't finite are dropped first.
		if (!std::isfinite (position))
			return;
		position = std::clamp (position, 0.0, 1.0);
		// A check button knows only off and on: 0.49 becomes 0.0 and 0.5 becomes 1.0.
		if (kind == StandardControlState::kCheckButton)
			position = position >= 0.5 ? 1.0 : 0.0;
		edit ([&] (IStandardControlListener& to) { to.onPositionEdited (position); },
		      [&] { state.position = position; });
	}
	void chooseItem (int32_t index) override
	{
		// Lists count their rows, the other kinds their items. An index outside the range is
		// ignored, so this can't clear a selection.
		size_t count = kind == StandardControlState::kList ? state.rows.size () : state.items.size ();
		if (index < 0 || index >= int32_t (count))
			return;
		edit ([&] (IStandardControlListener& to) { to.onItemChosen (index); }, [&] { state.selected = index; });
	}
	void editText (const String& text) override
	{
		edit ([&] (IStandardControlListener& to) { to.onTextEdited (text); }, [&] { state.text = text; });
	}
	void push () override
	{
		// A push changes no state, so there is nothing to show; the listener is still told inside
		// an edit.
		edit ([&] (IStandardControlListener& to) { to.onPushed (); }, [] {});
	}

private:
	int32_t kind;
	IView* view = nullptr;
	StandardControlState state;
	AutoPtr<IStandardControlListener> listener;
	// Not retained, so it must be cleared through setPeer before the peer is destroyed.
	IStandardControlPeer* peer = nullptr;
	bool editing = false;
	/** The list's first row in sight. */
	int32_t firstRow = 0;

	// The column titles take the height of one row, and a list without columns has no header.
	int32_t headerHeight () const { return state.columns.empty () ? 0 : StandardControls::kListRowHeight; }
	int32_t rowsInSight () const
	{
		int32_t height = view ? view->getSize ().getHeight () - headerHeight () : 0;
		// Counts whole rows only: 90 units of height with rows 20 high give 4. At least 1 is
		// returned, even without a view, so that scrolling always has a row to aim at.
		return std::max (height / StandardControls::kListRowHeight, 1);
	}
	void scrollTo (int32_t row)
	{
		// The highest first row that still fills the view: 10 rows with 4 in sight give 6. When
		// all rows fit it is 0, which pins the list to its top.
		int32_t last = std::max (int32_t (state.rows.size ()) - rowsInSight (), 0);
		row = std::clamp (row, 0, last);
		if (row == firstRow)
			return;
		firstRow = row;
		if (view)
			view->invalidate (local (view));
	}
	/** Scrolls the list so that the chosen row is in sight. */
	void showSelected ()
	{
		// Moves as little as needed. With 4 rows in sight from row 0, choosing row 6 sets the
		// first row to 6 - 4 + 1 = 3, showing rows 3 to 6. A selection of -1 doesn't scroll.
		int32_t row = state.selected;
		if (row >= 0 && row < firstRow)
			firstRow = row;
		else if (row >= firstRow + rowsInSight ())
			firstRow = row - rowsInSight () + 1;
		// Pulls firstRow back into range when the list has become shorter. firstRow may already
		// have been set above, in which case scrollTo sees no change and doesn't repaint; setState
		// does so through changed.
		scrollTo (firstRow);
	}

	/** The control shows the edit at once; whoever listens confirms it
	    through setState when what it edits has taken the change. */
	template<typename Tell, typename Show>
	void edit (Tell tell, Show show)
	{
		// User edits on a disabled control end here, before anything is shown or told; setState
		// still works.
		if (!state.enabled)
			return;
		// A listener may drop the last outside reference to the control. This one keeps it alive
		// until endEdit has run.
		AutoPtr<IStandardControl> self = AutoPtr<IStandardControl>::shared (this);
		// A lone edit gets its own begin and end. Inside a slider's drag the edit is already open,
		// so the moves share that pair and the listener sees one edit.
		bool own = !editing;
		if (own)
			beginEdit ();
		// Shown before the listener is told: it then reads the new value from getState, and a
		// correction it makes through setState isn't overwritten.
		show ();
		changed ();
		if (AutoPtr<IStandardControlListener> held = listener)
			tell (*held);
		if (own)
			endEdit ();
	}

	void changed ()
	{
		if (view)
			view->invalidate (local (view));
		if (peer)
			peer->onStateChanged ();
	}

	void drawList (IGraphicsPort& port, const Rect& area, const GraphicsFont& font)
	{
		const int32_t rowHeight = StandardControls::kListRowHeight;
		int32_t w = area.getWidth ();
		port.fillRect (area, Brush::solid (kEntryFace));
		Pen rule {Pen::kSolid, kListRule, 1.f};
		size_t count = state.columns.size ();
		// Draws a row's cells, or the titles, by the same column edges. Cells beyond the last
		// column are left out, and with no columns only the first cell is drawn.
		auto drawCells = [&] (const std::vector<String>& cells, int32_t top, const Brush& ink) {
			for (size_t column = 0; column < cells.size () && column < std::max<size_t> (count, 1); column++)
			{
				auto [left, right] = listColumn (column, count, w);
				port.drawText (Rect (left + 6, top, right - 4, top + rowHeight), cells[column], font, ink,
				               IGraphicsPort::kAlignLeft);
			}
		};
		int32_t top = 0;
		if (count > 0)
		{
			port.fillRect (Rect (0, 0, w, rowHeight), Brush::solid (kListHeader));
			drawCells (state.columns, 0, Brush::solid (kText));
			port.drawLine ({0, rowHeight - 1}, {w, rowHeight - 1}, Pen {Pen::kSolid, kBorder, 1.f});
			top = rowHeight;
		}
		// Goes on while a row's top is inside the area, so a row cut off at the bottom is still
		// drawn, although getRowRect gives no rectangle for it.
		for (int32_t row = firstRow; row < int32_t (state.rows.size ()) && top < area.bottom; row++, top += rowHeight)
		{
			const StandardListRow& shown = state.rows[size_t (row)];
			if (row == state.selected)
				port.fillRect (Rect (0, top, w, top + rowHeight), Brush::solid (kListSelection));
			bool greyed = shown.dimmed || !state.enabled;
			drawCells (shown.cells, top, Brush::solid (greyed ? kDisabledText : kText));
			port.drawLine ({0, top + rowHeight - 1}, {w, top + rowHeight - 1}, rule);
		}
		// Drawn last, since the row fills reach to the edges and would cover the frame.
		port.frameRect (area, Pen {Pen::kSolid, kBorder, 1.f});
	}

	void draw (const GuiEvent& event)
	{
		// The draw event carries the graphics port as an integer in its first value, so it is
		// turned back into a pointer before the interface is asked for.
		AutoPtr<IGraphicsPort> port = queryAs<IGraphicsPort> (reinterpret_cast<IUnknown*> (uintptr_t (event.first)));
		// A native widget shows the control; GTK draws widgets on a
		// transparent ground, so the drawing would show through.
		if (!port || !view || peer)
			return;
		Rect area = local (view);
		const GraphicsFont& font = GetGraphicsText ()->getDefaultFont ();
		Brush text = Brush::solid (state.enabled ? kText : kDisabledText);
		Pen border {Pen::kSolid, kBorder, 1.f};
		int32_t w = area.getWidth ();
		int32_t h = area.getHeight ();
		switch (kind)
		{
		case StandardControlState::kCheckButton:
		{
			int32_t box = StandardControls::kCheckBoxSize;
			// Centred by height: a box of 14 in a control 24 high starts at 5.
			Rect frame (2, (h - box) / 2, 2 + box, (h - box) / 2 + box);
			port->fillRect (frame, Brush::solid (kEntryFace));
			port->frameRect (frame, border);
			if (state.position >= 0.5)
				port->fillRect (Rect (frame.left + 3, frame.top + 3, frame.right - 3, frame.bottom - 3),
				                Brush::solid (kAccent));
			port->drawText (Rect (frame.right + 6, 0, w, h), state.title, font, text, IGraphicsPort::kAlignLeft);
			break;
		}
		case StandardControlState::kSlider:
		{
			// This geometry must match sliderPositionAt, or the knob would not sit under the
			// pointer. If the text took 50 of a width of 200, the track would run from 6 to 144,
			// and position 0.5 would put the thumb at 6 + 69 = 75.
			int32_t trackRight = std::max (w - StandardControls::kSliderTextWidth, 0);
			int32_t left = kTrackInset;
			int32_t right = std::max (trackRight - kTrackInset, left);
			int32_t middle = h / 2;
			int32_t thumb = left + int32_t (std::lround (state.position * (right - left)));
			port->fillRect (Rect (left, middle - 2, right, middle + 2), Brush::solid (kTrack));
			port->fillRect (Rect (left, middle - 2, thumb, middle + 2), Brush::solid (kAccent));
			// The lower bound of 4 keeps the knob at least one unit high in a very low control.
			Rect knob (thumb - kThumbWidth / 2, 3, thumb + kThumbWidth / 2, std::max (h - 3, 4));
			port->fillRect (knob, Brush::solid (state.enabled ? kAccent : kTrack));
			port->frameRect (knob, border);
			port->drawText (Rect (trackRight, 0, w - 2, h), state.text, font, text, IGraphicsPort::kAlignRight);
			break;
		}
		case StandardControlState::kComboBox:
		{
			Rect frame (0, 2, w, h - 2);
			port->fillRect (frame, Brush::solid (kFace));
			port->frameRect (frame, border);
			// With no selection, or one past the end of the items, the box stays empty.
			if (state.selected >= 0 && state.selected < int32_t (state.items.size ()))
				port->drawText (Rect (6, 0, w - 20, h), state.items[size_t (state.selected)], font, text,
				                IGraphicsPort::kAlignLeft);
			Pen arrow {Pen::kSolid, state.enabled ? kText : kDisabledText, 1.5f};
			port->drawLine ({w - 15, h / 2 - 2}, {w - 11, h / 2 + 2}, arrow);
			port->drawLine ({w - 11, h / 2 + 2}, {w - 7, h / 2 - 2}, arrow);
			break;
		}
		case StandardControlState::kEntry:
		{
			Rect frame (0, 2, w, h - 2);
			port->fillRect (frame, Brush::solid (kEntryFace));
			port->frameRect (frame, border);
			port->drawText (Rect (5, 0, w - 5, h), StandardControls::shownText (state), font, text,
			                IGraphicsPort::kAlignLeft);
			break;
		}
		case StandardControlState::kList:
			drawList (*port, area, font);
			break;
		case StandardControlState::kButton:
		{
			Rect frame (0, 2, w, h - 2);
			port->fillRect (frame, Brush::solid (kFace));
			port->frameRect (frame, border);
			port->drawText (Rect (0, 0, w, h), state.title, font, text, IGraphicsPort::kAlignCenter);
			break;
		}
		case StandardControlState::kLabel:
		{
			// Changed on a copy, because font refers to the shared default font.
			GraphicsFont shown = font;
			if (state.heading)
			{
				shown.size = font.size * StandardControls::kHeadingScale;
				shown.style |= GraphicsFont::kBold;
			}
			port->drawText (area, state.title, shown, text, IGraphicsPort::kAlignLeft);
			break;
		}
		default:
			break;
		}
	}
};

PressTracker::PressTracker (StandardControl& owner, int32_t kind)
: control (AutoPtr<IStandardControl>::shared (&owner)),
  kind (kind)
{}

int32_t PressTracker::width () const
{
	IView* view = control->getControlView ();
	return view ? view->getSize ().getWidth () : 0;
}

void PressTracker::begin (const MouseEvent& event)
{
	if (kind != StandardControlState::kSlider)
		return;
	tracking = true;
	// Read before the press moves the slider, and the edit is opened before the first move, so
	// that press and drag reach the listener as one edit.
	startPosition = control->getState ().position;
	control->beginEdit ();
	control->editPosition (StandardControls::sliderPositionAt (event.where.x, width ()));
}

bool PressTracker::trigger (const MouseEvent& event, int32_t moveFlags)
{
	// Calls that report no change of position don't send the same value again.
	if (tracking && (moveFlags & kPositionChanged))
		control->editPosition (StandardControls::sliderPositionAt (event.where.x, width ()));
	return true;
}

void PressTracker::finish (const MouseEvent& event, bool canceled)
{
	if (tracking)
	{
		// A canceled drag puts the slider back where the press found it.
		if (canceled)
			control->editPosition (startPosition);
		// A canceled drag has by now sent the old position inside the still open edit, so the
		// listener hears of it before onEditEnd.
		tracking = false;
		control->endEdit ();
		return;
	}
	IView* view = control->getControlView ();
	// The right and bottom edges are outside: in a width of 100, x = 99 counts and x = 100
	// doesn't.
	bool inside = view && event.where.x >= 0 && event.where.y >= 0 && event.where.x < view->getSize ().getWidth () &&
	              event.where.y < view->getSize ().getHeight ();
	if (canceled || !inside)
		return;
	const StandardControlState& state = control->getState ();
	switch (kind)
	{
	case StandardControlState::kCheckButton:
		// Turns the button over, using the same threshold of 0.5 as the drawing.
		control->editPosition (state.position >= 0.5 ? 0.0 : 1.0);
		break;
	// The remainder wraps round: of 3 items, 2 is followed by 0. No selection, held as -1, leads
	// to item 0.
	case StandardControlState::kComboBox:
		// Without a list to pop up, a click shows the next entry.
		if (!state.items.empty ())
			control->chooseItem ((state.selected + 1) % int32_t (state.items.size ()));
		break;
	case StandardControlState::kButton:
		control->push ();
		break;
	case StandardControlState::kList:
	{
		// rowAt isn't part of the interface. The cast holds because the constructor accepts
		// nothing but a StandardControl.
		int32_t row = static_cast<StandardControl&> (*control).rowAt (event.where.y);
		// A click on the header, below the last row or on the row already chosen tells the
		// listener nothing.
		if (row >= 0 && row != state.selected)
			control->chooseItem (row);
		break;
	}
	default:
		break;
	}
}

} // namespace

namespace StandardControls {

IView* create (int32_t kind, const Rect& size)
{
	// Relies on the kinds being numbered without gaps from kCheckButton to kLabel; a new kind
	// outside that range would be refused here.
	if (kind < StandardControlState::kCheckButton || kind > StandardControlState::kLabel)
		return nullptr;
	IView* view = ViewClasses::createUserControlView ();
	AutoPtr<IUserControlView> host = queryAs<IUserControlView> (view);
	if (!host)
	{
		if (view)
			view->release ();
		return nullptr;
	}
	AutoPtr<StandardControl> control (new StandardControl (kind));
	// The control must know its view before it becomes the callback, since events can arrive from
	// then on, such as those that setSize causes.
	control->setView (view);
	host->setCallback (control);
	view->setSize (size, false);
	return view;
}

// The result carries no reference for the caller: both local references end on return, so it is
// valid only while something else, normally the view, keeps the control.
IStandardControl* find (IView* view)
{
	AutoPtr<IUserControlView> host = queryAs<IUserControlView> (view);
	AutoPtr<IStandardControl> control = host ? queryAs<IStandardControl> (host->getCallback ()) : nullptr;
	return control.get ();
}

String shownText (const StandardControlState& state)
{
	if (!state.secret)
		return state.text;
	String bullets;
	// Adds one bullet, three bytes in UTF-8, per unit of the text's length, so a secret's length
	// stays visible.
	for (int32_t i = 0; i < state.text.length (); i++)
		bullets.appendCString (TextEncoding::kUTF8, "\xE2\x80\xA2", 3);
	return bullets;
}

// The reverse of the slider's drawing: with 50 for the text and a width of 200, x = 75 gives (75 -
// 6) / (144 - 6) = 0.5. Points beyond either end are clamped to 0 or 1.
double sliderPositionAt (int32_t x, int32_t width)
{
	int32_t right = std::max (width - kSliderTextWidth, 0) - kTrackInset;
	// No track is left in so narrow a control; returning 0 also avoids dividing by zero. A tracker
	// whose control has no view passes width 0 and ends here.
	if (right <= kTrackInset)
		return 0;
	return std::clamp (double (x - kTrackInset) / double (right - kTrackInset), 0.0, 1.0);
}

} // namespace StandardControls
