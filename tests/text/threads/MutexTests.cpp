/*
 * Tests the locks and atomic operations by taking them on one thread and trying them from another.
 * Signals put the read-write test into a known order, while the counter tests rely on plain
 * increments that would lose updates if a lock let two threads in. Threads are joined before the
 * locals they capture go away.
 */
#include "text/threads/Mutex.h"
#include "text/threads/ReadWriteLock.h"
#include "text/threads/SpinLock.h"
#include "text/threads/Signal.h"
#include "text/threads/CoreThread.h"
#include "text/threads/Atomic.h"

#include <gtest/gtest.h>

#include "FunctionThread.h"

using namespace Core::Threads;
using namespace ThreadTest;

TEST (Mutex, IsRecursiveForItsHolderAndBusyForOthers)
{
	Mutex mutex;
	mutex.lock ();
	// A successful tryLock counts as a lock, so with the calls around it the mutex is held three
	// times and needs three unlocks.
	EXPECT_TRUE (mutex.tryLock ()); // same thread: recursive
	mutex.lock ();

	// Starts as true, so false can only come from the other thread's failed attempt.
	bool otherGotIt = true;
	runOnThread ([&] () -> int32_t {
		otherGotIt = mutex.tryLock ();
		return 0;
	});
	EXPECT_FALSE (otherGotIt);

	// Still held after two of three unlocks.
	mutex.unlock ();
	mutex.unlock ();
	runOnThread ([&] () -> int32_t {
		otherGotIt = mutex.tryLock ();
		return 0;
	});
	EXPECT_FALSE (otherGotIt);

	mutex.unlock ();
	runOnThread ([&] () -> int32_t {
		otherGotIt = mutex.tryLock ();
		// A mutex has to be released by the thread that took it, and before it is destroyed.
		if (otherGotIt)
			mutex.unlock ();
		return 0;
	});
	EXPECT_TRUE (otherGotIt);
}

TEST (Mutex, KeepsACounterExactUnderContention)
{
	Mutex mutex;
	int counter = 0;
	auto body = [&] () -> int32_t {
		for (int i = 0; i < 20000; i++)
		{
			ScopedLock guard (mutex);
			counter++;
		}
		return 0;
	};
	FunctionThread<decltype (body)> a (body), b (body), c (body);
	a.start ();
	b.start ();
	c.start ();
	a.join ();
	b.join ();
	c.join ();
	EXPECT_EQ (counter, 60000);
}

TEST (ReadWriteLock, ReadersShareAndAWriterExcludesThem)
{
	ReadWriteLock lock;
	Signal readerIn (true);
	Signal releaseReader (true);
	Signal writerDone (true);

	// Two readers hold the lock at once.
	lock.readLock ();
	auto reader = [&] () -> int32_t {
		lock.readLock ();
		readerIn.signal ();
		releaseReader.wait (Signal::kWaitForever);
		lock.readUnlock ();
		return 0;
	};
	FunctionThread<decltype (reader)> readerThread (reader);
	readerThread.start ();
	ASSERT_TRUE (readerIn.wait (10000));
	// Gives up this thread's share, which leaves readerThread as the sole holder.
	lock.readUnlock ();

	// A writer waits while the other reader still holds the lock.
	int32_t written = 0;
	auto writer = [&] () -> int32_t {
		lock.writeLock ();
		atomicSet (&written, 1);
		lock.writeUnlock ();
		writerDone.signal ();
		return 0;
	};
	FunctionThread<decltype (writer)> writerThread (writer);
	writerThread.start ();
	// Must time out: the writer is stuck in writeLock until releaseReader is signalled.
	EXPECT_FALSE (writerDone.wait (50));
	EXPECT_EQ (atomicGet (&written), 0);

	releaseReader.signal ();
	EXPECT_TRUE (writerDone.wait (10000));
	readerThread.join ();
	writerThread.join ();
	EXPECT_EQ (atomicGet (&written), 1);
}

TEST (SpinLock, TryLockFailsWhileHeldAndLockGuardsACounter)
{
	SpinLock spin;
	EXPECT_TRUE (spin.tryLock ());
	// Unlike Mutex, the spin lock is not recursive: a second attempt fails even on the thread that
	// holds it.
	EXPECT_FALSE (spin.tryLock ());
	spin.unlock ();

	int counter = 0;
	auto body = [&] () -> int32_t {
		for (int i = 0; i < 20000; i++)
		{
			spin.lock ();
			counter++;
			spin.unlock ();
		}
		return 0;
	};
	FunctionThread<decltype (body)> a (body), b (body);
	a.start ();
	b.start ();
	a.join ();
	b.join ();
	EXPECT_EQ (counter, 40000);
}

TEST (Atomic, OperationsAnswerAsDocumented)
{
	int32_t word = 5;
	EXPECT_EQ (atomicAdd (&word, 3), 5); // the value before
	EXPECT_EQ (atomicGet (&word), 8);
	// Answers the new value, 1, and not the previous 8, whereas atomicAdd answers the value
	// before.
	EXPECT_EQ (atomicSet (&word, 1), 1);
	// The new value comes before the expected one: the word is 1, not 2, so 9 is not stored.
	EXPECT_FALSE (atomicTestAndSet (&word, 9, 2));
	EXPECT_EQ (word, 1);
	EXPECT_TRUE (atomicTestAndSet (&word, 9, 1));
	EXPECT_EQ (word, 9);

	int a = 0, b = 0;
	void* pointer = &a;
	EXPECT_EQ (atomicGetPtr (&pointer), &a);
	EXPECT_FALSE (atomicTestAndSetPtr (&pointer, &b, nullptr));
	EXPECT_TRUE (atomicTestAndSetPtr (&pointer, &b, &a));
	EXPECT_EQ (atomicSetPtr (&pointer, nullptr), nullptr);
	EXPECT_EQ (pointer, nullptr);
}
