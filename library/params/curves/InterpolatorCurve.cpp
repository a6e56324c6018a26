/*
 * Turns a ValueCurve into a parameter curve by pairing it with a linear curve over the same range.
 * Mapping goes through the plain value: one curve turns a position into it, the other turns it
 * back. The two curves exist together or not at all, and without them mappings and limits are 0.
 */
#include "params/InterpolatorCurve.h"

#include "core/portable/Truncate.h"

namespace {

std::unique_ptr<LinearCurve> linearOver (const ValueCurve* valueCurve)
{
	if (valueCurve == nullptr)
		return nullptr;
	return std::make_unique<LinearCurve> (valueCurve->getMin (), valueCurve->getMax ());
}

} // namespace

InterpolatorCurve::InterpolatorCurve (ValueCurve* valueCurve)
: valueCurve (valueCurve),
  linearCurve (linearOver (valueCurve))
{}

// Both curves are duplicated, so changing the range of one copy leaves the other alone.
InterpolatorCurve::InterpolatorCurve (const InterpolatorCurve& other)
: ParamCurve (),
  valueCurve (other.valueCurve ? other.valueCurve->copy () : nullptr),
  linearCurve (other.linearCurve ? std::make_unique<LinearCurve> (*other.linearCurve) : nullptr)
{}

// Takes ownership of the new curve; null leaves the object without any curve.
void InterpolatorCurve::setValueCurve (ValueCurve* newCurve)
{
	linearCurve.reset ();
	valueCurve.reset (newCurve);
	linearCurve = linearOver (newCurve);
}

float InterpolatorCurve::getMinimum () const
{
	return valueCurve ? valueCurve->getMin () : 0.f;
}

float InterpolatorCurve::getMaximum () const
{
	return valueCurve ? valueCurve->getMax () : 0.f;
}

float InterpolatorCurve::getMid () const
{
	return valueCurve ? valueCurve->getMid () : 0.f;
}

void InterpolatorCurve::setRange (float minimum, float maximum, float mid)
{
	if (valueCurve)
		valueCurve->setRange (minimum, maximum, mid);
	// The limits are read back from the value curve rather than taken from the arguments, since a
	// curve may refuse a range and keep its old one.
	if (linearCurve)
		linearCurve->setRange (valueCurve->getMin (), valueCurve->getMax (), 1.f);
}

// If the range is 0 to 100 and the value curve gives 10 at position 0.5, the result is 0.1.
double InterpolatorCurve::curveToLinear (double position) const
{
	if (!valueCurve)
		return 0;
	return linearCurve->toNormalized (valueCurve->toPlain (Core::narrowToFloat (position)));
}

double InterpolatorCurve::linearToCurve (double value) const
{
	if (!valueCurve)
		return 0;
	return valueCurve->toNormalized (linearCurve->toPlain (Core::narrowToFloat (value)));
}

// Shifts by a distance in plain units, not in position: a drag from plain 10 to 15 takes a value
// at 40 to 45.
double InterpolatorCurve::displace (double from, double to, double value) const
{
	if (!valueCurve)
		return ParamCurve::displace (from, to, value);
	auto plain = [this] (double x) { return valueCurve->toPlain (Core::narrowToFloat (x)); };
	return valueCurve->toNormalized (plain (value) + plain (to) - plain (from));
}

const char* InterpolatorCurve::getName () const
{
	return valueCurve ? valueCurve->getName () : nullptr;
}
