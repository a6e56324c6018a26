/*
 * Maps levels in dB to positions on a linear axis and serves labelled ticks from fixed tables. The
 * level picks the coarse or fine table and stepMode picks its spacing; getTickCount and getTick
 * both go through valuesOf, so an index means the same tick in each.
 */
#include "audioviews/scales/LevelRange.h"
#include "scales/TickList.h"

#include "core/values/String.h"

#include <cmath>
#include <iterator>

DEFINE_CLASS_HIDDEN (LevelRange, Object, "LevelRange");

namespace {

const float kCoarse6[] = {-144, -96, -48, -24, -12, 0, 12, 24, 48, 96, 144};
const float kFine6[] = {-144, -96, -72, -48, -36, -24, -18, -12, -6, 0, 6, 12, 18, 24, 36, 48, 72, 96, 144};
const float kCoarse10[] = {-144, -120, -80, -40, -20, 0, 20, 40, 80, 120, 144};
const float kFine10[] = {-144, -120, -100, -90, -80, -70, -60, -50, -40, -30, -20, -10, 0,
                         10,   20,   30,   40,  50,  60,  70,  80,  90,  100, 120, 144};

// N is deduced from the array, so the reported size follows the table when entries are added or
// removed.
template<size_t N>
bool take (const float (&table)[N], const float*& values, int32_t& size)
{
	values = table;
	size = int32_t (N);
	return true;
}

/** The values of a level in a step mode, or false for a level the range does not have. */
bool valuesOf (int32_t level, int32_t stepMode, const float*& values, int32_t& size)
{
	if (level == 0)
		return stepMode == 0 ? take (kCoarse6, values, size) : take (kCoarse10, values, size);
	// Only stepMode 0 selects the tables in steps of 6; every other value gets those in steps of
	// 10.
	if (level == 1)
		return stepMode == 0 ? take (kFine6, values, size) : take (kFine10, values, size);
	return false;
}

} // namespace

tresult LevelRange::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IScaleProvider> (this, iid, object);
}

// newMin and newMax must differ, since factor divides by their distance.
void LevelRange::setRange (float newMin, float newMax)
{
	minLevel = newMin;
	maxLevel = newMax;
	factor = 1.f / (newMax - newMin);
}

int32_t LevelRange::getTickCount (int32_t level) const
{
	const float* values = nullptr;
	int32_t size = 0;
	return valuesOf (level, stepMode, values, size) ? TickList::count (values, size, minLevel, maxLevel) : 0;
}

bool LevelRange::getTick (double& position, String* label, int32_t level, int32_t index) const
{
	const float* values = nullptr;
	int32_t size = 0;
	if (!valuesOf (level, stepMode, values, size))
		return false;
	float value = float (TickList::pick (values, size, minLevel, maxLevel, index));
	// Not clamped: for -96 to 0, a value of -24 gives 0.75, but an index one past the count at
	// level 0 in stepMode 0 picks 12 and gives 1.125.
	position = (value - minLevel) * factor;
	if (label)
	{
		// The digits line up: a space where a negative value has its sign,
		// and one more before a single digit.
		if (value >= 0.f)
			label->appendASCII (" ");
		// Gives "  0", " -6", " 12" and "-24", each three characters wide.
		if (std::fabs (value) < 10.f)
			label->appendASCII (" ");
		label->appendIntValue (int64_t (std::round (value)));
		if (showUnit)
			label->appendASCII (" dB");
	}
	return true;
}
