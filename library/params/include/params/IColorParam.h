#pragma once
// A colour parameter's colour (32 bits, the bytes red, green, blue, alpha).

#include "core/portable/IUnknown.h"

#include <cstdint>

struct IColorParam: IUnknown
{
	virtual void getColor (uint32_t& colour) const = 0;
	/** Nothing when it is the current colour, even with kSignalAlways. */
	virtual void setColor (uint32_t colour, bool update) = 0;

	static constexpr UID kIID {0x82B6BB43, 0xB4ED, 0x4D1C, 0xB1, 0xAB, 0x1B, 0x25, 0x25, 0x4C, 0xC3, 0x73};

protected:
	~IColorParam () = default;
};
