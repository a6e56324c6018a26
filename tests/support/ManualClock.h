#pragma once
// Drives the framework's clock by hand for the life of the object, so that
// time-outs and stall limits run without real waiting.

#include "base/Clock.h"

#include <cstdint>

class ManualClock
{
public:
	explicit ManualClock (int64_t start = 1000000) { ZQ::Clock::setManual (start); }
	~ManualClock () { ZQ::Clock::setSystem (); }

	ManualClock (const ManualClock&) = delete;
	ManualClock& operator= (const ManualClock&) = delete;

	int64_t now () const { return ZQ::Clock::now (); }
	void advance (int64_t milliseconds) { ZQ::Clock::advance (milliseconds); }
};
