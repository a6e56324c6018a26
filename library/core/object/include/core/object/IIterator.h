#pragma once
// The common iterator interface: walks the elements of a container (or the
// types of a type library) as interface pointers.

#include "core/portable/IUnknown.h"

struct IIterator: IUnknown
{
	virtual bool done () = 0;
	/** The current element (not retained) and moves on; null once done. */
	virtual IUnknown* nextUnknown () = 0;

	static constexpr UID kIID {0xCEC32585, 0x7E3F, 0x44A2, 0xBD, 0x59, 0xD1, 0xD8, 0xCC, 0xB2, 0x58, 0x7D};

protected:
	~IIterator () = default;
};
