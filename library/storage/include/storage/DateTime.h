#pragma once
// The library's plain date-time record and its portable text form
// "YYYY/MM/DD hh:mm:ss.mmm".

#include "core/portable/IUnknown.h"

#include <cstdint>

class String;

struct DateTime
{
	int32_t year = 0;
	int32_t month = 0;
	int32_t day = 0;
	int32_t hour = 0;
	int32_t minute = 0;
	int32_t second = 0;
	int32_t ms = 0;

	bool operator== (const DateTime& other) const = default;
};

void formatDateTime (String& text, const DateTime& value);
/** Reads the fields of the portable form; each field the text does not
    supply is 0. Always true. */
bool scanDateTime (DateTime& value, const String& text);

/** A date-time object (the boxed date-time answers it). */
struct IDateTime: IUnknown
{
	virtual void setDateTime (const DateTime& value) = 0;
	virtual void getDateTime (DateTime& value) const = 0;

	static constexpr UID kIID {0x1BB2EF84, 0xF2FC, 0x4C79, 0xB2, 0x19, 0xC6, 0xE7, 0xE8, 0xA2, 0x55, 0x2F};

protected:
	~IDateTime () = default;
};
