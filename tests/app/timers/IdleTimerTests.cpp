/*
 * Drives idle timers through GUI passes on a clock that moves only when a test sets it. passAt
 * sets the time and runs one pass, the pass calls onTimer on the timers that are due, and each
 * call notes its tick for the test to compare. The clock is installed in the shared signal
 * handler, so the fixture has to remove it again after each test.
 */
#include "app/IdleTimer.h"

#include "support/AllocationCounter.h"
#include "platform/gui/Gui.h"
#include "platform/system/SignalHandler.h"
#include "platform/system/SystemTicks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// At file scope because the clock function handed to the signal handler captures nothing and reads
// it from here.
int64_t handClock = 0;

/** Puts the signal handler (and so the system ticks) on a hand-driven clock. */
class IdleTimerTest: public ::testing::Test
{
protected:
	void SetUp () override
	{
		// Unless a test changes it, time starts at 1000, so a period of 300 falls due at 1300.
		handClock = 1000;
		GetSignalHandler ()->setClock ([] { return handClock; });
	}
	void TearDown () override { GetSignalHandler ()->setClock (nullptr); }

	void passAt (int64_t time)
	{
		handClock = time;
		GetGUI ()->runPass ();
	}
};

/** Notes the tick of each firing; may restart or quit from onTimer. */
class Timer: public IdleTimer
{
public:
	std::vector<int64_t> fired;
	bool restartOnce = false;
	int32_t quitWith = -1;

	tresult queryInterface (UIDRef, void**) override { return kNoInterface; }
	// Constant counts: the timers belong to the stack or a unique_ptr, so releasing a reference
	// must not delete them.
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }

	void onTimer () override
	{
		fired.push_back (GetSystemTicks ());
		if (restartOnce)
		{
			// Cleared before the restart, so the second firing does not start the timer a third
			// time.
			restartOnce = false;
			start (0, false);
		}
		// Zero is a usable exit code, so a negative value stands for not quitting.
		if (quitWith >= 0)
			GetGUI ()->quit (quitWith);
	}
};

} // namespace

TEST_F (IdleTimerTest, ZeroPeriodFiresOnceOrOnEveryPass)
{
	Timer once, always;
	once.start (0, false);
	always.start (0, true);
	passAt (1000);
	// The same tick again: a repeating timer with period zero fires on every pass, even when the
	// clock has not moved.
	passAt (1000);
	passAt (1001);
	EXPECT_EQ (once.fired.size (), 1u);
	EXPECT_FALSE (once.isRunning ());
	EXPECT_EQ (always.fired.size (), 3u);
	always.stop ();
	passAt (1002);
	EXPECT_EQ (always.fired.size (), 3u);
	always.stop (); // stopping an idle timer does nothing
}

TEST_F (IdleTimerTest, ARepeatingTimerCountsItsNextDueTimeFromTheFiringPass)
{
	handClock = 0;
	Timer timer;
	timer.start (500, true);
	// Started at 0, the timer is due at 500 and first fires in the pass at 600. The next due time
	// is 600 + 500 = 1100, not 1000, so 1000 and 1099 stay silent and 1300 fires.
	for (int64_t time : {100, 499, 600, 1000, 1099, 1300})
		passAt (time);
	EXPECT_EQ (timer.fired, (std::vector<int64_t> {600, 1300}));
}

TEST_F (IdleTimerTest, StartingTwiceRegistersOnceAndDestructionLeavesTheList)
{
	int32_t before = GetGUI ()->countIdleTasks ();
	auto timer = std::make_unique<Timer> ();
	timer->start (100, true);
	// Moves the due time from 1100 to 1300, so the pass at 1200 finds nothing to fire.
	timer->start (300, false);
	EXPECT_EQ (GetGUI ()->countIdleTasks (), before + 1);
	passAt (1200);
	EXPECT_TRUE (timer->fired.empty ()); // the second start moved the due time
	// Running again when it is destroyed, so the destructor itself has to take it off the list.
	timer->start (50, true);
	timer.reset ();
	EXPECT_EQ (GetGUI ()->countIdleTasks (), before);
	passAt (5000); // would reach freed memory if the timer were still listed
}

TEST_F (IdleTimerTest, AOneShotTimerMayStartItselfAgainFromOnTimer)
{
	Timer timer;
	timer.restartOnce = true;
	timer.start (0, false);
	passAt (1000);
	EXPECT_TRUE (timer.isRunning ());
	// The restart made during the first pass waits for this one, giving one firing per pass.
	passAt (1001);
	EXPECT_EQ (timer.fired, (std::vector<int64_t> {1000, 1001}));
	EXPECT_FALSE (timer.isRunning ());
}

TEST_F (IdleTimerTest, TheLoopRunsUntilQuitAndAnswersTheExitCode)
{
	Timer quitter;
	quitter.quitWith = 3;
	quitter.start (0, true);
	EXPECT_FALSE (GetGUI ()->isQuitting ());
	EXPECT_EQ (GetGUI ()->runEventLoop (), 3);
	// The timer repeats, so a single firing shows that the loop ended with the pass that called
	// quit.
	EXPECT_EQ (quitter.fired.size (), 1u);
	EXPECT_FALSE (GetGUI ()->isQuitting ());
}

TEST_F (IdleTimerTest, APassOverTimersNotDueAllocatesNothing)
{
	if (!AllocationCounter::isAvailable ())
		GTEST_SKIP () << "allocations are not counted in this build";
	std::vector<std::unique_ptr<Timer>> timers;
	for (int i = 0; i < 100; i++)
	{
		timers.push_back (std::make_unique<Timer> ());
		timers.back ()->start (500, true);
	}
	// Runs before counting starts, so anything a first pass sets up is left out. The timers are
	// due at 1500, which makes 1499 the last tick without a firing.
	passAt (1100);
	AllocationCounter::Scope scope;
	passAt (1200);
	passAt (1499);
	EXPECT_EQ (scope.count (), 0);
	for (auto& timer : timers)
		EXPECT_TRUE (timer->fired.empty ());
}
