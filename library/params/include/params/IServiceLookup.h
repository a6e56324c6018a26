#pragma once
// Services by name: a component answers it, passing the question on to its
// owner where that knows more.

#include "core/portable/IUnknown.h"

class CString;

struct IServiceLookup: IUnknown
{
	/** The service of that id, or null; no reference is added. */
	virtual IUnknown* lookupService (const CString& id) = 0;

	static constexpr UID kIID {0xE28156BC, 0x674A, 0x4663, 0x81, 0xE3, 0x77, 0x27, 0x46, 0x37, 0xF2, 0x26};

protected:
	~IServiceLookup () = default;
};
