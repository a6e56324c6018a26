#pragma once
// Thread ids of the system: the calling thread's and the main thread's, the
// thread that loaded the program.

#include <cstdint>

using ThreadID = uint64_t;

/** The calling thread's id. */
ThreadID GetThreadSelfID ();
/** The id of the thread that loaded the program. */
ThreadID GetMainThread ();
/** Makes the calling thread the main thread (a test's own thread, say). */
void SetMainThread ();
