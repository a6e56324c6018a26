#pragma once
// What observers receive and scripts call: an 8-bit id and up to eight
// Variant arguments.

#include "core/portable/IUnknown.h"

class CString;
class Variant;

struct IMessage: IUnknown
{
	virtual const CString& getID () const = 0;
	virtual int32_t getArgCount () const = 0;
	/** The argument, or a void Variant for an index outside 0..count-1. */
	virtual const Variant& getArg (int32_t index) const = 0;

	static constexpr UID kIID {0xD943E242, 0xF8C7, 0x4ED8, 0x80, 0x5C, 0x4C, 0x47, 0x46, 0x85, 0xB1, 0x14};

protected:
	~IMessage () = default;
};
