/*
 * Raises the process's soft limit of open files towards a wanted number without touching the hard
 * limit. The limits are read, the new pair is computed by a pure function, and it is written only
 * if it differs. Reading and writing go through replaceable hooks, and the outcome is added to the
 * service trace.
 */
#include "platform/system/OpenFileLimit.h"

#include "platform/system/ServiceTrace.h"

#include <sys/resource.h>

#include <algorithm>
#include <string>

namespace {

struct Hooks
{
	OpenFileLimit::ReadHook read;
	OpenFileLimit::WriteHook write;
};

Hooks& hooks ()
{
	static Hooks* state = new Hooks;
	return *state;
}

uint64_t fromSystem (rlim_t value)
{
	// The system's "no limit" becomes the largest 64-bit number, so that comparisons and std::min
	// treat it as the highest value; toSystem maps it back.
	return value == RLIM_INFINITY ? UINT64_MAX : uint64_t (value);
}

rlim_t toSystem (uint64_t value)
{
	return value == UINT64_MAX ? RLIM_INFINITY : rlim_t (value);
}

bool readLimits (OpenFileLimit::Limits& limits)
{
	if (hooks ().read)
		return hooks ().read (limits);
	struct rlimit current;
	if (::getrlimit (RLIMIT_NOFILE, &current) != 0)
		return false;
	limits.soft = fromSystem (current.rlim_cur);
	limits.hard = fromSystem (current.rlim_max);
	return true;
}

bool writeLimits (const OpenFileLimit::Limits& limits)
{
	if (hooks ().write)
		return hooks ().write (limits);
	struct rlimit wanted;
	wanted.rlim_cur = toSystem (limits.soft);
	wanted.rlim_max = toSystem (limits.hard);
	return ::setrlimit (RLIMIT_NOFILE, &wanted) == 0;
}

} // namespace

namespace OpenFileLimit {

Limits raised (const Limits& current, uint64_t wanted)
{
	Limits result = current;
	// With soft 1024, hard 4096 and 10000 wanted, the target is 4096. A soft limit already at or
	// above the target stays, so the result is never lower than before.
	uint64_t target = std::min (wanted, current.hard);
	if (current.soft < target)
		result.soft = target;
	return result;
}

bool raise (Limits* result)
{
	Limits current;
	if (!readLimits (current))
	{
		ServiceTrace::record ("OpenFileLimit unreadable");
		return false;
	}
	Limits wanted = raised (current);
	// A refused write is no failure of the call: current keeps the old limits, which are then
	// traced and returned with true. False means that the limits could not be read.
	if (!(wanted == current) && writeLimits (wanted))
		current = wanted;
	ServiceTrace::record ("OpenFileLimit " + std::to_string (current.soft) + "/" + std::to_string (current.hard));
	if (result)
		*result = current;
	return true;
}

void setHooks (ReadHook read, WriteHook write)
{
	// Both hooks are replaced together; an empty one brings back the system call for its
	// direction.
	hooks ().read = std::move (read);
	hooks ().write = std::move (write);
}

} // namespace OpenFileLimit
