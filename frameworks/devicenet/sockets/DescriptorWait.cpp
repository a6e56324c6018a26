/*
 * Turns a millisecond limit into a timeval and waits on the caller's descriptor sets with select.
 */
#include "sockets/DescriptorWait.h"

#include <sys/time.h>

namespace ZQ {

int32_t waitForDescriptors (int32_t highest, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, uint32_t milliseconds)
{
	// 1500 milliseconds become 1 second and 500000 microseconds.
	timeval time {time_t (milliseconds / 1000), suseconds_t ((milliseconds % 1000) * 1000)};
	return ::select (highest + 1, readSet, writeSet, errorSet, milliseconds == 0 ? nullptr : &time);
}

} // namespace ZQ
