/*
 * Converts between a level's linear share of the dB range and its place on the drawn scale, in
 * both directions, and supplies the ticks. The range is read through a pointer to the model's own
 * scale until detachModel swaps in a private copy. A fader scale takes precedence over a value
 * curve, and with neither the conversions return their input. getTickCount and tickValue walk the
 * same table by the same rules, so a change to one needs the same change in the other.
 */
#include "audioviews/meters/MeterScaleCurve.h"
#include "audioviews/faders/FaderCurve.h"

#include "core/portable/Truncate.h"
#include "core/values/String.h"
#include "storage/ValueCurve.h"

#include <cmath>
#include <iterator>

DEFINE_CLASS_RECORD (MeterScaleCurve, ParamCurve, "MeterScaleCurve", nullptr, nullptr, true);

namespace {

// The tables must ascend, as the search stops at the first value above the maximum; the same holds
// for values given to setTickValues.
const float kCoarse[] = {-60, -48, -36, -24, -12, 0, 12, 24};
const float kMedium[] = {-60, -48, -36, -24, -12, -9, -6, -3, 0, 3, 6, 9, 12, 15, 18, 21, 24};
const float kFader[] = {-72, -48, -36, -24, -12, -6, 0, 6, 10};

float clamp01 (float x)
{
	return x < 0.f ? 0.f : (x > 1.f ? 1.f : x);
}

/** Rounded half away from zero; saturated, where a plain conversion of a
    huge or NaN range would be undefined. */
int32_t roundedDb (float value)
{
	return Core::saturateToInt32 (double (std::round (value)));
}

} // namespace

MeterScaleCurve::MeterScaleCurve (MeterDisplayModel* model, const MeterScale& scale)
: model (model),
  scale (&scale)
{}

tresult MeterScaleCurve::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<ParamCurve, IScaleProvider> (this, iid, object);
}

void MeterScaleCurve::detachModel ()
{
	// Copied before the pointer moves, while the model's scale still exists.
	detached = *scale;
	scale = &detached;
	model = nullptr;
}

void MeterScaleCurve::setTickValues (const float* values, int32_t count)
{
	// Cleared first, so that null, a count of 0 or a failed allocation brings back the built-in
	// tables.
	tickValues.removeAll ();
	if (values == nullptr || count <= 0 || !tickValues.resize (count))
		return;
	for (int32_t i = 0; i < count; i++)
		tickValues.add (values[i]);
}

double MeterScaleCurve::linearToCurve (double value) const
{
	float t = Core::narrowToFloat (value);
	// With -60 to 0 dB, 0.5 gives -60 + 0.5 * 60 = -30 dB, which the fader or value curve then
	// places.
	float decibels = scale->min + clamp01 (t) * scale->span;
	if (scale->isFaderScale ())
		return FaderCurve::dbToPosition (true, decibels);
	if (valueCurve)
		return valueCurve->toNormalized (decibels);
	return value;
}

double MeterScaleCurve::curveToLinear (double position) const
{
	float p = Core::narrowToFloat (position);
	float decibels;
	if (scale->isFaderScale ())
		decibels = float (FaderCurve::positionToDb (true, p));
	else if (valueCurve)
		decibels = valueCurve->toPlain (p);
	else
		return position;
	return clamp01 ((decibels - scale->min) * scale->factor);
}

void MeterScaleCurve::tableOf (int32_t level, const float*& values, int32_t& size) const
{
	if (!tickValues.isEmpty ())
	{
		values = tickValues.begin ();
		size = tickValues.count ();
	}
	else if (scale->isFaderScale ())
	{
		values = kFader;
		size = int32_t (std::size (kFader));
	}
	else if (level == 2)
	{
		values = kMedium;
		size = int32_t (std::size (kMedium));
	}
	else
	{
		values = kCoarse;
		size = int32_t (std::size (kCoarse));
	}
}

int32_t MeterScaleCurve::getTickCount (int32_t level) const
{
	if (level == 1)
	{
		// One tick for each whole dB, without the maximum: -60 to 0 gives 60 ticks, from -60 to
		// -1. The difference is taken in 64 bits because two saturated limits could overflow 32.
		int64_t count = int64_t (roundedDb (scale->max)) - roundedDb (scale->min);
		return count < 0 ? 0 : Core::saturateToInt32 (count);
	}
	if (level != 2 && level != 3)
		return 0;
	const float* values = nullptr;
	int32_t size = 0;
	tableOf (level, values, size);
	int32_t counted = 0;
	float previous = 0.f;
	for (int32_t i = 0; i < size; previous = values[i], i++)
	{
		if (values[i] < scale->min)
			continue;
		// With kExtraMaxTick and a maximum of 4, the medium table counts 3 and then 4 itself; with
		// a maximum of 6, the 6 is already counted.
		if (values[i] > scale->max)
		{
			// The maximum itself, unless the table has just given it.
			if ((scale->options & MeterScale::kExtraMaxTick) && previous != scale->max)
				counted++;
			break;
		}
		counted++;
	}
	return counted;
}

bool MeterScaleCurve::tickValue (int32_t level, int32_t index, float& value) const
{
	if (level == 1)
	{
		value = float (int64_t (roundedDb (scale->min)) + index);
		return true;
	}
	if (level != 2 && level != 3)
		return false;
	const float* values = nullptr;
	int32_t size = 0;
	tableOf (level, values, size);
	int32_t counted = 0;
	float previous = 0.f;
	for (int32_t i = 0; i < size; previous = values[i], i++)
	{
		if (values[i] < scale->min)
			continue;
		if (values[i] > scale->max)
		{
			if ((scale->options & MeterScale::kExtraMaxTick) == 0 || previous == scale->max)
				return false;
			value = scale->max;
			return true;
		}
		if (counted == index)
		{
			value = values[i];
			return true;
		}
		counted++;
	}
	// The table has at least one value here, since tableOf yields no empty one. An index past the
	// last tick gets a value as well, so callers stay below getTickCount.
	value = values[size - 1];
	return true;
}

bool MeterScaleCurve::getTick (double& position, String* label, int32_t level, int32_t index) const
{
	float value = 0.f;
	if (!tickValue (level, index, value))
		return false;
	if (scale->isFaderScale ())
		position = FaderCurve::dbToPosition (true, value);
	else
		position = linearToCurve (clamp01 ((value - scale->min) * scale->factor));
	// The number is appended, so the caller empties the label between ticks.
	if (label)
		label->appendIntValue (roundedDb (value));
	return true;
}

bool MeterScaleCurve::isHilite (int32_t level, int32_t index) const
{
	float value = 0.f;
	return tickValue (level, index, value) && value == 0.f;
}

bool MeterScaleCurve::equals (const Object& other) const
{
	if (this == &other)
		return true;
	if (!other.canCast (classRecord))
		return false;
	const auto& curve = static_cast<const MeterScaleCurve&> (other);
	if (valueCurve != curve.valueCurve || scale->isFaderScale () != curve.scale->isFaderScale () ||
	    scale->min != curve.scale->min || scale->max != curve.scale->max ||
	    tickValues.count () != curve.tickValues.count ())
		return false;
	for (int32_t i = 0; i < tickValues.count (); i++)
		if (tickValues[i] != curve.tickValues[i])
			return false;
	return true;
}
