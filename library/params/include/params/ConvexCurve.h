#pragma once
// Positions that move slowly near 1: the mirror image of the concave curve.
// Arguments outside 0..1 are not clamped.

#include "params/ParamCurve.h"

class ConvexCurve: public ParamCurve
{
public:
	DECLARE_CLASS (ConvexCurve, ParamCurve)

	Object* clone () const override { return new ConvexCurve; }

	/** 1 - (1 - x)^2 */
	double curveToLinear (double position) const override;
	/** 1 - sqrt (1 - y); NaN above 1. */
	double linearToCurve (double value) const override;
};
