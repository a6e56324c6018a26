#pragma once
// Tooltips of the GUI stand-in, and how the GUI classifies a press in a
// view.
//
// A view that tracks tooltips gets a tooltip object with each tracking
// event; the view sets its text, asks it to update, sets how long it stays
// (-1: until the mouse leaves) and shows it. The stand-in tooltip records
// each of these, so that tests read what a view did with it. The GUI can be
// asked to refresh the tooltip shown for a view (TooltipService), which it
// counts per view.
//
// Whether a press in a view starts a drag or completes a double click is the
// GUI's judgement; here a test sets the answer per view (PressClassifier).

#include "core/portable/IUnknown.h"
#include "core/values/String.h"

#include <cstdint>

struct IView;

struct ITooltip: IUnknown
{
	virtual String getText () const = 0;
	virtual void setText (const String& text) = 0;
	/** Brings what is shown up to date with the text. */
	virtual void update () = 0;
	/** Milliseconds the tooltip stays; -1 until the mouse leaves. */
	virtual void setDuration (int32_t milliseconds) = 0;
	virtual void show () = 0;

	static constexpr UID kIID {0x6E0D5A28, 0x3B91, 0x4C57, 0x9F, 0x14, 0x82, 0xC6, 0x0A, 0x3D, 0xE1, 0x79};

protected:
	~ITooltip () = default;
};

/** The stand-in tooltip, which counts what was done to it. */
struct IRecordingTooltip: ITooltip
{
	virtual int32_t countSetText () const = 0;
	virtual int32_t countUpdates () const = 0;
	virtual int32_t countShows () const = 0;
	virtual int32_t getDuration () const = 0;

	static constexpr UID kIID {0x0C7B93F4, 0x56E2, 0x4A1D, 0xB3, 0x08, 0x6D, 0x2F, 0x91, 0xA4, 0x5C, 0xE7};

protected:
	~IRecordingTooltip () = default;
};

namespace TooltipService {

/** A new stand-in tooltip (one reference): empty text, duration 0. */
IRecordingTooltip* createTooltip ();
/** Asks the GUI to refresh the tooltip shown for the view. */
void refreshTooltip (IView* view);
/** Refreshes asked for the view so far. */
int32_t countRefreshes (IView* view);
/** Forgets the counts (tests). */
void reset ();

} // namespace TooltipService

namespace PressClassifier {

/** Whether the GUI takes a press in the view as the start of a drag; false
    unless a test said otherwise. */
bool isDragStart (IView* view);
/** Whether the press completes a double click; false unless set. */
bool isDoubleClick (IView* view);
/** The answers for presses in the view from now on (tests). */
void setAnswers (IView* view, bool dragStart, bool doubleClick);
/** Forgets every answer (tests). */
void reset ();

} // namespace PressClassifier
