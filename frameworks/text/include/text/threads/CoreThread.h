#pragma once
// Thread object with a name, a priority and an optional CPU affinity.
//
// A subclass puts the thread's body into run (). The owner may write the
// name and set priority and affinity before start (); the destructor neither
// stops nor joins the thread, so the owner does both before destroying it.
//
// Priority indices: 0 low, 1 slightly below normal, 2 normal (the default;
// start leaves the scheduling as the system made it), 3 above normal,
// 4 highest normal, 5 to 7 and above: real time; below 0: lowest.

#include "text/threads/Mutex.h"
#include "text/threads/ThreadFunctions.h"

#include <cstdint>

namespace Core {
namespace Threads {

class CoreThread
{
public:
	static constexpr int kNameSize = 64;
	static constexpr int32_t kDefaultPriority = 2;

	CoreThread ();
	/** Adopts a thread that already runs. */
	explicit CoreThread (ThreadHandle existing);
	virtual ~CoreThread ();
	CoreThread (const CoreThread&) = delete;
	CoreThread& operator= (const CoreThread&) = delete;

	/** The thread's body; what it answers is the thread's exit value. */
	virtual int32_t run () = 0;

	/** Creates the native thread (joinable), which names itself, applies a
	    priority other than 2 and a non-negative affinity, then calls run. */
	void start ();
	/** Stores the index and applies it at once to a running thread. */
	void setPriority (int32_t index);
	/** The native scheduling priority of the running thread on the scale
	    where 31 is normal (see CoreThread.cpp); not the index. */
	int32_t getPriority ();
	/** Stores the tag; it takes effect at start or applyAffinity. */
	void setAffinity (int32_t tag);
	void applyAffinity ();
	/** Gives the calling thread the object's name. */
	void applyName ();
	/** Asks the running thread to cancel. */
	void cancel ();
	/** Waits for the thread to end; always true. */
	bool join ();

	/** Writes the name (cut to 63 characters). */
	void setName (const char* text);
	const char* getName () const { return name; }
	ThreadHandle getHandle () const { return thread; }
	bool isStarted () const { return hasThread; }

	char name[kNameSize] = "Thread"; ///< written by the owner before start

protected:
	int32_t priority = kDefaultPriority;
	int32_t affinity = -1;
	ThreadHandle thread {};
	bool hasThread = false;

private:
	Mutex applyLock;
	int32_t threadId = 0; ///< kernel id of the running thread, 0 until it runs

	static void* entry (void* argument);
	void applyPriorityLocked ();
	void applyAffinityLocked ();
};

} // namespace Threads
} // namespace Core
