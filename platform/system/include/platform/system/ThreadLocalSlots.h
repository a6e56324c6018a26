#pragma once
// Thread-local slots of the system: one pointer per thread and slot; a slot's
// destructor runs for each thread's non-null value when that thread ends.

#include <cstdint>

using ThreadLocalSlot = uint32_t;
using ThreadLocalDestructor = void (*) (void* data);

/** A new slot; false when the system has none left. */
bool CreateThreadLocalSlot (ThreadLocalSlot& slot, ThreadLocalDestructor destructor);
void DestroyThreadLocalSlot (ThreadLocalSlot slot);
/** The calling thread's value of the slot, null when none was set. */
void* GetThreadLocalData (ThreadLocalSlot slot);
bool SetThreadLocalData (ThreadLocalSlot slot, void* data);
