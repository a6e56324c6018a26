#pragma once
// The standard controls: check button, slider with its value text, combo
// box, text entry, push button, list of rows in columns and a label (a line
// of text, which assistive technology reads). A control is a user-control view whose
// callback keeps what the control shows (its state) and hands what the user
// does to a listener, every edit inside onEditBegin and onEditEnd. The GUI
// layer knows nothing of what a control edits: whoever binds it (to a value
// of its own) sets the state and listens.
//
// The stand-in draws the control itself and tracks presses through its
// mouse handler, so headless renders show it and tests drive it with mouse
// events. A desktop set shows a native widget in its place: it installs a
// control screen (ScreenHooks::setControlScreen), which the control asks to
// show it when its view is put on screen and to hide it when the view is
// taken off; the widget then follows the state through the control's peer
// and hands the user's edits to the control as the stand-in's mouse handler
// does.

#include "platform/guiapi/GraphicsTypes.h"

#include "core/portable/IUnknown.h"
#include "core/values/String.h"

#include <cstdint>
#include <vector>

struct IView;

/** One row of a list control: a text per column; a dimmed row is shown
    greyed, as an entry that does not apply to all. */
struct StandardListRow
{
	std::vector<String> cells;
	bool dimmed = false;

	bool operator== (const StandardListRow&) const = default;
};

struct StandardControlState
{
	enum Kind : int32_t
	{
		kCheckButton = 0,
		kSlider,
		kComboBox,
		kEntry,
		kButton,
		kList,
		kLabel
	};

	/** The check button's and the button's label; the label's text. */
	String title;
	/** The slider's value text, the entry's text. */
	String text;
	/** The slider's position (0 to 1); the check button's state (0 or 1). */
	double position = 0;
	/** The combo box's entries and the one shown (-1: none); the list's
	    chosen row. */
	std::vector<String> items;
	int32_t selected = -1;
	bool enabled = true;
	/** The list's column titles and rows. */
	std::vector<String> columns;
	std::vector<StandardListRow> rows;
	/** The entry holds a secret (a password): what it shows stands for each
	    character with a bullet, never the text itself. */
	bool secret = false;
	/** Raised by one each time the control is to take the keyboard focus. */
	int32_t focusRequests = 0;
	/** The button is its dialog's default: Return in the dialog presses it
	    (while it is shown and enabled). */
	bool isDefault = false;
	/** The label is a heading: larger (kHeadingScale) and bold. */
	bool heading = false;

	bool operator== (const StandardControlState&) const = default;
};

/** Hears what the user does to a control. */
struct IStandardControlListener: IUnknown
{
	virtual void onEditBegin () = 0;
	/** A slider moved or a check button was switched (position 0 or 1). */
	virtual void onPositionEdited (double position) = 0;
	virtual void onItemChosen (int32_t index) = 0;
	virtual void onTextEdited (const String& text) = 0;
	virtual void onPushed () = 0;
	virtual void onEditEnd () = 0;

	static constexpr UID kIID {0x3B61F0D2, 0x7C44, 0x4E1A, 0x9D, 0x05, 0xB8, 0x2A, 0x61, 0xE3, 0x4F, 0x90};

protected:
	~IStandardControlListener () = default;
};

/** What shows a control on screen in place of its own drawing. */
struct IStandardControlPeer
{
	/** The control's state changed. */
	virtual void onStateChanged () = 0;
	/** The control goes; the peer must not reach it any more. */
	virtual void onControlGone () = 0;
	/** Where a list's row is shown, in the control view's coordinates;
	    false when it is not in sight (scrolled away, or no row). */
	virtual bool getRowRect (int32_t row, Rect& rect) = 0;

protected:
	~IStandardControlPeer () = default;
};

struct IStandardControl: IUnknown
{
	virtual int32_t getKind () const = 0;
	/** The control's view (no reference added); null when it has none. */
	virtual IView* getControlView () const = 0;
	virtual const StandardControlState& getState () const = 0;
	/** Redraws the control (and tells its peer) when the state differs. */
	virtual void setState (const StandardControlState& state) = 0;
	/** Held with a reference; null lets it go. */
	virtual void setListener (IStandardControlListener* listener) = 0;
	/** Not owned; null when none. */
	virtual void setPeer (IStandardControlPeer* peer) = 0;
	virtual IStandardControlPeer* getPeer () const = 0;
	/** Where a list's row is shown, in the control view's coordinates, by
	    the peer when there is one; false when it is not in sight. */
	virtual bool getRowRect (int32_t row, Rect& rect) const = 0;

	// What the user does, from the control's own press tracking or its peer.
	// An edit outside the brackets is bracketed by itself; a second begin
	// while one is open, or an end without one, is ignored.
	virtual void beginEdit () = 0;
	virtual void editPosition (double position) = 0;
	virtual void chooseItem (int32_t index) = 0;
	virtual void editText (const String& text) = 0;
	virtual void push () = 0;
	virtual void endEdit () = 0;
	virtual bool isEditing () const = 0;

	static constexpr UID kIID {0x9E2C4D17, 0x0B3A, 0x4F86, 0xA1, 0x4E, 0x6D, 0x27, 0xC9, 0x5B, 0x80, 0x31};

protected:
	~IStandardControl () = default;
};

/** Shows controls natively; installed by a desktop set. */
struct IStandardControlScreen
{
	/** The control's view was put on screen. */
	virtual void showControl (IStandardControl* control) = 0;
	/** The control's view was taken off the screen, or the control goes. */
	virtual void hideControl (IStandardControl* control) = 0;

protected:
	~IStandardControlScreen () = default;
};

namespace StandardControls {

/** The look of the stand-in's controls, in units. */
constexpr int32_t kSliderTextWidth = 72;
constexpr int32_t kCheckBoxSize = 14;
/** A list's rows and its column titles' row. */
constexpr int32_t kListRowHeight = 22;
/** A list's columns after the first are this wide; the first takes the rest. */
constexpr int32_t kListColumnWidth = 90;
/** A heading label's text to the default font's size. */
constexpr float kHeadingScale = 1.25f;

/** The text an entry shows: the text, or as many bullets as it has
    characters when it holds a secret. */
String shownText (const StandardControlState& state);

/** A new control of the kind in a user-control view (one reference to the
    view); null for an unknown kind or when no view can be made. */
IView* create (int32_t kind, const Rect& size);
/** The control a view shows, or null (no reference added). */
IStandardControl* find (IView* view);

/** The position a press at x puts a slider of the width at (0 to 1): the
    track lies left of the value text. */
double sliderPositionAt (int32_t x, int32_t width);

} // namespace StandardControls
