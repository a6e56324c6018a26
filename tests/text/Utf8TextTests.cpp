// UTF-8 to UTF-16 and back in one pass (eight ASCII units or sixteen bytes at
// a time where it can), with U+FFFD for what is ill-formed.

#include "strings/StringObject.h"
#include "strings/Utf8Text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Core::Text;

namespace {

/** Random units: mostly ASCII runs, some Latin, CJK, surrogate pairs and lone halves. */
std::u16string randomUnits (std::mt19937& random, int count)
{
	std::u16string units;
	while (int (units.size ()) < count)
	{
		switch (random () % 8)
		{
		case 0:
			units += char16_t (0x80 + random () % 0x780);
			break;
		case 1:
			units += char16_t (0x800 + random () % 0xD000);
			break;
		case 2:
			units += char16_t (0xD800 + random () % 0x400);
			units += char16_t (0xDC00 + random () % 0x400);
			break;
		case 3:
			units += char16_t (0xD800 + random () % 0x800); // a lone half
			break;
		default:
			for (int n = int (random () % 20); n > 0; n--)
				units += char16_t (1 + random () % 0x7F);
			break;
		}
	}
	return units;
}

} // namespace

TEST (Utf8Text, UnitsEncodeAsTheStringObjectWritesThemAndDecodeBack)
{
	std::mt19937 random (5);
	for (int round = 0; round < 300; round++)
	{
		std::u16string units = randomUnits (random, int (random () % 200));
		std::string bytes (size_t (Utf8Text::maxEncodedLength (int32_t (units.size ()))), '\0');
		bytes.resize (size_t (Utf8Text::encode (units.data (), int32_t (units.size ()), bytes.data ())));
		ASSERT_TRUE (Utf8Text::isValid (reinterpret_cast<const uint8_t*> (bytes.data ()), int32_t (bytes.size ())));

		// Unpaired halves become U+FFFD; everything else comes back unchanged.
		std::u16string expected;
		for (size_t i = 0; i < units.size (); i++)
		{
			char16_t u = units[i];
			bool high = u >= 0xD800 && u <= 0xDBFF, low = u >= 0xDC00 && u <= 0xDFFF;
			if (high && i + 1 < units.size () && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
			{
				expected += u;
				expected += units[++i];
			}
			else
				expected += (high || low) ? char16_t (0xFFFD) : u;
		}
		std::u16string back (bytes.size (), u'\0');
		back.resize (size_t (Utf8Text::decode (reinterpret_cast<const uint8_t*> (bytes.data ()),
		                                       int32_t (bytes.size ()), reinterpret_cast<uchar*> (back.data ()))));
		ASSERT_EQ (back, expected) << round;

		// A string object made from the bytes holds the same units.
		StringObject* object = StringObject::createFromUTF8 (bytes.data (), int32_t (bytes.size ()));
		int32_t count = 0;
		const uchar* stored = object->getUnits (count);
		EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (stored), size_t (count)), expected);
		object->release ();
	}
}

TEST (Utf8Text, IllFormedBytesDecodeAsOneReplacementPerBrokenSequence)
{
	const struct
	{
		std::string bytes;
		std::u16string units;
	} cases[] = {
		{"a\xff"
	     "b",
	     u"a\uFFFDb"},
		{"\xe2\x82", u"\uFFFD"},
		{"\xe2\x82x", u"\uFFFDx"},
		{"\xc0\xaf", u"\uFFFD\uFFFD"},
		{"\xf0\x9f\x98\x80\x80", u"\U0001F600\uFFFD"},
		{"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
		{std::string (20, 'x') + "\xc3\xa9" + std::string (20, 'y'),
	     std::u16string (20, u'x') + u"\u00e9" + std::u16string (20, u'y')},
	};
	for (const auto& c : cases)
	{
		std::u16string units (c.bytes.size (), u'\0');
		units.resize (size_t (Utf8Text::decode (reinterpret_cast<const uint8_t*> (c.bytes.data ()),
		                                        int32_t (c.bytes.size ()), reinterpret_cast<uchar*> (units.data ()))));
		EXPECT_EQ (units, c.units);
	}
}
