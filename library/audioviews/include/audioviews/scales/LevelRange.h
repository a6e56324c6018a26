#pragma once
// A linear dB axis (default -24..+24 dB) and the tick source of its scale:
// steps of 6 and 12 dB, or in step mode other than 0 of 10 and 20 dB. Labels
// line up their digits: " 24", " -6", "  6", optionally ending in " dB".

#include "audioviews/scales/IScaleProvider.h"
#include "core/object/Object.h"

class LevelRange: public Object,
				  public IScaleProvider
{
public:
	DECLARE_CLASS (LevelRange, Object)

	LevelRange () = default;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	void setRange (float minLevel, float maxLevel);
	float getMinLevel () const { return minLevel; }
	float getMaxLevel () const { return maxLevel; }
	/** 0: ticks every 6 and 12 dB; any other value: every 10 and 20 dB. */
	void setStepMode (int32_t mode) { stepMode = mode; }
	void setShowUnit (bool state) { showUnit = state; }

	float positionToValue (float position) const { return minLevel + position * (maxLevel - minLevel); }
	/** Not held to 0..1. */
	float valueToPosition (float value) const { return (value - minLevel) * factor; }

	// IScaleProvider: levels 0 and 1; no highlighted tick.
	int32_t getTickCount (int32_t level) const override;
	bool getTick (double& position, String* label, int32_t level, int32_t index) const override;
	bool isHilite (int32_t level, int32_t index) const override { return false; }

	IScaleProvider* asScaleProvider () { return this; }

private:
	bool showUnit = false;
	float minLevel = -24.f;
	float maxLevel = 24.f;
	float factor = 1.f / 48.f;
	int32_t stepMode = 0;
};
