#pragma once
// What a parameter asks when it is resolved: a resolver that its controller
// answers, or the "Resolver" service that the controller looks up.

#include "core/portable/IUnknown.h"

#include <cstdint>

struct IParameter;

struct IParamResolver: IUnknown
{
	/** The resolver's answer for the parameter. */
	virtual int64_t resolveParam (IParameter* param) = 0;

	static constexpr UID kIID {0x91B1C554, 0x2717, 0x447F, 0x86, 0x6A, 0x37, 0x66, 0x07, 0xF8, 0x81, 0x06};

protected:
	~IParamResolver () = default;
};
