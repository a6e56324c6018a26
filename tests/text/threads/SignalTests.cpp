/*
 * Checks a signal that one thread sets and another waits on, in both modes: built with false, a
 * successful wait clears it; built with true, it stays set until reset. Some tests poll on one
 * thread with a zero or short timeout, others start threads whose lambdas capture locals by
 * reference, so those threads must be joined before the locals go away.
 */
#include "text/threads/Signal.h"
#include "text/threads/CoreThread.h"

#include <gtest/gtest.h>

#include "FunctionThread.h"

using namespace Core::Threads;
using namespace ThreadTest;

TEST (Signal, SignalBeforeWaitIsSeenAndAutomaticResetClearsIt)
{
	Signal signal (false);
	signal.signal ();
	EXPECT_TRUE (signal.wait (0));
	EXPECT_FALSE (signal.wait (0)); // cleared by the first wait
	EXPECT_FALSE (signal.wait (1));
}

TEST (Signal, WaitZeroOnUnsetSignalAnswersFalseAtOnce)
{
	Signal automatic (false);
	Signal manual (true);
	EXPECT_FALSE (automatic.wait (0));
	EXPECT_FALSE (manual.wait (0));
}

TEST (Signal, ManualResetStaysSetUntilReset)
{
	Signal signal (true);
	signal.signal ();
	signal.signal (); // a set signal stays as it is
	for (int i = 0; i < 3; i++)
		EXPECT_TRUE (signal.wait (0));
	signal.reset ();
	EXPECT_FALSE (signal.wait (0));
}

TEST (Signal, WaiterOnAnotherThreadWakesOnSignal)
{
	for (bool manual : {false, true})
	{
		Signal go (manual);
		Signal done (true);
		int32_t woke = 0;
		auto body = [&] () -> int32_t {
			if (go.wait (Signal::kWaitForever))
				__atomic_store_n (&woke, 1, __ATOMIC_SEQ_CST);
			done.signal ();
			return 0;
		};
		FunctionThread<decltype (body)> thread (body);
		thread.start ();
		// The waiter may not have reached its wait yet; either order works, since a signal set
		// early is kept.
		go.signal ();
		EXPECT_TRUE (done.wait (10000));
		thread.join ();
		EXPECT_EQ (__atomic_load_n (&woke, __ATOMIC_SEQ_CST), 1) << "manual " << manual;
		// Only the manual-reset signal is still set after its waiter woke.
		EXPECT_EQ (go.wait (0), manual);
	}
}

TEST (Signal, ManualResetWakesEveryWaiter)
{
	Signal go (true);
	int32_t woke = 0;
	auto body = [&] () -> int32_t {
		if (go.wait (Signal::kWaitForever))
			__atomic_add_fetch (&woke, 1, __ATOMIC_SEQ_CST);
		return 0;
	};
	FunctionThread<decltype (body)> a (body), b (body), c (body);
	a.start ();
	b.start ();
	c.start ();
	go.signal ();
	a.join ();
	b.join ();
	c.join ();
	// A plain read is enough, because the joins put every increment before it.
	EXPECT_EQ (woke, 3);
}
