#include "speaker/blocks/CrossoverFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

/** The level of one band at one frequency: a single-point response starts at fMin. */
float levelAt (std::int32_t code, float cutoff, float frequency)
{
	CrossoverFilter filter;
	filter.setTypeAndFrequency (code, cutoff);
	float out = std::numeric_limits<float>::quiet_NaN ();
	filter.getMagnitudeResponse (&out, 1, true, frequency, frequency * 2.f);
	return out;
}

struct Probe
{
	std::int32_t code;
	float cutoff;
	float frequency;
};

/** Runs the independent reference design for each probe. */
std::vector<double> referenceLevels (const std::vector<Probe>& probes)
{
	std::string input;
	for (const Probe& p : probes)
		input += std::to_string (p.code) + " " + std::to_string (p.cutoff) + " " + std::to_string (p.frequency) + "\n";
	const std::string script = ZC_SOURCE_DIR "/tests/speaker/blocks/crossover_reference.py";
	const std::string command = "printf '" + input + "' | /usr/bin/python3 -B " + script;
	std::vector<double> levels;
	if (FILE* pipe = popen (command.c_str (), "r"))
	{
		char line[64];
		while (std::fgets (line, sizeof (line), pipe))
			levels.push_back (std::strtod (line, nullptr));
		pclose (pipe);
	}
	return levels;
}

} // namespace

TEST (CrossoverFilter, TypeTextsGiveFamilySlopeAndDirection)
{
	struct Case
	{
		const char* text;
		std::int32_t code;
	} cases[] = {
		{"Butterworth 24HighPass", 0x30100},
		{"Butterworth 24LowPass", 0x30000},
		{"Bessel 12HighPass", 0x10101},
		{"Bessel 12LowPass", 0x10001},
		{"Linkwitz-Riley 24HighPass", 0x30102},
		{"Linkwitz-Riley 24LowPass", 0x30002},
		{"18 dBLowPass", 0x20000},             // no family word: Butterworth
		{"BesselHighPass", 0x00101},           // no number: 6 dB
		{"12/18 Bessel", 0x30001},             // "12" and "18" add up to slope index 3
		{"Bessel Linkwitz-Riley 24", 0x30003}, // both family words
		{"butterworth 24 highpass", 0x30000},  // case-sensitive
	};
	for (const Case& c : cases)
		EXPECT_EQ (parseFilterType (c.text), c.code) << c.text;
}

TEST (CrossoverFilter, ReciprocalSquareRootIsCloseAndSqrtOfZeroIsZero)
{
	for (float x : {1e-12f, 0.25f, 1.f, 2.f, 1000.f, 3.4e30f})
		EXPECT_NEAR (reciprocalSqrt (x) * std::sqrt (x), 1.f, 1e-5f) << x;
	EXPECT_EQ (approxSqrt (0.f), 0.f);
	EXPECT_EQ (approxSqrt (-1.f), 0.f);
}

TEST (CrossoverFilter, KnownLevelsAtOneKilohertzCutoff)
{
	struct Case
	{
		std::int32_t code;
		float frequency;
		float level;
	} cases[] = {
		{0x00000, 1000.f, -3.010f},  {0x00000, 10000.f, -20.415f}, {0x00100, 100.f, -20.047f},
		{0x10000, 1000.f, -3.010f},  {0x10000, 2000.f, -12.325f},  {0x10100, 500.f, -12.310f},
		{0x10002, 1000.f, -6.021f},  {0x30002, 1000.f, -6.021f},   {0x30102, 1000.f, -6.021f},
		{0x30002, 2000.f, -24.651f}, {0x30000, 1000.f, -2.995f},   {0x30000, 2000.f, -24.137f},
		{0x10001, 1000.f, -4.771f},  {0x30101, 1000.f, -7.302f},
	};
	for (const Case& c : cases)
		EXPECT_NEAR (levelAt (c.code, 1000.f, c.frequency), c.level, 0.01f)
			<< std::hex << c.code << std::dec << " at " << c.frequency;
}

TEST (CrossoverFilter, ResponsesMatchIndependentDesignInDoubleAtEveryCutoff)
{
	// Low cutoffs leave the poles close to z = 1, where coefficients rounded
	// to single precision move the response by dB: every band and cutoff
	// holds 0.05 dB to the design evaluated in double.
	const std::int32_t codes[] = {0x00000, 0x00100, 0x10000, 0x10100, 0x30000, 0x30100, 0x10002, 0x10102, 0x30002,
	                              0x30102, 0x10001, 0x10101, 0x30001, 0x30101, 0x20000, 0x20100, 0x20001, 0x20101};
	const float cutoffs[] = {20.f, 31.5f, 63.f, 80.f, 1000.f, 12000.f};
	std::vector<Probe> probes;
	for (std::int32_t code : codes)
		for (float cutoff : cutoffs)
			for (float ratio : {0.125f, 0.5f, 0.635f, 0.9f, 1.f, 1.1f, 2.f, 8.f})
				probes.push_back ({code, cutoff, cutoff * ratio});

	const std::vector<double> reference = referenceLevels (probes);
	ASSERT_EQ (reference.size (), probes.size ());
	for (size_t i = 0; i < probes.size (); i++)
	{
		if (reference[i] < double (kResponseFloorDb) + 1.0)
			continue;
		EXPECT_NEAR (levelAt (probes[i].code, probes[i].cutoff, probes[i].frequency), reference[i], 0.05)
			<< std::hex << probes[i].code << std::dec << " cutoff " << probes[i].cutoff << " at "
			<< probes[i].frequency;
	}
	EXPECT_NEAR (levelAt (0x30101, 31.5f, 20.f), -18.04, 0.05) << "Bessel 24 dB high-pass";
}

TEST (CrossoverFilter, CodesWithoutDesignWriteNothing)
{
	for (std::int32_t code : {0x00002, 0x00102, 0x20002, 0x20102, 0x40000, -1})
	{
		CrossoverFilter filter;
		filter.setTypeAndFrequency (code, 1000.f);
		float out[4] = {7.f, 7.f, 7.f, 7.f};
		filter.getMagnitudeResponse (out, 4, true, 20.f, 20000.f);
		EXPECT_FALSE (filter.hasResponse ());
		EXPECT_EQ (out[0], 7.f) << std::hex << code;
		EXPECT_EQ (out[3], 7.f) << std::hex << code;
	}

	CrossoverFilter filter;
	float out = 7.f;
	filter.getMagnitudeResponse (&out, 0, true, 20.f, 20000.f);
	EXPECT_EQ (out, 7.f);
}

TEST (CrossoverFilter, GridStepsByOneCountthOfTheRangeAndFloorsAt144)
{
	CrossoverFilter filter;
	filter.setTypeAndFrequency (0x00000, 1000.f);
	float linear[2];
	// With count 2 the second point lies at fMin·√(fMax/fMin): 1 kHz, the cutoff.
	filter.getMagnitudeResponse (linear, 2, false, 100.f, 10000.f);
	EXPECT_NEAR (linear[1], std::sqrt (0.5f), 1e-4f);

	// A 24 dB low-pass far above its cutoff falls below the floor.
	filter.setTypeAndFrequency (0x30000, 20.f);
	float level = 0.f;
	filter.getMagnitudeResponse (&level, 1, true, 40000.f, 44000.f);
	EXPECT_EQ (level, -144.f);
}

TEST (CrossoverFilter, BrokenCutoffsAndRangesGiveNoNaN)
{
	const float nan = std::numeric_limits<float>::quiet_NaN ();
	const float inf = std::numeric_limits<float>::infinity ();
	struct Case
	{
		float cutoff;
		float fMin;
		float fMax;
	} cases[] = {
		{0.f, 20.f, 20000.f},   {-500.f, 20.f, 20000.f},  {44100.f, 20.f, 20000.f}, {60000.f, 20.f, 20000.f},
		{1000.f, 0.f, 20000.f}, {1000.f, -20.f, 20000.f}, {1000.f, 20000.f, 20.f},  {nan, 20.f, 20000.f},
		{inf, 20.f, 20000.f},   {1000.f, 20.f, 0.f},      {1000.f, nan, 20000.f},
	};
	for (std::int32_t code = 0; code <= 0x30102; code += 1)
	{
		if ((code & 0xfefc) != 0 || CrossoverFilter::layoutForType (code) == CrossoverFilter::kNoLayout)
			continue;
		for (const Case& c : cases)
		{
			CrossoverFilter filter;
			filter.setTypeAndFrequency (code, c.cutoff);
			float out[64];
			filter.getMagnitudeResponse (out, 64, true, c.fMin, c.fMax);
			for (float v : out)
				ASSERT_TRUE (std::isfinite (v))
					<< std::hex << code << std::dec << " cutoff " << c.cutoff << " range " << c.fMin << ".." << c.fMax;
		}
	}
	// A range starting at 0 has no grid: every point is the floor.
	CrossoverFilter filter;
	float out[3];
	filter.getMagnitudeResponse (out, 3, true, 0.f, 20000.f);
	EXPECT_EQ (out[0], -144.f);
	EXPECT_EQ (out[2], -144.f);
}

TEST (CrossoverFilter, RedesignsOnNewCutoffAndCascadesLinkwitzRileySections)
{
	CrossoverFilter filter;
	filter.setTypeAndFrequency (0x10002, 1000.f);
	EXPECT_EQ (filter.layout, CrossoverFilter::kCascade);
	EXPECT_EQ (filter.s1.b0, filter.s2.b0);
	EXPECT_EQ (filter.s1.fb1, filter.s2.fb1);

	const float before = filter.s1.b0;
	filter.setTypeAndFrequency (0x10002, 2000.f);
	EXPECT_NE (filter.s1.b0, before);
	EXPECT_EQ (filter.changeFlags, 0u);
	float level = 0.f;
	filter.getMagnitudeResponse (&level, 1, true, 2000.f, 4000.f);
	EXPECT_NEAR (level, -6.021f, 0.01f);
}
