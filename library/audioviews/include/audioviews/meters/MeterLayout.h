#pragma once
// The geometry and colours of a level meter display, read from its visual
// style when its images are rendered, and copied whole into and out of the
// image cache.

#include "platform/guiapi/GraphicsTypes.h"

#include <cstdint>

struct MeterLayout
{
	bool vertical = false;
	/** "scale.textleft": labels at the left of a vertical meter. */
	bool textLeft = false;
	int32_t textVOffset = 0;
	/** Room of the labels across the meter ("scalesize"). */
	int32_t scaleSize = 0;
	/** The gap between two strips ("ticksize"). */
	int32_t tickSize = 0;
	/** Width of one channel strip across the meter. */
	int32_t strip = 0;
	int32_t paddingLeft = 0;
	int32_t paddingTop = 0;
	int32_t paddingRight = 0;
	int32_t paddingBottom = 0;
	int32_t peakHoldStroke = 1;
	int32_t reductionFrame = 0;
	int32_t reductionWidth = 0;
	int32_t reductionOffset = 0;
	Colour reductionColor {255, 0, 0, 255};
	Colour reductionFrameColor {0, 0, 0, 255};
	Colour lufsColor {255, 255, 255, 255};

	bool operator== (const MeterLayout&) const = default;
};
