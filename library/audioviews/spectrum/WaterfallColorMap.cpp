/*
 * Turns a signal level into a waterfall colour: map() scales the level to 0 to 1 by the range from
 * setRange(), picks one of five bands between six colours and blends linearly inside it.
 * readStyle() replaces the colours and band limits and then derives the band factors, so map()
 * needs no division.
 */
#include "audioviews/spectrum/WaterfallColorMap.h"

#include "audioviews/graphics/StyleReader.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t mix (uint8_t from, uint8_t to, float share)
{
	float value = from + (float (to) - from) * share;
	if (!(value > 0.f))
		return 0; // NaN too
	// The limit comes before the cast, because converting a float too large for uint8_t is
	// undefined. Fractions are cut off: 127.5 gives 127.
	return value >= 255.f ? 255 : uint8_t (value);
}

} // namespace

tresult WaterfallColorMap::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IWaterfallColorMap> (this, iid, object);
}

void WaterfallColorMap::map (float level, Colour& colour) const
{
	// With a range of -60 to 0, level -30 gives (-30 + 60) / 60 = 0.5.
	float t = (level - rangeMin) * rangeInverse;
	t = std::isnan (t) ? 0.f : std::clamp (t, 0.f, 1.f);
	const Colour* from = &minColor;
	const Colour* to = &lowColor;
	float share = t * factors[0];
	if (t > hotLevel)
	{
		from = &hotColor;
		to = &maxColor;
		share = (t - hotLevel) * factors[4];
	}
	else if (t > highLevel)
	{
		from = &highColor;
		to = &hotColor;
		share = (t - highLevel) * factors[3];
	}
	else if (t > midLevel)
	{
		from = &midColor;
		to = &highColor;
		share = (t - midLevel) * factors[2];
	}
	else if (t > lowLevel)
	{
		from = &lowColor;
		to = &midColor;
		share = (t - lowLevel) * factors[1];
	}
	colour.red = mix (from->red, to->red, share);
	colour.green = mix (from->green, to->green, share);
	colour.blue = mix (from->blue, to->blue, share);
	colour.alpha = mix (from->alpha, to->alpha, share);
}

void WaterfallColorMap::setRange (float min, float max)
{
	rangeMin = min;
	rangeMax = max;
	// An empty or reversed range keeps the former inverse, which avoids a division by zero.
	if (min < max)
		rangeInverse = 1.f / (max - min);
}

void WaterfallColorMap::readStyle (IUnknown* style)
{
	StyleReader reader (style);
	if (reader.getStyle () == nullptr)
		return;
	minColor = reader.getColour ("wf.minCol", minColor);
	lowColor = reader.getColour ("wf.lowCol", lowColor);
	midColor = reader.getColour ("wf.midCol", midColor);
	highColor = reader.getColour ("wf.highCol", highColor);
	hotColor = reader.getColour ("wf.hotCol", hotColor);
	maxColor = reader.getColour ("wf.maxCol", maxColor);
	lowLevel = float (reader.getMetric ("wf.lowLevel", lowLevel));
	midLevel = float (reader.getMetric ("wf.midLevel", midLevel));
	highLevel = float (reader.getMetric ("wf.highLevel", highLevel));
	hotLevel = float (reader.getMetric ("wf.hotLevel", hotLevel));
	// A band keeps its factor where the style makes it empty or reversed.
	if (hotLevel < 1.f)
		factors[4] = 1.f / (1.f - hotLevel);
	// Limits 0.5 and 0.75 give the factor 4, so t = 0.625 blends halfway. With hotLevel not above
	// highLevel, map() takes the band above first and this factor goes unused.
	if (hotLevel > highLevel)
		factors[3] = 1.f / (hotLevel - highLevel);
	if (highLevel > midLevel)
		factors[2] = 1.f / (highLevel - midLevel);
	if (midLevel > lowLevel)
		factors[1] = 1.f / (midLevel - lowLevel);
	if (lowLevel > 0.f)
		factors[0] = 1.f / lowLevel;
}
