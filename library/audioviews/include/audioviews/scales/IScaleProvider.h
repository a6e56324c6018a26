#pragma once
// The tick source of a scale: how many ticks a level has, where each one sits
// along the axis (0..1) with its label, and which ticks are highlighted.
// Levels are small integers, each provider with its own set, from coarse
// (few, labelled ticks) to fine. Callers ask for the count first, then for
// the indexes below it.

#include "core/portable/IUnknown.h"

#include <cstdint>

class String;

struct IScaleProvider: IUnknown
{
	/** 0 for a level the provider does not have. */
	virtual int32_t getTickCount (int32_t level) const = 0;
	/** The tick's position and, when label is given, its text appended to
	    it; false when there is no such tick. */
	virtual bool getTick (double& position, String* label, int32_t level, int32_t index) const = 0;
	/** True when the tick is drawn in the highlight colours. */
	virtual bool isHilite (int32_t level, int32_t index) const = 0;

	static constexpr UID kIID {0x32762611, 0x58F4, 0x4168, 0x80, 0xD7, 0xF2, 0x8C, 0x55, 0x3A, 0xD8, 0xAB};

protected:
	~IScaleProvider () = default;
};
