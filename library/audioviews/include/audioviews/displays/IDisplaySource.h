#pragma once
// How a processing-block component learns how many curve displays show it:
// a display calls attachDisplay when it is placed in a window and
// detachDisplay when it is taken out. While the count is above zero the
// component watches its curve parameters and signals their changes.

#include "core/portable/IUnknown.h"

struct IDisplaySource: IUnknown
{
	/** The display is not kept. */
	virtual void attachDisplay (IUnknown* display) = 0;
	virtual void detachDisplay (IUnknown* display) = 0;

	static constexpr UID kIID {0x283F91A0, 0xB2EB, 0x4F33, 0x99, 0x7E, 0xBC, 0xAA, 0xA4, 0x11, 0x23, 0x48};

protected:
	~IDisplaySource () = default;
};

using IDisplayUsage = IDisplaySource;
