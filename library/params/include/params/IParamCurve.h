#pragma once
// A parameter curve: maps a parameter's linear normalized value (0..1 across
// its range) to the position a control or a device shows for it, and back.

#include "core/portable/IUnknown.h"

struct IParamCurve: IUnknown
{
	/** The linear normalized value of a position. */
	virtual double curveToLinear (double position) const = 0;
	/** The position of a linear normalized value. */
	virtual double linearToCurve (double value) const = 0;
	/** Where value ends up when a drag moves from the position from to to. */
	virtual double displace (double from, double to, double value) const = 0;
	/** The curve's name (constant text), or null. */
	virtual const char* getName () const = 0;

	static constexpr UID kIID {0xFCD72F78, 0x6AA7, 0x402F, 0x95, 0x45, 0x0F, 0xAD, 0x30, 0x04, 0xD9, 0x2C};

protected:
	~IParamCurve () = default;
};
