#pragma once
// A compiled regular expression that tests whether a whole text matches a
// pattern (UTF-8, PCRE syntax).

#include "core/portable/IUnknown.h"

#include <cstdint>

class String;

/** Option bits of construct. */
namespace RegularExpressionOptions {
constexpr int32_t kCaseInsensitive = 1 << 0;
} // namespace RegularExpressionOptions

struct IRegularExpression: IUnknown
{
	/** Compiles the pattern, replacing the one before; always 0. A pattern
	    that does not compile matches nothing. */
	virtual tresult construct (const String& pattern, int32_t options) = 0;
	/** The same for a zero-terminated UTF-8 pattern. */
	virtual tresult construct (const char* pattern, int32_t options) = 0;
	/** True when the whole text matches; false without a pattern. */
	virtual bool fullMatch (const String& text) = 0;
	/** The same for zero-terminated UTF-8 text; text that is not valid UTF-8 matches nothing. */
	virtual bool fullMatch (const char* text) = 0;

	static constexpr UID kIID {0x809F43A7, 0x7EC6, 0x49F0, 0x80, 0x96, 0xE1, 0x6B, 0x5B, 0x4E, 0x56, 0xA6};

protected:
	~IRegularExpression () = default;
};
