#pragma once
// Conversions between a level in dB and a position on the meter level table
// (-144 dB at 0, -60 at 0.04, -40 at 0.16, -10 at 0.52, +10 dB at 1), in
// single precision. The meter scale, the level meters and the speaker's meter
// code place every dB value with them. They work from load on.

#include "storage/ValueCurve.h"

class FaderCurve
{
public:
	/** useMeterTable picks the meter level table, else the fader level
	    table; both have the same points. */
	static double positionToDb (bool useMeterTable, double position);
	static double dbToPosition (bool useMeterTable, double decibels);

	/** The three static tables, mapped in dB (tableCurveToValue and
	    tableCurveToNormalized), never as linear gains. */
	static const SegmentCurve& meterLevelTable ();
	static const SegmentCurve& faderLevelTable ();
	static const SegmentCurve& faderDbTable ();

	/** 10^0.5 in f32: the gain of +10 dB, the top of a fader. */
	static constexpr float kFaderGain = 3.16227766016837933f;
	/** 10^-2.4: the amplitude of -48 dB, the knee of the analytic fader law. */
	static constexpr double kLinearKnee = 0.0039810717055349725;
	/** 10^(-144/20): gains below it are -144 dB. */
	static constexpr double kMinimumGain = 6.309573444802e-8;
};
