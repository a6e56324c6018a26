#pragma once
// An analytic fader law beside a parameter curve: linear values are gains
// relative to +10 dB (so +10 dB is 1.0), positions 0..1 run linear in
// amplitude up to -48 dB at 0.1 and linear in dB from there to +10 dB at 1.

#include "core/portable/IUnknown.h"

class String;

struct IFaderCurve: IUnknown
{
	virtual double linearToPosition (double value) const = 0;
	virtual double positionToLinear (double position) const = 0;
	/** -144 for gains below -144 dB. */
	virtual double linearToDecibels (double value) const = 0;
	/** 0 below -144 dB. */
	virtual double decibelsToLinear (double decibels) const = 0;
	/** Replaces the text with the level text of "Media.DB"; true. */
	virtual bool getDecibelText (double decibels, String& text) const = 0;

	static constexpr UID kIID {0x8886800A, 0x17F9, 0x4FE4, 0x92, 0x76, 0x20, 0xC0, 0x5F, 0xAC, 0x42, 0x12};

protected:
	~IFaderCurve () = default;
};
