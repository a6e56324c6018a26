#pragma once
// The meta information of a package, as far as its resources are concerned.

#include "core/portable/IUnknown.h"

#include <cstdint>

class CString;

struct IPackageInfo: IUnknown
{
	/** The object that keeps the resource's content (borrowed), or null. */
	virtual IUnknown* getResourceOwner (const CString& id) = 0;

	static constexpr UID kIID {0x17E8C86D, 0x26FF, 0x40E6, 0x90, 0x8F, 0xAC, 0x69, 0x73, 0xDA, 0x2C, 0xC6};

protected:
	~IPackageInfo () = default;
};
