#pragma once
// The parameter curves "fader" (a fader dB curve, -84..+10 dB) and
// "fadergain" (a skew curve 0.1..10 around 1) with the ticks of the fader dB
// scale: every dB from -84 to +9 at level 1; -84, -60, -50, -40, -30, -20,
// -10, -5, 0, 5, 10 at any other level, placed on the fader dB table; 0 dB
// highlighted.

#include "audioviews/scales/IScaleProvider.h"
#include "params/InterpolatorCurve.h"

/** The fader dB ticks over an interpolated value curve. */
class FaderDbScaleCurve: public InterpolatorCurve,
						 public IScaleProvider
{
public:
	DECLARE_CLASS (FaderDbScaleCurve, InterpolatorCurve)

	/** Takes over the value curve. */
	explicit FaderDbScaleCurve (ValueCurve* valueCurve);

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	int32_t getTickCount (int32_t level) const override;
	bool getTick (double& position, String* label, int32_t level, int32_t index) const override;
	bool isHilite (int32_t level, int32_t index) const override;
};

class FaderDbParamCurve: public FaderDbScaleCurve
{
public:
	DECLARE_CLASS (FaderDbParamCurve, FaderDbScaleCurve)

	/** Over a new fader dB curve named "fader". */
	FaderDbParamCurve ();
	static IParamCurve* create ();
};

class FaderGainParamCurve: public FaderDbScaleCurve
{
public:
	DECLARE_CLASS (FaderGainParamCurve, FaderDbScaleCurve)

	/** Over a new skew curve (0.1, 10, 1) named "fadergain". */
	FaderGainParamCurve ();
	static IParamCurve* create ();
};
