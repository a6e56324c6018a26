#pragma once
// An alias parameter's link to the parameter it stands in for.

#include "core/portable/IUnknown.h"

struct IParameter;

struct IAliasParam: IUnknown
{
	/** Forwards to the target from now on (no reference taken); null removes it. */
	virtual void setOriginal (IParameter* target) = 0;

	static constexpr UID kIID {0x18DE48EE, 0x1B7A, 0x462F, 0x9E, 0x24, 0xF9, 0x38, 0x6D, 0xB8, 0x92, 0xEA};

protected:
	~IAliasParam () = default;
};
