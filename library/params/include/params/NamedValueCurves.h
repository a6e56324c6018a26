#pragma once
// The named value curves of device parameters: a fader position 0..1 becomes a
// gain in dB, a linear gain, a ratio or a time and back. Registered while the
// program loads as "skew", "exp", "ratio", "bilinear", "fader", "fadergain",
// "gaterange", "fadercurve" and "metercurve"; the audio views also construct
// some of them directly for their scales. All arithmetic is f32.
//
// A device hands its range down through setRange. A range that would make a
// curve answer NaN or infinite positions is refused where noted, and the curve
// keeps the mapping it had.

#include "storage/ValueCurve.h"

/** A power curve whose middle position lands on mid. Until a range is set it
    maps 0..1 onto itself. */
class SkewCurve: public ValueCurve
{
public:
	SkewCurve (float min = 0.1f, float max = 10.f, float mid = 1.f);
	/** Refused (nothing changes) unless min < mid < max with a finite exponent. */
	void setRange (float newMin, float newMax, float newMid) override;
	float toPlain (float t) const override { return power.toPlain (t); }
	float toNormalized (float v) const override { return power.toNormalized (v); }
	ValueCurve* copy () const override { return new SkewCurve (*this); }

private:
	PowerCurve power;
};

/** Exponential through min, mid at position 0.5, and max. */
class ExpCurve: public ValueCurve
{
public:
	ExpCurve (float min = 0.f, float max = 1.f, float mid = 0.1f);
	/** Stores the range; the coefficients change only when mid lies strictly
	    inside it, off the halfway point, and they come out finite. */
	void setRange (float newMin, float newMax, float newMid) override;
	float toPlain (float t) const override;
	float toNormalized (float v) const override;
	ValueCurve* copy () const override { return new ExpCurve (*this); }

private:
	float offset = 0.f;
	float k = 1.f;
	float inverseK = 1.f;
	float logX = 1.f;
	float inverseLogX = 1.f;
};

/** Linear in 1 - 1/ratio, for compressor ratios. */
class RatioCurve: public ValueCurve
{
public:
	RatioCurve (float min = 1.f, float max = 20.f);
	/** Refused (nothing changes) when 1 - 1/min, 1 - 1/max or the span
	    between them is not finite, as for a minimum of 0. */
	void setRange (float newMin, float newMax, float newMid) override;
	float toPlain (float t) const override;
	float toNormalized (float v) const override;
	ValueCurve* copy () const override { return new RatioCurve (*this); }

private:
	LinearCurve linear {0.f, 0.f};
};

/** Two straight segments meeting at the knee (position t, value mid). */
class BilinearCurve: public ValueCurve
{
public:
	BilinearCurve ();
	void setRange (float newMin, float newMax, float newMid) override;
	/** Moves the knee to the value (limited to the range) at the position (limited to 0..1). */
	void setKnee (float value, float position);
	float toPlain (float t) const override;
	float toNormalized (float v) const override;
	ValueCurve* copy () const override { return new BilinearCurve (*this); }

	float getKneePosition () const { return t; }

private:
	float t = 0.5f;
	float slopeBelow = 1.f;
	float slopeAbove = 1.f;
	float inverseBelow = 1.f;
	float inverseAbove = 1.f;

	void setSlopes (float kneeValue);
};

/** Fader gain in dB over the -84 (or -96) .. 10 dB table. */
class FaderDbCurve: public SegmentCurve
{
public:
	FaderDbCurve ();
	/** Stores the range; exactly -96..10 or -84..10 switches to that table,
	    any other range keeps the current one. */
	void setRange (float newMin, float newMax, float newMid) override;
	ValueCurve* copy () const override { return new FaderDbCurve (*this); }
};

/** A gate's range in dB; setRange is ignored. */
class GateRangeCurve: public SegmentCurve
{
public:
	GateRangeCurve ();
	ValueCurve* copy () const override { return new GateRangeCurve (*this); }
};

/** A dB table whose plain values are linear gains (10^(dB/20)); min and max
    stay the table's dB ends. setRange is ignored. */
class LevelTableCurve: public SegmentCurve
{
public:
	/** 10^(-144/20): the gain of the table's bottom. */
	static constexpr float kMinimumGain = 6.309573e-8f;

	LevelTableCurve (int32_t count, const Point* points)
	: SegmentCurve (count, points)
	{}
	float toPlain (float t) const override;
	float toNormalized (float v) const override;
};

class FaderLevelCurve: public LevelTableCurve
{
public:
	FaderLevelCurve ();
	/** A caller's table (not copied; it must outlive the curve). */
	FaderLevelCurve (int32_t count, const Point* points)
	: LevelTableCurve (count, points)
	{}
	ValueCurve* copy () const override { return new FaderLevelCurve (*this); }
};

class MeterLevelCurve: public LevelTableCurve
{
public:
	MeterLevelCurve ();
	ValueCurve* copy () const override { return new MeterLevelCurve (*this); }
};

/** The table mapping of a table curve, in dB: without the level conversion of
    FaderLevelCurve and MeterLevelCurve. */
float tableCurveToValue (const SegmentCurve& curve, float position);
float tableCurveToNormalized (const SegmentCurve& curve, float value);

/** The static tables (position, dB), five points each except the gate's fifteen. */
namespace CurveTables {
extern const SegmentCurve::Point kFader84[5];
extern const SegmentCurve::Point kFader96[5];
extern const SegmentCurve::Point kGateRange[15];
extern const SegmentCurve::Point kFaderLevel[5];
extern const SegmentCurve::Point kMeterLevel[5];
} // namespace CurveTables
