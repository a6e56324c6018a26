/*
 * Checks the level curves of single equalizer filters against fixed values and against a separate
 * Python calculation, then the frequency grid, values that break the maths, and the type names.
 * Most level checks go through a helper that computes one column at one frequency. The fixed
 * numbers catch a mistake shared by both implementations, and the script catches one in the table.
 */
#include "speaker/eq/EqBandFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

float levelAt (const EqBandSpec& spec, float frequency)
{
	EqBandFilter filter;
	// The argument order differs from the struct: EqBandSpec holds type, Q, frequency, gain, while
	// setParameters takes the frequency before the Q.
	filter.setParameters (spec.type, spec.freq, spec.q, spec.gain);
	// A column that is never written stays NaN and fails any comparison.
	float out = std::numeric_limits<float>::quiet_NaN ();
	// Column 0 lies at the lower limit, so the upper one does not affect it and only has to be
	// higher.
	filter.getMagnitudeResponse (&out, 1, frequency, frequency * 2.f);
	return out;
}

struct Probe
{
	EqBandSpec spec;
	float frequency;
	double expected; ///< the cookbook's level in dB
};

/** Each probe through the independent Python reference ("floor" gives -144). */
std::vector<double> referenceLevels (const std::vector<Probe>& probes)
{
	std::string input;
	char line[160];
	for (const Probe& p : probes)
	{
		// Nine significant digits bring a float back unchanged, so the script works with the same
		// values as the filter.
		std::snprintf (line, sizeof (line), "%d %.9g %.9g %.9g %.9g\n", p.spec.type, p.spec.freq, p.spec.q, p.spec.gain,
		               p.frequency);
		input += line;
	}
	// The input is put between single quotes and used as a printf format. This works because it
	// holds only numbers, spaces and line breaks, no quote and no percent sign.
	const std::string command =
		"printf '" + input + "' | /usr/bin/python3 -B " ZC_SOURCE_DIR "/tests/speaker/eq/eq_reference.py";
	std::vector<double> levels;
	// If the pipe cannot be opened the list stays empty, which the caller notices by its size.
	if (FILE* pipe = popen (command.c_str (), "r"))
	{
		while (std::fgets (line, sizeof (line), pipe))
			levels.push_back (std::string (line).starts_with ("floor") ? -144.0 : std::strtod (line, nullptr));
		pclose (pipe);
	}
	return levels;
}

// Each spec reads type, Q, frequency, gain. Some rows can be checked by hand: a cut mirrors the
// boost of the same size, and a shelf reaches half its gain at its own frequency, 3 of 6 dB.
const std::vector<Probe> kCookbookProbes = {
	{{6, 0.7f, 1000.f, 12.f}, 100.f, 0.323},
	{{6, 0.7f, 1000.f, 12.f}, 500.f, 5.744},
	{{6, 0.7f, 1000.f, 12.f}, 1000.f, 12.000},
	{{6, 0.7f, 1000.f, 12.f}, 2000.f, 5.736},
	{{6, 0.7f, 1000.f, 12.f}, 10000.f, 0.297},
	{{6, 0.7f, 1000.f, -12.f}, 100.f, -0.323},
	{{6, 0.7f, 1000.f, -12.f}, 1000.f, -12.000},
	{{6, 0.7f, 1000.f, -12.f}, 2000.f, -5.736},
	{{6, 0.7f, 1000.f, 0.f}, 50.f, 0.000},
	{{6, 0.7f, 1000.f, 0.f}, 1000.f, 0.000},
	{{8, 0.7f, 100.f, 6.f}, 20.f, 5.985},
	{{8, 0.7f, 100.f, 6.f}, 100.f, 3.000},
	{{8, 0.7f, 100.f, 6.f}, 1000.f, 0.002},
	{{9, 0.7f, 5000.f, 6.f}, 1000.f, 0.015},
	{{9, 0.7f, 5000.f, 6.f}, 5000.f, 3.000},
	{{9, 0.7f, 5000.f, 6.f}, 20000.f, 5.982},
	{{2, 0.70711f, 1000.f, 0.f}, 1000.f, -3.010},
	{{2, 0.70711f, 1000.f, 0.f}, 2000.f, -12.325},
	{{2, 0.70711f, 1000.f, 0.f}, 10000.f, -40.750},
	{{3, 0.70711f, 100.f, 0.f}, 20.f, -27.966},
	{{3, 0.70711f, 100.f, 0.f}, 50.f, -12.305},
	{{7, 2.f, 1000.f, 0.f}, 500.f, -10.004},
	{{7, 2.f, 1000.f, 0.f}, 1000.f, 0.000},
	{{7, 2.f, 1000.f, 0.f}, 2000.f, -10.017},
	{{12, 2.f, 1000.f, 0.f}, 900.f, -8.196},
	{{12, 2.f, 1000.f, 0.f}, 990.f, -27.915},
	{{0, 0.7f, 1000.f, 0.f}, 100.f, -0.043},
	{{0, 0.7f, 1000.f, 0.f}, 1000.f, -3.010},
	{{0, 0.7f, 1000.f, 0.f}, 10000.f, -20.415},
	{{10, 0.7f, 1000.f, 0.f}, 1000.f, 0.000},
	// A narrow room-mode notch low down, where single precision goes wrong.
	{{6, 8.f, 30.f, -12.f}, 30.f, -12.000},
	{{6, 4.f, 45.f, 9.f}, 45.f, 9.000},
};

} // namespace

TEST (EqBandFilter, LevelsMatchTheCookbookAndThePythonReference)
{
	const std::vector<double> reference = referenceLevels (kCookbookProbes);
	// Has to stop the test here, as the loop reads the reference by the same index; a script that
	// failed to run ends here too.
	ASSERT_EQ (reference.size (), kCookbookProbes.size ());
	for (std::size_t i = 0; i < kCookbookProbes.size (); ++i)
	{
		const Probe& p = kCookbookProbes[i];
		SCOPED_TRACE (testing::Message ()
		              << "type " << p.spec.type << " at " << p.spec.freq << " Hz, probe " << p.frequency << " Hz");
		const float level = levelAt (p.spec, p.frequency);
		EXPECT_NEAR (level, p.expected, 0.01);
		EXPECT_NEAR (level, reference[i], 0.01);
	}
}

TEST (EqBandFilter, AllPassIsFlatForEveryQIncludingAVanishingB0)
{
	const float f = 1000.f;
	// alpha = 1 exactly: Q = sin(2·P·F)/2 in single precision makes b0 = 0.
	const float p = 3.5618967e-05f;
	// In the cookbook alpha = sin (w) / (2·Q) and b0 = 1 - alpha. With w = 2·p·f = 0.0712 a Q of
	// about 0.0356 makes alpha 1 and b0 0, so dividing by b0 would fail. Half that Q gives alpha 2
	// and a negative b0.
	const float qOne = std::sin (2.f * p * f) / 2.f;
	for (float q : {0.01f, 0.3f, 0.7f, 4.f, qOne, qOne * 0.5f})
	{
		EqBandFilter filter;
		filter.setParameters (EqFilterType::kAllPass, f, q, 0.f);
		std::vector<float> out (200);
		filter.getMagnitudeResponse (out.data (), int (out.size ()), 20.f, 20000.f);
		for (float v : out)
			EXPECT_NEAR (v, 0.f, 0.001) << "Q " << q;
	}
}

TEST (EqBandFilter, GridRunsFromMinFreqInEqualRatios)
{
	EqBandFilter filter;
	filter.setParameters (EqFilterType::kLowShelf, 300.f, 0.7f, 6.f);
	float out[4] = {1.f, 1.f, 1.f, 99.f};
	// Three columns over a ratio of 1000 step by its cube root, 10: 20, 200 and 2000 Hz. The upper
	// limit itself is not a column, and the 99 behind them shows that nothing is written past the
	// count.
	filter.getMagnitudeResponse (out, 3, 20.f, 20000.f);
	const EqBandSpec spec {EqFilterType::kLowShelf, 0.7f, 300.f, 6.f};
	EXPECT_NEAR (out[0], levelAt (spec, 20.f), 1e-4);
	EXPECT_NEAR (out[1], levelAt (spec, 200.f), 1e-4);
	EXPECT_NEAR (out[2], levelAt (spec, 2000.f), 1e-4);
	EXPECT_EQ (out[3], 99.f);

	float untouched = 7.f;
	filter.getMagnitudeResponse (&untouched, 0, 20.f, 20000.f);
	filter.getMagnitudeResponse (&untouched, -3, 20.f, 20000.f);
	EXPECT_EQ (untouched, 7.f);
}

TEST (EqBandFilter, ValuesThatBreakTheMathsGiveFiniteLevelsNotBelowTheFloor)
{
	// Zero and negative Q, zero frequency, frequencies of 44100 Hz and above, gains of ±1000 dB,
	// and type 5, which no name in the last test yields.
	const EqBandSpec specs[] = {
		{6, 0.f, 1000.f, 6.f},      {2, 0.f, 1000.f, 0.f},     {12, 0.f, 1000.f, 0.f},     {8, 0.7f, 0.f, 6.f},
		{6, 0.7f, 0.f, 6.f},        {3, 0.7f, 0.f, 0.f},       {6, 0.7f, 50000.f, 6.f},    {9, 0.7f, 44100.f, 6.f},
		{2, 0.7f, 44100.f, 0.f},    {6, 0.7f, 1000.f, 1000.f}, {6, 0.7f, 1000.f, -1000.f}, {8, 0.7f, 100.f, 1000.f},
		{9, 0.7f, 5000.f, -1000.f}, {7, -2.f, 1000.f, 0.f},    {12, 2.f, 1000.f, 0.f},     {5, 1.f, 1000.f, 0.f},
	};
	for (const EqBandSpec& spec : specs)
	{
		EqBandFilter filter;
		filter.setParameters (spec.type, spec.freq, spec.q, spec.gain);
		std::vector<float> out (1000);
		filter.getMagnitudeResponse (out.data (), int (out.size ()), 20.f, 20000.f);
		for (float v : out)
		{
			// Assertions, so the first bad column ends the test instead of reporting up to a
			// thousand.
			ASSERT_TRUE (std::isfinite (v)) << "type " << spec.type << " f " << spec.freq << " q " << spec.q;
			ASSERT_GE (v, -144.f);
		}
	}
	// The curve of a notch reaches the floor at its centre.
	EXPECT_EQ (levelAt ({12, 2.f, 1000.f, 0.f}, 1000.f), -144.f);
	// Inverted frequency ranges and a zero minimum still write finite values.
	float out[8];
	// No parameters are set, so the filter's initial state has to give finite levels as well.
	EqBandFilter filter;
	filter.getMagnitudeResponse (out, 8, 0.f, 20000.f);
	for (float v : out)
		EXPECT_TRUE (std::isfinite (v));
}

TEST (EqFilterType, NamesInAnyCaseOtherwiseLowShelf)
{
	EXPECT_EQ (EqFilterType::fromName ("peaking"), 6);
	EXPECT_EQ (EqFilterType::fromName ("HIGHSHELF"), 9);
	EXPECT_EQ (EqFilterType::fromName ("LowCut"), 3);
	EXPECT_EQ (EqFilterType::fromName ("HighCut"), 2);
	EXPECT_EQ (EqFilterType::fromName ("notch"), 12);
	EXPECT_EQ (EqFilterType::fromName ("allpass"), 10);
	EXPECT_EQ (EqFilterType::fromName ("BandPass"), 7);
	// Unknown, empty and null names share one answer, so callers get a usable type without
	// checking the name first.
	EXPECT_EQ (EqFilterType::fromName ("Bell"), 8);
	EXPECT_EQ (EqFilterType::fromName (""), 8);
	EXPECT_EQ (EqFilterType::fromName (nullptr), 8);
}
