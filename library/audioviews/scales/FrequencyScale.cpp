/*
 * Maps frequencies to axis positions and back, on a logarithmic or linear scale, and serves
 * labelled ticks from two fixed lists. setRange caches the factors that the conversions share, so
 * the limits must change only through it. getTickCount and getTick scan the same list through
 * TickList, which keeps their indices in step.
 */
#include "audioviews/scales/FrequencyScale.h"
#include "scales/TickList.h"

#include "core/portable/Truncate.h"
#include "core/values/String.h"

#include <cmath>
#include <iterator>

DEFINE_CLASS_HIDDEN (FrequencyScale, ParamCurve, "FrequencyScale");

namespace {

// Both lists must stay ascending, because the TickList scan stops at the first value above the
// range.
const double kCoarse[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
const double kFine[] = {20,  30,  40,   50,   60,   70,   80,   90,   100,  200,  300,  400,   500,   600,  700,
                        800, 900, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 15000, 20000};

double log2Of (double x)
{
	return std::log (x) * 1.442695040889;
}

/** The values of a level, or false for a level the scale does not have. */
bool valuesOf (int32_t level, const double*& values, int32_t& size)
{
	if (level == 0)
	{
		values = kCoarse;
		size = int32_t (std::size (kCoarse));
		return true;
	}
	if (level == 1)
	{
		values = kFine;
		size = int32_t (std::size (kFine));
		return true;
	}
	return false;
}

} // namespace

FrequencyScale::FrequencyScale ()
{
	setRange (20., 20000.);
}

FrequencyScale::FrequencyScale (float minFrequency, float maxFrequency)
{
	setRange (minFrequency, maxFrequency);
}

tresult FrequencyScale::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<ParamCurve, IScaleProvider> (this, iid, object);
}

// Needs 0 < minFrequency < maxFrequency: the logarithms take positive values and both factors
// divide by a difference.
void FrequencyScale::setRange (double minFrequency, double maxFrequency)
{
	minFreq = minFrequency;
	maxFreq = maxFrequency;
	linFactor = 1. / (maxFreq - minFreq);
	log2Min = log2Of (minFreq);
	log2Max = log2Of (maxFreq);
	logFactor = 1. / (log2Max - log2Min);
}

// For 20 to 20000 Hz, position 0.5 gives about 632 Hz on the log scale and 10010 Hz on the linear
// one. Positions outside 0 to 1 are not clamped.
double FrequencyScale::positionToFrequency (double position) const
{
	if (logScale)
		return std::pow (2., position * (log2Max - log2Min) + log2Min);
	return minFreq + position * (maxFreq - minFreq);
}

double FrequencyScale::frequencyToPosition (double frequency) const
{
	// Clamping first keeps the position within 0 to 1 for frequencies outside the range.
	double f = frequency < minFreq ? minFreq : (frequency > maxFreq ? maxFreq : frequency);
	if (logScale)
		return (log2Of (f) - log2Min) * logFactor;
	return (f - minFreq) * linFactor;
}

// Turns a log position into its linear share of the range: 0.5 over 20 to 20000 Hz becomes about
// 0.031. linearToCurve goes the other way.
double FrequencyScale::curveToLinear (double position) const
{
	return (positionToFrequency (position) - minFreq) * linFactor;
}

double FrequencyScale::linearToCurve (double value) const
{
	return frequencyToPosition (minFreq + value * (maxFreq - minFreq));
}

int32_t FrequencyScale::getTickCount (int32_t level) const
{
	const double* values = nullptr;
	int32_t size = 0;
	return valuesOf (level, values, size) ? TickList::count (values, size, minFreq, maxFreq) : 0;
}

bool FrequencyScale::getTick (double& position, String* label, int32_t level, int32_t index) const
{
	const double* values = nullptr;
	int32_t size = 0;
	if (!valuesOf (level, values, size))
		return false;
	// An index past the last value in range yields a neighbouring list value, which
	// frequencyToPosition then clamps to the range.
	double f = TickList::pick (values, size, minFreq, maxFreq, index);
	position = frequencyToPosition (f);
	if (label)
	{
		bool kilo = f > 999.;
		if (kilo)
			f *= 0.001;
		// Adding 0.5 makes the truncation round. 5000 reads "5 k", or "5 kHz" with showUnit, while
		// 500 reads "500" or "500 Hz".
		label->appendIntValue (Core::truncateToInt64 (f + 0.5));
		if (kilo || showUnit)
		{
			label->appendASCII (" ");
			if (kilo)
				label->appendASCII ("k");
			if (showUnit)
				label->appendASCII ("Hz");
		}
	}
	return true;
}
