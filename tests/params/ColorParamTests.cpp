/*
 * Tests the colour parameter, the colour text functions and the image provider through their
 * public calls, with controllers and observers that count what reaches them. Most colour tests
 * follow one path: a value, text, position or palette step goes in, the colour is read back, and
 * the counts show whether the change was signalled and an update requested. Palettes and images
 * are shared by reference count, so the tests also check that each holder gives its reference
 * back.
 */
#include "params/Color.h"
#include "params/ColorParam.h"
#include "params/ImageProvider.h"

#include "ParamTestSupport.h"

#include "core/object/Message.h"
#include "platform/gui/GraphicsHelper.h"
#include "platform/gui/Image.h"
#include "platform/gui/Palette.h"

#include <gtest/gtest.h>

#include <string>

using namespace ParamTest;

namespace {

constexpr uint32_t kRed = 0xFF0000FF; // bytes FF 00 00 FF in memory order
// Red is the lowest byte, then green and blue, with alpha on top. The number therefore reads in
// the opposite order to the text form "#RRGGBBAA".
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFFFF0000;

uint32_t colourOf (const ColorParam& param)
{
	uint32_t colour = 0;
	param.getColor (colour);
	return colour;
}

std::string ascii (const String& text)
{
	char buffer[512] = {};
	text.toASCII (buffer, sizeof (buffer));
	return buffer;
}

} // namespace

TEST (ColorParam, ValueIsTheSignedColour)
{
	AutoPtr<ColorParam> colour (new ColorParam);
	// Opaque black is 0xFF000000, which is -16777216 when read as a signed 32-bit number.
	EXPECT_EQ (colour->getValue ().getInt (), -16777216);
	EXPECT_EQ (colourOf (*colour), ColorParam::kOpaqueBlack);

	// The position covers only the lower 24 bits, so setting it leaves the alpha byte at 0.
	colour->setNormalized (1.f, false);
	EXPECT_EQ (colourOf (*colour), 0x00FFFFFFu);
	EXPECT_FLOAT_EQ (colour->getNormalized (), 1.f);
	colour->setColor (0x80FFFFFF, false);
	EXPECT_FLOAT_EQ (colour->getNormalized (), 1.f) << "the highest byte does not count";
	// Half of 0xFFFFFF is 8388607.5, which truncates to 0x7FFFFF.
	colour->setNormalized (0.5f, false);
	EXPECT_EQ (colourOf (*colour), 0x007FFFFFu);

	// Integers keep their low 32 bits, doubles truncate, anything else is 0.
	const std::pair<Variant, uint32_t> values[] = {{Variant (int64_t (0x1234567890)), 0x34567890u},
	                                               {Variant (-1.9), 0xFFFFFFFFu},
	                                               {Variant (1e300), 0xFFFFFFFFu},
	                                               {text ("#FF0000FF"), 0u}};
	// 0x1234567890 loses its top 0x12, and -1.9 becomes -1, which has all 32 bits set. A text is
	// not parsed by setValue, even if it names a colour; fromString does that.
	for (const auto& [value, expected] : values)
	{
		colour->setValue (value, false);
		EXPECT_EQ (colourOf (*colour), expected);
	}
	EXPECT_TRUE (colour->getMin ().getInt () == 0 && colour->getMax ().getInt () == 1);
	pump ();
}

TEST (ColorParam, SameColourIsSilentWhateverTheFlags)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<ColorParam> colour (new ColorParam);
	watch (*colour, *controller);
	// Even with this flag on, setting the colour it already has must not signal.
	colour->setFlag (IParameter::kSignalAlways, true);

	// The cast to int32_t gives the negative number that getValue reports for this colour. The
	// second call repeats it, and setColor then gives the same colour in its unsigned form.
	colour->setValue (Variant (int64_t (int32_t (kRed))), true);
	EXPECT_EQ (controller->changes (), 1);
	EXPECT_EQ (controller->updates (), 1);
	colour->setValue (Variant (int64_t (int32_t (kRed))), true);
	colour->setColor (kRed, true);
	EXPECT_EQ (controller->changes (), 1);
	EXPECT_EQ (controller->updates (), 1);
	pump ();
}

TEST (ColorParam, StepsThroughAPaletteThatCanStep)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<ColorParam> colour (new ColorParam);
	colour->connect (controller, 1);

	// No palette, or one that cannot step: nothing happens.
	EXPECT_FALSE (colour->isNumeric ());
	colour->increment ();
	AutoPtr<PlainPalette> plain (new PlainPalette);
	EXPECT_TRUE (colour->setProperty ("palette", Variant (plain->asUnknown ())));
	EXPECT_EQ (colour->getPaletteHolder ().getPalette (), static_cast<IPalette*> (plain.get ()));
	EXPECT_FALSE (colour->isNumeric ());
	colour->decrement ();
	EXPECT_EQ (colourOf (*colour), ColorParam::kOpaqueBlack);
	EXPECT_EQ (controller->updates (), 0);

	AutoPtr<ColorPalette> palette (new ColorPalette {kRed, kGreen, kBlue});
	colour->setProperty ("palette", Variant (palette->asUnknown ()));
	// Setting the new palette released the old one, which leaves only the test's own reference.
	EXPECT_EQ (plain->getRefCount (), 1);
	EXPECT_TRUE (colour->isNumeric ());
	Variant read;
	EXPECT_TRUE (colour->getProperty (read, "palette"));
	// An object with several interfaces can have several IUnknown addresses. The cast goes through
	// IPalette to name the one the parameter hands out.
	EXPECT_EQ (read.getObject (), static_cast<IUnknown*> (static_cast<IPalette*> (palette.get ())));

	// The colour starts as opaque black, which is not in the palette, so the first step up goes to
	// the first entry. The last entry is repeated because stepping stops there instead of wrapping
	// round.
	const uint32_t steps[] = {kRed, kGreen, kBlue, kBlue};
	for (uint32_t expected : steps)
	{
		colour->increment ();
		EXPECT_EQ (colourOf (*colour), expected);
	}
	colour->decrement ();
	EXPECT_EQ (colourOf (*colour), kGreen);
	// Red, green, blue and the step back to green make four. The step that stayed on blue asked
	// for nothing.
	EXPECT_EQ (controller->updates (), 4) << "each change asks for an update";

	// A number, or an object that is no palette, clears it.
	EXPECT_TRUE (colour->setProperty ("palette", Variant (int64_t (3))));
	EXPECT_EQ (colour->getPaletteHolder ().getPalette (), nullptr);
	EXPECT_EQ (palette->getRefCount (), 1);
	colour->setProperty ("palette", Variant (palette->asUnknown ()));
	// The parameter itself serves as an object that is no palette.
	colour->setProperty ("palette", Variant (colour->asUnknown ()));
	EXPECT_EQ (colour->getPaletteHolder ().getPalette (), nullptr);
	EXPECT_TRUE (colour->getProperty (read, "palette"));
	// A cleared palette still reads as an object value, one that holds null.
	EXPECT_TRUE (read.isObject () && read.getObject () == nullptr);
	EXPECT_TRUE (colour->getProperty (read, "type")) << "other names go on to the parameter";
	EXPECT_EQ (read.getInt (), 6);
	pump ();
}

TEST (ColorParam, TextRoundTrip)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<ColorParam> colour (new ColorParam);
	watch (*colour, *controller);
	EXPECT_EQ (textOf (*colour), "#000000FF");

	struct Case
	{
		const char* text;
		bool read;
		uint32_t colour; ///< when read
	};
	// Six digits give an opaque colour and eight end with the alpha, so "#0000FF80" is blue with
	// alpha 0x80, or 0x80FF0000. Wrong digit counts, spaces at either end, signs and a "0x" prefix
	// are all refused.
	const Case cases[] = {
		{"#FF0000", true, kRed},
		{"#00ff00", true, kGreen},
		{"#0000FF80", true, 0x80FF0000},
		{"#12345", false, 0},
		{"FF0000", false, 0},
		{"#FF0000 ", false, 0},
		{" #FF0000", false, 0},
		{"#GG0000", false, 0},
		{"#FF00000", false, 0},
		{"#FF0000FF00", false, 0},
		{"", false, 0},
		{"#", false, 0},
		{"#-F0000", false, 0},
		{"#+FFFFFF", false, 0},
		{"#0x1234", false, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.text);
		// No case expects this colour, so a refused text shows up as the colour left in place. The
		// counts are cleared after it so that this change is not among them.
		colour->setColor (0x01020304, false);
		controller->clear ();
		colour->fromString (String (c.text), true);
		EXPECT_EQ (colourOf (*colour), c.read ? c.colour : 0x01020304u);
		EXPECT_EQ (controller->changes (), c.read ? 1 : 0);
		EXPECT_EQ (controller->updates (), c.read ? 1 : 0);
		if (c.read)
		{
			String back;
			colour->getString (back);
			String again;
			colour->toString (again, colour->getValue ());
			EXPECT_EQ (ascii (back), ascii (again));
			uint32_t reread = 0;
			// The text has to keep the alpha as well, or "#0000FF80" would come back opaque.
			EXPECT_TRUE (Color::fromString (reread, back));
			EXPECT_EQ (reread, c.colour);
		}
	}
	String text;
	// 2.9 truncates to 2, which lands in the lowest byte and so in the red digits, with alpha 0.
	colour->toString (text, Variant (2.9));
	EXPECT_EQ (ascii (text), "#02000000");
	// The qualifier is needed because the local String text hides the helper function of that
	// name.
	colour->toString (text, ParamTest::text ("x"));
	EXPECT_EQ (ascii (text), "#00000000");
	pump ();
}

TEST (ColorText, LongTextsReachTheHelperCutToTheBuffer)
{
	IGraphicsHelper* helper = GetGraphicsHelper ();
	// The helper is shared and remembers its calls, so it is reset before the count and the last
	// text are checked.
	helper->reset ();
	uint32_t colour = 0x11111111;
	// 300 characters that start with a valid colour. The cut text has to be refused as a whole,
	// not read up to its seventh character, and the colour stays untouched.
	std::string longText = "#FF0000" + std::string (293, 'A');
	EXPECT_FALSE (Color::fromString (colour, String (longText.c_str ())));
	EXPECT_EQ (colour, 0x11111111u);
	EXPECT_EQ (helper->getLastScannedText (), longText.substr (0, 254)) << "255 bytes with the terminating zero";
	EXPECT_EQ (helper->countCalls (), 1);

	String text;
	// The old content shows that toString replaces the text instead of adding to it.
	text = String ("kept?");
	// The lowest byte, 0x99, is red and comes first in the text. The alpha is written only when
	// asked for.
	Color::toString (0xFF336699, text, 0);
	EXPECT_EQ (ascii (text), "#996633");
	Color::toString (0xFF336699, text, Color::kWithAlpha);
	EXPECT_EQ (ascii (text), "#996633FF");
	helper->reset ();
}

TEST (ImageProvider, HoldsAnImageAndShowsNoText)
{
	// A plain controller: the recording one keeps each value, image and all.
	AutoPtr<RecordingObserver> observer (new RecordingObserver);
	AutoPtr<ImageProvider> provider (new ImageProvider ("icon"));
	provider->addObserver (observer);
	AutoPtr<Image> image (new Image (16, 8));
	image->addFrame ("normal");
	image->addFrame ("pressed");

	provider->setValue (Variant (image->asUnknown ()), true);
	EXPECT_EQ (provider->getImage (), static_cast<IImage*> (image.get ()));
	// One reference is the test's and one the provider's.
	EXPECT_EQ (image->getRefCount (), 2);
	EXPECT_EQ (pump (), 1);
	{
		// The block ends the value's life, so that its reference is gone before the later counts.
		Variant value = provider->getValue ();
		EXPECT_EQ (value.getObject (), static_cast<IUnknown*> (static_cast<IImage*> (image.get ())));
		EXPECT_EQ (image->getRefCount (), 3) << "the value holds its own reference";
	}
	provider->setImage (image, true);
	EXPECT_EQ (pump (), 0) << "the same image again is silent";
	EXPECT_EQ (textOf (*provider), "");
	String text ("x");
	provider->toString (text, Variant (int64_t (5)));
	EXPECT_TRUE (text.isEmpty ());

	// Script method "setImage": optional update, non-images remove it.
	AutoPtr<RecordingController> controller (new RecordingController);
	provider->connect (controller, 1);
	// Without a second argument the method changes the image but asks for no update. The number 1
	// is not an image, so it removes the one held.
	AutoPtr<Message> remove (new Message ("setImage", Variant (int64_t (1))));
	Variant result;
	EXPECT_TRUE (provider->invokeMethod (result, *remove));
	EXPECT_EQ (provider->getImage (), nullptr);
	EXPECT_EQ (image->getRefCount (), 1);
	EXPECT_EQ (controller->updates (), 0);
	AutoPtr<Message> set (new Message ("setImage", Variant (image->asUnknown ()), Variant (int64_t (1))));
	EXPECT_TRUE (provider->invokeMethod (result, *set));
	EXPECT_EQ (provider->getImage (), static_cast<IImage*> (image.get ()));
	EXPECT_EQ (controller->updates (), 1);
	// The controller may keep the values it saw. Dropping them here keeps them out of the
	// reference count at the end.
	controller->clear ();

	// The provider is an object but not an image, so it clears the image just as a number does.
	provider->setValue (Variant (provider->asUnknown ()), false);
	EXPECT_EQ (provider->getImage (), nullptr);
	provider->setValue (Variant (image->asUnknown ()), false);
	provider->removeObserver (observer);
	pump ();
	EXPECT_EQ (provider->getRefCount (), 1);
	// The image is still held by the provider and by the message, so both have to go before the
	// count can fall to 1.
	provider = nullptr;
	set = nullptr; // the message holds its arguments
	EXPECT_EQ (image->getRefCount (), 1) << "released with the provider";
	pump ();
}
