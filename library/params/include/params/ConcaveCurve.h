#pragma once
// Positions that move slowly near 0: the linear value is the square of the
// position. Arguments outside 0..1 are not clamped.

#include "params/ParamCurve.h"

class ConcaveCurve: public ParamCurve
{
public:
	DECLARE_CLASS (ConcaveCurve, ParamCurve)

	Object* clone () const override { return new ConcaveCurve; }

	/** x * x */
	double curveToLinear (double position) const override;
	/** The square root; NaN below 0. */
	double linearToCurve (double value) const override;
};
