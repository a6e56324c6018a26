#pragma once
// The readers' growable text: StringBuffer holds UTF-8 bytes, UnitBuffer
// UTF-16 units. Texts up to 4095 units stay in the inline part; longer ones
// move to an overflow block that grows with them. Growth is geometric (whole
// steps of 4096 units), so a long text costs linear time. An allocation that
// fails marks the buffer as failed instead of silently dropping units.

#include "text/buffer/Buffer.h"
#include "text/strings/IString.h"

#include <cstdint>
#include <cstring>

namespace Core {
namespace Text {
namespace Json {

template<typename Unit>
class TextBuffer
{
public:
	static constexpr int32_t kInlineSize = 4096;

	TextBuffer () = default;
	TextBuffer (const TextBuffer&) = delete;
	TextBuffer& operator= (const TextBuffer&) = delete;

	void append (Unit c)
	{
		if (length < kInlineSize - 1 && overflow.isEmpty ())
			inlineUnits[length++] = c;
		else
			appendSlow (&c, 1);
	}
	void append (const Unit* units, int32_t count)
	{
		if (count <= 0)
			return;
		if (overflow.isEmpty () && int64_t (length) + count < kInlineSize)
		{
			std::memcpy (inlineUnits + length, units, size_t (count) * sizeof (Unit));
			length += count;
		}
		else
			appendSlow (units, count);
	}
	/** Appends the terminating zero (not counted in the length). Every
	    append leaves room for it: the inline part holds at most
	    kInlineSize - 1 units, the overflow block is reserved one longer. */
	void terminate () { getText ()[length] = 0; }
	/** Sets the length to 0 and empties the overflow block. */
	void reset ()
	{
		length = 0;
		failed = false;
		if (!overflow.isEmpty ())
			overflow.resize (0);
	}
	/** Cuts the text back to count units (count not above the length). */
	void truncate (int32_t count)
	{
		if (count >= 0 && count < length)
			length = count;
	}

	/** Makes room for count more units behind the text (and its zero), to be
	    written at getTail and counted with commit; false when memory is short. */
	bool reserveRoom (int32_t count)
	{
		return getRoom () >= count || (!failed && reserve (int64_t (length) + count + 1));
	}
	/** The units that can be written at getTail (the zero's place not counted). */
	int32_t getRoom () const { return capacity () - 1 - length; }
	Unit* getTail () { return getText () + length; }
	/** Counts count units written at getTail (not more than getRoom). */
	void commit (int32_t count) { length += count; }

	int32_t getLength () const { return length; }
	/** The text; zero-terminated after terminate. */
	Unit* getText () { return overflow.isEmpty () ? inlineUnits : static_cast<Unit*> (overflow.getAddress ()); }
	/** False once an append could not get memory. */
	bool isValid () const { return !failed; }

private:
	static constexpr int64_t kMaxUnits = (INT32_MAX - 2 * kInlineSize) / int64_t (sizeof (Unit));

	Unit inlineUnits[kInlineSize];
	Buffer overflow;
	int32_t length = 0;
	bool failed = false;

	int32_t capacity () const
	{
		return overflow.isEmpty () ? kInlineSize : int32_t (overflow.getSize () / sizeof (Unit));
	}
	void appendSlow (const Unit* units, int32_t count)
	{
		if (failed || !reserve (int64_t (length) + count + 1))
			return;
		std::memcpy (static_cast<Unit*> (overflow.getAddress ()) + length, units, size_t (count) * sizeof (Unit));
		length += count;
	}
	bool reserve (int64_t needed)
	{
		if (needed <= capacity () && !overflow.isEmpty ())
			return true;
		if (needed > kMaxUnits)
		{
			failed = true;
			return false;
		}
		int64_t size = overflow.isEmpty () ? 2 * kInlineSize : capacity ();
		while (size < needed)
			size += size / 2 > kInlineSize ? size / 2 : kInlineSize;
		size = (size + kInlineSize - 1) / kInlineSize * kInlineSize;
		if (size > kMaxUnits)
			size = kMaxUnits;
		const bool wasEmpty = overflow.isEmpty ();
		const uint32_t bytes = uint32_t (size * int64_t (sizeof (Unit)));
		if (!overflow.resize (bytes) || overflow.getSize () != bytes)
		{
			failed = true;
			return false;
		}
		if (wasEmpty)
			std::memcpy (overflow.getAddress (), inlineUnits, size_t (length) * sizeof (Unit));
		return true;
	}
};

using StringBuffer = TextBuffer<char>;
using UnitBuffer = TextBuffer<uchar>;

} // namespace Json
} // namespace Text
} // namespace Core
