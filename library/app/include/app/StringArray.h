#pragma once
// The program's argument list: a count and an owned array of texts, built
// from the process's arguments.

#include "core/values/String.h"

#include <cstdint>
#include <memory>

class StringArray
{
public:
	StringArray () = default;
	/** Each argument read as UTF-8 (a byte that is not UTF-8 becomes
	    U+FFFD); a count below 1 (or no texts) gives an empty list. */
	StringArray (int32_t count, const char* const* arguments);
	StringArray (const StringArray&) = delete;
	StringArray& operator= (const StringArray&) = delete;

	int32_t count () const { return size; }
	/** The text at the index; an empty text outside 0..count-1. */
	const String& at (int32_t index) const;

private:
	int32_t size = 0;
	std::unique_ptr<String[]> texts;
};
