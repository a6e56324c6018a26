/*
 * Serves whole-second ticks for the waterfall's time axis, which runs from a negative start up to
 * 0. setSpan works out the start, scale and tick numbers once, and getTick derives each position
 * and label from them.
 */
#include "audioviews/spectrum/SonogramTimeCurve.h"

#include "core/values/String.h"

#include <algorithm>
#include <cmath>

DEFINE_CLASS_HIDDEN (SonogramTimeCurve, Object, "SonogramPainter::TimeCurve");

namespace {

/** Times beyond a day are held there: a tick per second stays countable. */
constexpr float kLongestSpan = 86400.f;

// NaN becomes 0, which also keeps the later casts to int32_t within range.
float holdTime (float seconds)
{
	return std::isnan (seconds) ? 0.f : std::clamp (seconds, -kLongestSpan, kLongestSpan);
}

} // namespace

tresult SonogramTimeCurve::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IScaleProvider> (this, iid, object);
}

Object* SonogramTimeCurve::clone () const
{
	auto* copy = new SonogramTimeCurve;
	copy->appendUnits = appendUnits;
	copy->start = start;
	copy->scale = scale;
	copy->tickCount = tickCount;
	copy->firstTick = firstTick;
	return copy;
}

void SonogramTimeCurve::setRange (float newStart, float end)
{
	newStart = holdTime (newStart);
	end = holdTime (end);
	firstTick = int32_t (std::ceil (newStart));
	if (end > newStart)
		scale = 1.f / (end - newStart);
	tickCount = std::max (0, int32_t (end) + 1 - firstTick);
}

// A span of -2.5 gives firstTick -2, scale 0.4 and three ticks: -2, -1 and 0. A span of 0 or more
// keeps the old scale, so no division by zero occurs.
void SonogramTimeCurve::setSpan (float span)
{
	span = holdTime (span);
	start = span;
	firstTick = int32_t (std::ceil (span));
	if (span < 0)
		scale = -1.f / span;
	tickCount = std::max (0, 1 - firstTick);
}

int32_t SonogramTimeCurve::getTickCount (int32_t level) const
{
	// Both levels offer the same ticks; there is no coarser set.
	return level == 0 || level == 1 ? tickCount : 0;
}

bool SonogramTimeCurve::getTick (double& position, String* label, int32_t level, int32_t index) const
{
	if (index < 0 || index >= getTickCount (level))
		return false;
	// For a negative start, trunc equals the ceil used for firstTick, so position and label agree:
	// from -2.5, tick -2 lies at 0.2 and tick 0 at 1.
	position = scale * (index + std::trunc (double (start)) - start);
	if (label)
	{
		label->appendIntValue (int64_t (firstTick) + index);
		if (appendUnits)
			label->appendASCII (" s");
	}
	return true;
}
