/*
 * Checks that ThreadSleep hands its time to an installed sleeper, and otherwise really blocks.
 */
#include "platform/system/SignalHandler.h"
#include "platform/system/SystemTicks.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

int64_t handTicks = 0;

} // namespace

TEST (ThreadSleep, WithASleeperMovesTheHandDrivenClockInsteadOfWaiting)
{
	handTicks = 5000;
	GetSignalHandler ()->setClock ([] { return handTicks; });
	SetThreadSleeper ([] (int32_t milliseconds) { handTicks += milliseconds; });
	ThreadSleep (500);
	EXPECT_EQ (GetSystemTicks (), 5500);
	ThreadSleep (0);
	ThreadSleep (-20);
	EXPECT_EQ (GetSystemTicks (), 5500) << "no wait for zero or less";
	// Both hooks outlive the test; with the sleeper left in place, the next test's sleep would
	// just advance handTicks and return too early.
	SetThreadSleeper (nullptr);
	GetSignalHandler ()->setClock (nullptr);
}

TEST (ThreadSleep, WithoutASleeperBlocksAtLeastTheTime)
{
	auto start = std::chrono::steady_clock::now ();
	ThreadSleep (3);
	EXPECT_GE (std::chrono::steady_clock::now () - start, std::chrono::milliseconds (3));
}
