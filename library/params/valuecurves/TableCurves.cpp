/*
 * Holds the position-to-decibel tables and the curves that run on them. The fader and gate range
 * curves work in dB directly, while the level curves add a conversion between dB and linear gain
 * around the same table lookup.
 */
#include "params/NamedValueCurves.h"

#include <cmath>

namespace CurveTables {

// Each point is a position from 0 to 1 and its level in dB, both rising. The point count is passed
// separately to the curve, so it must change with the table.
const SegmentCurve::Point kFader84[5] = {{0.f, -84.f}, {0.004f, -60.f}, {0.09f, -40.f}, {0.47f, -10.f}, {1.f, 10.f}};
const SegmentCurve::Point kFader96[5] = {{0.f, -96.f}, {0.004f, -60.f}, {0.09f, -40.f}, {0.47f, -10.f}, {1.f, 10.f}};
const SegmentCurve::Point kGateRange[15] = {{0.f, -84.f},   {0.07f, -72.f}, {0.14f, -61.f}, {0.21f, -51.f},
                                            {0.29f, -42.f}, {0.36f, -34.f}, {0.43f, -27.f}, {0.5f, -21.f},
                                            {0.57f, -16.f}, {0.64f, -12.f}, {0.71f, -9.f},  {0.76f, -6.f},
                                            {0.89f, -4.f},  {0.93f, -2.f},  {1.f, 0.f}};
const SegmentCurve::Point kFaderLevel[5] = {{0.f, -144.f}, {0.04f, -60.f}, {0.16f, -40.f}, {0.52f, -10.f}, {1.f, 10.f}};
// The same values as the fader's, kept apart so that each can change alone.
const SegmentCurve::Point kMeterLevel[5] = {{0.f, -144.f}, {0.04f, -60.f}, {0.16f, -40.f}, {0.52f, -10.f}, {1.f, 10.f}};

} // namespace CurveTables

using namespace CurveTables;

FaderDbCurve::FaderDbCurve ()
: SegmentCurve (5, kFader84)
{}

void FaderDbCurve::setRange (float newMin, float newMax, float newMid)
{
	// The new limits go to the base in any case, but the table follows only for the two exact
	// ranges -96 to 10 and -84 to 10. With other limits the current table stays.
	ValueCurve::setRange (newMin, newMax, newMid);
	if (newMin == -96.f && newMax == 10.f)
		switchTable (5, kFader96);
	else if (newMin == -84.f && newMax == 10.f)
		switchTable (5, kFader84);
}

GateRangeCurve::GateRangeCurve ()
: SegmentCurve (15, kGateRange)
{}

float LevelTableCurve::toPlain (float t) const
{
	float dB = SegmentCurve::toPlain (t);
	// The factor 0.05 is 1/20: -20 dB gives a gain of 0.1 and 0 dB gives 1. A level under -144 dB,
	// or NaN, gives kMinimumGain.
	return dB >= -144.f ? std::pow (10.f, dB * 0.05f) : kMinimumGain;
}

float LevelTableCurve::toNormalized (float v) const
{
	// Gains under kMinimumGain take the table's lowest level without going through log10.
	float dB = v < kMinimumGain ? -144.f : 20.f * std::log10 (v);
	return SegmentCurve::toNormalized (dB);
}

FaderLevelCurve::FaderLevelCurve ()
: LevelTableCurve (5, kFaderLevel)
{}

MeterLevelCurve::MeterLevelCurve ()
: LevelTableCurve (5, kMeterLevel)
{}

float tableCurveToValue (const SegmentCurve& curve, float position)
{
	// The qualified call skips any override, so a level curve answers in dB here and not in gain.
	return curve.SegmentCurve::toPlain (position);
}

float tableCurveToNormalized (const SegmentCurve& curve, float value)
{
	return curve.SegmentCurve::toNormalized (value);
}
