/*
 * Holds a 32-bit integer parameter that travels in Variants as 64 bits. Input is reduced to 32
 * bits by readInt32, then boundValue applies the limits and assign stores the result. Range
 * arithmetic is done in 64 bits, since max minus min can exceed 32 bits. Text goes through
 * Parameter when a formatter is set and is read as a plain integer otherwise.
 */
#include "params/IntParam.h"

#include "core/portable/Truncate.h"
#include "core/values/String.h"
#include "core/values/Variant.h"

IntParam::IntParam (int32_t min, int32_t max, const CString& name)
: Parameter (name),
  min (min),
  max (max),
  value (min),
  defaultValue (min)
{}

IntParam::IntParam (const IntParam& other)
: Parameter (other),
  min (other.min),
  max (other.max),
  value (other.value),
  defaultValue (other.defaultValue)
{}

// Integers keep their low 32 bits, so 4294967297 becomes 1, while floats saturate, so 3e9 becomes
// 2147483647. Other kinds read as 0.
int32_t IntParam::readInt32 (const Variant& input)
{
	if (input.isInt ())
		return static_cast<int32_t> (static_cast<uint32_t> (input.getInt ()));
	if (input.isFloat ())
		return Core::saturateToInt32 (input.getFloat ());
	return 0;
}

Variant IntParam::getValue () const
{
	return Variant (int64_t (value));
}

void IntParam::setValue (const Variant& newValue, bool update)
{
	flags &= ~kValueMark;
	int32_t bounded = int32_t (boundValue (newValue).getInt ());
	assign (bounded != value, update, [&] { value = bounded; });
}

Variant IntParam::getMin () const
{
	return Variant (int64_t (min));
}

Variant IntParam::getMax () const
{
	return Variant (int64_t (max));
}

void IntParam::setMin (const Variant& limit)
{
	int32_t newMin = readInt32 (limit);
	if (newMin == min)
		return;
	min = newMin;
	if (value < min)
		setValue (Variant (int64_t (value)), false);
	else
		signalChanged ();
}

void IntParam::setMax (const Variant& limit)
{
	int32_t newMax = readInt32 (limit);
	if (newMax == max)
		return;
	max = newMax;
	// Passing the new maximum is enough to pull the value down; boundValue still lifts it to min
	// if the limits cross.
	if (value > max)
		setValue (Variant (int64_t (max)), false);
	else
		signalChanged ();
}

Variant IntParam::getDefault () const
{
	return Variant (int64_t (defaultValue));
}

void IntParam::setDefault (const Variant& newDefault)
{
	defaultValue = readInt32 (newDefault);
}

Variant IntParam::boundValue (const Variant& input) const
{
	int32_t bounded = readInt32 (input);
	if (bounded > max)
		bounded = max;
	if (bounded < min)
		bounded = min;
	return Variant (int64_t (bounded));
}

int32_t IntParam::getStepCount () const
{
	int64_t steps = span ();
	// A full 32-bit span of 4294967295 is cut to 2147483647; an empty or negative one counts as
	// one step.
	return steps > 0 ? Core::saturateToInt32 (steps) : 1;
}

float IntParam::valueToNormalized (const Variant& input) const
{
	int64_t range = span ();
	if (range == 0)
		return 0.f;
	// Both operands are widened before subtracting, as the difference of two 32-bit values can
	// overflow.
	return float (int64_t (readInt32 (input)) - int64_t (min)) / float (range);
}

Variant IntParam::normalizedToValue (float position) const
{
	// In f32 as the positions are; the step is truncated in 64 bits, where no
	// position of a 32-bit range can overflow once it is clamped to +-2^40.
	float scaled = float (span ()) * position + 0.5f;
	// The added half turns truncation into rounding: on -5 to 5, position 0.26 gives 3.1, so 3
	// steps and the value -2.
	int64_t steps = Core::truncateToInt64 (scaled);
	constexpr int64_t kLimit = int64_t (1) << 40;
	steps = steps > kLimit ? kLimit : (steps < -kLimit ? -kLimit : steps);
	return Variant (int64_t (Core::saturateToInt32 (steps + min)));
}

void IntParam::toString (String& text, const Variant& input) const
{
	text.empty ();
	if (formatter)
		Parameter::toString (text, input);
	else
		input.toString (text);
}

void IntParam::fromString (const String& text, bool update)
{
	if (formatter)
		return Parameter::fromString (text, update);
	int64_t read = 0;
	if (text.getIntValue (read))
		setValue (Variant (read), update);
}
