#pragma once
// A sequence of values under one key of an attribute list.

#include "core/portable/IUnknown.h"

class Variant;

struct IAttributeQueue: IUnknown
{
	/** Appends the value, stored under the ownership flags of IAttributeList. */
	virtual bool addValue (const Variant& value, int32_t flags) = 0;

	static constexpr UID kIID {0x567820B2, 0xB8BC, 0x4A0C, 0xB5, 0x5D, 0x44, 0xE4, 0xC5, 0xBE, 0x50, 0x34};

protected:
	~IAttributeQueue () = default;
};
