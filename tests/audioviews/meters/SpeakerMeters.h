#pragma once
// One speaker's meters as the program drives them: seven one-channel meter
// models whose level and peak follow seven ballistics, and fourteen more
// ballistics on plain parameters. A pass runs at 60 Hz and every third one
// brings readings (20 Hz). Shared by the steady-state test and the benchmark.

#include "audioviews/meters/MeterBallistics.h"
#include "audioviews/meters/MeterDisplayModel.h"

#include "params/FloatParam.h"

#include <cmath>

namespace MeterFixture {

constexpr int kPassesPerSecond = 60;

struct Listener: IMeterModelListener
{
	int64_t calls = 0;
	void meterModelChanged (int32_t) override { calls++; }
};

/** Readings that move up and down, made once: the passes time the meters,
    not the making of their input. */
struct Readings
{
	float values[64];
	Readings ()
	{
		for (int i = 0; i < 64; i++)
			values[i] = float (0.5 + 0.45 * std::sin (double (i) * 0.37));
	}
};
inline const Readings kReadings;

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

	void pass (int64_t number)
	{
		int64_t now = 10000 + number * 1000 / kPassesPerSecond;
		if (number % 3 == 0)
			for (int i = 0; i < 21; i++)
				ballistics[i].process (kReadings.values[(number + i) & 63], now);
		for (MeterBallistics& b : ballistics)
			b.tick (now);
		for (AutoPtr<MeterDisplayModel>& model : models)
			model->update ();
	}
};

} // namespace MeterFixture
