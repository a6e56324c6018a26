#pragma once
// A bell that another thread rings when something the test waits for may
// have happened (an endpoint heard an event, a pass ran): the waiting thread
// blocks until the next ring, or at most until its own next step is due,
// instead of spinning on yields, which a loaded machine starves.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace TestSupport {

class EventBell
{
public:
	void ring ()
	{
		{
			std::lock_guard<std::mutex> guard (mutex);
			rings++;
		}
		rung.notify_all ();
	}
	/** How often it has rung; pass it to waitPast. */
	uint64_t count ()
	{
		std::lock_guard<std::mutex> guard (mutex);
		return rings;
	}
	/** Blocks until it rings past seen or the time is over; true when it rang. */
	bool waitPast (uint64_t seen, std::chrono::milliseconds limit)
	{
		std::unique_lock<std::mutex> guard (mutex);
		return rung.wait_for (guard, limit, [&] { return rings > seen; });
	}

private:
	std::mutex mutex;
	std::condition_variable rung;
	uint64_t rings = 0;
};

} // namespace TestSupport
