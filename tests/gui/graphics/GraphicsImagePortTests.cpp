/*
 * Draws shapes, lines and text into images in memory and checks which pixels they light. For
 * shapes, pixelsOf collects the pixels of a colour and pixelsIn lists those a rectangle should
 * have; both go row by row, so comparing the two vectors finds missing pixels as well as extra
 * ones. Most line tests switch antialiasing off first, because blended edge pixels would match no
 * pure colour. Text is checked only by the area or rows it reaches, and PNG files go to a
 * temporary folder.
 */
#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsRecordingPort.h"

#include "storage/files/TestFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

const Colour kWhite {255, 255, 255, 255};
const Colour kRed {255, 0, 0, 255};
const Colour kBlue {0, 0, 255, 255};

/** The pixels of the port that have the colour, as points, row by row. */
std::vector<Point> pixelsOf (const GraphicsImagePort& port, const Colour& colour)
{
	std::vector<Point> found;
	for (int32_t y = 0; y < port.getHeight (); y++)
		for (int32_t x = 0; x < port.getWidth (); x++)
			if (port.getPixel (x, y) == colour)
				found.push_back ({x, y});
	return found;
}

// Lists the points of a rectangle without those in the hole, in the same order as pixelsOf. Right
// and bottom are excluded: {10, 5, 30, 25} has 20 x 20 = 400 points, and the hole {12, 7, 28, 23}
// takes away 256 of them, leaving 144.
std::vector<Point> pixelsIn (const Rect& rect, const Rect& hole = Rect ())
{
	std::vector<Point> points;
	for (int32_t y = rect.top; y < rect.bottom; y++)
		for (int32_t x = rect.left; x < rect.right; x++)
			if (!(x >= hole.left && x < hole.right && y >= hole.top && y < hole.bottom))
				points.push_back ({x, y});
	return points;
}

} // namespace

TEST (GraphicsImagePort, AGridOfOneUnitLinesLightsExactlyItsColumnsAndRowsAndReadsBack)
{
	TestSupport::TestFolder folder;
	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (100, 100));
	ASSERT_TRUE (port->hasImage ());
	// Clears the antialias bit alone and keeps the other mode bits.
	port->setMode (port->getMode () & ~uint32_t (IGraphicsPort::kAntialias));
	port->fillRect ({0, 0, 100, 100}, Brush {Brush::kSolid, kWhite});
	std::vector<Point> columns;
	std::vector<Point> rows;
	// Each pair of points is one line. The positions run from 0 to 90, which gives ten columns and
	// ten rows, each reaching from pixel 0 to pixel 99.
	for (int32_t at = 0; at < 100; at += 10)
	{
		columns.insert (columns.end (), {{at, 0}, {at, 99}});
		rows.insert (rows.end (), {{0, at}, {99, at}});
	}
	Pen pen {Pen::kSolid, kRed, 1};
	port->drawLines (columns.data (), int32_t (columns.size ()), pen);
	// Checked before the rows are drawn, since the row at y = 50 will turn (15, 50) red.
	EXPECT_EQ (port->getPixel (10, 50), kRed);
	EXPECT_EQ (port->getPixel (15, 50), kWhite);
	port->drawLines (rows.data (), int32_t (rows.size ()), pen);

	std::string path = folder / "grid.png";
	ASSERT_TRUE (port->writePng (path.c_str ()));
	// Every PNG file begins with these eight bytes, so the file is checked without relying on
	// readPng.
	EXPECT_EQ (TestSupport::readFile (path).substr (0, 8), std::string ("\x89PNG\r\n\x1a\n", 8));
	AutoPtr<GraphicsImagePort> read = GraphicsImagePort::readPng (path.c_str ());
	ASSERT_TRUE (read);
	EXPECT_EQ (read->getWidth (), 100);
	EXPECT_EQ (read->getHeight (), 100);
	// The drawn image and the one read back must pass the same checks, so writing and reading may
	// not change a pixel.
	for (const GraphicsImagePort* image : {port.get (), read.get ()})
	{
		EXPECT_EQ (image->getPixel (10, 55), kRed);
		EXPECT_EQ (image->getPixel (15, 55), kWhite);
		EXPECT_EQ (image->getPixel (9, 55), kWhite);
		EXPECT_EQ (image->getPixel (11, 55), kWhite);
		EXPECT_EQ (image->getPixel (55, 10), kRed);
		EXPECT_EQ (image->getPixel (0, 0), kRed);
		EXPECT_EQ (image->getPixel (99, 99), kWhite);
		std::vector<Point> red = pixelsOf (*image, kRed);
		// Ten columns and ten rows of 100 pixels, crossing at 100 points.
		EXPECT_EQ (red.size (), 10u * 100 + 10 * 100 - 100);
		// The grid has just 1900 pixels, so 1900 red ones that all lie on grid lines are the whole
		// grid.
		for (const Point& p : red)
			EXPECT_TRUE (p.x % 10 == 0 || p.y % 10 == 0) << p.x << ", " << p.y;
	}
}

TEST (GraphicsImagePort, RectanglesFillAndFrameExactlyTheirPixels)
{
	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (60, 40));
	// These edges fall on pixel borders, so both modes must give the same pixels.
	for (uint32_t mode : {0u, uint32_t (IGraphicsPort::kAntialias)})
	{
		SCOPED_TRACE (testing::Message () << "mode " << mode);
		port->setMode (mode);
		port->fillRect ({0, 0, 60, 40}, Brush {Brush::kSolid, kWhite});
		port->fillRect ({10, 5, 30, 25}, Brush {Brush::kSolid, kBlue});
		// The frame lies inside the rectangle: a width of 2 takes two pixels from each side and
		// leaves the blue area {12, 7, 28, 23}.
		port->frameRect ({10, 5, 30, 25}, Pen {Pen::kSolid, kRed, 2});
		EXPECT_EQ (pixelsOf (*port, kRed), pixelsIn ({10, 5, 30, 25}, {12, 7, 28, 23}));
		EXPECT_EQ (pixelsOf (*port, kBlue), pixelsIn ({12, 7, 28, 23}));
		EXPECT_EQ (pixelsOf (*port, kWhite).size (), 60u * 40 - 20 * 20);
	}
	// A frame deeper than half the rectangle covers it; empty rectangles and
	// widths not above 0 draw nothing.
	port->fillRect ({0, 0, 60, 40}, Brush {Brush::kSolid, kWhite});
	// The rectangle is 4 wide and the frame takes 3 from either side, so the two sides meet and
	// fill it.
	port->frameRect ({40, 10, 44, 30}, Pen {Pen::kSolid, kRed, 3});
	port->frameRect ({0, 0, 60, 40}, Pen {Pen::kSolid, kRed, 0});
	port->frameRect ({0, 0, 60, 40}, Pen {Pen::kSolid, kRed, -1});
	port->fillRect ({20, 20, 20, 30}, Brush {Brush::kSolid, kRed});
	// Right is less than left and bottom less than top, which counts as empty.
	port->fillRect ({30, 30, 10, 10}, Brush {Brush::kSolid, kRed});
	EXPECT_EQ (pixelsOf (*port, kRed), pixelsIn ({40, 10, 44, 30}));
}

TEST (GraphicsImagePort, OddPenWidthsSitOnPixelCentresEvenOnesOnEdges)
{
	// A pen width with the pixels it must light. An odd width is centred on the middle of the
	// pixel: width 3 spans 10.5 - 1.5 = 9 to 12. An even one is centred on the pixel's edge: width
	// 2 spans 10 - 1 = 9 to 11. The square ends add half the width along the line, so width 3
	// reaches from row 5.5 - 1.5 = 4 to 15.5 + 1.5 = 17.
	struct Case
	{
		float width;
		Rect lit;
	};
	// A vertical line at x = 10 from row 5 to row 15, with square ends.
	const Case cases[] = {
		{1, {10, 5, 11, 16}},
		{2, {9, 4, 11, 16}},
		{3, {9, 4, 12, 17}},
		{4, {8, 3, 12, 17}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (testing::Message () << "width " << c.width);
		AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (30, 30));
		port->setMode (0);
		port->drawLine ({10, 5}, {10, 15}, Pen {Pen::kSolid, kRed, c.width});
		EXPECT_EQ (pixelsOf (*port, kRed), pixelsIn (c.lit));
		// All other pixels must still be fully transparent, which rules out faint traces beside
		// the line.
		EXPECT_EQ (pixelsOf (*port, Colour {0, 0, 0, 0}).size (), 30u * 30 - pixelsIn (c.lit).size ());
	}
}

TEST (GraphicsImagePort, ModeBitZeroSwitchesAntialiasing)
{
	// Counts the pixels a slanted line covers only in part, meaning those with an alpha other than
	// 0 and 255. The image starts transparent, so alpha shows the coverage directly.
	auto partlyCovered = [] (uint32_t mode) {
		AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (40, 40));
		port->setMode (mode);
		port->drawLine ({2, 3}, {37, 29}, Pen {Pen::kSolid, kRed, 1});
		int32_t partial = 0;
		for (int32_t y = 0; y < 40; y++)
			for (int32_t x = 0; x < 40; x++)
				partial += port->getPixel (x, y).alpha != 0 && port->getPixel (x, y).alpha != 255;
		return partial;
	};
	EXPECT_EQ (partlyCovered (0), 0);
	// The value 2 sets a different bit and leaves bit zero clear, so the edges stay hard.
	EXPECT_EQ (partlyCovered (2), 0);
	EXPECT_GT (partlyCovered (IGraphicsPort::kAntialias), 0);
	// A new port starts with antialiasing on, so tests that need hard edges have to switch it off.
	EXPECT_EQ (GraphicsImagePort (1, 1).getMode (), uint32_t (IGraphicsPort::kAntialias));
}

TEST (GraphicsImagePort, APortWithoutAnImageDrawsAndWritesNothing)
{
	TestSupport::TestFolder folder;
	// A zero width, a negative height and a width one above the limit each leave the port without
	// an image.
	for (auto size : {std::pair (0, 10), std::pair (10, -1), std::pair (GraphicsImagePort::kMaxSize + 1, 1)})
	{
		GraphicsImagePort port (size.first, size.second);
		EXPECT_FALSE (port.hasImage ());
		port.fillRect ({0, 0, 5, 5}, Brush ());
		port.drawLine ({0, 0}, {5, 5}, Pen ());
		port.drawText ({0, 0, 5, 5}, "x", GraphicsFont (), Brush (), 0);
		// The width reads 0 whatever size was asked for, so loops over the pixels of such a port
		// do nothing.
		EXPECT_EQ (port.getWidth (), 0);
		EXPECT_EQ (port.getPixel (0, 0), (Colour {0, 0, 0, 0}));
		EXPECT_FALSE (port.writePng ((folder / "none.png").c_str ()));
	}
	GraphicsImagePort port (4, 4);
	EXPECT_EQ (port.getPixel (-1, 0), (Colour {0, 0, 0, 0}));
	// In a port 4 wide the last column is 3, so 4 is the first one outside. Reading there gives
	// transparent black, the same as an untouched pixel.
	EXPECT_EQ (port.getPixel (4, 0), (Colour {0, 0, 0, 0}));
	// Writing does not create the folder it needs.
	EXPECT_FALSE (port.writePng ((folder / "missing/x.png").c_str ()));
	EXPECT_FALSE (port.writePng (nullptr));

	// The name ends in .png, but it is the content that has to be an image.
	TestSupport::writeFile (folder / "text.png", "not an image");
	EXPECT_FALSE (GraphicsImagePort::readPng ((folder / "text.png").c_str ()));
	EXPECT_FALSE (GraphicsImagePort::readPng ((folder / "absent.png").c_str ()));
	EXPECT_FALSE (GraphicsImagePort::readPng (nullptr));
}

// Text pixels differ by machine: only that text lands inside its rectangle,
// and that any text draws without harm.
TEST (GraphicsImagePort, TextStaysInsideItsRectangle)
{
	TestSupport::TestFolder folder;
	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (200, 120));
	port->fillRect ({0, 0, 200, 120}, Brush {Brush::kSolid, kWhite});
	GraphicsFont font;
	font.face = "Sans";
	font.size = 14;
	Brush ink {Brush::kSolid, kBlue};
	port->drawText ({10, 10, 190, 30}, "Left aligned", font, ink, IGraphicsPort::kAlignLeft);
	port->drawText ({10, 30, 190, 50}, "Right aligned", font, ink, IGraphicsPort::kAlignRight);
	port->drawTextBox ({10, 60, 100, 110}, "A box of text broken into lines\nand a second paragraph", font, ink,
	                   IGraphicsPort::kAlignLeft);
	EXPECT_TRUE (port->writePng ((folder / "text.png").c_str ()));
	int32_t inked = 0;
	for (int32_t y = 0; y < 120; y++)
		for (int32_t x = 0; x < 200; x++)
			if (!(port->getPixel (x, y) == kWhite))
			{
				inked++;
				// The two single lines share the area from (10, 10) to (190, 50); the text box has
				// its own from (10, 60) to (100, 110).
				bool inside = (x >= 10 && x < 190 && y >= 10 && y < 50) || (x >= 10 && x < 100 && y >= 60 && y < 110);
				EXPECT_TRUE (inside) << x << ", " << y;
			}
	// Without this check, a port that draws no text at all would pass the loop above.
	EXPECT_GT (inked, 0);

	std::u16string units;
	// Runs of 500 units each: control characters, unpaired surrogates, a noncharacter and a
	// Chinese character among them. The high surrogates are followed by u'x', so they never form a
	// pair.
	for (char16_t unit : {u'\t', u'\xD800', u'x', u'\xDC00', u'\n', u'\r', u' ', u'\xFFFF', u'\x4E2D'})
		units.append (500, unit);
	String any;
	any.appendChars (units.data (), int32_t (units.size ()));
	// Zero, negative, tiny and huge sizes go through both text calls, and the last box is a single
	// pixel, smaller than a line of text. Nothing is compared here; the calls must return and
	// leave an image that can be written.
	for (float size : {0.f, -2.f, 1.f, 13.f, 1e9f})
	{
		font.size = size;
		port->drawText ({0, 0, 200, 120}, any, font, ink, 3);
		port->drawTextBox ({0, 0, 200, 120}, any, font, ink, 0);
		port->drawTextBox ({5, 5, 6, 6}, any, font, ink, 2);
	}
	EXPECT_TRUE (port->writePng ((folder / "any.png").c_str ()));
}

// Coordinates far outside the image still draw what they mean there.
TEST (GraphicsImagePort, ExtremeCoordinatesDrawWhatFallsOnTheImage)
{
	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (20, 20));
	port->setMode (0);
	// The width from INT32_MIN to INT32_MAX is 4294967295, which does not fit into int32_t, so it
	// cannot be worked out in that type.
	port->fillRect ({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, Brush {Brush::kSolid, kWhite});
	EXPECT_EQ (pixelsOf (*port, kWhite).size (), 400u);
	port->drawLine ({5, INT32_MIN}, {5, INT32_MAX}, Pen {Pen::kSolid, kRed, 1});
	EXPECT_EQ (pixelsOf (*port, kRed), pixelsIn ({5, 0, 6, 20}));
	// A frame around the whole image, far away, leaves it as it is.
	port->frameRect ({-100000000, -100000000, 100000000, 100000000}, Pen {Pen::kSolid, kBlue, 3});
	port->frameRect ({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, Pen {Pen::kSolid, kBlue, 3});
	EXPECT_EQ (pixelsOf (*port, kBlue).size (), 0u);
	// The frame reaches from -3 to -3 + 4 = 1, so three of its four pixels fall outside and a ring
	// one pixel wide remains on the image.
	port->frameRect ({-3, -3, 23, 23}, Pen {Pen::kSolid, kBlue, 4});
	EXPECT_EQ (pixelsOf (*port, kBlue), pixelsIn ({0, 0, 20, 20}, {1, 1, 19, 19}));
	// A pen of no width draws nothing (the column keeps its 18 red pixels
	// inside the frame); one wider than any image covers it.
	port->drawLine ({INT32_MIN, 10}, {INT32_MIN, 10},
	                Pen {Pen::kSolid, kRed, std::numeric_limits<float>::quiet_NaN ()});
	EXPECT_EQ (pixelsOf (*port, kRed).size (), 18u);
	port->drawLine ({5, 5}, {5, 6}, Pen {Pen::kSolid, kRed, 1e30f});
	EXPECT_EQ (pixelsOf (*port, kRed).size (), 400u);
}

// The top bit moves a line of drawText to the rectangle's top edge; without
// it the line sits in the middle. The recording port keeps the bit, so its
// replay lands where the direct call does. Only the rows reached are
// compared.
TEST (GraphicsImagePort, TopAlignedTextStartsAtTheRectangleTop)
{
	GraphicsFont font;
	font.face = "Sans";
	font.size = 12;
	Brush ink {Brush::kSolid, kBlue};
	// Draws the word on a fresh white image, directly or by way of a recording, and returns the
	// topmost row with a pixel that is not white, or -1 if there is none.
	auto firstInkedRow = [&] (int32_t alignment, bool recorded = false) {
		AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (120, 100));
		port->fillRect ({0, 0, 120, 100}, Brush {Brush::kSolid, kWhite});
		if (recorded)
		{
			AutoPtr<GraphicsRecordingPort> recording (new GraphicsRecordingPort);
			recording->drawText ({0, 0, 120, 100}, "Hilly", font, ink, alignment);
			// The recorded call must hold the whole alignment value, or the replay below would
			// place the text differently.
			EXPECT_EQ (recording->getCall (0).alignment, alignment);
			recording->replay (*port);
		}
		else
			port->drawText ({0, 0, 120, 100}, "Hilly", font, ink, alignment);
		for (int32_t y = 0; y < 100; y++)
			for (int32_t x = 0; x < 120; x++)
				if (!(port->getPixel (x, y) == kWhite))
					return y;
		return -1;
	};
	int32_t centred = firstInkedRow (IGraphicsPort::kAlignCenter);
	int32_t top = firstInkedRow (IGraphicsPort::kAlignTop);
	int32_t topLeft = firstInkedRow (IGraphicsPort::kAlignTop | IGraphicsPort::kAlignLeft);
	// The -1 for "no ink" would pass the comparison with 8 below, so it has to be ruled out first.
	ASSERT_GE (top, 0);
	EXPECT_LT (top, 8);
	// A line of size 12 in the middle of 100 rows begins well below row 30, so the two placements
	// cannot be mistaken for each other.
	EXPECT_GT (centred, 30);
	EXPECT_EQ (topLeft, top);
	EXPECT_EQ (firstInkedRow (IGraphicsPort::kAlignTop, true), top);
}
