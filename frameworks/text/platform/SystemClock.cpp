#include "core/portable/SystemClock.h"

#include <ctime>

namespace Core {
namespace Platform {

uint64_t getTicks ()
{
	timespec now;
	clock_gettime (CLOCK_MONOTONIC, &now);
	return uint64_t (now.tv_sec) * 1000000000ull + uint64_t (now.tv_nsec);
}

double getTickFactor ()
{
	return 1e-9;
}

double ticksToSeconds (uint64_t ticks)
{
	return double (ticks) * getTickFactor ();
}

double getSystemSeconds ()
{
	return ticksToSeconds (getTicks ());
}

int64_t getSystemMilliseconds ()
{
	// Whole milliseconds straight from the ticks, so no rounding of the
	// double can make a later reading smaller.
	return static_cast<int64_t> (getTicks () / 1000000ull);
}

const char* getLocalTimeText ()
{
	// One buffer per thread instead of the C library's shared one, so two
	// threads asking at once each get their own text.
	static thread_local char buffer[64];
	time_t now = time (nullptr);
	tm local;
	if (localtime_r (&now, &local) == nullptr || asctime_r (&local, buffer) == nullptr)
		buffer[0] = 0;
	return buffer;
}

} // namespace Platform
} // namespace Core
