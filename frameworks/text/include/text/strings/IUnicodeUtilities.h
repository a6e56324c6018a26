/*
 * Lets callers test and case-map one character code at a time through a shared object that
 * GetUnicodeUtilities hands out without a reference, so callers must not release it.
 */
#pragma once
// Classification and case mapping of single UTF-16 units.

#include "core/portable/IUnknown.h"

struct IUnicodeUtilities: IUnknown
{
	virtual bool isAlpha (uint32_t c) = 0;
	virtual bool isAlphaNumeric (uint32_t c) = 0;
	virtual bool isWhitespace (uint32_t c) = 0;
	virtual bool isDigit (uint32_t c) = 0;
	virtual bool isASCII (uint32_t c) = 0;
	virtual bool isPrintable (uint32_t c) = 0;
	virtual bool isLowercase (uint32_t c) = 0;
	virtual bool isUppercase (uint32_t c) = 0;
	// The result holds 16 bits though c has 32, so no mapping can answer a value above 0xFFFF or
	// more than one unit.
	virtual uint16_t toLowercase (uint32_t c) = 0;
	virtual uint16_t toUppercase (uint32_t c) = 0;

	static constexpr UID kIID {0x9F2AD0BF, 0x5C5B, 0x43F1, 0xBB, 0x4A, 0xF3, 0x29, 0xD6, 0x36, 0xD6, 0x98};

protected:
	// Protected, so deleting through an interface pointer does not compile.
	~IUnicodeUtilities () = default;
};
