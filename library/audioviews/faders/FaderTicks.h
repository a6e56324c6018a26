#pragma once
// The ticks of the fader scales: level 1 has one tick per dB from a bottom
// value up, every other level a coarse table.

#include "core/values/String.h"

#include <cmath>
#include <cstdint>

struct FaderTicks
{
	int32_t fineBottom; ///< dB of fine tick 0
	int32_t fineCount;
	const float* coarse;
	int32_t coarseCount;

	int32_t count (int32_t level) const { return level == 1 ? fineCount : coarseCount; }

	/** The tick's dB value; false outside 0..count - 1. */
	bool value (int32_t level, int32_t index, float& decibels) const
	{
		if (index < 0 || index >= count (level))
			return false;
		decibels = level == 1 ? float (fineBottom + index) : coarse[index];
		return true;
	}

	/** The dB value rounded half away from zero, as a decimal integer. */
	static void appendLabel (String& label, float decibels) { label.appendIntValue (int64_t (std::round (decibels))); }
};
