/*
 * Turns theme text into styles and checks what they answer. A theme consists of "kind.name =
 * value" entries and "form" lines, and a header in brackets puts the entries after it into a
 * sub-style. Styles from parseTheme and loadTheme go back through unloadTheme, while a view from
 * createView is released by whoever asked for it. One bad line makes the whole theme fail, so
 * there is no half-filled style to deal with.
 */
#include "platform/gui/ThemeManager.h"

#include "core/values/CString.h"
#include "core/values/String.h"
#include "platform/gui/View.h"
#include "platform/gui/ViewClassTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/** Parses the text; the style or null. */
IVisualStyle* parse (const std::string& text)
{
	IVisualStyle* style = nullptr;
	// The length is passed along with the pointer, so text with a zero byte inside reaches the
	// parser whole. The folder is what relative image paths are joined to.
	tresult result = GetThemeManager ()->parseTheme (style, text.data (), int64_t (text.size ()), String ("/themes/"));
	// Success and a style must come together, so callers can judge the result by the pointer
	// alone.
	EXPECT_EQ (result == kResultOk, style != nullptr);
	return style;
}

} // namespace

TEST (ThemeManager, StylesAnswerTheirEntriesAndSubStyles)
{
	// The text also holds a comment, a line ending in "\r\n", an indented entry and an image name
	// with a colon. The form with an unknown class does not make the theme fail; it shows when
	// createView returns null for it.
	IVisualStyle* style = parse ("# a theme\n"
	                             "colour.back = #102030\n"
	                             "metric.gap = 2.5\r\n"
	                             "font.text = 12 DejaVu Sans\n"
	                             "image.logo = logo.png\n"
	                             "image.Icon:Model = icons/model.png\n"
	                             "form Main = View\n"
	                             "form Broken = NoSuchClass\n"
	                             "[Standard.Sprite]\n"
	                             "  colour.back = #01020304\n");
	ASSERT_NE (style, nullptr);
	uint32_t colour = 0;
	EXPECT_TRUE (style->getColour (colour, "back"));
	// Six digits get FF as the lowest byte, so #102030 becomes 0x102030FF. Here the first pair of
	// digits is the highest byte of the number.
	EXPECT_EQ (colour, 0x102030FFu);
	EXPECT_FALSE (style->getColour (colour, "none"));
	EXPECT_EQ (style->getMetric ("gap", 0), 2.5);
	// For a name that is missing, the caller's second argument comes back.
	EXPECT_EQ (style->getMetric ("none", 7), 7);
	String family, image;
	double size = 0;
	EXPECT_TRUE (style->getFont (family, size, "text"));
	EXPECT_EQ (std::string (MutableCString (family).str ()), "DejaVu Sans");
	EXPECT_EQ (size, 12);
	EXPECT_TRUE (style->getImage (image, "logo"));
	EXPECT_EQ (std::string (MutableCString (image).str ()), "/themes/logo.png");
	EXPECT_TRUE (style->getImage (image, "Icon:Model"));
	EXPECT_EQ (std::string (MutableCString (image).str ()), "/themes/icons/model.png");

	IVisualStyle* sprite = style->getStyle ("Standard.Sprite");
	ASSERT_NE (sprite, nullptr);
	EXPECT_TRUE (sprite->getColour (colour, "back"));
	EXPECT_EQ (colour, 0x01020304u);
	EXPECT_EQ (style->getStyle ("Standard"), style->getStyle ("Standard")); // made once on the way
	EXPECT_EQ (style->getStyle ("Standard.None"), nullptr);
	EXPECT_EQ (style->getStyle (""), nullptr);

	IUnknown* view = style->createView ("Main");
	ASSERT_NE (view, nullptr);
	EXPECT_EQ (static_cast<IView*> (view)->getViewClassUid (), ViewClasses::kView);
	view->release ();
	EXPECT_EQ (style->createView ("Broken"), nullptr);
	EXPECT_EQ (style->createView ("Absent"), nullptr);
	GetThemeManager ()->unloadTheme (style);
}

TEST (ThemeManager, MalformedThemesFailWhole)
{
	// Numbers must be finite and used up to their last character, so "nan" and "2x" fail. A font
	// needs both a size and a family. A colon is fine in an image name, as shown above, but not in
	// the name of a form or a section. Giving the same entry twice is an error too; the later one
	// does not win.
	const char* bad[] = {
		"colour.back = red",
		"colour.back = #12345",
		"colour.back = #1234567G",
		"metric.gap = 2x",
		"metric.gap = nan",
		"metric.gap =",
		"font.text = 12",
		"font.text = -3 Sans",
		"image.logo =",
		"colour = #000000",
		"shade.back = #000000",
		"colour.b ack = #000000",
		"just words",
		"[Unclosed",
		"[]",
		"[A..B]",
		"form = View",
		"form Main = ",
		"form Main:A = View",
		"[A:B]",
		"colour.back = #000000\ncolour.back = #FFFFFF",
	};
	for (const char* text : bad)
	{
		IVisualStyle* style = parse (text);
		EXPECT_EQ (style, nullptr) << text;
	}
	EXPECT_EQ (parse (std::string (1000, '[')), nullptr);
	// Builds a header of 65 parts, "a" followed by 64 times ".a". Each part is a valid name, so it
	// is the depth that is refused.
	std::string deep ("[");
	for (int i = 0; i < 65; i++)
		deep += i ? ".a" : "a";
	EXPECT_EQ (parse (deep + "]"), nullptr);
	// The 23 covers 21 visible characters, the zero byte and the "x". Without it the string would
	// end at the zero and be a valid theme.
	std::string withNul ("colour.back = #000000\0x", 23);
	EXPECT_EQ (parse (withNul), nullptr);
}

TEST (ThemeManager, TheDefaultResourceIsAlwaysThereAndMissingFilesFail)
{
	IVisualStyle* style = nullptr;
	EXPECT_EQ (GetThemeManager ()->loadTheme (style, String ("resource:///default.zctheme"), "", nullptr), kResultOk);
	ASSERT_NE (style, nullptr);
	EXPECT_NE (style->getStyle ("Standard.Sprite"), nullptr);
	GetThemeManager ()->unloadTheme (style);
	EXPECT_NE (GetThemeManager ()->loadTheme (style, String ("resource:///other.zctheme"), "", nullptr), kResultOk);
	EXPECT_NE (GetThemeManager ()->loadTheme (style, String ("/nonexistent/x.zctheme"), "", nullptr), kResultOk);
	EXPECT_EQ (style, nullptr);
}

// A form may name a view class of the program once it is in the view class
// table; the GUI's own names and ids cannot be taken over.
TEST (ThemeManager, FormsMakeViewsOfRegisteredProgramClasses)
{
	static constexpr UID kOwnClass {0x1B0E8C57, 0x0D43, 0x4F1E, 0x9A, 0x20, 0x5C, 0x77, 0x31, 0xE4, 0x08, 0x6D};
	// The size of 40 by 40 marks the views made here, so the check of getSize below shows that the
	// form went through this function.
	ViewClasses::CreateFunction make = [] () -> IView* {
		IView* view = ViewClasses::create (ViewClasses::kPlainView);
		view->setSize ({0, 0, 40, 40}, false);
		return view;
	};
	EXPECT_TRUE (ViewClasses::registerClass ("TestOwnView", kOwnClass, make));
	// Refused in turn are a repeated registration, a name and an id of the GUI's own, an empty
	// name and a null function.
	EXPECT_FALSE (ViewClasses::registerClass ("TestOwnView", kOwnClass, make));
	EXPECT_FALSE (ViewClasses::registerClass ("View", kOwnClass, make));
	EXPECT_FALSE (ViewClasses::registerClass ("Other", ViewClasses::kView, make));
	EXPECT_FALSE (ViewClasses::registerClass ("", kOwnClass, make));
	EXPECT_FALSE (ViewClasses::registerClass ("NoFunction", kOwnClass, nullptr));

	IVisualStyle* style = parse ("form Item = TestOwnView\n");
	ASSERT_NE (style, nullptr);
	IUnknown* view = style->createView ("Item");
	ASSERT_NE (view, nullptr);
	EXPECT_EQ (static_cast<IView*> (view)->getSize (), (Rect {0, 0, 40, 40}));
	view->release ();
	GetThemeManager ()->unloadTheme (style);
}
