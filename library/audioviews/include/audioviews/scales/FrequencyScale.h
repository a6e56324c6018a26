#pragma once
// A frequency axis, logarithmic (default) or linear, between two frequencies
// in Hz: a parameter curve from a linear frequency value to its place on the
// axis, and the tick source of its scale. Level 0 ticks at 20, 50, 100 ...
// 20000 Hz, level 1 at every 10, 100 and 1000 Hz step; labels "20", "2 k",
// or with the unit "20 Hz", "1 kHz".

#include "audioviews/scales/IScaleProvider.h"
#include "params/ParamCurve.h"

class FrequencyScale: public ParamCurve,
					  public IScaleProvider
{
public:
	DECLARE_CLASS (FrequencyScale, ParamCurve)

	/** 20..20000 Hz, logarithmic. */
	FrequencyScale ();
	FrequencyScale (float minFrequency, float maxFrequency);

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	void setRange (double minFrequency, double maxFrequency);
	double getMinFrequency () const { return minFreq; }
	double getMaxFrequency () const { return maxFreq; }
	void setLogScale (bool state) { logScale = state; }
	bool isLogScale () const { return logScale; }
	/** Labels end in "Hz". */
	void setShowUnit (bool state) { showUnit = state; }

	double positionToFrequency (double position) const;
	/** The frequency is held to the range first. */
	double frequencyToPosition (double frequency) const;

	// IParamCurve: linear = share of the frequency range, curve = axis position.
	double curveToLinear (double position) const override;
	double linearToCurve (double value) const override;

	// IScaleProvider: levels 0 and 1; no highlighted tick.
	int32_t getTickCount (int32_t level) const override;
	bool getTick (double& position, String* label, int32_t level, int32_t index) const override;
	bool isHilite (int32_t level, int32_t index) const override { return false; }

	IScaleProvider* asScaleProvider () { return this; }

private:
	bool logScale = true;
	bool showUnit = false;
	double minFreq = 20.;
	double maxFreq = 20000.;
	double linFactor = 0.;
	double log2Min = 0.;
	double log2Max = 0.;
	double logFactor = 0.;
};
