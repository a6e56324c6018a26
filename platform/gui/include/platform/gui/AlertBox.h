#pragma once
// Alert boxes of the GUI layer: a modal message box made through the plug-in
// manager by the alert class id, given a text (a message of a type, or a
// question of a kind) and run modally; the run answers the user's choice.
//
// One alert at a time: a message asked while another box is up waits until
// the boxes up are closed and then shows (once for the same text); its run
// answers 0 at once. A question runs when it is asked.
//
// The stand-in shows nothing: each box prints its text on one line of stderr,
// notes the run in a log and answers from a queue the tests fill. With
// nothing queued, a message answers 0 and a question answers kAlertRefused.

#include "core/portable/IUnknown.h"
#include "core/values/String.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct IAlertBox: IUnknown
{
	/** A message the user acknowledges; the type picks its look. */
	virtual void setText (const String& text, int32_t type) = 0;
	/** A question; the kind picks its buttons. */
	virtual void setQuestion (const String& text, int32_t kind) = 0;
	/** Shows the box until the user closes it: 0 is the affirmative button. */
	virtual int32_t runModal () = 0;

	static constexpr UID kIID {0xFC819A81, 0x771F, 0x40BB, 0xB8, 0x89, 0x8D, 0xDF, 0xD6, 0xB5, 0x63, 0x58};

protected:
	~IAlertBox () = default;
};

/** The class id of the alert box. */
constexpr UID kAlertBoxClassUID {0x9BF3ECB5, 0x5BB2, 0x4EB4, 0xAA, 0xAC, 0x29, 0xAF, 0xF4, 0x66, 0x45, 0xA5};

/** The answer of a question box closed without consent. */
constexpr int32_t kAlertRefused = 1;

// For tests -----------------------------------------------------------------

/** What one alert box was asked and answered. */
struct AlertRecord
{
	std::string text; ///< UTF-8
	bool question = false;
	int32_t typeOrKind = 0;
	int32_t answer = 0;
};

/** The alert boxes' shared log and answer queue (main thread only). */
struct AlertTestHooks
{
	/** The next box run answers this (first in, first out). */
	static void queueAnswer (int32_t answer);
	/** Every box run so far, in order. */
	static const std::vector<AlertRecord>& getRuns ();
	/** Empties the log and the queue, and enables creation. */
	static void reset ();
	/** False: the alert class makes no object, as when the box is missing. */
	static void setCreationEnabled (bool state);
	/** Called with each box's record while the box is up (as a user who
	    acts before closing it); empty: none. Reset forgets it. */
	static void setDuringRun (std::function<void (const AlertRecord&)> act);
	/** Runs while each box shows, as the modal loop of a box on a desktop
	    runs the GUI's passes meanwhile; empty: nothing (reset empties it). */
	static void setWhileShown (std::function<void ()> pass);
};
