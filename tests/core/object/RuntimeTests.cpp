/*
 * Tests how a BaseRuntime orders start-up and shutdown functions by level, and when it destroys
 * objects handed to it to keep or to delete later. The plain functions append a tag to one shared
 * list, and the fixture's tests compare that list with the expected call order. The fixture
 * empties the list and registers the same four initializers and three terminators before each of
 * its tests. The keeping tests build a runtime of their own instead, because they check what its
 * destruction releases.
 */
#include "core/object/BaseRuntime.h"
#include "platform/system/SignalHandler.h"

#include "ObjectProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using TestSupport::ProbeObject;

namespace {

// Shared by the plain functions below; SetUp must clear it, or the calls of one test would show up
// in the next.
std::vector<std::string> calls;
// Makes init100b report failure, so that a run stops before level 900.
bool failSecondHundred = false;

bool init900 ()
{
	calls.push_back ("900");
	return true;
}
bool init0 ()
{
	calls.push_back ("0");
	return true;
}
bool init100a ()
{
	calls.push_back ("100a");
	return true;
}
bool init100b ()
{
	// Recorded before the result is decided, so a failing call still shows in the list.
	calls.push_back ("100b");
	return !failSecondHundred;
}
void term100 ()
{
	calls.push_back ("t100");
}
void term1000 ()
{
	calls.push_back ("t1000");
}
void term900 ()
{
	calls.push_back ("t900");
}
void term900b ()
{
	calls.push_back ("t900b");
}

class Runtime: public ::testing::Test
{
protected:
	BaseRuntime runtime;

	void SetUp () override
	{
		calls.clear ();
		failSecondHundred = false;
		// The registration order differs from the level order: a run that merely followed
		// registration would record 900 first.
		runtime.addInitializer (init900, "900", 900);
		runtime.addInitializer (init0, "0", 0);
		runtime.addInitializer (init100a, "100a", 100);
		runtime.addInitializer (init100b, "100b", 100);
		runtime.addTerminator (term100, 100);
		runtime.addTerminator (term1000, 1000);
		runtime.addTerminator (term900, 900);
	}
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F (Runtime, InitializersRunByLevelInRegistrationOrderWithinALevel)
{
	EXPECT_TRUE (runtime.runInitializers ());
	EXPECT_EQ (calls, (Calls {"0", "100a", "100b", "900"}));
	EXPECT_EQ (runtime.countPendingInitializers (), 0);
	EXPECT_TRUE (runtime.isStarted ());
}

TEST_F (Runtime, TerminatorsRunFromTheHighestLevelEqualLevelsLastRegisteredFirst)
{
	runtime.addTerminator (term900b, 900);
	runtime.runTerminators ();
	EXPECT_EQ (calls, (Calls {"t1000", "t900b", "t900", "t100"}));
	// They are pending again, for another start-up in the same process.
	EXPECT_EQ (runtime.countPendingTerminators (), 4);
}

TEST_F (Runtime, AFailingInitializerStopsStartUpAndLeavesThePendingListWhole)
{
	failSecondHundred = true;
	EXPECT_FALSE (runtime.runInitializers ());
	EXPECT_EQ (calls, (Calls {"0", "100a", "100b"}));
	// All four are pending again, even 0 and 100a, which succeeded, so the retry below calls them
	// a second time.
	EXPECT_EQ (runtime.countPendingInitializers (), 4);

	calls.clear ();
	failSecondHundred = false;
	EXPECT_TRUE (runtime.runInitializers ());
	EXPECT_EQ (calls, (Calls {"0", "100a", "100b", "900"}));
}

TEST_F (Runtime, AfterTheTerminatorsTheSameInitializersRunAgain)
{
	ASSERT_TRUE (runtime.runInitializers ());
	runtime.runTerminators ();
	calls.clear ();
	EXPECT_TRUE (runtime.runInitializers ());
	EXPECT_EQ (calls, (Calls {"0", "100a", "100b", "900"}));
	calls.clear ();
	runtime.runTerminators ();
	EXPECT_EQ (calls, (Calls {"t1000", "t900", "t100"}));
}

TEST_F (Runtime, PartialRunsTakeLevelsBelowOrAtTheLimit)
{
	// For initializers the limit is exclusive: 100 runs level 0 only and leaves 100a, 100b and
	// 900.
	EXPECT_TRUE (runtime.runInitializers (100));
	EXPECT_EQ (calls, (Calls {"0"}));
	EXPECT_EQ (runtime.countPendingInitializers (), 3);
	failSecondHundred = true;
	// Below 900 lie 100a, which succeeds, and 100b, which fails. Unlike the full run, this one
	// does not put its entries back, so only the 900 one stays pending.
	EXPECT_FALSE (runtime.runInitializers (900));
	// The failing entry was taken from the list: neither pending nor done.
	EXPECT_EQ (runtime.countPendingInitializers (), 1);

	calls.clear ();
	// For terminators the limit is inclusive: 1000 and 900 run, 100 stays pending.
	runtime.runTerminators (900);
	EXPECT_EQ (calls, (Calls {"t1000", "t900"}));
	EXPECT_EQ (runtime.countPendingTerminators (), 1);
}

TEST (RuntimeKeeping, ObjectsKeptBeforeStartUpSurviveShutdownLaterOnesGoLastKeptFirst)
{
	std::vector<std::string> destroyed;
	auto runtime = std::make_unique<BaseRuntime> ();
	runtime->keepUntilExit (new ProbeObject (&destroyed, "early"));
	runtime->runInitializers ();
	runtime->keepUntilExit (new ProbeObject (&destroyed, "first"));
	runtime->keepUntilExit (new ProbeObject (&destroyed, "second"));
	// The flag exempts this object from runTerminators although it was kept after start-up.
	runtime->keepUntilExit (new ProbeObject (&destroyed, "forever"), true);
	runtime->keepUntilExit (nullptr);

	runtime->runTerminators ();
	EXPECT_EQ (destroyed, (std::vector<std::string> {"second", "first"}));
	runtime.reset ();
	EXPECT_EQ (destroyed, (std::vector<std::string> {"second", "first", "forever", "early"}));
}

TEST_F (Runtime, DeferredDestructionHappensAtTheNextPump)
{
	ISignalHandler* handler = GetSignalHandler ();
	// Empties the shared handler first, so the later pump has only this test's message to deliver.
	handler->processPending ();
	std::vector<std::string> destroyed;
	auto* object = new ProbeObject (&destroyed, "late");
	runtime.deferDestruction (object);
	runtime.deferDestruction (nullptr);
	EXPECT_TRUE (destroyed.empty ());
	EXPECT_EQ (object->getRefCount (), 1); // the message's reference
	handler->processPending ();
	EXPECT_EQ (destroyed, (std::vector<std::string> {"late"}));
}

TEST (RuntimeKeeping, TheRuntimeGoneLeavesNoDestructionPending)
{
	GetSignalHandler ()->processPending ();
	std::vector<std::string> destroyed;
	// The handler outlives the runtime and may hold other messages, so the counts are compared
	// relative to this one.
	int32_t before = GetSignalHandler ()->countPending ();
	auto runtime = std::make_unique<BaseRuntime> ();
	runtime->deferDestruction (new ProbeObject (&destroyed, "late"));
	EXPECT_EQ (GetSignalHandler ()->countPending (), before + 1);
	// Destroys the object without a pump and withdraws its queued message.
	runtime.reset ();
	EXPECT_EQ (destroyed, (std::vector<std::string> {"late"}));
	EXPECT_EQ (GetSignalHandler ()->countPending (), before);
}
