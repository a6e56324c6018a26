/*
 * Calls onTimer from the GUI's idle calls once the period has passed, or at the next idle call
 * when the period is 0.
 */
#include "app/IdleTimer.h"

#include "platform/system/SystemTicks.h"

IdleTimer::~IdleTimer ()
{
	stop ();
}

void IdleTimer::start (uint64_t newPeriod, bool newRepeat)
{
	period = newPeriod;
	repeat = newRepeat;
	dueTime = period != 0 ? GetSystemTicks () + int64_t (period) : 0;
	if (!registered)
	{
		GetGUI ()->addIdleTask (this);
		registered = true;
	}
}

void IdleTimer::stop ()
{
	if (!registered)
		return;
	GetGUI ()->removeIdleTask (this);
	registered = false;
}

void IdleTimer::onIdle ()
{
	if (period != 0)
	{
		int64_t now = GetSystemTicks ();
		if (now < dueTime)
			return;
		if (repeat)
			dueTime = now + int64_t (period);
		else
			stop ();
	}
	else if (!repeat)
		stop ();
	// A one-shot timer is already unregistered here, so onTimer may call start again.
	onTimer ();
}
