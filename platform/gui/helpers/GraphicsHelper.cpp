/*
 * Packs colours into 32-bit values and converts them to and from "#RRGGBB" and "#RRGGBBAA" text.
 * ColorBytes fixes the layout in memory, and the helper uses it in both directions, so text
 * written with alpha reads back as the same colour. The helper also keeps a call count and the
 * last text scanned, without any locking.
 */
#include "platform/gui/GraphicsHelper.h"

#include <cstdio>
#include <cstring>

namespace ColorBytes {

uint32_t make (uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
	const uint8_t bytes[4] = {red, green, blue, alpha};
	uint32_t colour = 0;
	// Copied bytewise, so red is always first in memory while the integer depends on the byte
	// order: 11 22 33 44 is 0x44332211 on a little-endian machine.
	std::memcpy (&colour, bytes, sizeof (colour));
	return colour;
}

void split (uint32_t colour, uint8_t bytes[4])
{
	std::memcpy (bytes, &colour, sizeof (colour));
}

} // namespace ColorBytes

namespace {

int hexDigit (char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

class GraphicsHelper: public IGraphicsHelper
{
public:
	bool colorToString (uint32_t colour, char* buffer, int32_t size, int32_t flags) override
	{
		calls++;
		uint8_t b[4];
		ColorBytes::split (colour, b);
		char text[16];
		if (flags & kWithAlpha)
			std::snprintf (text, sizeof (text), "#%02X%02X%02X%02X", b[0], b[1], b[2], b[3]);
		else
			std::snprintf (text, sizeof (text), "#%02X%02X%02X", b[0], b[1], b[2]);
		size_t length = std::strlen (text);
		// The buffer needs room for the terminator too: at least 8 bytes without alpha and 10 with
		// it. If it is too small, nothing is written.
		if (buffer == nullptr || size < 0 || size_t (size) <= length)
			return false;
		std::memcpy (buffer, text, length + 1);
		return true;
	}

	bool colorFromString (uint32_t& colour, const char* text) override
	{
		calls++;
		// Kept before any check, so refused texts can be read back too; null is kept as empty.
		lastScanned = text ? text : "";
		size_t length = lastScanned.size ();
		if ((length != 7 && length != 9) || lastScanned[0] != '#')
			return false;
		// Alpha starts opaque and stays so for the short form. "#FF8000" runs the loop three times
		// and gives 255, 128, 0 and 255.
		uint8_t b[4] = {0, 0, 0, 0xFF};
		for (size_t i = 0; i < (length - 1) / 2; i++)
		{
			int high = hexDigit (lastScanned[1 + 2 * i]);
			int low = hexDigit (lastScanned[2 + 2 * i]);
			if (high < 0 || low < 0)
				return false;
			b[i] = uint8_t (high * 16 + low);
		}
		// Assigned only after all digits were valid, so a failed call leaves the caller's colour
		// as it was.
		colour = ColorBytes::make (b[0], b[1], b[2], b[3]);
		return true;
	}

	const std::string& getLastScannedText () const override { return lastScanned; }
	int32_t countCalls () const override { return calls; }
	void reset () override
	{
		lastScanned.clear ();
		calls = 0;
	}

private:
	std::string lastScanned;
	int32_t calls = 0;
};

} // namespace

IGraphicsHelper* GetGraphicsHelper ()
{
	static GraphicsHelper helper;
	return &helper;
}
