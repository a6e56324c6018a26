/*
 * Formats printf-style arguments into a temporary buffer and appends the text to the string
 * already in destination, cut to a total of 128 or 32 bytes with the terminator.
 */
#include "params/AppendFormat.h"

#include "platform/system/NumericLocaleScope.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kTemporarySize = 4095;

char* appendBounded (char* destination, size_t capacity, const char* format, va_list arguments)
{
	if (destination == nullptr || format == nullptr)
		return destination;
	char temporary[kTemporarySize];
	int written = 0;
	{
		// Held only while formatting, so that the decimal point does not depend on the user's
		// locale.
		NumericLocaleScope cLocale;
		written = std::vsnprintf (temporary, sizeof (temporary), format, arguments);
	}
	if (written <= 0)
		return destination; // empty, or a format error
	// The last byte is kept for the terminator: with capacity 32 and 28 characters present, at
	// most 3 more are copied.
	size_t limit = capacity - 1;
	size_t length = strnlen (destination, limit);
	if (length >= limit)
		return destination;
	size_t count = strnlen (temporary, limit - length);
	std::memcpy (destination + length, temporary, count);
	destination[length + count] = 0;
	// Written even after a short text, so destination must really have the full capacity.
	destination[limit] = 0;
	return destination;
}

} // namespace

char* appendFormat (char* destination, const char* format, ...)
{
	va_list arguments;
	va_start (arguments, format);
	appendBounded (destination, 128, format, arguments);
	va_end (arguments);
	return destination;
}

char* appendFormat32 (char* destination, const char* format, ...)
{
	va_list arguments;
	va_start (arguments, format);
	appendBounded (destination, 32, format, arguments);
	va_end (arguments);
	return destination;
}
