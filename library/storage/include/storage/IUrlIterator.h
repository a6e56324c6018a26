#pragma once
// A walk over locations.

#include "core/portable/IUnknown.h"

struct IUrl;

struct IUrlIterator: IUnknown
{
	/** The next location (lent, not retained for the caller), null at the end. */
	virtual IUrl* nextUrl () = 0;

	static constexpr UID kIID {0x1FA13B4D, 0x3736, 0x4CBF, 0xAB, 0xF2, 0x0C, 0x8D, 0x80, 0x86, 0xCE, 0xDC};

protected:
	~IUrlIterator () = default;
};
