#pragma once
// Atomic operations on 32-bit integers and pointers, each with a full memory
// barrier.

#include <cstdint>

namespace Core {
namespace Threads {

/** Adds delta and answers the value before the addition. */
inline int32_t atomicAdd (int32_t* value, int32_t delta)
{
	return __atomic_fetch_add (value, delta, __ATOMIC_SEQ_CST);
}

/** Stores the value and answers it. */
inline int32_t atomicSet (int32_t* value, int32_t newValue)
{
	__atomic_store_n (value, newValue, __ATOMIC_SEQ_CST);
	return newValue;
}

inline int32_t atomicGet (const int32_t* value)
{
	return __atomic_load_n (value, __ATOMIC_SEQ_CST);
}

/** Stores newValue when the word holds expected; true when it did. */
inline bool atomicTestAndSet (int32_t* value, int32_t newValue, int32_t expected)
{
	return __atomic_compare_exchange_n (value, &expected, newValue, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

inline void* atomicSetPtr (void** pointer, void* newValue)
{
	__atomic_store_n (pointer, newValue, __ATOMIC_SEQ_CST);
	return newValue;
}

inline void* atomicGetPtr (void* const* pointer)
{
	return __atomic_load_n (pointer, __ATOMIC_SEQ_CST);
}

inline bool atomicTestAndSetPtr (void** pointer, void* newValue, void* expected)
{
	return __atomic_compare_exchange_n (pointer, &expected, newValue, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

} // namespace Threads
} // namespace Core
