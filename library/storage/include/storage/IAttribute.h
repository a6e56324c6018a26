#pragma once
// One named value of an attribute list.

#include "core/portable/IUnknown.h"

class CString;
class Variant;

struct IAttribute: IUnknown
{
	virtual const CString& getName () const = 0;
	virtual const Variant& getValue () const = 0;

	static constexpr UID kIID {0xE525580F, 0x477C, 0x44A6, 0x96, 0x53, 0x30, 0x37, 0xEC, 0xDA, 0x3B, 0x70};

protected:
	~IAttribute () = default;
};
