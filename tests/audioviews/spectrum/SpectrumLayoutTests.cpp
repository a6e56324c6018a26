/*
 * Checks the arithmetic behind the spectrum display without drawing: band tables, mapping of
 * frequency and level to pixels, read-out texts, keyboard keys, level segments, colour map and
 * time ticks. Most tests build a SpectrumLayout from a SpectrumConfig; KeyboardLayout and
 * SegmentColumn then derive their geometry from that layout. Band edges are compared with a
 * separate calculation run in Python, the rest with worked numbers. Many cases feed NaN, zero or
 * reversed ranges and expect results that stay within the area. The last test checks that
 * refilling a spline needs no new memory.
 */
#include "audioviews/math/Spline.h"
#include "audioviews/spectrum/SonogramTimeCurve.h"
#include "audioviews/spectrum/SpectrumBands.h"
#include "audioviews/spectrum/SpectrumLayout.h"
#include "audioviews/spectrum/WaterfallColorMap.h"

#include "storage/files/TestFolder.h"
#include "support/AllocationCounter.h"
#include "support/AsciiText.h"

#include "core/object/BaseRuntime.h"
#include "core/object/ClassRegistry.h"
#include "core/values/String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using TestSupport::ascii;

namespace {

// Width and height are plain fields set before configure. Apart from the mode the config keeps its
// defaults, which the tests below rely on: levels from -84 to 0 dB and frequencies from 20 Hz to
// 20 kHz.
SpectrumLayout makeLayout (int32_t mode, int32_t width, int32_t height = 200)
{
	SpectrumLayout layout;
	layout.width = width;
	layout.height = height;
	SpectrumConfig config;
	config.mode = mode;
	layout.configure (config);
	return layout;
}

// The edges are filled with a value no layout gives, so an entry that getBandEdges leaves
// unwritten shows up in the comparison.
std::vector<int32_t> bandEdges (const SpectrumLayout& layout, int32_t n)
{
	std::vector<int32_t> edges (size_t (n), -12345);
	layout.getBandEdges (edges.data (), n);
	return edges;
}

/** X(upper edge) of every band but the last, then w, as Python computes it
    from the stored float values of the tables. */
std::vector<int32_t> pythonEdges (const SpectrumBandTable& table, int32_t width)
{
	TestSupport::TestFolder folder;
	std::string data;
	char line[64];
	for (int32_t i = 0; i < table.count; i++)
	{
		// Hexadecimal floats carry the exact bits through the text file, so Python starts from the
		// same values as the layout.
		std::snprintf (line, sizeof (line), "%a\n", double (table.upperEdges[i]));
		data += line;
	}
	TestSupport::writeFile (folder / "edges.txt", data);
	// f32 rounds a value to single precision. It is applied to the range ends, their logarithms
	// and the inverse, while the rest is computed in double; rounding elsewhere could move an edge
	// by a pixel. The last band is given the full width and not its own edge.
	TestSupport::writeFile (folder / "edges.py", R"PY(
import math, struct, sys
f32 = lambda v: struct.unpack('f', struct.pack('f', v))[0]
width = int(sys.argv[2])
edges = [float.fromhex(v) for v in open(sys.argv[1]).read().split()]
lo, hi = f32(20.0), f32(20000.0)
log2min, log2max = f32(math.log2(lo)), f32(math.log2(hi))
inverse = f32(1.0 / f32(log2max - log2min))
def X(f):
    f = min(max(f, lo), hi)
    return int(max(0.0, inverse * width * (math.log2(f) - log2min)) + 0.5)
print(' '.join(str(X(f)) for f in edges[:-1]) + ' ' + str(width))
)PY");
	// The option -I keeps the user's Python settings and packages out of the run. If the script
	// fails, its output goes into the message, and the list read from it no longer matches the
	// edges.
	int status = 0;
	std::string output =
		TestSupport::runCommand ("/usr/bin/python3 -I " + TestSupport::shellQuote (folder / "edges.py") + " " +
	                                 TestSupport::shellQuote (folder / "edges.txt") + " " + std::to_string (width),
	                             &status);
	EXPECT_EQ (status, 0) << output;
	std::vector<int32_t> values;
	std::istringstream numbers (output);
	int32_t value = 0;
	while (numbers >> value)
		values.push_back (value);
	return values;
}

} // namespace

TEST (SpectrumBands, TablesHoldTheListedEndValuesAtTheirPrecision)
{
	struct Case
	{
		const SpectrumBandTable& table;
		int32_t band;
		float centre;
		float edge;
	};
	const Case cases[] = {
		{SpectrumBands::octave (), 0, 31.5f, 45.f},
		{SpectrumBands::octave (), 9, 16000.f, 22400.f},
		{SpectrumBands::third (), 0, 20.f, 22.4f},
		{SpectrumBands::third (), 30, 20000.f, 22400.f},
		{SpectrumBands::tenth (), 0, 23.4f, 24.3f},
		{SpectrumBands::tenth (), 1, 25.1f, 26.f},
		{SpectrumBands::tenth (), 2, 26.9f, 27.9f},
		{SpectrumBands::tenth (), 3, 28.9f, 29.9f},
		{SpectrumBands::tenth (), 4, 30.9f, 32.f},
		{SpectrumBands::tenth (), 97, 19494.1f, 20181.5f},
		{SpectrumBands::tenth (), 98, 20893.2f, 21630.f},
		{SpectrumBands::tenth (), 99, 22392.8f, 23182.5f},
		{SpectrumBands::semitone (), 0, 20.59f, 21.19f},
		{SpectrumBands::semitone (), 1, 21.81f, 22.45f},
		{SpectrumBands::semitone (), 2, 23.11f, 23.78f},
		{SpectrumBands::semitone (), 53, 439.67f, 452.55f},
		{SpectrumBands::semitone (), 118, 18780.24f, 19330.55f},
		{SpectrumBands::semitone (), 119, 19896.97f, 20480.f},
		{SpectrumBands::semitone (), 120, 21080.11f, 21697.8f},
	};
	for (const Case& c : cases)
	{
		// Stops the test before a band past the table would be read.
		ASSERT_LT (c.band, c.table.count);
		EXPECT_FLOAT_EQ (c.table.centres[c.band], c.centre) << "band " << c.band;
		EXPECT_FLOAT_EQ (c.table.upperEdges[c.band], c.edge) << "band " << c.band;
	}
	EXPECT_EQ (SpectrumBands::forMode (0).count, 10);
	EXPECT_EQ (SpectrumBands::forMode (1).count, 31);
	// Mode 4, the segment display, has as many bands as the third-octave mode 1. Modes without a
	// table, and numbers outside the modes, get a count of 0 instead of an error.
	EXPECT_EQ (SpectrumBands::forMode (4).count, 31);
	EXPECT_EQ (SpectrumBands::forMode (2).count, 100);
	EXPECT_EQ (SpectrumBands::forMode (3).count, 121);
	for (int32_t mode : {-1, 5, 6, 7, 99})
		EXPECT_EQ (SpectrumBands::forMode (mode).count, 0) << mode;
	// Pitch classes count from C = 0, so the table starts on an E (20.59 Hz) and band 53, at
	// 439.67 Hz, is an A.
	EXPECT_EQ (SpectrumBands::pitchClass (0), 4);  // E
	EXPECT_EQ (SpectrumBands::pitchClass (53), 9); // A
}

TEST (SpectrumLayout, EqualWidthThirdOctaveBandsOn320PixelsEndEvery10Then9Pixels)
{
	SpectrumLayout layout = makeLayout (1, 320);
	layout.equalWidthAndGap = true;
	std::vector<int32_t> expected;
	// 31 bars with 30 gaps leave 320 - 30 = 290 pixels. That is 9 for each bar and 11 over, so the
	// first eleven bars are 10 wide and the other twenty 9: the edges run 10, 21, ... 120, 130,
	// ... 320.
	for (int32_t edge = 10, i = 0; i < 31; i++)
	{
		expected.push_back (edge);
		edge += i < 10 ? 11 : 10; // the bar and its one-pixel gap
	}
	EXPECT_EQ (bandEdges (layout, 31), expected);
	EXPECT_TRUE (layout.usesGaps ());
	// Another count than 31 keeps the logarithmic edges.
	EXPECT_EQ (bandEdges (layout, 30).back (), 320);
}

TEST (SpectrumLayout, BandEdgesFollowTheUpperBandEdgesAsPythonComputesThem)
{
	for (int32_t mode : {0, 1, 2, 3})
		for (int32_t width : {97, 320, 1000})
		{
			SpectrumLayout layout = makeLayout (mode, width);
			const SpectrumBandTable& table = layout.getBandTable ();
			EXPECT_EQ (bandEdges (layout, table.count), pythonEdges (table, width)) << mode << " " << width;
		}
}

TEST (SpectrumLayout, GapsAboveTheThresholdSeparatorsBelowItWithAlphaByMode)
{
	struct Case
	{
		int32_t mode;
		int32_t width;
		int32_t bands;
		bool gaps;
		int32_t alpha;
	};
	// In mode 1 the whole pixels per band times the bands, divided by 500 and held to 1, give the
	// share of 191, cut to an integer. At width 250 that is 8 * 31 / 500 = 0.496, and 0.496 * 191
	// = 94.7 gives 94. At width 1000, 32 * 31 / 500 is above 1 and gives 191.
	const Case cases[] = {
		{1, 1000, 31, true, 191},                               // wider than 500: gaps
		{1, 501, 31, true, 189},                                // 16 * 31 / 500 = 0.992
		{1, 500, 31, false, 189},   {1, 400, 31, false, 142},   // 12 * 31 / 500 = 0.744
		{0, 100, 10, false, 38},                                // 0.2
		{4, 250, 31, false, 94},                                // 8 * 31 / 500 = 0.496
		{3, 400, 121, false, 0},                                // (3 * 1.5 - 4.5) = 0
		{3, 484, 121, false, 69},                               // (4 * 1.5 - 4.5) * 121 / 500 = 0.363
		{3, 300, 121, false, 0},                                // negative: 0
		{2, 400, 100, false, 191},  {2, 2000, 100, false, 191}, // mode 2: never gaps, always 191
		{5, 400, 1000, false, 191},
	};
	for (const Case& c : cases)
	{
		SpectrumLayout layout = makeLayout (c.mode, c.width);
		EXPECT_EQ (layout.usesGaps (), c.gaps) << c.mode << " " << c.width;
		EXPECT_EQ (layout.separatorAlpha (c.bands), c.alpha) << c.mode << " " << c.width;
	}
	SpectrumLayout narrow = makeLayout (1, 320);
	narrow.equalWidthAndGap = true;
	EXPECT_TRUE (narrow.usesGaps ());
	// Mode 2 has no gaps even with equalWidthAndGap set. The mode is read at the call, so no new
	// configure is needed.
	narrow.mode = 2;
	EXPECT_FALSE (narrow.usesGaps ());
}

TEST (SpectrumLayout, LevelsAndFrequenciesMapIntoTheArea)
{
	SpectrumLayout layout = makeLayout (1, 1000, 200);
	EXPECT_EQ (layout.frequencyToX (20.), 0);
	EXPECT_EQ (layout.frequencyToX (20000.), 1000);
	EXPECT_EQ (layout.frequencyToX (5.), 0); // held to the range
	EXPECT_EQ (layout.frequencyToX (1e9), 1000);
	EXPECT_EQ (layout.frequencyToX (0.), 0);
	EXPECT_EQ (layout.barY (0.f), 0);
	EXPECT_EQ (layout.barY (-84.f), 199); // held to h - 1
	// Half of the default 84 dB is half of the height. NaN goes to the top row, minus infinity to
	// the last one.
	EXPECT_EQ (layout.barY (-42.f), 100);
	EXPECT_EQ (layout.barY (std::numeric_limits<float>::quiet_NaN ()), 0);
	EXPECT_EQ (layout.barY (-std::numeric_limits<float>::infinity ()), 199);
	// The keyboard takes 1000 / 40 = 25 rows here; below, a narrow area is held to at least 7 rows
	// and a wide one to at most 30. With 31 bands there is no keyboard, so its top is the full
	// height.
	EXPECT_EQ (layout.keyboardTop (121), 200 - 25);
	EXPECT_EQ (layout.keyboardTop (31), 200);
	EXPECT_EQ (makeLayout (3, 100).keyboardHeight (121), 7);
	EXPECT_EQ (makeLayout (3, 5000).keyboardHeight (121), 30);

	// Equal level ends put every level at the top.
	SpectrumConfig flat;
	flat.mode = 1;
	flat.levelLow = flat.levelHigh = -10.f;
	layout.configure (flat);
	// An empty level range has no usable reciprocal, so the factor becomes 0 and not infinity.
	EXPECT_EQ (layout.levelInverse, 0.f);
	EXPECT_EQ (layout.barY (-80.f), 0);
	// Flag 4 keeps the painter's range.
	SpectrumConfig keep;
	keep.mode = 1;
	keep.flags = SpectrumConfig::kKeepLevelRange;
	keep.levelLow = -30.f;
	// The same layout is configured again, so -10 is what the flat config left behind; the -30 of
	// this config is passed over.
	layout.configure (keep);
	EXPECT_EQ (layout.levelMin, -10.f);
}

TEST (SpectrumLayout, BadFrequencyRangesGiveFiniteCoordinates)
{
	// The pairs include zero, negative and NaN low ends, equal ends (20000 and 20000) and reversed
	// ones (20000 and 20).
	for (float low : {0.f, -5.f, 20000.f, std::numeric_limits<float>::quiet_NaN ()})
		for (float high : {0.f, 20.f, 20000.f})
		{
			SpectrumLayout layout = makeLayout (1, 300);
			SpectrumConfig config;
			config.mode = 1;
			config.freqLow = low;
			config.freqHigh = high;
			layout.configure (config);
			for (double f : {0., 20., 1000., 1e9})
			{
				int32_t x = layout.frequencyToX (f);
				EXPECT_GE (x, 0);
				// A loose bound on purpose: with a degenerate range the coordinate has no meaning,
				// but it must stay finite and well inside an int.
				EXPECT_LE (x, 1 << 30);
			}
			String text;
			layout.appendFrequencyText (text, 150.);
		}
}

TEST (SpectrumLayout, ReadOutTexts)
{
	struct NoteCase
	{
		double frequency;
		const char* text;
	};
	// Octaves are numbered so that 440 Hz is A3. Cents are the rounded distance to the nearest
	// note: 1200 * log2 (452 / 440) = 46.6 gives 47, and an exact hit shows none. 13.75 Hz, five
	// octaves below A3, still has a name, while 13.7 Hz gives no text.
	const NoteCase notes[] = {
		{440., "Note: A3"},
		{452., "Note: A3 47ct"},
		{428., "Note: A3 -48ct"},
		{261.6256, "Note: C3"},
		{13.75, "Note: A-2"},
		{13.7, ""},
		{0., ""},
		{-1., ""},
		{std::numeric_limits<double>::quiet_NaN (), ""},
		{std::numeric_limits<double>::infinity (), ""},
	};
	for (const NoteCase& c : notes)
	{
		String text;
		SpectrumLayout::appendNoteText (text, c.frequency);
		EXPECT_EQ (ascii (text), c.text) << c.frequency;
	}

	SpectrumLayout layout = makeLayout (1, 1000, 200);
	String level;
	layout.appendLevelText (level, 100.);
	EXPECT_EQ (ascii (level), "Level: -42.0 dB");

	String band;
	layout.appendFrequencyText (band, 0.);
	EXPECT_EQ (ascii (band), "Freq: 0 - 22 Hz");
	String upper;
	layout.appendFrequencyText (upper, 1000.);
	// The last band starts at the upper edge of the band before it, 18000 Hz, and shows its own
	// edge although that lies past the 20 kHz axis.
	EXPECT_EQ (ascii (upper), "Freq: 18000 - 22400 Hz");

	// The semitone display names the note first; x of 440 Hz.
	SpectrumLayout semitone = makeLayout (3, 1000, 200);
	// The axis formula without rounding to pixels. 440 Hz falls in band 53, whose edges 427.16 and
	// 452.55 Hz are shown rounded.
	double x440 = 1000. * (std::log2 (440.) - semitone.log2Min) / (semitone.log2Max - semitone.log2Min);
	String note;
	semitone.appendFrequencyText (note, x440);
	EXPECT_EQ (ascii (note), "Note: A3: 427 - 453 Hz");

	SpectrumLayout dense = makeLayout (5, 1000, 200);
	String frequency;
	dense.appendFrequencyText (frequency, 0.);
	// Mode 5 has no band table, so the text names the single frequency under x and its note, not a
	// band from edge to edge.
	EXPECT_EQ (ascii (frequency), "Freq: 20.0 Hz | Note: D#-1 49ct");

	struct TimeCase
	{
		double seconds;
		const char* text;
	};
	// Times count back from now. Below one second they are shown in milliseconds, from one second
	// on in seconds with two decimals. 0.00001 s rounds to 0.0 ms and loses its minus sign.
	const TimeCase times[] = {
		{0., "Time: 0.0 ms"},      {172 * 0.011609977, "Time: -2.00 s"},
		{0.5, "Time: -500.0 ms"},  {1., "Time: -1.00 s"},
		{0.00001, "Time: 0.0 ms"},
	};
	for (const TimeCase& c : times)
	{
		String text;
		SpectrumLayout::appendTimeText (text, c.seconds);
		EXPECT_EQ (ascii (text), c.text) << c.seconds;
	}
}

TEST (KeyboardLayout, HeightAndBlackKeysFollowTheWidth)
{
	struct Case
	{
		int32_t width;
		int32_t top;
		int32_t blackBottom;
	};
	// Black keys cover two thirds of the keyboard, cut to whole rows: 10 of 15, 20 of 30 and 4 of
	// 7. An area without width still gets the smallest keyboard.
	const Case cases[] = {{600, 100 - 15, 100 - 5},
	                      {1200, 100 - 30, 100 - 10},
	                      {5000, 100 - 30, 100 - 10},
	                      {100, 100 - 7, 100 - 3},
	                      {0, 100 - 7, 100 - 3}};
	SpectrumLayout layout = makeLayout (3, 600);
	for (const Case& c : cases)
	{
		KeyboardLayout keyboard (layout, c.width, 100);
		EXPECT_EQ (keyboard.getTop (), c.top) << c.width;
		EXPECT_EQ (keyboard.getBlackBottom (), c.blackBottom) << c.width;
	}
}

TEST (KeyboardLayout, KeysRunFromTheBandBelowTheRangeToTheOnePastIt)
{
	SpectrumLayout layout = makeLayout (3, 1200);
	KeyboardLayout keyboard (layout, 1200, 100);
	EXPECT_EQ (keyboard.getFirstBand (), 0); // E0
	// Band 118 ends at 19330.55 Hz, short of the 20 kHz end, so band 119, which ends at 20480 Hz,
	// is needed to fill the width. Band 120 is left out.
	EXPECT_EQ (keyboard.getLastBand (), 119);
	EXPECT_EQ (keyboard.countKeys (), 120);

	// Keys tile the width: black keys start on the previous edge, white ones
	// a pixel right of it; band 1 (F) is white with its border at the edge,
	// band 2 (F#) black, band 3 (G) white with its border 0.28 semitones left.
	KeyboardLayout::Key f = keyboard.getKey (1);
	KeyboardLayout::Key sharp = keyboard.getKey (2);
	KeyboardLayout::Key g = keyboard.getKey (3);
	EXPECT_FALSE (f.black);
	EXPECT_TRUE (sharp.black);
	EXPECT_FALSE (g.black);
	EXPECT_EQ (keyboard.getKey (0).left, 0);
	EXPECT_EQ (f.left, keyboard.getKey (0).right + 1);
	EXPECT_EQ (f.borderX, keyboard.getKey (0).right);
	EXPECT_EQ (f.borderTop, keyboard.getTop ());
	EXPECT_EQ (sharp.left, f.right);
	// A key's right side is one past its edge pixel, which is why the border of the next key
	// starts from right - 1.
	EXPECT_EQ (sharp.right, layout.frequencyToX (SpectrumBands::semitone ().upperEdges[2], 1200) + 1);
	// A semitone is about 1200 / 119 = 10.1 pixels wide, so the border moves left by 2.82, rounded
	// to 3. It begins below the black key, which would otherwise be cut by it.
	EXPECT_EQ (g.borderX, sharp.right - 1 - SpectrumLayout::round (1200. / 119. * 0.28));
	EXPECT_EQ (g.borderTop, keyboard.getBlackBottom ());
	// The last key (D#) is black and reaches one past its edge.
	EXPECT_EQ (keyboard.getKey (119).right, 1201);

	SpectrumConfig config;
	config.mode = 3;
	config.freqLow = 440.f;
	config.freqHigh = 1000.f;
	layout.configure (config);
	KeyboardLayout narrow (layout, 1200, 100);
	// The key of band 52 ends left of the range, so that the first key inside it has a neighbour
	// to start from.
	EXPECT_EQ (narrow.getFirstBand (), 52); // upper edge 427.16 Hz
	EXPECT_EQ (narrow.getLastBand (), 67);  // one past 958.5 Hz
}

namespace {

// next hands out one segment and moves the column on, so a column can be walked once. The loop
// ends only when next returns false.
std::vector<SegmentColumn::Segment> allSegments (SegmentColumn& column)
{
	std::vector<SegmentColumn::Segment> segments;
	SegmentColumn::Segment segment;
	while (column.next (segment))
		segments.push_back (segment);
	return segments;
}

SpectrumLayout segmentLayout (float levelMin, float levelMax, float dBPerSegment, int32_t height)
{
	SpectrumLayout layout;
	layout.width = 310;
	layout.height = height;
	SpectrumConfig config;
	config.mode = 4;
	config.levelLow = levelMin;
	config.levelHigh = levelMax;
	config.dBPerSegment = dBPerSegment;
	layout.configure (config);
	return layout;
}

} // namespace

TEST (SegmentColumn, OneDbSegmentsWithAHighlightEveryTenDb)
{
	SpectrumLayout layout = segmentLayout (-84.f, 0.f, 1.f, 340);
	SegmentColumn column (layout, 340);
	SegmentColumn::Segment half;
	EXPECT_FALSE (column.getHalfSegment (half));
	std::vector<SegmentColumn::Segment> segments = allSegments (column);
	// Both ends of the 84 dB range get a segment, which makes 85, and 340 / 85 = 4 rows for each.
	ASSERT_EQ (segments.size (), 85u);
	for (size_t k = 0; k < segments.size (); k++)
	{
		EXPECT_EQ (segments[k].top, int32_t (4 * k)) << k;
		EXPECT_EQ (segments[k].bottom, int32_t (4 * k + 4)) << k;
		EXPECT_EQ (segments[k].highlight, k % 10 == 0) << k; // 0, -10, ... -80 dB
	}
	SegmentColumn::Segment rest;
	// Asked after the walk: the segments have used up the 340 rows, so nothing is left below them.
	EXPECT_FALSE (column.getRest (rest));
	EXPECT_EQ (column.getLastSeparatorRow (), 339);

	// Lit rows: a level at or above top lights all, levelMin none, each dB one segment more.
	EXPECT_EQ (layout.segmentTop (0.5), 0);
	EXPECT_EQ (layout.segmentTop (12.), 0);
	// 0 dB is 84 steps above the low end: 340 - 84 * 4 = 4. A level above 0 dB is needed to reach
	// row 0.
	EXPECT_EQ (layout.segmentTop (0.), 4);
	EXPECT_EQ (layout.segmentTop (-84.), 340);
	EXPECT_EQ (layout.segmentTop (-200.), 340);
	EXPECT_EQ (layout.segmentTop (-83.), 336);
	EXPECT_EQ (layout.segmentTop (-82.), 332);
	// NaN lights nothing, like a level below the range.
	EXPECT_EQ (layout.segmentTop (std::numeric_limits<double>::quiet_NaN ()), 340);
}

TEST (SegmentColumn, TwoDbSegmentsWithAnOddTopStartWithAHalfSegment)
{
	for (float levelMax : {-1.f, 1.f, 3.f})
	{
		// With 2 dB a segment and an odd top level, a half segment of 1 dB comes first, which puts
		// the later boundaries on even levels and so lets them meet the multiples of 10 dB.
		SpectrumLayout layout = segmentLayout (-61.f, levelMax, 2.f, 200);
		SegmentColumn column (layout, 200);
		SegmentColumn::Segment half;
		ASSERT_TRUE (column.getHalfSegment (half)) << levelMax;
		double s = column.getSegmentHeight ();
		EXPECT_EQ (half.top, 0);
		EXPECT_EQ (half.bottom, SpectrumLayout::round (s / 2));
		std::vector<SegmentColumn::Segment> segments = allSegments (column);
		// The walk takes up exactly where the rounded half segment ends, without a gap or an
		// overlap.
		EXPECT_EQ (segments.front ().top, half.bottom);
		// One segment in five is a highlight, the 10 dB boundaries.
		int highlights = half.highlight ? 1 : 0;
		for (const SegmentColumn::Segment& segment : segments)
			highlights += segment.highlight ? 1 : 0;
		// The number of segments, the half one included, divided by 5 and rounded up.
		EXPECT_EQ (highlights, int (segments.size () + 1 + 4) / 5) << levelMax;
	}
	SpectrumLayout even = segmentLayout (-60.f, 0.f, 2.f, 200);
	SegmentColumn column (even, 200);
	SegmentColumn::Segment half;
	EXPECT_FALSE (column.getHalfSegment (half));
}

TEST (SegmentColumn, SeparatorsFadeInFromAboutOneAndAHalfPixels)
{
	struct Case
	{
		double size;
		int32_t alpha;
	};
	// Up to 1.55 pixels the separators are invisible; from 8 pixels on the alpha is held to 191,
	// the same ceiling as separatorAlpha has.
	const Case cases[] = {{0.5, 0}, {1.5, 0}, {1.55, 0}, {1.6, 1}, {4., 72}, {7.99, 190}, {8., 191}, {40., 191}};
	for (const Case& c : cases)
		EXPECT_EQ (SegmentColumn::alphaForSize (c.size), c.alpha) << c.size;
}

TEST (SegmentColumn, BadSegmentSizesEndTheColumn)
{
	for (float dBPerSegment : {0.f, -2.f, 1e-9f, 1e9f, std::numeric_limits<float>::quiet_NaN ()})
		for (int32_t height : {0, 1, 100})
		{
			SpectrumLayout layout = segmentLayout (-84.f, 0.f, dBPerSegment, height);
			SegmentColumn column (layout, height);
			std::vector<SegmentColumn::Segment> segments = allSegments (column);
			// A segment size of zero, NaN or 1e-9 dB could keep next going almost without end. The
			// bound ties the count to the height: at most 402 segments for 100 rows.
			EXPECT_LE (segments.size (), size_t (4 * height + 2)) << dBPerSegment;
			for (const SegmentColumn::Segment& segment : segments)
			{
				EXPECT_GE (segment.top, 0);
				EXPECT_LE (segment.bottom, height + 1);
			}
			int32_t top = layout.segmentTop (-40.);
			EXPECT_GE (top, 0);
			EXPECT_LE (top, std::max (0, height));
		}
}

TEST (WaterfallColorMap, StopsAtTheRangeEndsAndAtLowLevel)
{
	AutoPtr<WaterfallColorMap> map (new WaterfallColorMap);
	map->setRange (-90.f, -10.f);
	auto near = [] (const Colour& a, const Colour& b) {
		return std::abs (a.red - b.red) <= 1 && std::abs (a.green - b.green) <= 1 && std::abs (a.blue - b.blue) <= 1 &&
		       std::abs (a.alpha - b.alpha) <= 1;
	};
	Colour colour;
	map->map (-90.f, colour);
	EXPECT_EQ (colour, map->minColor);
	map->map (-200.f, colour);
	EXPECT_EQ (colour, map->minColor);
	map->map (-10.f, colour);
	EXPECT_EQ (colour, map->maxColor);
	map->map (30.f, colour);
	EXPECT_EQ (colour, map->maxColor);
	// The inner stops lie at 0.3 and 0.6 of the range, here -66 and -42 dB. They are compared with
	// a tolerance, as the fraction is not exact in float; the two ends must match exactly.
	map->map (-90.f + 0.3f * 80.f, colour);
	EXPECT_TRUE (near (colour, map->lowColor));
	map->map (-90.f + 0.6f * 80.f, colour);
	EXPECT_TRUE (near (colour, map->midColor));
	map->map (std::numeric_limits<float>::quiet_NaN (), colour);
	EXPECT_EQ (colour, map->minColor);

	AutoPtr<IWaterfallColorMap> asInterface = queryAs<IWaterfallColorMap> (static_cast<IWaterfallColorMap*> (map));
	EXPECT_TRUE (asInterface);
}

TEST (SonogramTimeCurve, TicksEverySecondBackFromNow)
{
	AutoPtr<SonogramTimeCurve> curve (new SonogramTimeCurve);
	curve->setSpan (-200 * 0.011609977f);
	ASSERT_EQ (curve->getTickCount (0), 3);
	EXPECT_EQ (curve->getTickCount (1), 3);
	EXPECT_EQ (curve->getTickCount (2), 0);
	const char* labels[] = {"-2", "-1", "0"};
	for (int32_t i = 0; i < 3; i++)
	{
		double position = -1;
		String label;
		ASSERT_TRUE (curve->getTick (position, &label, 0, i));
		// The last tick, now, stands at position 1, and the first at (2.322 - 2) / 2.322 = 0.139,
		// as the axis starts between two whole seconds.
		EXPECT_NEAR (position, (i - 2 + 2.3219954) / 2.3219954, 1e-6);
		EXPECT_EQ (ascii (label), labels[i]);
	}
	// Set before cloning, so the copy's label shows that the flag is copied along with the ticks.
	curve->appendUnits = true;
	AutoPtr<Object> copy (curve->clone ());
	String label;
	double position = 0;
	auto* copied = static_cast<SonogramTimeCurve*> (copy.get ());
	ASSERT_TRUE (copied->getTick (position, &label, 0, 0));
	EXPECT_EQ (ascii (label), "-2 s");
	EXPECT_EQ (copied->tickCount, 3);

	// Its class record carries the nested name but is not entered in the registry.
	EXPECT_STREQ (curve->getClassRecord ().getClassName (), "SonogramPainter::TimeCurve");
	EXPECT_EQ (BaseRuntime::instance ().getClassRegistry ().findClass ("SonogramPainter::TimeCurve"), nullptr);

	curve->setRange (-3.5f, 1.5f);
	// Ticks stand on whole seconds inside the range: from -3.5 to 1.5 these are -3, -2, -1, 0 and
	// 1.
	EXPECT_EQ (curve->firstTick, -3);
	EXPECT_EQ (curve->tickCount, 5);

	for (float span : {0.f, -1e30f, std::numeric_limits<float>::quiet_NaN (), 5.f})
	{
		curve->setSpan (span);
		EXPECT_GE (curve->getTickCount (0), 0);
		// The count is capped, so a span of 1e30 seconds cannot overflow it or keep a drawing loop
		// busy.
		EXPECT_LE (curve->getTickCount (0), 86401);
	}
}

TEST (SpectrumAverages, RefillingTheSplineOfAFrameAllocatesNothing)
{
	if (!AllocationCounter::isAvailable ())
		GTEST_SKIP () << "heap blocks are not counted in this build";
	Spline spline;
	// Fills the spline as one frame does. prepare has to come after the last point and before the
	// first evaluate.
	auto frame = [&spline] (int32_t count, double shift) {
		spline.removeAll ();
		for (int32_t i = 0; i < count; i++)
			spline.addPoint ({i * 10., std::sin (i + shift) * 50.});
		spline.prepare ();
		double sum = 0;
		for (int32_t x = 0; x <= count * 10; x += 3)
			sum += spline.evaluate (x);
		return sum;
	};
	// The first run may allocate, as the spline has to grow to 31 points. Counting starts after
	// it: an equal and a smaller frame must fit into that memory.
	double first = frame (31, 0.);
	AllocationCounter::Scope scope;
	double second = frame (31, 0.);
	frame (20, 1.);
	EXPECT_EQ (scope.count (), 0);
	// Equal to the last bit, which shows that removeAll leaves nothing of the earlier points
	// behind.
	EXPECT_EQ (first, second);
}
