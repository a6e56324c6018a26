/*
 * Checks UTF-8 by the lead byte of each sequence and builds it from code points, with no state
 * kept between calls.
 */
#include "json/Utf8.h"

namespace Core {
namespace Text {
namespace Json {
namespace Utf8 {

bool isValid (const char* text, int32_t length)
{
	const auto* p = reinterpret_cast<const uint8_t*> (text);
	const uint8_t* end = p + length;
	while (p < end)
	{
		uint8_t c = *p;
		if (c < 0x80)
		{
			p++;
			continue;
		}
		int32_t count;
		uint8_t low = 0x80, high = 0xBF; // range of the second byte
		if (c >= 0xC2 && c <= 0xDF)
			count = 1;
		else if (c >= 0xE0 && c <= 0xEF)
		{
			count = 2;
			if (c == 0xE0)
				low = 0xA0; // overlong
			else if (c == 0xED)
				high = 0x9F; // surrogates
		}
		else if (c >= 0xF0 && c <= 0xF4)
		{
			count = 3;
			if (c == 0xF0)
				low = 0x90; // overlong
			else if (c == 0xF4)
				high = 0x8F; // above U+10FFFF
		}
		else
			return false;
		// count is the number of continuation bytes, so a sequence cut off by the end of the text
		// is refused before p[1] is read.
		if (end - p <= count)
			return false;
		if (p[1] < low || p[1] > high)
			return false;
		// Only the second byte can have a narrowed range; the later ones just need the 10xxxxxx
		// pattern.
		for (int32_t i = 2; i <= count; i++)
			if ((p[i] & 0xC0) != 0x80)
				return false;
		p += count + 1;
	}
	return true;
}

int32_t encode (uint32_t c, char bytes[4])
{
	if (c < 0x80)
	{
		bytes[0] = char (c);
		return 1;
	}
	if (c < 0x800)
	{
		bytes[0] = char (0xC0 | (c >> 6));
		bytes[1] = char (0x80 | (c & 0x3F));
		return 2;
	}
	// U+20AC becomes E2 82 AC: the top bits give 2, the middle six 2 and the low six 0x2C.
	if (c < 0x10000)
	{
		bytes[0] = char (0xE0 | (c >> 12));
		bytes[1] = char (0x80 | ((c >> 6) & 0x3F));
		bytes[2] = char (0x80 | (c & 0x3F));
		return 3;
	}
	bytes[0] = char (0xF0 | (c >> 18));
	bytes[1] = char (0x80 | ((c >> 12) & 0x3F));
	bytes[2] = char (0x80 | ((c >> 6) & 0x3F));
	bytes[3] = char (0x80 | (c & 0x3F));
	return 4;
}

} // namespace Utf8
} // namespace Json
} // namespace Text
} // namespace Core
