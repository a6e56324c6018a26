#pragma once
// The readers' growable byte string: texts up to 4095 bytes stay in the
// inline part; longer ones move to an overflow block that grows with them.
// Growth is geometric (whole steps of 4096), so a long text costs linear
// time. An allocation that fails marks the buffer as failed instead of
// silently dropping bytes.

#include "text/buffer/Buffer.h"

#include <cstdint>

namespace Core {
namespace Text {
namespace Json {

class StringBuffer
{
public:
	static constexpr int32_t kInlineSize = 4096;

	StringBuffer () = default;
	StringBuffer (const StringBuffer&) = delete;
	StringBuffer& operator= (const StringBuffer&) = delete;

	void append (char c)
	{
		if (length < kInlineSize - 1 && overflow.isEmpty ())
			inlineBytes[length++] = c;
		else
			appendSlow (&c, 1);
	}
	void append (const char* bytes, int32_t count);
	/** Appends the terminating zero (not counted in the length). */
	void terminate ();
	/** Writes each zero byte from offset on as the two bytes C0 80: names
	    travel zero-terminated, and this form of U+0000 is one that no input
	    gives as it stands (the readers take an overlong form as U+FFFD). */
	void keepZeros (int32_t from);
	/** Sets the length to 0 and empties the overflow block. */
	void reset ()
	{
		length = 0;
		failed = false;
		if (!overflow.isEmpty ())
			overflow.resize (0);
	}
	/** Cuts the text back to count bytes (count not above the length). */
	void truncate (int32_t count)
	{
		if (count >= 0 && count < length)
			length = count;
	}

	/** Makes room for count more bytes behind the text (and its zero), to be
	    written at getTail and counted with commit; false when memory is short. */
	bool reserveRoom (int32_t count)
	{
		return getRoom () >= count || (!failed && reserve (int64_t (length) + count + 1));
	}
	/** The bytes that can be written at getTail (the zero's place not counted). */
	int32_t getRoom () const
	{
		return (overflow.isEmpty () ? kInlineSize : int32_t (overflow.getSize ())) - 1 - length;
	}
	char* getTail () { return getText () + length; }
	/** Counts count bytes written at getTail (not more than getRoom). */
	void commit (int32_t count) { length += count; }

	int32_t getLength () const { return length; }
	/** The text; zero-terminated after terminate. */
	char* getText () { return overflow.isEmpty () ? inlineBytes : static_cast<char*> (overflow.getAddress ()); }
	/** False once an append could not get memory. */
	bool isValid () const { return !failed; }

private:
	char inlineBytes[kInlineSize];
	Buffer overflow;
	int32_t length = 0;
	bool failed = false;

	void appendSlow (const char* bytes, int32_t count);
	bool reserve (int64_t needed);
};

} // namespace Json
} // namespace Text
} // namespace Core
