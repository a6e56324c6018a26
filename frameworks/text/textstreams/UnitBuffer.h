#pragma once
// Collects UTF-16 units in a buffer of 512 and appends them to a String
// each time it fills and at the end, so building a text costs few appends.

#include "core/values/String.h"

namespace Core {
namespace Text {

class UnitBuffer
{
public:
	static constexpr int32_t kSize = 512;

	explicit UnitBuffer (String& out)
	: out (out)
	{}
	~UnitBuffer () { flush (); }
	UnitBuffer (const UnitBuffer&) = delete;
	UnitBuffer& operator= (const UnitBuffer&) = delete;

	/** A zero unit is never stored: the text object would end the text there. */
	void put (uchar unit)
	{
		if (unit == 0)
			return;
		if (fill == kSize)
			flush ();
		buffer[fill++] = unit;
	}
	void put (const char* ascii)
	{
		while (*ascii)
			put (uchar (uint8_t (*ascii++)));
	}
	void put (const uchar* units, int32_t count)
	{
		for (int32_t i = 0; i < count; i++)
			put (units[i]);
	}
	void flush ()
	{
		if (fill > 0)
			out.appendChars (buffer, fill);
		fill = 0;
	}

private:
	String& out;
	uchar buffer[kSize];
	int32_t fill = 0;
};

} // namespace Text
} // namespace Core
