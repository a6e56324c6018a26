#include "support/AllocationCounter.h"

#include "audioviews/meters/MeterBallistics.h"
#include "audioviews/meters/MeterDisplayModel.h"

#include "params/FloatParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Listener: IMeterModelListener
{
	int64_t calls = 0;
	void meterModelChanged (int32_t) override { calls++; }
};

/** One speaker's meters: seven one-channel models whose level and peak are
    driven by seven ballistics, and fourteen more ballistics on plain
    parameters. */
struct SpeakerMeters
{
	AutoPtr<MeterDisplayModel> models[7];
	Listener listener;
	AutoPtr<FloatParam> plain[14];
	MeterBallistics ballistics[21];

	SpeakerMeters ()
	{
		for (int i = 0; i < 7; i++)
		{
			models[i] = new MeterDisplayModel;
			models[i]->setChannelCount (1);
			models[i]->setOption (MeterDisplayModel::kFaderScale, true);
			models[i]->addListener (&listener);
			ballistics[i].setLevelParam (models[i]->createMeter (MeterDisplayModel::kLevel, 0));
			ballistics[i].setPeakParam (models[i]->createMeter (MeterDisplayModel::kPeak, 0));
			ballistics[i].setReleaseTime (1.);
		}
		for (int i = 0; i < 14; i++)
		{
			plain[i] = new FloatParam ("meter", 0., 1.);
			ballistics[7 + i].setLevelParam (plain[i]->asParameter ());
			ballistics[7 + i].setInverted (i % 2 == 1);
			ballistics[7 + i].setReleaseTime (0.5);
		}
	}

	/** A pass at 60 Hz; every third one brings readings (20 Hz). */
	void pass (int64_t number)
	{
		int64_t now = 10000 + number * 50 / 3;
		if (number % 3 == 0)
			for (int i = 0; i < 21; i++)
				ballistics[i].process (float (0.5 + 0.45 * std::sin (double (number + i) * 0.37)), now);
		for (MeterBallistics& b : ballistics)
			b.tick (now);
		for (AutoPtr<MeterDisplayModel>& model : models)
			model->update ();
	}
};

} // namespace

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
