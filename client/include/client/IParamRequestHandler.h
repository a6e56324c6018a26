#pragma once
// Requests about a parameter that controls send to its owner: a menu is wanted
// for it (kMenuWanted) or a value of a menu or list was chosen (kValueChosen).

#include "core/portable/IUnknown.h"
#include "core/values/Variant.h"

struct IParameter;

struct ParamRequest
{
	enum Kind : uint32_t
	{
		kValueChosen = 2,
		kMenuWanted = 4
	};

	uint32_t kind = 0;
	Variant value;
};

struct IParamRequestHandler: IUnknown
{
	virtual tresult requestMenu (IParameter* param, const ParamRequest& request) = 0;

	static constexpr UID kIID {0x5C0B7E52, 0x2E41, 0x4F7A, 0x9B, 0x1D, 0x64, 0xA3, 0x0E, 0x7C, 0x51, 0xD8};

protected:
	~IParamRequestHandler () = default;
};
