#include "text/threads/SpinLock.h"

namespace Core {
namespace Threads {

namespace {

inline bool attempt (int32_t* word)
{
	int32_t expected = 0;
	return __atomic_compare_exchange_n (word, &expected, 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

/** Watches the word with cheap reads until it is free or the reads are used up. */
inline void watch (int32_t* word, int reads)
{
	for (int i = 0; i < reads && __atomic_load_n (word, __ATOMIC_RELAXED) != 0; i++)
		;
}

} // namespace

bool SpinLock::tryLock ()
{
	if (attempt (&word))
		return true;
	for (int i = 0; i < 9; i++)
	{
		watch (&word, 100);
		if (attempt (&word))
			return true;
	}
	return false;
}

void SpinLock::lock ()
{
	while (!attempt (&word))
		watch (&word, 10);
}

void SpinLock::unlock ()
{
	__atomic_store_n (&word, 0, __ATOMIC_SEQ_CST);
}

} // namespace Threads
} // namespace Core
