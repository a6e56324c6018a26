#include "text/threads/CoreThread.h"
#include "text/threads/Signal.h"
#include "text/threads/ThreadFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sched.h>

using namespace Core::Threads;

namespace {

/** Runs until released, noting what it saw of itself. */
class WaitingThread: public CoreThread
{
public:
	Signal running {true};
	Signal release {true};
	char seenName[32] = {};
	void* seenValue = nullptr;
	ThreadKey key = 0;

	int32_t run () override
	{
		pthread_getname_np (pthread_self (), seenName, sizeof (seenName));
		if (key)
		{
			seenValue = getThreadValue (key); // unset on this thread
			setThreadValue (key, this);
		}
		running.signal ();
		release.wait (Signal::kWaitForever);
		return 0;
	}
};

} // namespace

TEST (CoreThread, NamesItselfAndStartsWithTheSystemsScheduling)
{
	WaitingThread thread;
	EXPECT_STREQ (thread.getName (), "Thread");
	thread.setName ("NetworkManager");
	thread.start ();
	ASSERT_TRUE (thread.running.wait (10000));
	EXPECT_STREQ (thread.seenName, "NetworkManager");

	// Index 2 is the normal level, answered as 31.
	EXPECT_EQ (thread.getPriority (), 31);
	thread.setPriority (2);
	EXPECT_EQ (thread.getPriority (), 31);
	// Lowering needs no privileges, so it always takes effect.
	thread.setPriority (0);
	EXPECT_EQ (thread.getPriority (), 15);
	// Real time needs privileges: granted it answers above every normal
	// level, refused the thread keeps what it had.
	thread.setPriority (5);
	int32_t realTime = thread.getPriority ();
	EXPECT_TRUE (realTime == 74 || realTime == 15) << realTime;

	thread.release.signal ();
	EXPECT_TRUE (thread.join ());
}

TEST (CoreThread, AffinityTagBindsTheThreadToOneProcessor)
{
	WaitingThread thread;
	thread.setAffinity (0);
	thread.start ();
	ASSERT_TRUE (thread.running.wait (10000));
	cpu_set_t set;
	CPU_ZERO (&set);
	ASSERT_EQ (pthread_getaffinity_np (pthread_t (thread.getHandle ()), sizeof (set), &set), 0);
	EXPECT_EQ (CPU_COUNT (&set), 1);
	thread.release.signal ();
	thread.join ();
}

TEST (CoreThread, ThreadKeysHoldOneValuePerThread)
{
	ThreadKey key = createThreadKey ();
	ASSERT_NE (key, 0u);
	EXPECT_EQ (getThreadValue (key), nullptr);
	int mine = 0;
	EXPECT_TRUE (setThreadValue (key, &mine));

	WaitingThread thread;
	thread.key = key;
	thread.start ();
	ASSERT_TRUE (thread.running.wait (10000));
	thread.release.signal ();
	thread.join ();
	EXPECT_EQ (thread.seenValue, nullptr);
	EXPECT_EQ (getThreadValue (key), &mine);

	EXPECT_TRUE (deleteThreadKey (key));
	EXPECT_FALSE (setThreadValue (0, &mine));
	EXPECT_EQ (getThreadValue (0), nullptr);
}
