/*
 * Selects by key alone which attributes IAttributeList::addFrom sets.
 */
#pragma once
// A test on attribute keys.

#include "core/portable/IUnknown.h"

class CString;

struct IAttributeFilter: IUnknown
{
	virtual bool matches (const CString& key) const = 0;

	static constexpr UID kIID {0xF8080968, 0x7C0B, 0x4761, 0xB2, 0xEA, 0x69, 0xEA, 0xE1, 0xE1, 0xD1, 0x47};

protected:
	// Protected, so holders let go through release, not delete.
	~IAttributeFilter () = default;
};
