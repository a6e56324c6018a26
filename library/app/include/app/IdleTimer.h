#pragma once
// A periodic or one-shot callback without threads: the timer is an idle
// task of the GUI and, on each pass, compares the system ticks with its due
// time and calls onTimer when the time has come. A repeating timer's next due
// time counts from the pass that fired it, so late passes do not pile up; a
// one-shot timer leaves the idle list before onTimer runs, so onTimer may
// start it again. Query, retain and release belong to the deriving class.

#include "platform/gui/Gui.h"

#include <cstdint>

class IdleTimer: public IIdleTask
{
public:
	IdleTimer () = default;
	IdleTimer (const IdleTimer&) = delete;
	IdleTimer& operator= (const IdleTimer&) = delete;
	/** Leaves the idle list. */
	virtual ~IdleTimer ();

	/** Period in milliseconds, 0 for every pass. Restarting a running timer
	    moves its due time; it is never listed twice. */
	void start (uint64_t period, bool repeat);
	void stop ();
	bool isRunning () const { return registered; }

	void onIdle () override;
	virtual void onTimer () {}

private:
	uint64_t period = 0;
	int64_t dueTime = 0;
	bool repeat = false;
	bool registered = false;
};
