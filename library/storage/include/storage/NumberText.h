#pragma once
// Short number texts built without printf. The unit formatters print several
// times a frame for every value on screen; printf parses its format, and for
// a locale-independent text it also needs the thread's locale switched
// around it (NumericLocaleScope). std::to_chars needs neither: it always
// writes '.', and in fixed notation it rounds the exact binary value half to
// even, as glibc's printf does, so the texts are byte for byte the ones
// printf writes in the C locale.

#include <cstdint>

/** A text of at most 127 characters in a fixed buffer, appended to piece by
    piece; what does not fit is cut, as snprintf into 128 bytes cuts.
    Allocates nothing. */
class NumberText
{
public:
	static constexpr int32_t kCapacity = 128;

	NumberText () { text[0] = 0; }
	NumberText (const NumberText&) = delete;
	NumberText& operator= (const NumberText&) = delete;

	/** As printf's "%{width}.{decimals}f": blanks pad on the left up to width
	    (none for a negative width). Decimals are kept within 0..9. */
	NumberText& appendFixed (double value, int32_t decimals, int32_t width = 0);
	/** As printf's "%0{digits}lld": zeros pad after the sign up to digits
	    characters in all. */
	NumberText& appendInteger (int64_t value, int32_t digits = 0);
	/** As printf's "%0{digits}llu". */
	NumberText& appendUnsigned (uint64_t value, int32_t digits = 0);
	/** A null text appends nothing. */
	NumberText& append (const char* literal);

	/** Shortens the text to length characters (a longer length changes nothing). */
	void cut (int32_t length);

	const char* get () const { return text; }
	int32_t getLength () const { return length; }

private:
	char text[kCapacity];
	int32_t length = 0;

	void appendPadded (const char* digits, int32_t count, char pad, bool afterSign, int32_t width);
};
