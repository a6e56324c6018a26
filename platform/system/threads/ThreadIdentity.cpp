#include "platform/system/ThreadIdentity.h"

#include <atomic>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

ThreadID currentId ()
{
	thread_local ThreadID id = ThreadID (syscall (SYS_gettid));
	return id;
}

// Taken when the program is loaded, on the thread that loads it.
std::atomic<ThreadID> mainThread {currentId ()};

} // namespace

ThreadID GetThreadSelfID ()
{
	return currentId ();
}

ThreadID GetMainThread ()
{
	return mainThread.load ();
}

void SetMainThread ()
{
	mainThread.store (currentId ());
}
