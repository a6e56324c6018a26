#pragma once
// The process's limit of open files, raised at start. Only the soft limit is
// raised, to the smaller of the wanted count and the hard limit, and only
// when it is lower: the hard limit is never lowered, since a lowered hard
// limit could not be raised again by the program or anything it starts. The
// system calls go through hooks that tests replace.

#include <cstdint>
#include <functional>

namespace OpenFileLimit {

/** The count the program asks for. */
constexpr uint64_t kWanted = 10240;

struct Limits
{
	uint64_t soft = 0;
	uint64_t hard = 0;
	bool operator== (const Limits& other) const { return soft == other.soft && hard == other.hard; }
};

/** What the limits become: the soft one raised to min(wanted, hard) when lower. */
Limits raised (const Limits& current, uint64_t wanted = kWanted);

/** Reads the limits; false when it can't, which leaves them as they are.
    Else sets the raised ones when they differ (a failure is ignored).
    Answers the limits in force afterwards in result, when given. */
bool raise (Limits* result = nullptr);

using ReadHook = std::function<bool (Limits& limits)>;
using WriteHook = std::function<bool (const Limits& limits)>;
/** Replace reading and setting the limits; empty hooks restore them. */
void setHooks (ReadHook read, WriteHook write);

} // namespace OpenFileLimit
