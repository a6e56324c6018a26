/*
 * Turns frequencies and levels into pixel positions, and positions back into readout text, for a
 * spectrum display with a logarithmic frequency axis. configure stores the ranges and derives the
 * factors and slopes that the const methods read; the slopes depend on width and height, so a new
 * size needs another configure. Frequencies map by octaves from the left edge, levels linearly
 * from levelMax at row 0 down to levelMin at height. SegmentColumn and KeyboardLayout take a
 * configured layout and cut a column into segments and the bottom strip into piano keys.
 */
#include "audioviews/spectrum/SpectrumLayout.h"

#include "params/AppendFormat.h"

#include "core/values/String.h"

#include <algorithm>
#include <cmath>

namespace {

/** Coordinates stay far inside int32_t, so sums and products of a few of
    them cannot overflow. */
constexpr double kCoordinateLimit = 1 << 30;

double holdCoordinate (double v)
{
	// std::clamp would hand a NaN back unchanged, and converting that to an integer is undefined.
	if (std::isnan (v))
		return 0.;
	return std::clamp (v, -kCoordinateLimit, kCoordinateLimit);
}

const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

void appendNumbers (String& text, const char* format, double a, double b)
{
	char buffer[128] = {};
	appendFormat (buffer, format, a, b);
	text.appendASCII (buffer);
}

} // namespace

SpectrumLayout::SpectrumLayout ()
: log2Min (std::log2 (20.f)),
  log2Max (std::log2 (20000.f)),
  octaveInverse (1.f / (log2Max - log2Min))
{}

bool SpectrumLayout::configure (const SpectrumConfig& config)
{
	double t0 = (kLog2Of1000 - log2Min) * config.slope;
	mode = config.mode;
	float low = config.levelLow;
	float high = config.levelHigh;
	if ((config.flags & SpectrumConfig::kKeepLevelRange) == 0)
	{
		levelMin = low;
		levelMax = high;
		// Negative for a normal range, which makes y grow downwards. An empty range gives 0, so
		// levels land on row 0 and nothing divides by zero.
		levelInverse = low != high ? 1.f / (low - high) : 0.f;
	}
	slopePoints = config.slopePointsLevel > 0;

	bool frequenciesChanged = config.freqLow != freqMin || config.freqHigh != freqMax;
	if (frequenciesChanged)
	{
		freqMin = config.freqLow;
		freqMax = config.freqHigh;
		log2Min = std::log2 (freqMin);
		log2Max = std::log2 (freqMax);
		// An empty or reversed range keeps the previous octaveInverse, as its own would be
		// infinite or negative.
		if (freqMax > freqMin)
			octaveInverse = 1.f / (log2Max - log2Min);
		t0 = (kLog2Of1000 - log2Min) * config.slope;
	}

	if (mode == kSegments)
		dBPerSegment = config.dBPerSegment;

	if (width > 0)
	{
		// Pixels per octave: 1000 pixels for 10 octaves give 100. With 300 rows for 90 dB, 3 dB
		// are 10 rows, so a slope of 3 dB per octave makes slopePerPixel 0.1.
		double across = double (width) * octaveInverse;
		if (mode == kDense)
		{
			slopePerPixel = float (-(config.slope * height * levelInverse) / across);
			// At the frequency of kLog2Of1000 the t0 part cancels the shift made by slopePerPixel,
			// so the tilt pivots there and leaves a lift of 1.5 dB.
			slopeOffset = float (height * levelInverse * (1.5 - t0));
		}
		else
		{
			slopePerPixel = float (height * (levelInverse * -3.) / across);
			slopeOffset = 0.f;
		}
	}
	return frequenciesChanged;
}

// Halves go away from zero: 2.5 gives 3, -2.5 gives -3. The phase in SegmentColumn counts on this.
int32_t SpectrumLayout::round (double v)
{
	v = holdCoordinate (v);
	return int32_t (v < 0 ? v - 0.5 : v + 0.5);
}

int32_t SpectrumLayout::trunc (double v)
{
	return int32_t (holdCoordinate (v));
}

int32_t SpectrumLayout::frequencyToX (double frequency, int32_t across) const
{
	// Held by hand: the range may be reversed, where std::clamp may not be used.
	if (frequency < freqMin)
		frequency = freqMin;
	if (frequency > freqMax)
		frequency = freqMax;
	// With 20 to 20480 Hz across 1000 pixels, 640 Hz is 5 of 10 octaves up and lands on 500. The
	// test for x > 0 below also turns a NaN into 0.
	double x = double (octaveInverse) * across * (std::log2 (frequency) - log2Min);
	return trunc ((x > 0. ? x : 0.) + 0.5);
}

// With a range of -90 to 0 dB and a height of 300, -30 dB gives row 100. The result is not
// clamped; barY does that.
double SpectrumLayout::levelToY (double level) const
{
	return (level - levelMax) * height * levelInverse;
}

int32_t SpectrumLayout::barY (double level) const
{
	// Written with max and min because height 0 would give std::clamp an upper bound below the
	// lower one; here it yields 0.
	return std::max (0, std::min (height - 1, round (levelToY (level))));
}

double SpectrumLayout::frequencyAt (double x) const
{
	double share = width != 0 ? x / width : 0.;
	return std::exp2 (log2Min + (double (log2Max) - log2Min) * share);
}

int32_t SpectrumLayout::countBands (int32_t count) const
{
	return std::max (0, std::min (count, getBandTable ().count));
}

int32_t SpectrumLayout::keyboardHeight (int32_t count) const
{
	if (count != SpectrumBands::kSemitoneCount)
		return 0;
	// KeyboardLayout finds its top with the same formula, so change both together.
	return std::clamp (width / 40, 7, 30);
}

bool SpectrumLayout::usesGaps () const
{
	if (mode == kTenth)
		return false;
	return equalWidthAndGap || width > scaledGraphicsThreshold;
}

uint8_t SpectrumLayout::separatorAlpha (int32_t bands) const
{
	double ratio = 1.;
	if (bands > 0 && scaledGraphicsThreshold > 0)
	{
		int32_t bandWidth = width / bands;
		// Narrow displays fade their separators in proportion to the threshold. Semitone bands
		// fade faster: at 9 pixels a band counts in full, at 3 pixels the ratio is 0 and the line
		// vanishes.
		if (mode == kOctave || mode == kThird || mode == kSegments)
			ratio = double (bandWidth * bands) / scaledGraphicsThreshold;
		else if (mode == kSemitone)
			ratio = (bandWidth * 1.5 - 4.5) * bands / scaledGraphicsThreshold;
	}
	int32_t alpha = int32_t (191.25 * std::min (1., ratio));
	return uint8_t (alpha > 0 ? alpha : 0);
}

void SpectrumLayout::getBandEdges (int32_t* rightEdges, int32_t n) const
{
	if (n <= 0)
		return;
	if (equalWidthAndGap && n == SpectrumBands::kThirdCount)
	{
		// The first edge is bandWidth, and the next rest bands each step one pixel further. Taking
		// ten bands at width 95 as an illustration, bandWidth is 9 and rest 5: edges 9, 19, 29,
		// 39, 49, 59, then steps of 9 up to 95.
		int32_t bandWidth = (width - n - 1) / n + 1;
		int32_t rest = (width - n) % n;
		for (int32_t i = 0; i < n; i++)
			rightEdges[i] = (i + 1) * bandWidth + std::min (i, rest);
		return;
	}
	const SpectrumBandTable& table = getBandTable ();
	for (int32_t i = 0; i < n - 1 && i < table.count; i++)
		rightEdges[i] = frequencyToX (table.upperEdges[i]);
	// The last band runs to the border, whatever its table edge says.
	rightEdges[n - 1] = width;
}

void SpectrumLayout::getColumnEdges (int32_t* rightEdges, int32_t n, int32_t gap) const
{
	if (n <= 0)
		return;
	// Each edge is rounded from the exact position, so errors don't add up. Width 100, 4 columns
	// and gap 2 give 23.5 per column and edges 24, 49, 75, 100.
	double bandWidth = double (width - (n - 1) * gap) / n;
	for (int32_t i = 0; i < n; i++)
		rightEdges[i] = std::min (width, round (i * gap + (i + 1) * bandWidth));
}

// Returns the row where the lit part begins; height means nothing is lit. The scale is half a
// segment wider than the level range at both ends, which matches the steps in SegmentColumn.
int32_t SpectrumLayout::segmentTop (double level) const
{
	double half = dBPerSegment / 2.;
	double top = levelMax + half;
	double bottom = levelMin - half;
	if (!(top > bottom) || !(dBPerSegment > 0))
		return height;
	double perDb = height / (top - bottom);
	double v = std::isnan (level) ? bottom : std::clamp (level, bottom, top);
	if (v == top)
		return 0;
	// This is the lower edge of the segment nearest to the level, so a segment lights only after
	// the level passes its upper edge. For -60 to 0 dB, 3 dB segments and height 210, -6 dB gives
	// row 30, while -4.4 dB gives row 20.
	int32_t y = round ((top - (round (v / dBPerSegment) - 0.5) * dBPerSegment) * perDb);
	return std::clamp (y, 0, std::max (0, height));
}

void SpectrumLayout::appendFrequencyText (String& text, double x) const
{
	double frequency = frequencyAt (x);
	if (mode != kSemitone)
		text.append (getFreqText ());
	if (mode >= kOctave && mode <= kSegments)
	{
		const SpectrumBandTable& table = getBandTable ();
		if (table.count == 0)
			return;
		// Frequencies above the last edge count as the last band.
		int32_t band = table.count - 1;
		for (int32_t i = 0; i < table.count; i++)
			if (table.upperEdges[i] >= frequency)
			{
				band = i;
				break;
			}
		if (mode == kSemitone)
			appendNoteText (text, frequency);
		appendNumbers (text, ": %.0f - %.0f Hz", band > 0 ? table.upperEdges[band - 1] : 0., table.upperEdges[band]);
	}
	else if (mode >= kDense)
	{
		appendNumber (text, ": %.1f Hz | ", frequency);
		appendNoteText (text, frequency);
	}
}

void SpectrumLayout::appendLevelText (String& text, double y) const
{
	double level = height != 0 ? (height - y) * (double (levelMax) - levelMin) / height + levelMin : levelMin;
	text.append (getLevelText ());
	appendNumber (text, ": %.1f dB", level);
}

void SpectrumLayout::appendNumber (String& text, const char* format, double value)
{
	char buffer[128] = {};
	appendFormat (buffer, format, value);
	text.appendASCII (buffer);
}

void SpectrumLayout::appendNoteText (String& text, double frequency)
{
	// 13.75 Hz is note 9, so note stays positive and note % 12 is a valid index. The negated test
	// rejects NaN too.
	if (!(frequency >= 13.75) || !std::isfinite (frequency))
		return;
	// 17.31234 is 12 / ln 2, semitones per natural log unit. 450 Hz gives note 69, shown as A3,
	// and 39 cents.
	int32_t note = round (std::log (frequency / 440.) * 17.31234 + 69.);
	text.append (getNoteText ());
	text.appendASCII (": ");
	text.appendASCII (kNoteNames[note % 12]);
	text.appendIntValue (note / 12 - 2);
	int32_t cents = round (std::log (frequency / (440. * std::exp2 ((note - 69) / 12.))) * 1731.234);
	if (cents != 0)
	{
		char buffer[128] = {};
		appendFormat (buffer, " %dct", int (cents));
		text.appendASCII (buffer);
	}
}

void SpectrumLayout::appendTimeText (String& text, double seconds)
{
	if (!std::isfinite (seconds))
		seconds = 0.;
	text.append (getTimeText ());
	if (seconds >= 1.)
		appendNumber (text, ": %.2f s", -seconds);
	else
	{
		double milliseconds = -seconds * 1000.;
		// Now is "0.0 ms", never "-0.0 ms".
		if (std::fabs (milliseconds) < 0.05)
			milliseconds = 0.;
		appendNumber (text, ": %.1f ms", milliseconds);
	}
}

// SegmentColumn ---------------------------------------------------------------

SegmentColumn::SegmentColumn (const SpectrumLayout& layout, int32_t height)
: height (height)
{
	double perSegment = layout.dBPerSegment;
	steps = (double (layout.levelMax) - layout.levelMin) / perSegment + 1.;
	if (!(perSegment > 0) || !std::isfinite (steps) || steps <= 0 || height <= 0)
	{
		steps = 0;
		return;
	}
	size = height / steps;
	double tens = 10. / perSegment;
	perTen = tens < 1 ? 0 : int32_t (std::min (tens, 1e6));
	// Segment k counts from the top, and is highlighted where its level is a multiple of perTen
	// segments. With levelMax 6 and 2 dB segments, perTen is 5 and phase 2, so k = 3, the 0 dB
	// segment, is highlighted.
	phase = perTen - SpectrumLayout::round (layout.levelMax / perSegment);
	// An odd levelMax with 2 dB segments starts with a half segment, so that the others centre on
	// even levels.
	odd = perSegment == 2.f && (SpectrumLayout::round (layout.levelMax) % 2) != 0;
	// The cap bounds the loop in next when segments are far smaller than a pixel.
	double whole = std::floor (std::min (steps, 4. * height + 1.));
	count = int32_t (whole) + (odd ? 1 : 0);
	if (odd)
	{
		// Rounding went away from zero: for -5, -2.5 became -3, but the half segment belongs to
		// -4, which is -2 segments.
		if (layout.levelMax < 0)
			phase--;
		index = 1;
		start = SpectrumLayout::round (size / 2.);
	}
}

bool SegmentColumn::isHighlight (int64_t k) const
{
	return perTen > 0 && (phase + k) % perTen == 0;
}

bool SegmentColumn::getHalfSegment (Segment& segment) const
{
	if (!odd || count == 0)
		return false;
	segment = {0, SpectrumLayout::round (size / 2.), isHighlight (0)};
	return true;
}

bool SegmentColumn::next (Segment& segment)
{
	if (index >= count)
		return false;
	int32_t end;
	bool highlight = isHighlight (index);
	// A highlighted segment gets the whole pixels of size from its start. Others end on the exact
	// grid, which absorbs the lost fraction.
	if (highlight)
		end = SpectrumLayout::trunc (start + size);
	else
		end = SpectrumLayout::round ((index + (odd ? 0.5 : 1.)) * size);
	segment = {start, end, highlight};
	start = end;
	index++;
	return true;
}

// Valid after next has returned false, as start then marks the end of the last full segment.
bool SegmentColumn::getRest (Segment& segment) const
{
	if (!(height > start + 1))
		return false;
	segment = {start, height, isHighlight (SpectrumLayout::trunc (steps))};
	return true;
}

int32_t SegmentColumn::getLastSeparatorRow () const
{
	return height > start + 1 ? start : height - 1;
}

uint8_t SegmentColumn::alphaForSize (double s)
{
	double alpha = s < 8. ? 29.643751 * s - 45.9 : 191.25;
	// The line reaches 191.25 at 8 pixels; 4 pixels give 72, and below about 1.5 pixels the
	// separator disappears.
	return uint8_t (std::clamp (SpectrumLayout::trunc (alpha), 0, 255));
}

// KeyboardLayout --------------------------------------------------------------

namespace {

/** Where the border of a white key lies left of its upper edge, in semitone
    widths, for D, E, G, A and B; C and F have theirs at the edge. */
double borderShare (int32_t pitchClass)
{
	switch (pitchClass)
	{
	case 2:
		return 0.31;
	case 4:
		return 0.68;
	case 7:
		return 0.28;
	case 9:
		return 0.5;
	case 11:
		return 0.73;
	default:
		return 0.;
	}
}

bool isBlack (int32_t pitchClass)
{
	return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

} // namespace

KeyboardLayout::KeyboardLayout (const SpectrumLayout& layout, int32_t width, int32_t height)
{
	top = height - std::clamp (width / 40, 7, 30);
	blackBottom = height - std::clamp (width / 120, 3, 10);

	const SpectrumBandTable& bands = SpectrumBands::semitone ();
	// Without a break, these loops keep the highest edge below each limit, so the keys cover the
	// whole range.
	for (int32_t e = 0; e < bands.count; e++)
		if (bands.upperEdges[e] < layout.freqMin)
			first = e;
	int32_t below = -1;
	for (int32_t e = 0; e < bands.count; e++)
		if (bands.upperEdges[e] < layout.freqMax)
			below = e;
	last = std::min (below + 1, bands.count - 1);
	if (last < first)
		last = first;
	semitoneWidth = last > first ? double (width) / (last - first) : width;
	for (int32_t e = first; e <= last; e++)
		xs[e - first] = layout.frequencyToX (bands.upperEdges[e], width);
}

KeyboardLayout::Key KeyboardLayout::getKey (int32_t index) const
{
	Key key {};
	if (index < 0 || index >= countKeys ())
		return key;
	key.band = first + index;
	int32_t x = xs[index];
	int32_t previous = index > 0 ? xs[index - 1] : -1;
	int32_t pitchClass = SpectrumBands::pitchClass (key.band);
	key.black = isBlack (pitchClass);
	if (key.black)
	{
		// Black keys take in both edge columns and white keys leave them out. Where two white keys
		// meet, at C and F, the column left free is filled by the full-height border.
		key.left = previous;
		key.right = x + 1;
		return key;
	}
	key.left = previous + 1;
	key.right = x;
	key.hasBorder = true;
	if (pitchClass == 0 || pitchClass == 5)
	{
		key.borderX = previous;
		key.borderTop = top;
	}
	else
	{
		key.borderX = previous - SpectrumLayout::round (semitoneWidth * borderShare (pitchClass));
		// A black key lies above this border, so it starts below it, shifted left under that key.
		key.borderTop = blackBottom;
	}
	return key;
}
