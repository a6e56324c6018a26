/*
 * Maps between fader positions, decibels and a linear value in which 1 stands for the fader's top
 * gain. Two separate mappings live here: curveToLinear, linearToCurve and displace go through the
 * fader table, while linearToPosition and positionToLinear use a closed formula, linear near the
 * bottom and logarithmic above. Mixing a method of one pair with a method of the other does not
 * give a round trip.
 */
#include "audioviews/faders/FaderParamCurve.h"
#include "audioviews/faders/FaderCurve.h"
#include "audioviews/media/MediaFormatters.h"
#include "faders/FaderTicks.h"

#include "core/portable/Truncate.h"
#include "core/values/String.h"
#include "params/NamedValueCurves.h"

#include <cmath>

namespace {

constexpr float kCoarseTicks[] = {-72, -48, -36, -24, -12, -6, 0, 6};
// Position = kLawSlope * log10 (gain) + kLawOffset: -48 dB at 0.1, +10 dB at 1.
constexpr double kLawSlope = 0.3103448275862069;
constexpr double kLawOffset = 0.8448275862068966;

const FaderTicks kTicks {-144, 154, kCoarseTicks, 8};

float toDb (double position)
{
	return tableCurveToValue (FaderCurve::faderLevelTable (), Core::narrowToFloat (position));
}

double toPosition (double decibels)
{
	return tableCurveToNormalized (FaderCurve::faderLevelTable (), Core::narrowToFloat (decibels));
}

double clamp01 (double x)
{
	return x < 0. ? 0. : (x > 1. ? 1. : x);
}

/** 20 log10 (gain), or -144 for gains below -144 dB. */
double gainToDb (double gain)
{
	// Keeps zero and negative gains away from the logarithm.
	if (gain < FaderCurve::kMinimumGain)
		return -144.;
	return double (20.L * std::log10 ((long double)gain));
}

/** 10^(dB/20), or 0 below -144 dB. */
double dbToGain (double decibels)
{
	// Exactly -144 is still converted, to about 6.3e-8, so a gain of 0 sent through gainToDb and
	// back does not return as 0.
	if (decibels < -144.)
		return 0.;
	return double (std::pow (10.L, (long double)decibels / 20.L));
}

} // namespace

// The two factors must stay reciprocal: methods that take a linear value multiply by kFaderGain,
// those that return one multiply by gainScale.
FaderParamCurve::FaderParamCurve ()
: gainScale (1. / FaderCurve::kFaderGain)
{}

IParamCurve* FaderParamCurve::create ()
{
	return (new FaderParamCurve)->asCurve ();
}

tresult FaderParamCurve::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<ParamCurve, IFaderCurve, IScaleProvider> (this, iid, object);
}

double FaderParamCurve::curveToLinear (double position) const
{
	return dbToGain (toDb (position)) * gainScale;
}

double FaderParamCurve::linearToCurve (double value) const
{
	return toPosition (gainToDb (value * FaderCurve::kFaderGain));
}

double FaderParamCurve::displace (double from, double to, double value) const
{
	// Moves the value by the decibel distance between the two positions, not by their difference
	// in travel: from 0 dB to -6 dB takes a value at -10 dB to -16 dB.
	return toPosition (double (toDb (value)) + toDb (to) - toDb (from));
}

double FaderParamCurve::linearToPosition (double value) const
{
	double gain = value * FaderCurve::kFaderGain;
	const double knee = FaderCurve::kLinearKnee;
	// Below the knee the position is proportional to the gain: 0 gives 0, half the knee gives 0.05
	// and the knee itself would give 0.1.
	double position = gain < knee ? ((gain - knee) / knee) * 0.1 + 0.1 : kLawSlope * std::log10 (gain) + kLawOffset;
	return clamp01 (position);
}

double FaderParamCurve::positionToLinear (double position) const
{
	const double knee = FaderCurve::kLinearKnee;
	double gain;
	// Inverse of linearToPosition, so both must change together. Position 0.05 gives half the
	// knee; in the other branch 0.1 gives 6.444 - 54.444 = -48 dB and 1 gives +10 dB.
	if (position < 0.1)
		gain = (position * 10. - 1.) * knee + knee;
	else
		gain = dbToGain (position * 64.44444444444444 - 54.44444444444444);
	return clamp01 (gain * gainScale);
}

double FaderParamCurve::linearToDecibels (double value) const
{
	return gainToDb (value * FaderCurve::kFaderGain);
}

double FaderParamCurve::decibelsToLinear (double decibels) const
{
	// Levels above the fader's top gain are held at 1.
	return clamp01 (dbToGain (decibels) * gainScale);
}

bool FaderParamCurve::getDecibelText (double decibels, String& text) const
{
	formatDecibels (text, decibels);
	return true;
}

int32_t FaderParamCurve::getTickCount (int32_t level) const
{
	return kTicks.count (level);
}

bool FaderParamCurve::getTick (double& position, String* label, int32_t level, int32_t index) const
{
	float decibels = 0.f;
	if (!kTicks.value (level, index, decibels))
		return false;
	// Ticks are placed by the meter table, whereas linearToCurve and displace use the fader table.
	position = tableCurveToNormalized (FaderCurve::meterLevelTable (), decibels);
	if (label)
		FaderTicks::appendLabel (*label, decibels);
	return true;
}

bool FaderParamCurve::isHilite (int32_t level, int32_t index) const
{
	float decibels = 0.f;
	return kTicks.value (level, index, decibels) && decibels == 0.f;
}
