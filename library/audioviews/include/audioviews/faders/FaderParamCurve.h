#pragma once
// The parameter curve "fadercurve": fader positions on the fader level table
// against linear gains relative to +10 dB, the analytic law of IFaderCurve,
// and the ticks of its scale (every dB from -144 to +9 at level 1; -72, -48,
// -36, -24, -12, -6, 0, 6 at any other level; 0 dB highlighted).

#include "audioviews/faders/IFaderCurve.h"
#include "audioviews/scales/IScaleProvider.h"
#include "params/ParamCurve.h"

class FaderParamCurve: public ParamCurve,
					   public IFaderCurve,
					   public IScaleProvider
{
public:
	DECLARE_CLASS (FaderParamCurve, ParamCurve)

	FaderParamCurve ();

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	// IParamCurve: curve = fader position, linear = gain / 10^0.5.
	double curveToLinear (double position) const override;
	double linearToCurve (double value) const override;
	/** The drag is applied in dB on the fader level table. */
	double displace (double from, double to, double value) const override;

	// IFaderCurve
	double linearToPosition (double value) const override;
	double positionToLinear (double position) const override;
	double linearToDecibels (double value) const override;
	double decibelsToLinear (double decibels) const override;
	bool getDecibelText (double decibels, String& text) const override;

	// IScaleProvider
	int32_t getTickCount (int32_t level) const override;
	bool getTick (double& position, String* label, int32_t level, int32_t index) const override;
	bool isHilite (int32_t level, int32_t index) const override;

	/** A new curve with one reference, as the curve registry makes it. */
	static IParamCurve* create ();

private:
	double gainScale;
};
