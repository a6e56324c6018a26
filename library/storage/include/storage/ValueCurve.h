#pragma once
// Value curves map a normalized position 0..1 to a plain value in min..max
// and back, in f32 without allocation: linear, reversed, power, logarithmic
// and table-driven. Whoever creates a curve owns it.

#include <cstdint>

class ValueCurve
{
public:
	ValueCurve (float min = 0.f, float max = 1.f, float mid = 1.f)
	: min (min),
	  max (max),
	  mid (mid)
	{}
	virtual ~ValueCurve () = default;

	virtual void setRange (float newMin, float newMax, float newMid);
	virtual float toPlain (float t) const = 0;
	virtual float toNormalized (float v) const = 0;
	/** A new curve of the same class, range and name; the caller owns it.
	    Table curves share their (static) table with the copy. */
	virtual ValueCurve* copy () const = 0;

	float getMin () const { return min; }
	float getMax () const { return max; }
	float getMid () const { return mid; }
	/** The registry entry's name (not owned), or null. */
	const char* getName () const { return name; }
	void setName (const char* text) { name = text; }

protected:
	float min;
	float max;
	float mid;
	const char* name = nullptr;

	/** max - min when it is above 0, else 0 (also for NaN). */
	float span () const;
	static float clamp (float x, float a, float b) { return x < a ? a : (x > b ? b : x); }
};

class LinearCurve: public ValueCurve
{
public:
	LinearCurve (float min = 0.f, float max = 1.f)
	: ValueCurve (min, max)
	{}
	float toPlain (float t) const override;
	float toNormalized (float v) const override;
	ValueCurve* copy () const override { return new LinearCurve (*this); }
};

class ReverseLinearCurve: public ValueCurve
{
public:
	ReverseLinearCurve (float min = 0.f, float max = 1.f)
	: ValueCurve (min, max)
	{}
	float toPlain (float t) const override;
	float toNormalized (float v) const override;
	ValueCurve* copy () const override { return new ReverseLinearCurve (*this); }
};

/** mid is the exponent of toNormalized; toPlain raises to its inverse. */
class PowerCurve: public ValueCurve
{
public:
	PowerCurve (float min = 0.f, float max = 1.f, float exponent = 1.f);
	void setRange (float newMin, float newMax, float exponent) override;
	float toPlain (float t) const override;
	float toNormalized (float v) const override;
	ValueCurve* copy () const override { return new PowerCurve (*this); }

private:
	float inverse;
};

/** Equal steps of the base-2 logarithm; 0 unless min and max are above 0. */
class LogCurve: public ValueCurve
{
public:
	LogCurve (float min = 0.f, float max = 1.f)
	: ValueCurve (min, max)
	{}
	float toPlain (float t) const override;
	float toNormalized (float v) const override;
	ValueCurve* copy () const override { return new LogCurve (*this); }
};

/** Straight segments between (t, value) pairs. The table is not copied and
    must outlive the curve; its range is its first and last value. */
class SegmentCurve: public ValueCurve
{
public:
	struct Point
	{
		float t;
		float value;
	};
	SegmentCurve (int32_t count, const Point* points);
	/** The range follows from the table. */
	void setRange (float, float, float) override {}
	float toPlain (float t) const override;
	float toNormalized (float v) const override;
	ValueCurve* copy () const override { return new SegmentCurve (*this); }

protected:
	/** Moves to another table (not copied) of the same shape; the range stays
	    as it is. */
	void switchTable (int32_t newCount, const Point* newPoints)
	{
		count = newCount;
		points = newPoints;
	}
	const Point* getTable () const { return points; }

private:
	const Point* points;
	int32_t count;
};
