/*
 * Hands out process-wide edit stamps, counting up from 1 across threads.
 */
#include "speaker/EditStamp.h"

#include <atomic>

namespace {

std::atomic<uint64_t> lastStamp {0};

} // namespace

uint64_t EditStamp::next ()
{
	return lastStamp.fetch_add (1, std::memory_order_relaxed) + 1;
}
