/*
 * Checks the tick lists, labels and axis mappings of FrequencyScale and LevelRange through the
 * interface they share, IScaleProvider. ticksOf walks one level by index and collects position and
 * label, and labelsOf joins the labels in brackets, so that a whole level compares as one string
 * and padding spaces show. Levels 0 and 1 are the coarse and the fine ticks; other levels have
 * none. An index equal to the tick count still answers, with the next value past the range. The
 * last test feeds both classes NaN, infinite, empty and reversed ranges.
 */
#include "audioviews/scales/FrequencyScale.h"
#include "audioviews/scales/LevelRange.h"

#include "core/values/String.h"
#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using TestSupport::ascii;

namespace {

struct Tick
{
	double position;
	std::string label;
};

// Besides collecting, it checks on the way that getTick answers for the indexes below the count
// and that no tick is a hilite. Position starts at -1, outside 0..1, so a tick that leaves it
// unwritten stands out.
std::vector<Tick> ticksOf (const IScaleProvider& scale, int32_t level)
{
	std::vector<Tick> ticks;
	for (int32_t i = 0; i < scale.getTickCount (level); i++)
	{
		Tick tick {-1, ""};
		String text;
		EXPECT_TRUE (scale.getTick (tick.position, &text, level, i));
		tick.label = ascii (text);
		EXPECT_FALSE (scale.isHilite (level, i));
		ticks.push_back (tick);
	}
	return ticks;
}

std::string labelsOf (const std::vector<Tick>& ticks)
{
	std::string labels;
	for (const Tick& tick : ticks)
		labels += "[" + tick.label + "]";
	return labels;
}

} // namespace

TEST (FrequencyScale, DefaultAxisIsLogarithmicFrom20HzTo20kHz)
{
	AutoPtr<FrequencyScale> scale (new FrequencyScale);
	// 1000 Hz is 50 times the low end and the whole range is a factor of 1000, so the position is
	// log2 (50) / log2 (1000) = 0.5663.
	EXPECT_NEAR (scale->frequencyToPosition (1000.), std::log2 (50.) / std::log2 (1000.), 1e-9);
	EXPECT_NEAR (scale->frequencyToPosition (1000.), 0.5663, 1e-4);
	EXPECT_NEAR (scale->positionToFrequency (scale->frequencyToPosition (440.)), 440., 1e-6);
	EXPECT_EQ (scale->frequencyToPosition (5.), 0.); // held to the range
	EXPECT_NEAR (scale->frequencyToPosition (1e6), 1., 1e-12);

	std::vector<Tick> coarse = ticksOf (*scale, 0);
	EXPECT_EQ (labelsOf (coarse), "[20][50][100][200][500][1 k][2 k][5 k][10 k][20 k]");
	EXPECT_EQ (coarse.front ().position, 0.);
	EXPECT_NEAR (coarse.back ().position, 1., 1e-12);
	EXPECT_EQ (scale->getTickCount (1), 29);

	scale->setShowUnit (true);
	std::vector<Tick> withUnit = ticksOf (*scale, 0);
	EXPECT_EQ (withUnit[0].label, "20 Hz");
	EXPECT_EQ (withUnit[5].label, "1 kHz");
}

TEST (FrequencyScale, RangeLimitsTheTicksAndTheNextValueAnswersPastTheCount)
{
	AutoPtr<FrequencyScale> scale (new FrequencyScale (100.f, 10000.f));
	EXPECT_EQ (labelsOf (ticksOf (*scale, 0)), "[100][200][500][1 k][2 k][5 k][10 k]");
	double position = -1;
	String text;
	// The range holds seven coarse ticks, 0 to 6, so index 7 is the first one past 10 kHz. Its
	// label keeps the true value while its position is held to 1.
	EXPECT_TRUE (scale->getTick (position, &text, 0, 7)); // 20 kHz, held to the end
	EXPECT_EQ (ascii (text), "20 k");
	EXPECT_NEAR (position, 1., 1e-12);
	EXPECT_TRUE (scale->getTick (position, nullptr, 1, 1000)); // the list's last value
	EXPECT_NEAR (position, 1., 1e-12);

	for (int32_t level : {-1, 2, 7})
	{
		EXPECT_EQ (scale->getTickCount (level), 0);
		EXPECT_FALSE (scale->getTick (position, &text, level, 0));
	}
}

TEST (FrequencyScale, LinearAxisAsAParameterCurve)
{
	AutoPtr<FrequencyScale> scale (new FrequencyScale);
	scale->setLogScale (false);
	EXPECT_NEAR (scale->linearToCurve (0.25), 0.25, 1e-12);
	EXPECT_NEAR (scale->curveToLinear (0.25), 0.25, 1e-12);
	scale->setLogScale (true);
	// On the log axis a quarter of the range lies far to the right.
	double position = scale->linearToCurve (0.25);
	// A quarter of the linear range is 20 + 0.25 * 19980 = 5015 Hz, which stands at about 0.80 on
	// the logarithmic axis.
	EXPECT_NEAR (position, scale->frequencyToPosition (20. + 0.25 * 19980.), 1e-12);
	EXPECT_NEAR (scale->curveToLinear (position), 0.25, 1e-9);
	EXPECT_TRUE (queryAs<IScaleProvider> (scale->asCurve ()));
}

TEST (LevelRange, DefaultRangeTicksEvery12And6Decibels)
{
	AutoPtr<LevelRange> range (new LevelRange);
	std::vector<Tick> coarse = ticksOf (*range, 0);
	// Labels are padded with spaces to three characters. The default range spans 48 dB, so -12
	// lies at (-12 + 24) / 48 = 0.25.
	EXPECT_EQ (labelsOf (coarse), "[-24][-12][  0][ 12][ 24]");
	std::vector<double> positions;
	for (const Tick& tick : coarse)
		positions.push_back (tick.position);
	EXPECT_EQ (positions, (std::vector<double> {0., 0.25, 0.5, 0.75, 1.}));
	EXPECT_EQ (labelsOf (ticksOf (*range, 1)), "[-24][-18][-12][ -6][  0][  6][ 12][ 18][ 24]");

	range->setShowUnit (true);
	EXPECT_EQ (ticksOf (*range, 0)[4].label, " 24 dB");
	EXPECT_FLOAT_EQ (range->positionToValue (0.75f), 12.f);
	EXPECT_FLOAT_EQ (range->valueToPosition (48.f), 1.5f); // not held to 0..1
}

TEST (LevelRange, StepModeOneAndTheTickPastTheRange)
{
	AutoPtr<LevelRange> range (new LevelRange);
	range->setRange (-60.f, 20.f);
	range->setStepMode (1);
	// Step mode 1 ticks every 20 dB at level 0 and every 10 dB at level 1. The fine list includes
	// the low end: (20 + 60) / 10 + 1 = 9 ticks.
	EXPECT_EQ (labelsOf (ticksOf (*range, 0)), "[-40][-20][  0][ 20]");
	std::vector<Tick> fine = ticksOf (*range, 1);
	ASSERT_EQ (fine.size (), 9u);
	EXPECT_EQ (fine.front ().label, "-60");
	EXPECT_EQ (fine.back ().label, " 20");

	// Index = count: the next value above the range, beyond position 1.
	double position = -1;
	String text;
	// Four steps of 20 dB above the first tick, -40, give 40, and (40 + 60) / 80 = 1.25: the
	// position is not held to the range.
	EXPECT_TRUE (range->getTick (position, &text, 0, 4));
	EXPECT_EQ (ascii (text), " 40");
	EXPECT_FLOAT_EQ (float (position), 1.25f);

	for (int32_t level : {2, -1})
	{
		EXPECT_EQ (range->getTickCount (level), 0);
		EXPECT_FALSE (range->getTick (position, &text, level, 0));
	}
}

TEST (ScaleProviders, AnyRangeGivesAnswersWithoutUndefinedArithmetic)
{
	const double nan = std::nan ("");
	const double inf = INFINITY;
	const double ranges[][2] = {{nan, nan}, {-inf, inf}, {0., 0.}, {1e30, -1e30}, {-0., 1e38}, {20000., 20.}};
	for (const auto& range : ranges)
	{
		AutoPtr<FrequencyScale> frequency (new FrequencyScale);
		frequency->setRange (range[0], range[1]);
		AutoPtr<LevelRange> level (new LevelRange);
		level->setRange (float (range[0]), float (range[1]));
		for (const IScaleProvider* scale :
		     {static_cast<const IScaleProvider*> (frequency.get ()), static_cast<const IScaleProvider*> (level.get ())})
			for (int32_t l : {0, 1})
			{
				int32_t count = scale->getTickCount (l);
				EXPECT_GE (count, 0);
				// Indexes before the first tick and far past the last must still give a label on
				// both levels, whatever the range was.
				for (int32_t i : {-1, 0, count, 1000})
				{
					double position = 0;
					String text;
					EXPECT_TRUE (scale->getTick (position, &text, l, i));
					EXPECT_FALSE (ascii (text).empty ());
				}
			}
		for (double x : {nan, inf, -inf, 0.5})
		{
			// No result is compared here: the calls just have to return for NaN and infinite input
			// on the ranges above.
			frequency->linearToCurve (x);
			frequency->curveToLinear (x);
			frequency->frequencyToPosition (x);
		}
	}
}
