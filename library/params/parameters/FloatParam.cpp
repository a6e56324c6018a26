/*
 * Holds a floating-point parameter as a double kept between min and max. A new value enters
 * through setValue, which clears kValueMark, narrows and clamps the input in boundValue and hands
 * the result to assign. Normalized positions and parsed text end in the same setter, so they obey
 * the same limits. With a formatter set, text conversion is left to Parameter.
 */
#include "params/FloatParam.h"
#include "params/ParamCurve.h"

#include "core/portable/Truncate.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "storage/Formatter.h"

#include <cmath>

FloatParam::FloatParam ()
: FloatParam (CString (), 0., 100.)
{}

FloatParam::FloatParam (const CString& name, double min, double max)
: Parameter (name),
  min (min),
  max (max),
  value (min),
  defaultValue (min)
{}

FloatParam::FloatParam (const FloatParam& other)
: Parameter (other),
  min (other.min),
  max (other.max),
  value (other.value),
  defaultValue (other.defaultValue),
  stepCount (other.stepCount)
{}

Variant FloatParam::getValue () const
{
	return Variant (value);
}

void FloatParam::setValue (const Variant& newValue, bool update)
{
	flags &= ~kValueMark;
	double bounded = boundValue (newValue).getFloat ();
	// A NaN is neither less nor greater: never a change.
	assign (bounded < value || bounded > value, update, [&] { value = bounded; });
}

Variant FloatParam::getMin () const
{
	return Variant (min);
}

Variant FloatParam::getMax () const
{
	return Variant (max);
}

// A value below the new minimum goes through setValue again, where boundValue lifts it: with value
// 2, a new minimum of 5 gives 5. Otherwise only the changed limit is signalled.
void FloatParam::setMin (const Variant& limit)
{
	double newMin = Formatter::numberOf (limit);
	if (newMin == min)
		return;
	min = newMin;
	if (value < min)
		setValue (Variant (value), false);
	else
		signalChanged ();
}

void FloatParam::setMax (const Variant& limit)
{
	double newMax = Formatter::numberOf (limit);
	if (newMax == max)
		return;
	max = newMax;
	if (value > max)
		setValue (Variant (max), false);
	else
		signalChanged ();
}

Variant FloatParam::getDefault () const
{
	return Variant (defaultValue);
}

void FloatParam::setDefault (const Variant& newDefault)
{
	defaultValue = Formatter::numberOf (newDefault);
}

// Narrowing comes before the limits, so 0.1 becomes the nearest 32-bit value, while a limit that
// applies is returned in full double precision. Min is tested last and wins if the limits cross.
Variant FloatParam::boundValue (const Variant& input) const
{
	double bounded = double (Core::narrowToFloat (Formatter::numberOf (input)));
	if (bounded > max)
		bounded = max;
	if (bounded < min)
		bounded = min;
	return Variant (bounded);
}

bool FloatParam::setStepCount (int32_t count)
{
	// Zero is refused because step divides by this count.
	if (count == 0)
		return false;
	stepCount = count;
	return true;
}

float FloatParam::valueToNormalized (const Variant& input) const
{
	double range = max - min;
	if (range == 0)
		return 0.f;
	// There is no upper cut here: on 0 to 100, 25 gives 0.25 and 150 gives 1.5.
	double narrowed = double (Core::narrowToFloat (Formatter::numberOf (input)));
	if (narrowed <= min)
		return 0.f;
	return Core::narrowToFloat ((narrowed - min) / range);
}

Variant FloatParam::normalizedToValue (float position) const
{
	return Variant (min + double (position) * (max - min));
}

// Moves on a grid of stepCount steps in the positions that toNormalizedCurve returns. With 10
// steps, 0.32 and direction 1 aim at 0.42, which rounds to 0.4. If the position reads back
// unchanged, a second pass tries two steps from the same start.
void FloatParam::step (int direction)
{
	double start = toNormalizedCurve (this, getNormalized ());
	if (direction > 0 ? start >= 1 : start <= 0)
		return;
	double count = stepCount;
	double width = 1. / count;
	for (int steps = 1; steps <= 2; steps++)
	{
		double target = start + direction * steps * width;
		target = target < 0 ? 0 : (target > 1 ? 1 : target);
		target = std::round (target * count) * width;
		setNormalized (Core::narrowToFloat (fromNormalizedCurve (this, target)), true);
		if (toNormalizedCurve (this, getNormalized ()) != start)
			break;
	}
}

void FloatParam::toString (String& text, const Variant& input) const
{
	text.empty ();
	if (formatter)
		Parameter::toString (text, input);
	else if (input.isFloat ())
		text.appendFloatValue (input.getFloat (), 2);
	else
		input.toString (text);
}

void FloatParam::fromString (const String& text, bool update)
{
	if (formatter)
		return Parameter::fromString (text, update);
	double read = 0;
	if (text.getFloatValue (read))
		setValue (Variant (read), update);
}
