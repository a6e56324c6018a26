#pragma once
// The counted byte buffer behind the 8-bit text handles CString and MutableCString.

#include "core/portable/IUnknown.h"

struct IMutableCString: IUnknown
{
	/** Room for length bytes and a terminating zero, keeping the bytes; 1 done, 0 out of memory. */
	virtual int32_t resize (int32_t length) = 0;
	/** The zero-terminated text, or null when there is no buffer. */
	virtual char* getBuffer () = 0;
	/** A new object (count 1) with a copy of the text up to its zero byte. */
	virtual IMutableCString* clone () = 0;

	static constexpr UID kIID {0x793CF11A, 0xED86, 0x4913, 0x93, 0x0E, 0x08, 0x0D, 0x8F, 0x39, 0x15, 0x0D};

protected:
	~IMutableCString () = default;
};
