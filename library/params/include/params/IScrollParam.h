#pragma once
// A scroll position with a page size: the visible part of the whole (0..1;
// above 1 the whole is visible).

#include "core/portable/IUnknown.h"

#include <cstdint>

struct IScrollParam: IUnknown
{
	virtual float getPageSize () const = 0;
	virtual void setPageSize (float size) = 0;
	/** The range 0..range and the page size at once, as the content changes. */
	virtual void setRange (int32_t range, float pageSize) = 0;
	/** True when 0 < page size < 1. */
	virtual bool canScroll () const = 0;

	static constexpr UID kIID {0xE7B2515E, 0x0937, 0x4A79, 0xAF, 0xC2, 0x0A, 0x58, 0x73, 0xF0, 0x6D, 0x6F};

protected:
	~IScrollParam () = default;
};
