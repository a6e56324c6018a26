/*
 * Measures and shortens texts with GraphicsTextService, first with the fixed metrics, whose
 * results can be worked out by hand, then with the Cairo metrics, where only relations between
 * results are checked. Each test makes its own service, so a change of metrics stays inside the
 * test. Shortening edits the string in place and answers whether it changed. A final run feeds
 * seeded random units through both metrics.
 */
#include "platform/gui/GraphicsText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <latch>
#include <limits>
#include <random>
#include <string>
#include <thread>

namespace {

// An empty text skips appendChars and stays a default String.
String fromUnits (const std::u16string& units)
{
	String text;
	if (!units.empty ())
		text.appendChars (units.data (), int32_t (units.size ()));
	return text;
}

GraphicsFont fontOfSize (float size)
{
	GraphicsFont font;
	font.face = "Sans";
	font.size = size;
	return font;
}

// Gives readable text for failure messages. The buffer has one byte more than the text for the
// terminating zero, and the resize cuts that byte off again.
std::string ascii (const String& text)
{
	std::string out (size_t (text.length ()) + 1, '\0');
	text.toASCII (out.data (), int32_t (out.size ()));
	out.resize (size_t (text.length ()));
	return out;
}

} // namespace

TEST (GraphicsText, FixedMetricsCountHalfTheSizePerCharacter)
{
	GraphicsTextService service;
	struct Case
	{
		std::u16string text;
		float size;
		RectF bounds;
		Rect whole;
	};
	const float nan = std::numeric_limits<float>::quiet_NaN ();
	// Each character is half the size wide, and the height is the size: "abc" at 11 gives 3 * 5.5
	// = 16.5, which the whole-number bounds round up to 17. A combining mark and a tab count as
	// characters like others. Negative, NaN and infinite sizes give empty bounds, and a size of
	// 3e38 is cut to INT32_MAX in the whole bounds.
	const Case cases[] = {
		{u"", 12, {0, 0, 0, 12}, {0, 0, 0, 12}},
		{u"abc", 12, {0, 0, 18, 12}, {0, 0, 18, 12}},
		{u"abc", 11, {0, 0, 16.5f, 11}, {0, 0, 17, 11}},
		{u"a\u00e9\u4e2d", 10, {0, 0, 15, 10}, {0, 0, 15, 10}},
		// A surrogate pair is one character, a lone surrogate one too.
		{u"\U0001F600x", 10, {0, 0, 10, 10}, {0, 0, 10, 10}},
		{std::u16string (u"\xD800") + u"x" + u"\xDC00", 10, {0, 0, 15, 10}, {0, 0, 15, 10}},
		{u"e\u0301\t", 4, {0, 0, 6, 4}, {0, 0, 6, 4}},
		{u"abc", -5, {0, 0, 0, 0}, {0, 0, 0, 0}},
		{u"abc", nan, {0, 0, 0, 0}, {0, 0, 0, 0}},
		{u"abc", std::numeric_limits<float>::infinity (), {0, 0, 0, 0}, {0, 0, 0, 0}},
		{u"ab", 3e38f, {0, 0, 3e38f, 3e38f}, {0, 0, INT32_MAX, INT32_MAX}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (testing::Message () << "size " << c.size << ", " << c.text.size () << " units");
		String text = fromUnits (c.text);
		EXPECT_EQ (service.measureTextF (text, fontOfSize (c.size)), c.bounds);
		EXPECT_EQ (service.measureText (text, fontOfSize (c.size)), c.whole);
	}
}

TEST (GraphicsText, ShorteningAtTheEndFitsTheWidth)
{
	GraphicsTextService service;
	// The three dots take 15 units. The whole name needs 11 * 5 = 55, so at 54.9 only ten
	// characters fit, seven of the name and the dots. Below 15 not even the dots fit and the text
	// becomes empty, and a NaN width counts as no room. An empty text is unchanged even at a
	// negative width.
	struct Case
	{
		std::u16string text;
		float width;
		int32_t mode;
		std::u16string expected;
		bool changed;
	};
	// Size 10: five units a character.
	const Case cases[] = {
		{u"Loudspeaker", 55, 6, u"Loudspeaker", false},
		{u"Loudspeaker", 54.9f, 6, u"Loudspe...", true},
		{u"Loudspeaker", 50, 6, u"Loudspe...", true},
		{u"Loudspeaker", 20, 6, u"L...", true},
		{u"Loudspeaker", 15, 6, u"...", true},
		{u"Loudspeaker", 14, 6, u"", true},
		{u"Loudspeaker", -1, 6, u"", true},
		{u"Loudspeaker", std::numeric_limits<float>::quiet_NaN (), 6, u"", true},
		{u"", -1, 6, u"", false},
		// Other modes leave the text as it is.
		{u"Loudspeaker", 20, 0, u"Loudspeaker", false},
		{u"Loudspeaker", 20, 5, u"Loudspeaker", false},
		// A surrogate pair is never cut in two.
		{u"a\U0001F600bcdef", 20, 6, u"a...", true},
		{u"a\U0001F600bcdef", 25, 6, u"a\U0001F600...", true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (testing::Message () << "width " << c.width << ", mode " << c.mode);
		String text = fromUnits (c.text);
		EXPECT_EQ (service.shortenText (text, c.width, fontOfSize (10), c.mode), c.changed);
		EXPECT_TRUE (text == fromUnits (c.expected)) << ascii (text);
	}
}

TEST (GraphicsText, TheDefaultFontIsMadeOnceWhenTwoThreadsAskFirst)
{
	GraphicsTextService service;
	// Both threads wait here for each other, so that their first requests come as close together
	// as possible.
	std::latch start (2);
	const GraphicsFont* seen[2] = {nullptr, nullptr};
	auto ask = [&] (int index) {
		start.arrive_and_wait ();
		// Each thread writes only its own slot, and the slots are read after both joins, so the
		// test itself needs no lock.
		seen[index] = &service.getDefaultFont ();
	};
	std::thread first (ask, 0);
	std::thread second (ask, 1);
	first.join ();
	second.join ();
	EXPECT_EQ (seen[0], seen[1]);
	EXPECT_EQ (service.countDefaultFontsMade (), 1);
	EXPECT_TRUE (seen[0]->face == String ("Sans"));
	EXPECT_EQ (seen[0]->size, GraphicsTextService::kDefaultSize);
	EXPECT_EQ (seen[0]->style, 0u);
	EXPECT_EQ (&service.getDefaultFont (), seen[0]);
	EXPECT_EQ (service.countDefaultFontsMade (), 1);
	EXPECT_EQ (&GetGraphicsText ()->getDefaultFont (), &GetGraphicsText ()->getDefaultFont ());
}

TEST (GraphicsText, CairoMetricsGrowWithTheTextAndTheSize)
{
	GraphicsTextService service;
	service.setMetrics (IGraphicsText::kCairoMetrics);
	RectF one = service.measureTextF ("Room", fontOfSize (12));
	RectF two = service.measureTextF ("Room Room", fontOfSize (12));
	RectF larger = service.measureTextF ("Room", fontOfSize (24));
	EXPECT_GT (one.right, 0);
	EXPECT_GT (one.bottom, 0);
	EXPECT_GT (two.right, one.right);
	EXPECT_GT (larger.right, one.right);
	EXPECT_GT (larger.bottom, one.bottom);
	// The whole-number bounds round up here as well, so a box of that width is not narrower than
	// the text.
	EXPECT_EQ (service.measureText ("Room", fontOfSize (12)).right, int32_t (std::ceil (one.right)));
	EXPECT_EQ (service.measureTextF ("Room", fontOfSize (0)), RectF ());

	String text ("A speaker with a rather long name");
	ASSERT_TRUE (service.shortenText (text, 80, fontOfSize (12), IGraphicsText::kShortenEnd));
	EXPECT_LE (service.measureTextF (text, fontOfSize (12)).right, 80);
	// The name has no dots of its own, so the first match has to be the added ones, at the very
	// end.
	EXPECT_EQ (text.index ("..."), text.length () - 3);
}

// Any units (a string ends at a zero unit), of any length, measure and shorten without harm, and a
// shortened text fits, in both metrics.
TEST (GraphicsText, TextsOfAnyLengthAndUnitsMeasureAndShorten)
{
	// The fixed seed gives the same texts in every run, so a failure can be repeated.
	std::mt19937 random (36);
	const char16_t pool[] = {u'a',      u' ',      u'\t',     u'\n',     u'\xD800', u'\xDBFF', u'\xDC00',
	                         u'\xDFFF', u'\xFFFF', u'\xFFFE', u'\x4E2D', u'\x0301', u'%',      u'\\'};
	for (int32_t metrics : {IGraphicsText::kFixedMetrics, IGraphicsText::kCairoMetrics})
	{
		GraphicsTextService service;
		service.setMetrics (metrics);
		for (size_t length : {size_t (0), size_t (1), size_t (2), size_t (7), size_t (300), size_t (20000)})
		{
			std::u16string units (length, u'\0');
			// About a third of the units can be any value from 1 to 0xFFFF. The remainder comes
			// from the pool, which is rich in lone surrogate halves and control characters. The +
			// 1 keeps zero out, as a zero unit would end the string early.
			for (char16_t& unit : units)
				unit = random () % 3 == 0 ? char16_t (random () % 0xFFFF + 1) : pool[random () % std::size (pool)];
			String text = fromUnits (units);
			for (float size : {0.f, 1.f, 12.f, 1e6f, -3.f})
			{
				SCOPED_TRACE (testing::Message ()
				              << "metrics " << metrics << ", length " << length << ", size " << size);
				GraphicsFont font = fontOfSize (size);
				RectF bounds = service.measureTextF (text, font);
				EXPECT_GE (bounds.right, 0);
				EXPECT_GE (bounds.bottom, 0);
				for (float width : {0.f, 3.f, 40.f, 400.f})
				{
					// shortenText edits its argument, so each width starts from a fresh copy of
					// the full text.
					String shortened = text;
					service.shortenText (shortened, width, font, IGraphicsText::kShortenEnd);
					// This holds for width 0 too, where a text that takes any room has to become
					// empty.
					EXPECT_LE (service.measureTextF (shortened, font).right, width);
				}
			}
		}
	}
}
