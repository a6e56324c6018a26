#include "support/AllocationCounter.h"

#include "SpeakerMeters.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using MeterFixture::SpeakerMeters;

TEST (MeterSteadyState, BallisticsAndModelsAllocateNothingOnceRunning)
{
	if (!AllocationCounter::isAvailable ())
		GTEST_SKIP () << "a sanitizer owns malloc in this build";
	std::vector<std::unique_ptr<SpeakerMeters>> speakers;
	for (int i = 0; i < 4; i++)
		speakers.push_back (std::make_unique<SpeakerMeters> ());
	// The first passes make the snapshots and the pending "changed" of each
	// parameter (delivered by the signal pump, which this test leaves alone).
	int64_t number = 0;
	for (; number < 6; number++)
		for (auto& speaker : speakers)
			speaker->pass (number);
	int64_t heard = speakers[0]->listener.calls;
	int64_t allocations = 0;
	{
		AllocationCounter::Scope counter;
		for (; number < 126; number++)
			for (auto& speaker : speakers)
				speaker->pass (number);
		allocations = counter.count ();
	}
	EXPECT_EQ (allocations, 0);
	EXPECT_GT (speakers[0]->listener.calls, heard); // the models did see changes
}
