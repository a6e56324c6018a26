/*
 * Gives two parameter curves, one over a decibel table and one over a skewed gain range, a common
 * scale of ticks. The base class answers the tick queries from one constant tick set, and the
 * subclasses differ only in the value curve they pass up. A caller asks for the count of a level
 * first, then for each index below it.
 */
#include "audioviews/faders/FaderDbParamCurve.h"
#include "audioviews/faders/FaderCurve.h"
#include "faders/FaderTicks.h"

#include "params/NamedValueCurves.h"

namespace {

constexpr float kCoarseTicks[] = {-84, -60, -50, -40, -30, -20, -10, -5, 0, 5, 10};
// The last number must equal the length of kCoarseTicks, the only bound on its index. Fine ticks
// end at -84 + 93 = 9 dB.
const FaderTicks kTicks {-84, 94, kCoarseTicks, 11};

// Returns the curve it was given, so that a new curve can be named inside a constructor's
// initializer list.
ValueCurve* named (ValueCurve* curve, const char* name)
{
	curve->setName (name);
	return curve;
}

} // namespace

FaderDbScaleCurve::FaderDbScaleCurve (ValueCurve* valueCurve)
: InterpolatorCurve (valueCurve)
{}

tresult FaderDbScaleCurve::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<InterpolatorCurve, IScaleProvider> (this, iid, object);
}

int32_t FaderDbScaleCurve::getTickCount (int32_t level) const
{
	return kTicks.count (level);
}

bool FaderDbScaleCurve::getTick (double& position, String* label, int32_t level, int32_t index) const
{
	float decibels = 0.f;
	if (!kTicks.value (level, index, decibels))
		return false;
	// Both subclasses get their positions from this table, whichever value curve they were built
	// with.
	position = tableCurveToNormalized (FaderCurve::faderDbTable (), decibels);
	if (label)
		FaderTicks::appendLabel (*label, decibels);
	return true;
}

bool FaderDbScaleCurve::isHilite (int32_t level, int32_t index) const
{
	float decibels = 0.f;
	// The lookup has to come first: decibels starts at 0, so an index out of range would otherwise
	// count as the 0 dB tick.
	return kTicks.value (level, index, decibels) && decibels == 0.f;
}

FaderDbParamCurve::FaderDbParamCurve ()
: FaderDbScaleCurve (named (new FaderDbCurve, "fader"))
{}

IParamCurve* FaderDbParamCurve::create ()
{
	return (new FaderDbParamCurve)->asCurve ();
}

FaderGainParamCurve::FaderGainParamCurve ()
: FaderDbScaleCurve (named (new SkewCurve (0.1f, 10.f, 1.f), "fadergain"))
{}

IParamCurve* FaderGainParamCurve::create ()
{
	return (new FaderGainParamCurve)->asCurve ();
}
