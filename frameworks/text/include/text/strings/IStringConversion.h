#pragma once
// Numbers and numbered-placeholder formats of the string object.

#include "text/strings/IString.h"

class Variant;

struct IStringConversion: IUnknown
{
	/** The readers set value to 0 first; they answer 0 when a number was read, else 1. */
	virtual int32_t getFloatValue (double& value) = 0;
	virtual int32_t getIntValue (int64_t& value) = 0;
	virtual int32_t getHexValue (int64_t& value) = 0;
	/** Reads values out of the text by a format; returns how many were set. */
	virtual int32_t scanFormat (IString* format, Variant* arguments, int32_t count) = 0;
	/** Decimal; digits of 1 or more pad with zeros to that width. */
	virtual tresult appendIntValue (int64_t value, int32_t digits) = 0;
	/** Upper-case hexadecimal; padded like appendIntValue. */
	virtual tresult appendHexValue (int64_t value, int32_t digits) = 0;
	/** Fixed point rounded half away from zero; decimals below 0: "%.50g". */
	virtual tresult appendFloatValue (double value, int32_t decimals) = 0;
	/** Expands numbered placeholders; 1 and nothing appended when it can't. */
	virtual tresult appendFormat (IString* format, const Variant* arguments, int32_t count) = 0;

	static constexpr UID kIID {0x2A761BE7, 0xB704, 0x4FDF, 0xBE, 0xD0, 0x92, 0xEB, 0xC1, 0xCE, 0x40, 0xDE};

protected:
	~IStringConversion () = default;
};
