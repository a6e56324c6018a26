#pragma once
// Lock of one word for very short sections: a waiter spins without sleeping
// or yielding.

#include <cstdint>

namespace Core {
namespace Threads {

class SpinLock
{
public:
	SpinLock () = default;
	SpinLock (const SpinLock&) = delete;
	SpinLock& operator= (const SpinLock&) = delete;

	/** Up to ten attempts, watching the word between them; true when one succeeded. */
	bool tryLock ();
	void lock ();
	void unlock ();

private:
	int32_t word = 0; ///< 0 free, 1 held
};

} // namespace Threads
} // namespace Core
