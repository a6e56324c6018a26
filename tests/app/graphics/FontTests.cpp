/*
 * Checks the shared default font, the measuring of text and its shortening to a width. Expected
 * numbers come from the fixed metrics, so at size 10 a character is 5 wide. shortenText changes
 * its argument in place and answers whether it had to, so the tests look at both the result and
 * the text.
 */
#include "app/Font.h"

#include "platform/gui/GraphicsText.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

// The graphics service measures with its fixed metrics here: a line is the
// font's size high, each character half the size wide.

TEST (Font, TheDefaultFontIsMadeOnceEvenWhenThreadsAskFirst)
{
	const Font* seen[2] = {nullptr, nullptr};
	// Each thread writes its own element and both are joined before the reads, so the test itself
	// has no data race.
	std::thread first ([&] { seen[0] = &Font::getDefaultFont (); });
	std::thread second ([&] { seen[1] = &Font::getDefaultFont (); });
	first.join ();
	second.join ();
	EXPECT_EQ (seen[0], seen[1]);
	EXPECT_EQ (static_cast<const GraphicsFont&> (Font ()), static_cast<const GraphicsFont&> (*seen[0]));
	EXPECT_EQ (static_cast<const GraphicsFont&> (*seen[0]), GetGraphicsText ()->getDefaultFont ());
}

TEST (Font, TextIsMeasuredInWholeAndFractionalUnits)
{
	Font font;
	font.size = 10.f;
	Rect rect;
	Font::measureText (rect, String ("abcd"), font);
	EXPECT_EQ (rect, (Rect {0, 0, 20, 10}));
	EXPECT_EQ (Font::measureTextWidth (String ("abc"), font), 15);
	RectF exact;
	Font::measureTextF (exact, String ("abc"), font);
	EXPECT_FLOAT_EQ (exact.right, 15.f);
	EXPECT_FLOAT_EQ (Font::measureTextWidthF (String ("a"), font), 5.f);
}

TEST (Font, ShorteningAtTheEndFitsTheWidth)
{
	Font font;
	font.size = 10.f;
	String text ("A long speaker name");
	EXPECT_TRUE (Font::shortenText (text, 50.f, font, Font::kShortenEnd));
	EXPECT_LE (Font::measureTextWidthF (text, font), 50.f);
	// A width of 50 holds ten characters of 5: seven from the text, including the space after
	// "long", and three dots.
	EXPECT_EQ (text, String ("A long ...")) << "the longest start that fits with the dots";

	String fits ("Short");
	EXPECT_FALSE (Font::shortenText (fits, 50.f, font, Font::kShortenEnd));
	EXPECT_EQ (fits, String ("Short"));
}

TEST (Font, TextsOfAnyLengthAndBytesMeasureAndShortenSafely)
{
	Font font;
	std::string bytes;
	for (int i = 0; i < 600; i++)
		bytes.push_back (char (i * 37 + 1));
	// Covers an empty text, bytes that are not valid UTF-8, mixed bytes and a very long text.
	const String texts[] = {String (), String ("\xFF\xFE\x80"), String (bytes.c_str ()),
	                        String (std::string (5000, 'W').c_str ())};
	for (const String& original : texts)
		for (float width : {-1.f, 0.f, 3.f, 1e9f})
		{
			// Copied anew for each width, since shortening changes the text.
			String text = original;
			Font::measureTextWidth (text, font);
			Font::shortenText (text, width, font, Font::kShortenEnd);
			// Nothing can measure less than zero, so a negative width only has to return. At width
			// 0 even the dots have to go.
			if (width >= 0)
			{
				EXPECT_LE (Font::measureTextWidthF (text, font), std::max (width, 0.f));
			}
		}
}
