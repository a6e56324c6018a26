#pragma once
// The colours of the waterfall: a level is placed in the map's range and
// given a colour between six stops (min, low, mid, high, hot, max) at the
// range shares 0, lowLevel, midLevel, highLevel, hotLevel and 1.

#include "platform/guiapi/GraphicsTypes.h"

#include "core/portable/RefCounted.h"

struct IWaterfallColorMap: IUnknown
{
	/** The colour of a level; below the range the min colour, at and above
	    it the max colour. */
	virtual void map (float level, Colour& colour) const = 0;
	/** The range in dB; the share factor only changes for min < max. */
	virtual void setRange (float min, float max) = 0;
	/** The style keys "wf.minCol" ... "wf.maxCol" and "wf.lowLevel" ...
	    "wf.hotLevel", each defaulting to the current value. */
	virtual void readStyle (IUnknown* style) = 0;

	static constexpr UID kIID {0x078422F0, 0x19DC, 0x4E17, 0xBB, 0x11, 0xB8, 0xDD, 0x91, 0x77, 0x00, 0x95};

protected:
	~IWaterfallColorMap () = default;
};

class WaterfallColorMap: public RefCounted,
						 public IWaterfallColorMap
{
public:
	WaterfallColorMap () = default;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	void map (float level, Colour& colour) const override;
	void setRange (float min, float max) override;
	void readStyle (IUnknown* style) override;

	Colour minColor {0, 0, 0, 255};
	Colour lowColor {134, 134, 134, 255};
	Colour midColor {0, 0, 255, 255};
	Colour highColor {0, 255, 0, 255};
	Colour hotColor {255, 255, 0, 255};
	Colour maxColor {255, 0, 0, 255};
	float lowLevel = 0.3f;
	float midLevel = 0.6f;
	float highLevel = 0.8f;
	float hotLevel = 0.9f;
	/** 1 / the width of each of the five bands between the stops. */
	float factors[5] = {1.f / 0.3f, 1.f / (0.6f - 0.3f), 1.f / (0.8f - 0.6f), 1.f / (0.9f - 0.8f), 1.f / (1.f - 0.9f)};
	float rangeMin = -100.f;
	float rangeInverse = 0.01f;
	float rangeMax = 0.f;
};
