#pragma once
// A named value curve ("log", "zoom", a table ...) in the shape of a parameter
// curve: a position is the value curve's normalized value of the plain value
// that a linear curve over the same range gives for the linear normalized
// value. Computed in f32, as the value curves are.

#include "params/ParamCurve.h"
#include "storage/ValueCurve.h"

#include <memory>

class InterpolatorCurve: public ParamCurve
{
public:
	DECLARE_CLASS (InterpolatorCurve, ParamCurve)

	/** Takes over the value curve (may be null). */
	explicit InterpolatorCurve (ValueCurve* valueCurve = nullptr);
	/** Owns copies of the other's value curve and linear curve. */
	InterpolatorCurve (const InterpolatorCurve& other);
	Object* clone () const override { return new InterpolatorCurve (*this); }

	/** Replaces (and deletes) the value curve; takes over the new one. */
	void setValueCurve (ValueCurve* valueCurve);
	const ValueCurve* getValueCurve () const { return valueCurve.get (); }

	/** The value curve's range; 0 without one. */
	float getMinimum () const;
	float getMaximum () const;
	float getMid () const;
	/** Sets the value curve's range; the linear curve follows the range the
	    value curve then has (a table curve keeps its own). */
	void setRange (float minimum, float maximum, float mid);

	/** 0 without a value curve. */
	double curveToLinear (double position) const override;
	double linearToCurve (double value) const override;
	/** Moves in plain values; the base form without a value curve. */
	double displace (double from, double to, double value) const override;
	/** The value curve's name, or null. */
	const char* getName () const override;

private:
	std::unique_ptr<ValueCurve> valueCurve;
	std::unique_ptr<LinearCurve> linearCurve; ///< present exactly with a value curve
};
