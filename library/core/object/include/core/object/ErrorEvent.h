#pragma once
// The error record handed to the system layer's error handler.

#include "core/values/String.h"

#include <cstdint>

struct ErrorEvent
{
	uint32_t type = 0;
	String message;
	int32_t code = 0;
	// The time stamp defaults to 1900-01-01 00:00:00.000, which log lines
	// read as "no time".
	int32_t year = 1900;
	int32_t month = 1;
	int32_t day = 1;
	int32_t hour = 0;
	int32_t minute = 0;
	int32_t second = 0;
	int32_t millisecond = 0;
	/** Two further texts and a further word, carried for the handler unread. */
	String moreText;
	String moreText2;
	uint32_t moreWord = 0;
};
