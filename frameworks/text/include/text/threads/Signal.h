#pragma once
// Event that threads wait for, with automatic or manual reset.
//
// An automatic-reset signal wakes one waiter and is cleared again when that
// wait ends; a manual-reset signal wakes every waiter and stays set until
// reset.

#include <cstdint>
#include "text/threads/NativeStorage.h"

namespace Core {
namespace Threads {

class Signal
{
public:
	/** Waits with this time never time out. */
	static constexpr uint32_t kWaitForever = 0xFFFFFFFF;

	explicit Signal (bool manualReset = false);
	~Signal ();
	Signal (const Signal&) = delete;
	Signal& operator= (const Signal&) = delete;

	/** Sets the signal and wakes its waiters; a set signal stays as it is. */
	void signal ();
	/** Clears the signal. */
	void reset ();
	/** Waits until the signal is set or the time has passed; true when it was
	    (or became) set. 0 only looks, kWaitForever never times out. An
	    automatic-reset signal is cleared on return whatever the answer. */
	bool wait (uint32_t milliseconds);

private:
	NativeStorage<64> mutex;
	NativeStorage<64> condition;
	bool manualReset;
	bool signaled = false;
};

} // namespace Threads
} // namespace Core
