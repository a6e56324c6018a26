/*
 * Applies a parameter's curve, together with its reverse and bipolar flags, when converting
 * between linear values and control positions. The two free functions are inverses of each other
 * as long as the curve's own two mappings are.
 */
#include "params/ParamCurve.h"
#include "params/IParameter.h"

tresult ParamCurve::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IParamCurve> (this, iid, object);
}

// Moves value by the distance dragged and holds it within 0 to 1: from 0.2 to 0.5 with 0.9 gives
// 1.2, cut to 1.
double ParamCurve::displace (double from, double to, double value) const
{
	double moved = (to - from) + value;
	if (moved < 0)
		moved = 0;
	if (moved > 1)
		moved = 1;
	return moved;
}

double toNormalizedCurve (IParameter* param, double value)
{
	IParamCurve* curve = param ? param->getCurve () : nullptr;
	bool reverse = param && param->hasFlag (IParameter::kReverse);
	if (param && param->hasFlag (IParameter::kBipolar))
	{
		// The curve works on the distance from the centre. With a square-root mapping 0.375 gives
		// y = -0.25, magnitude 0.5 and result 0.25.
		double y = 2 * value - 1;
		double sign = y < 0 ? -1 : 1;
		double magnitude = y < 0 ? -y : y;
		if (curve)
			magnitude = curve->linearToCurve (magnitude);
		y = magnitude * sign;
		if (reverse)
			y = -y;
		return y * 0.5 + 0.5;
	}
	if (curve)
		value = curve->linearToCurve (value);
	return reverse ? 1 - value : value;
}

double fromNormalizedCurve (IParameter* param, double position)
{
	IParamCurve* curve = param ? param->getCurve () : nullptr;
	bool reverse = param && param->hasFlag (IParameter::kReverse);
	if (param && param->hasFlag (IParameter::kBipolar))
	{
		double y = 2 * position - 1;
		double sign = y < 0 ? -1 : 1;
		double magnitude = y < 0 ? -y : y;
		if (curve)
			magnitude = curve->curveToLinear (magnitude);
		if (reverse)
			sign = -sign;
		return magnitude * 0.5 * sign + 0.5;
	}
	// Reversal came last on the way out, so it is undone before the curve.
	if (reverse)
		position = 1 - position;
	return curve ? curve->curveToLinear (position) : position;
}
