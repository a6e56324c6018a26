#include "audioviews/meters/IBallisticsListener.h"
#include "audioviews/meters/MeterBallistics.h"
#include "audioviews/meters/MeterDisplayModel.h"

#include "params/FloatParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int64_t t0 = 10000;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN ();
constexpr float kInf = std::numeric_limits<float>::infinity ();

using State = MeterBallistics::State;

/** Ballistics over a level and a peak parameter 0..1 without curves. */
struct Meter
{
	AutoPtr<FloatParam> level {new FloatParam ("level", 0., 1.)};
	AutoPtr<FloatParam> peak {new FloatParam ("peak", 0., 1.)};
	MeterBallistics ballistics;

	explicit Meter (bool inverted = false)
	{
		ballistics.setLevelParam (level->asParameter ());
		ballistics.setPeakParam (peak->asParameter ());
		ballistics.setInverted (inverted);
	}
};

struct Counter: IBallisticsListener
{
	int calls = 0;
	IParameter* last = nullptr;
	void levelChanged (IParameter* param) override
	{
		calls++;
		last = param;
	}
};

} // namespace

TEST (MeterBallistics, RisesAtOnceReleasesInTimeAndHoldsThePeak)
{
	Meter meter;
	MeterBallistics& b = meter.ballistics;
	struct Step
	{
		int64_t time;
		float reading; ///< NaN: a tick instead of a reading
		float level;
		float peak;
		State state;
	} const steps[] = {
		{t0, 0.8f, 0.8f, 0.8f, MeterBallistics::kRising},
		{t0 + 50, kNaN, 0.8f, 0.8f, MeterBallistics::kRising},
		{t0 + 150, kNaN, 0.8f, 0.8f, MeterBallistics::kReleasing}, // no signal for over 100 ms
		{t0 + 200, kNaN, 0.7f, 0.8f, MeterBallistics::kReleasing},
		{t0 + 250, kNaN, 0.6f, 0.8f, MeterBallistics::kReleasing},
		{t0 + 300, kNaN, 0.5f, 0.8f, MeterBallistics::kReleasing},
		{t0 + 350, kNaN, 0.4f, 0.8f, MeterBallistics::kReleasing},
		{t0 + 400, kNaN, 0.3f, 0.8f, MeterBallistics::kReleasing},
		{t0 + 450, kNaN, 0.2f, 0.8f, MeterBallistics::kReleasing},
		{t0 + 500, kNaN, 0.1f, 0.8f, MeterBallistics::kReleasing},
		{t0 + 550, kNaN, 0.0f, 0.8f, MeterBallistics::kIdle},
		{t0 + 3000, kNaN, 0.0f, 0.8f, MeterBallistics::kIdle}, // the hold time has not passed yet
		{t0 + 3001, kNaN, 0.0f, 0.0f, MeterBallistics::kIdle},
	};
	for (const Step& step : steps)
	{
		if (std::isnan (step.reading))
			b.tick (step.time);
		else
			b.process (step.reading, step.time);
		SCOPED_TRACE (testing::Message () << "at t0 + " << step.time - t0);
		EXPECT_NEAR (b.getLevel (), step.level, 1e-5);
		EXPECT_NEAR (b.getPeak (), step.peak, 1e-5);
		EXPECT_EQ (b.getState (), step.state);
	}
}

TEST (MeterBallistics, ReadingsAtTheEndsAndNearTheLevel)
{
	Meter meter;
	MeterBallistics& b = meter.ballistics;
	b.process (0.995f, t0);
	EXPECT_EQ (b.getLevel (), 1.f);
	EXPECT_EQ (b.getState (), MeterBallistics::kLimit);

	b.process (0.5f, t0 + 10);
	EXPECT_EQ (b.getState (), MeterBallistics::kReleasing);
	EXPECT_EQ (b.getLevel (), 1.f); // moves only in the ticks
	b.setLevel (0.5, t0 + 20);
	b.process (0.485f, t0 + 30); // 0.015 below: the level stays
	EXPECT_EQ (b.getState (), MeterBallistics::kSettled);
	EXPECT_NEAR (b.getLevel (), 0.5f, 1e-6);
	b.tick (t0 + 130); // 100 ms after the confirming reading: not yet
	EXPECT_EQ (b.getState (), MeterBallistics::kSettled);
	b.process (0.47f, t0 + 140); // 0.03 below: a release toward it
	EXPECT_EQ (b.getState (), MeterBallistics::kReleasing);
	EXPECT_NEAR (b.getLevel (), 0.5f, 1e-6);
	// The release measures from the last reading that set or confirmed the
	// level (t0 + 30): a step of over 100 ms that passes the target stops there.
	b.tick (t0 + 150);
	EXPECT_NEAR (b.getLevel (), 0.47f, 1e-5);
	EXPECT_EQ (b.getState (), MeterBallistics::kSettled);

	Meter inverted (true);
	inverted.ballistics.process (0.005f, t0);
	EXPECT_EQ (inverted.ballistics.getLevel (), 0.f);
	EXPECT_EQ (inverted.ballistics.getState (), MeterBallistics::kLimit);
	inverted.ballistics.process (0.97f, t0 + 10); // not idle: a release toward the top
	EXPECT_EQ (inverted.ballistics.getState (), MeterBallistics::kReleasing);
	EXPECT_EQ (inverted.ballistics.getLevel (), 0.f);
	inverted.ballistics.tick (t0 + 60); // 60 ms after the level was set
	EXPECT_NEAR (inverted.ballistics.getLevel (), 0.12f, 1e-5);

	Meter idleInverted (true);
	idleInverted.ballistics.process (0.97f, t0); // idle: shown at once
	EXPECT_NEAR (idleInverted.ballistics.getLevel (), 0.97f, 1e-6);
	EXPECT_EQ (idleInverted.ballistics.getState (), MeterBallistics::kIdle);
}

TEST (MeterBallistics, ReleaseTimeHoldTimeFreezeAndReleaseTo)
{
	Meter meter;
	MeterBallistics& b = meter.ballistics;
	for (double seconds : {0., -3., std::nan ("")})
	{
		b.setReleaseTime (seconds);
		EXPECT_EQ (b.getReleaseTime (), 1.) << seconds;
	}
	b.process (0.9f, t0);
	b.releaseTo (0.);
	b.tick (t0 + 1); // one millisecond falls the full height
	EXPECT_EQ (b.getLevel (), 0.f);
	EXPECT_EQ (b.getState (), MeterBallistics::kIdle);

	b.setHoldTime (0.25f);
	EXPECT_EQ (b.getHoldTime (), 250);
	b.setReleaseTime (0.5);
	b.process (0.6f, t0 + 10);
	b.setFrozen (true);
	EXPECT_EQ (b.getState (), MeterBallistics::kFrozen);
	b.process (0.3f, t0 + 20);
	b.tick (t0 + 500);
	EXPECT_NEAR (b.getLevel (), 0.6f, 1e-6); // the level stands
	b.process (0.95f, t0 + 510);
	EXPECT_NEAR (b.getLevel (), 0.6f, 1e-6);
	EXPECT_NEAR (b.getPeak (), 0.95f, 1e-6); // but a higher reading raises the peak
	b.setFrozen (false);
	EXPECT_EQ (b.getState (), MeterBallistics::kSettled);
}

TEST (MeterBallistics, ListenerHearsEveryLevelChange)
{
	Meter meter;
	Counter counter;
	meter.ballistics.setListener (&counter);
	meter.ballistics.process (0.5f, t0);       // rises
	meter.ballistics.process (0.505f, t0 + 5); // settles: the level is not set
	meter.ballistics.tick (t0 + 50);
	meter.ballistics.tick (t0 + 200); // starts a release
	meter.ballistics.tick (t0 + 250); // a step
	EXPECT_EQ (counter.calls, 2);
	EXPECT_EQ (counter.last, meter.level->asParameter ());
}

TEST (MeterBallistics, WithoutParametersNothingMoves)
{
	MeterBallistics b;
	b.process (0.8f, t0);
	b.tick (t0 + 200);
	b.setLevel (0.5, t0);
	EXPECT_EQ (b.getLevel (), 0.f);
	EXPECT_EQ (b.getPeak (), 0.f);
	EXPECT_EQ (b.getState (), MeterBallistics::kIdle);

	AutoPtr<FloatParam> level (new FloatParam ("level", 0., 1.));
	b.setLevelParam (level->asParameter ());
	b.process (0.8f, t0); // no peak parameter: the level alone
	EXPECT_NEAR (b.getLevel (), 0.8f, 1e-6);
	EXPECT_EQ (b.getPeak (), 0.f);
	b.setLevelParam (nullptr);
	EXPECT_EQ (level->getRefCount (), 1);
}

TEST (MeterBallistics, BadReadingsAndTimesGiveThePartsAnswers)
{
	Meter meter;
	MeterBallistics& b = meter.ballistics;
	b.process (0.5f, t0);
	b.process (kNaN, t0 + 1); // dropped
	EXPECT_NEAR (b.getLevel (), 0.5f, 1e-6);
	EXPECT_EQ (b.getState (), MeterBallistics::kRising);

	b.process (kInf, t0 + 2);
	EXPECT_EQ (b.getLevel (), 1.f);
	b.process (7.f, t0 + 3);
	EXPECT_EQ (b.getState (), MeterBallistics::kLimit);
	b.process (-kInf, t0 + 4); // the bottom: a release
	EXPECT_EQ (b.getState (), MeterBallistics::kReleasing);

	// Time going backwards: no step, no jump.
	b.tick (t0 - 5000);
	EXPECT_EQ (b.getLevel (), 1.f);
	b.tick (INT64_MIN);
	b.tick (INT64_MAX);
	EXPECT_EQ (b.getLevel (), 0.f); // the far future ends the release
	EXPECT_EQ (b.getState (), MeterBallistics::kIdle);
	b.process (0.5f, INT64_MIN);
	b.tick (INT64_MAX);
	b.setHoldTime (kInf);
	b.tick (INT64_MAX);
	b.setHoldTime (-kInf);
	b.tick (INT64_MIN);

	Meter outOfRange;
	outOfRange.ballistics.process (-0.5f, t0); // idle: the bottom reading is shown, the parameter bounds it
	EXPECT_EQ (outOfRange.ballistics.getLevel (), 0.f);
	EXPECT_EQ (outOfRange.ballistics.getPeak (), 0.f);
}

TEST (MeterBallistics, DrivesTheMetersOfAModel)
{
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	model->setChannelCount (1);
	model->setOption (MeterDisplayModel::kFaderScale, true);
	MeterBallistics b;
	b.setLevelParam (model->createMeter (MeterDisplayModel::kLevel, 0));
	b.setPeakParam (model->createMeter (MeterDisplayModel::kPeak, 0));
	b.setReleaseTime (1.);
	// A 0 dB reading on the meter level table, within the model's -60..+6 dB.
	b.process (0.76f, t0);
	EXPECT_NEAR (model->getMeterValue (MeterDisplayModel::kLevel, 0), 0., 1e-4);
	EXPECT_NEAR (model->getMeterPosition (MeterDisplayModel::kPeak, 0), 0.76, 1e-6);
	EXPECT_NEAR (b.getLevel (), 0.76f, 1e-6);
}
