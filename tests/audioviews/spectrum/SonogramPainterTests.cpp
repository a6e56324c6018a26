/*
 * Checks the waterfall bitmap that SonogramPainter scrolls and fills with each frame, and the
 * texts it reads out of it. The Waterfall fixture configures a painter, frame feeds it one
 * spectrum, and pixel reads the result from the painter's own bitmap, because the recording port
 * sees just an image call. Expected colours come from the painter's colour map. In mode 7 new data
 * enters as rows at the bottom, in mode 8 as columns at the right, and older data moves away from
 * there.
 */
#include "audioviews/spectrum/SonogramPainter.h"

#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsRecordingPort.h"

#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TestSupport::ascii;

namespace {

struct Waterfall
{
	SonogramPainter painter;
	AutoPtr<GraphicsRecordingPort> port {new GraphicsRecordingPort (0)};

	Waterfall (int32_t mode, int32_t width, int32_t height, int32_t rows = 1)
	: painter (Rect {0, 0, width, height})
	{
		SpectrumConfig config;
		config.mode = mode;
		// With a range of -100 to 0 dB a level reads as a percentage: -70 dB lies at 0.3 of the
		// range.
		config.levelLow = -100.f;
		config.levelHigh = 0.f;
		painter.configure (config);
		painter.setResolution (rows);
		painter.setRect ({0, 0, width, height});
	}

	void frame (std::vector<float> values)
	{
		SpectrumData data;
		// The data holds a bare pointer into the vector, which lives until draw has returned.
		data.values = values.data ();
		data.count = int32_t (values.size ());
		painter.draw (*port, data);
	}

	/** The pixel as the locked bitmap holds it: blue, green, red. */
	Colour pixel (int32_t x, int32_t y)
	{
		// The bytes are read through a lock that is given back before returning, since the next
		// draw needs the bitmap unlocked to scroll it. If there is nothing to lock, a default
		// colour comes back.
		AutoPtr<IBitmapPixels> pixels = queryAs<IBitmapPixels> (painter.getWaterfall ());
		BitmapPixelLock lock;
		if (!pixels || !pixels->lockBits (lock))
			return {};
		const uint8_t* bytes = lock.address + y * lock.rowBytes + x * 4;
		Colour colour {bytes[2], bytes[1], bytes[0], 255};
		pixels->unlockBits (lock);
		return colour;
	}

	const WaterfallColorMap& map () const { return *static_cast<WaterfallColorMap*> (painter.getColorMap ()); }
};

// Allows a rounding step of one per channel; alpha is not compared.
bool near (const Colour& a, const Colour& b)
{
	return std::abs (a.red - b.red) <= 1 && std::abs (a.green - b.green) <= 1 && std::abs (a.blue - b.blue) <= 1;
}

// pixel reports an alpha of 255 whatever the bitmap holds, so a colour compared exactly with it
// needs the same alpha.
Colour opaque (Colour colour)
{
	colour.alpha = 255;
	return colour;
}

} // namespace

TEST (SonogramPainter, ANewRowTakesTheMapColoursWithBlendsBetweenBands)
{
	// Nine pixels for three bands put the bands at x 0, 3 and 6, with two blended pixels after
	// each of the first two.
	Waterfall w (7, 9, 5);
	w.frame ({-100.f, -70.f, 0.f}); // minColor, lowColor (0.3 of the range), maxColor
	const WaterfallColorMap& map = w.map ();
	EXPECT_TRUE (near (w.pixel (0, 4), map.minColor));
	EXPECT_TRUE (near (w.pixel (3, 4), map.lowColor));
	EXPECT_TRUE (near (w.pixel (6, 4), map.maxColor));
	EXPECT_TRUE (near (w.pixel (8, 4), map.maxColor)); // the rest after the last band
	Colour between = w.pixel (2, 4);                   // 2/3 of the way from min to low
	EXPECT_NEAR (between.red, 134 * 2 / 3, 1);
	// The rows above still hold the background; the frame was drawn at (0, 0).
	EXPECT_EQ (w.pixel (0, 3), opaque (w.painter.backColor));
	// The history lives in the bitmap, so a frame reaches the port as a single image and not as
	// one call per row.
	ASSERT_EQ (w.port->countCalls (), 1);
	EXPECT_EQ (w.port->getCall (0).kind, GraphicsRecordingPort::Call::kDrawImage);

	// The next frame moves it up by one row.
	w.frame ({0.f, 0.f, 0.f});
	EXPECT_TRUE (near (w.pixel (3, 3), map.lowColor));
	EXPECT_TRUE (near (w.pixel (3, 4), map.maxColor));
}

TEST (SonogramPainter, ThreeRowsAFrameFadeFromTheLastRowToTheNewColours)
{
	// A frame adds rows 7 to 9, blended by 1/3, 2/3 and 3/3 from the row before: 255 / 3 = 85,
	// then 170, then 255. Row 6 is the last one of the black frame.
	Waterfall w (7, 4, 10, 3);
	w.frame ({-100.f}); // black
	w.frame ({0.f});    // red
	EXPECT_EQ (w.pixel (1, 6).red, 0);
	EXPECT_EQ (w.pixel (1, 7).red, 85);
	EXPECT_EQ (w.pixel (1, 8).red, 170);
	EXPECT_EQ (w.pixel (1, 9).red, 255);
}

TEST (SonogramPainter, ColumnsModeWritesTheNewestColumnAtTheRightLowBandsAtTheBottom)
{
	// Two bands on four rows take two rows each, counted from the bottom: band 0 stands at row 3,
	// band 1 at row 1.
	Waterfall w (8, 6, 4);
	w.frame ({-100.f, 0.f});
	const WaterfallColorMap& map = w.map ();
	EXPECT_TRUE (near (w.pixel (5, 3), map.minColor)); // band 0 at the bottom row
	EXPECT_TRUE (near (w.pixel (5, 1), map.maxColor)); // band 1 two rows up
	EXPECT_TRUE (near (w.pixel (5, 0), map.maxColor)); // the rest up to row 0
	EXPECT_EQ (w.pixel (4, 3), opaque (w.painter.backColor));
	w.frame ({0.f, 0.f});
	EXPECT_TRUE (near (w.pixel (4, 3), map.minColor));
}

TEST (SonogramPainter, TimeAxisAndReadOutsOfA200RowWaterfall)
{
	// 200 rows of 0.011609977 s span 2.322 s, which leaves room for the ticks -2, -1 and 0.
	Waterfall w (7, 300, 200);
	SonogramPainter::TimeCurve& time = w.painter.getTimeCurve ();
	ASSERT_EQ (time.getTickCount (0), 3);
	std::vector<std::string> labels;
	for (int32_t i = 0; i < 3; i++)
	{
		double position = 0;
		String label;
		ASSERT_TRUE (time.getTick (position, &label, 0, i));
		labels.push_back (ascii (label));
	}
	EXPECT_EQ (labels, (std::vector<std::string> {"-2", "-1", "0"}));
	EXPECT_NEAR (time.start, -2.3219954, 1e-5);

	String bottom;
	w.painter.getInfoText ({150, 200}, bottom);
	EXPECT_EQ (ascii (bottom).substr (ascii (bottom).size () - 12), "Time: 0.0 ms");
	String up;
	// y 28 is 172 rows above the bottom, and 172 * 0.011609977 = 1.997 s, shown as -2.00. Just the
	// end of the text is compared, as other read-outs come before it.
	w.painter.getInfoText ({150, 28}, up);
	EXPECT_EQ (ascii (up).substr (ascii (up).size () - 13), "Time: -2.00 s");

	// Modes 0 to 6 read frequency and level.
	Waterfall bands (1, 300, 200);
	String text;
	bands.painter.getInfoText ({0, 100}, text);
	// x 0 falls in the lowest band, which is listed from 0 up to its edge of 22.4 Hz, and y 100 of
	// 200 is half of the -100 to 0 dB range.
	EXPECT_EQ (ascii (text), "Freq: 0 - 22 Hz | Level: -50.0 dB");
}

TEST (SonogramPainter, BadSizesAndStepsStayInsideTheBitmap)
{
	for (int32_t mode : {7, 8, 9})
		for (int32_t rows : {0, 1, 3, 1000, -5, 1 << 30})
			for (Rect rect : {Rect {0, 0, 0, 0}, Rect {0, 0, -5, -7}, Rect {0, 0, 1, 1}, Rect {0, 0, 17, 9}})
			{
				SonogramPainter painter (rect);
				SpectrumConfig config;
				config.mode = mode;
				painter.configure (config);
				painter.setResolution (rows);
				AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
				for (int32_t count : {0, 1, 3, 40})
				{
					// NaN levels, no bands at all, and more bands than the 17 pixels of the widest
					// rectangle. Nothing is compared: the draws must get through with row counts
					// that are zero, negative or far larger than the bitmap.
					std::vector<float> values (size_t (count), std::numeric_limits<float>::quiet_NaN ());
					SpectrumData data {values.data (), nullptr, nullptr, count};
					painter.draw (*port, data);
					painter.drawScale (*port);
				}
			}
}
