/*
 * Tests the objects handed out by the graphics service, then visual styles, tooltips and press
 * classes. Bitmaps and drawings are filled through ports made for them and checked by reading
 * pixels or by comparing lists of recorded calls. The scene in drawScene is sent down several
 * routes, which must all end in the same result. The service and the other managers are shared
 * between tests, so a test that changes their state has to put it back.
 */
#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "platform/gui/ThemeManager.h"
#include "platform/gui/Tooltip.h"

#include "storage/files/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <limits>
#include <string>

namespace {

using Call = GraphicsRecordingPort::Call;

const Colour kBlack {0, 0, 0, 255};
const Colour kWhite {255, 255, 255, 255};
const Colour kRed {255, 0, 0, 255};
const Colour kGreen {0, 255, 0, 255};
const Colour kBlue {0, 0, 255, 255};

// Hands out the one shared service, so a back end chosen through it stays in force for later tests
// as well.
IGraphicsService& service ()
{
	return *GetGraphicsService ();
}

void antialiasOff (IGraphicsPort& port)
{
	port.setMode (port.getMode () & ~uint32_t (IGraphicsPort::kAntialias));
}

/** Each channel within one step. */
bool near (const Colour& a, const Colour& b)
{
	// One step is allowed for rounding: {254, 0, 1, 255} still counts as red.
	auto close = [] (int x, int y) { return std::abs (x - y) <= 1; };
	return close (a.red, b.red) && close (a.green, b.green) && close (a.blue, b.blue) && close (a.alpha, b.alpha);
}

/** Draws a little of everything a port does, shapes only. */
void drawScene (IGraphicsPort& port)
{
	// Antialiasing goes off before any shape, so the pixel checks on the scene can expect pure
	// colours.
	antialiasOff (port);
	// This rectangle reaches furthest right and down, and so gives the recorded drawing its size
	// of 40 x 30.
	port.fillRect ({0, 0, 40, 30}, Brush::solid (kWhite));
	port.fillRect ({2, 2, 20, 10}, Brush::gradient (kRed, kBlue, false));
	port.drawLine ({0, 15}, {39, 15}, Pen {Pen::kSolid, kGreen, 1});
	port.fillEllipse ({22, 2, 38, 14}, Brush::solid (kBlue));
	// A new path is made on each call, so two recordings of the scene can be equal only if paths
	// are compared by content.
	AutoPtr<IGraphicsPath> path (service ().createPath (0));
	path->moveTo ({4, 20});
	path->lineTo ({16, 20});
	path->lineTo ({10, 28});
	path->closeFigure ();
	port.fillPath (path, Brush::solid (kRed));
	port.strokePath (path, Pen {Pen::kSolid, kBlack, 1});
}

} // namespace

TEST (GraphicsObjects, BitmapsHaveTheirFormatSizeAndContentScale)
{
	AutoPtr<IBitmap> opaque (service ().createBitmap (100, 20, IBitmap::kOpaque, 1.0f));
	ASSERT_TRUE (opaque);
	EXPECT_EQ (opaque->getWidth (), 100);
	EXPECT_EQ (opaque->getHeight (), 20);
	EXPECT_EQ (opaque->getFormat (), IBitmap::kOpaque);
	EXPECT_EQ (opaque->getPixel (5, 5), kBlack); // no alpha channel: opaque from the start

	AutoPtr<IBitmap> alpha (service ().createBitmap (100, 20, IBitmap::kAlpha, 1.0f));
	ASSERT_TRUE (alpha);
	// With an alpha channel the bitmap starts transparent, unlike the opaque one above.
	EXPECT_EQ (alpha->getPixel (5, 5).alpha, 0);
	AutoPtr<IGraphicsPort> port (service ().createBitmapGraphics (alpha));
	ASSERT_TRUE (port);
	port->fillRect ({0, 0, 10, 10}, Brush::solid ({255, 0, 0, 128}));
	// Half transparent red over nothing keeps its alpha of 128, and it shows in the bitmap at once
	// because the port draws straight into it.
	EXPECT_EQ (alpha->getPixel (5, 5).alpha, 128);

	// Scale 2: 200 x 40 pixels, drawn in units.
	AutoPtr<IBitmap> scaled (service ().createBitmap (100, 20, IBitmap::kOpaque, 2.0f));
	ASSERT_TRUE (scaled);
	EXPECT_EQ (scaled->getWidth (), 100);
	EXPECT_EQ (scaled->getPixelWidth (), 200);
	EXPECT_EQ (scaled->getPixelHeight (), 40);
	AutoPtr<IGraphicsPort> scaledPort (service ().createBitmapGraphics (scaled));
	EXPECT_EQ (scaledPort->getContentScale (), 2.0f);
	antialiasOff (*scaledPort);
	scaledPort->fillRect ({10, 5, 20, 10}, Brush::solid (kWhite));
	// The rectangle {10, 5, 20, 10} in units becomes {20, 10, 40, 20} in pixels, so (39, 19) is
	// its last pixel and (40, 19) lies outside. getPixel counts in pixels, not units.
	EXPECT_EQ (scaled->getPixel (20, 10), kWhite);
	EXPECT_EQ (scaled->getPixel (39, 19), kWhite);
	EXPECT_EQ (scaled->getPixel (40, 19), kBlack);
	EXPECT_EQ (scaled->getPixel (19, 10), kBlack);

	// Each row must be refused: a zero width, a negative height, an unknown format, a scale of 0,
	// one that is not a number, an infinite one, a side of 40000, and 20000 x 20000, which is 400
	// million pixels.
	for (auto [width, height, format, scale] : {std::tuple {0, 20, 1, 1.f},
	                                            {20, -1, 2, 1.f},
	                                            {20, 20, 3, 1.f},
	                                            {20, 20, 1, 0.f},
	                                            {20, 20, 1, std::numeric_limits<float>::quiet_NaN ()},
	                                            {20, 20, 1, std::numeric_limits<float>::infinity ()},
	                                            {40000, 1, 1, 1.f},
	                                            {20000, 20000, 2, 1.f}})
		EXPECT_FALSE (AutoPtr<IBitmap> (service ().createBitmap (width, height, format, scale)))
			<< width << " x " << height << " format " << format << " scale " << scale;
	EXPECT_FALSE (AutoPtr<IGraphicsPort> (service ().createBitmapGraphics (nullptr)));
}

TEST (GraphicsObjects, GradientsRunFromTheirStartToTheirEndColour)
{
	for (bool vertical : {false, true})
	{
		AutoPtr<IBitmap> bitmap (service ().createBitmap (50, 50, IBitmap::kOpaque, 1.0f));
		AutoPtr<IGraphicsPort> port (service ().createBitmapGraphics (bitmap));
		AutoPtr<IGradientBrush> gradient (service ().createGradient (0));
		ASSERT_TRUE (gradient);
		gradient->setStartColour (kRed);
		gradient->setEndColour (kBlue);
		gradient->setVertical (vertical);
		port->fillRect ({10, 10, 40, 40}, gradient->getBrush ());
		// Reads a pixel by its position along and across the gradient, so one set of checks serves
		// both directions. For a vertical gradient, at (10, 20) reads x = 20, y = 10.
		auto at = [&] (int32_t along, int32_t across) {
			return vertical ? bitmap->getPixel (across, along) : bitmap->getPixel (along, across);
		};
		// The gradient spans the filled rectangle, not the bitmap: pixel 10 has the start colour,
		// pixel 39, the last one inside, has the end colour, and 9 and 40 stay black.
		EXPECT_TRUE (near (at (10, 20), kRed)) << vertical;
		EXPECT_TRUE (near (at (39, 20), kBlue)) << vertical;
		Colour middle = at (25, 20);
		// Halfway along, both colours must be clearly present; a hard switch from red to blue
		// would fail one of these checks.
		EXPECT_GT (middle.red, 100);
		EXPECT_GT (middle.blue, 100);
		EXPECT_EQ (at (9, 20), kBlack);
		EXPECT_EQ (at (40, 20), kBlack);
		// Across the gradient nothing changes.
		EXPECT_EQ (at (15, 10), at (15, 39));
	}
	EXPECT_FALSE (AutoPtr<IGradientBrush> (service ().createGradient (1)));
}

TEST (GraphicsObjects, ARecordedDrawingReplaysTheSameCallsAndPixels)
{
	AutoPtr<IDrawing> drawing (service ().createDrawing ());
	AutoPtr<IGraphicsPort> recorder (service ().createDrawingGraphics (drawing));
	ASSERT_TRUE (recorder);
	drawScene (*recorder);
	// No size was given to createDrawing; it follows from what was drawn.
	EXPECT_EQ (drawing->getWidth (), 40);
	EXPECT_EQ (drawing->getHeight (), 30);

	GraphicsRecordingPort direct;
	drawScene (direct);
	AutoPtr<GraphicsRecordingPort> replayed (new GraphicsRecordingPort);
	drawing->replay (*replayed);
	EXPECT_EQ (replayed->getCalls (), direct.getCalls ());

	// Three routes to the same pixels: the scene drawn directly, the drawing replayed call by
	// call, and the drawing drawn as an image.
	AutoPtr<GraphicsImagePort> drawn (new GraphicsImagePort (40, 30));
	drawScene (*drawn);
	AutoPtr<GraphicsImagePort> fromDrawing (new GraphicsImagePort (40, 30));
	drawing->replay (*fromDrawing);
	AutoPtr<GraphicsImagePort> asImage (new GraphicsImagePort (40, 30));
	asImage->drawImage (drawing, Point {0, 0});
	// Differences are summed up, so a mismatch gives one failure with a number instead of up to
	// 1200 of them.
	int32_t differing = 0;
	for (int32_t y = 0; y < 30; y++)
		for (int32_t x = 0; x < 40; x++)
			differing += drawn->getPixel (x, y) != fromDrawing->getPixel (x, y) ||
			             drawn->getPixel (x, y) != asImage->getPixel (x, y);
	EXPECT_EQ (differing, 0);
	EXPECT_EQ (drawn->getPixel (30, 8), kBlue); // ellipse centre
	EXPECT_EQ (drawn->getPixel (10, 22), kRed); // triangle inside

	// A drawing drawn into its own port, or into a port replaying it, stops.
	drawing->replay (*recorder);
	// The replay into its own recorder must add nothing; otherwise the list of calls would grow
	// while it is being played.
	EXPECT_EQ (drawing->getRecording ()->countCalls (), direct.countCalls ());
}

TEST (GraphicsObjects, ImagesAreDrawnAtAPointOrStretchedWithAlpha)
{
	AutoPtr<IBitmap> tile (service ().createBitmap (4, 2, IBitmap::kOpaque, 1.0f));
	AutoPtr<IGraphicsPort> tilePort (service ().createBitmapGraphics (tile));
	// The tile is red in its left two columns and blue in its right two, so a pixel's colour tells
	// which part of the source it came from.
	tilePort->fillRect ({0, 0, 2, 2}, Brush::solid (kRed));
	tilePort->fillRect ({2, 0, 4, 2}, Brush::solid (kBlue));

	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (40, 20));
	port->fillRect ({0, 0, 40, 20}, Brush::solid (kWhite));
	port->drawImage (tile, Point {1, 1});
	// Drawn at (1, 1), the 4 x 2 tile covers columns 1 to 4 and rows 1 to 2, which makes (4, 2)
	// its last pixel and (5, 1) the first one beside it.
	EXPECT_EQ (port->getPixel (1, 1), kRed);
	EXPECT_EQ (port->getPixel (4, 2), kBlue);
	EXPECT_EQ (port->getPixel (5, 1), kWhite);

	// The blue half stretched to 10 x 10, nearest sampling.
	port->drawImage (tile, Rect {2, 0, 4, 2}, Rect {10, 5, 20, 15}, ImageMode {ImageMode::kNearest, 1.f});
	// The source takes in blue columns only, and nearest sampling mixes in nothing from the red
	// ones beside them, so even the corners are pure blue.
	EXPECT_EQ (port->getPixel (10, 5), kBlue);
	EXPECT_EQ (port->getPixel (19, 14), kBlue);
	EXPECT_EQ (port->getPixel (20, 14), kWhite);
	EXPECT_EQ (port->getPixel (9, 5), kWhite);

	// Half the red over white.
	port->drawImage (tile, Rect {0, 0, 2, 2}, Rect {30, 0, 32, 2}, ImageMode {ImageMode::kNearest, 0.5f});
	Colour mixed = port->getPixel (30, 0);
	// Red is 255 in both colours and stays so; green falls from 255 to about half, with a
	// tolerance of 2 for rounding.
	EXPECT_EQ (mixed.red, 255);
	EXPECT_NEAR (mixed.green, 128, 2);

	// A bitmap of scale 2 covers its units.
	AutoPtr<IBitmap> sharp (service ().createBitmap (2, 2, IBitmap::kOpaque, 2.0f));
	// This bitmap has 4 x 4 pixels but measures 2 x 2 units, so at (36, 16) it ends with column
	// 37.
	AutoPtr<IGraphicsPort> sharpPort (service ().createBitmapGraphics (sharp));
	sharpPort->fillRect ({0, 0, 2, 2}, Brush::solid (kGreen));
	port->drawImage (sharp, Point {36, 16});
	EXPECT_EQ (port->getPixel (37, 17), kGreen);
	EXPECT_EQ (port->getPixel (38, 17), kWhite);

	// Recorded as calls on the recording port.
	GraphicsRecordingPort recording;
	recording.drawImage (tile, Point {3, 4});
	recording.drawImage (tile, Rect {0, 0, 2, 2}, Rect {0, 0, 8, 8}, ImageMode {ImageMode::kSmooth, 0.25f});
	EXPECT_EQ (recording.getCall (0), Call::drawImage (tile, Point {3, 4}));
	// A drawing at a point is kept as the rectangle it fills: (3, 4) plus the tile's size of 4 x 2
	// gives {3, 4, 7, 6}.
	EXPECT_EQ (recording.getCall (0).rect, (Rect {3, 4, 7, 6}));
	EXPECT_EQ (recording.getCall (1),
	           Call::drawImage (tile, Rect {0, 0, 2, 2}, Rect {0, 0, 8, 8}, ImageMode {ImageMode::kSmooth, 0.25f}));

	// Out of reach or empty: nothing, no failure.
	port->drawImage (nullptr, Point {0, 0});
	// The source has no width, so there is nothing to stretch.
	port->drawImage (tile, Rect {0, 0, 0, 2}, Rect {0, 0, 8, 8}, ImageMode ());
	port->drawImage (tile, Rect {0, 0, 2, 2}, Rect {-2000000000, 0, 2000000000, 8}, ImageMode ());
	port->fillEllipse ({-2000000000, 0, 2000000000, 5}, Brush::solid (kRed));
	// The stretched image and the ellipse above are both 4000000000 wide, more than int32_t can
	// hold. They would reach this pixel if drawn, so its white shows that they were left out.
	EXPECT_EQ (port->getPixel (0, 0), kWhite);
}

TEST (GraphicsObjects, TheRecordingBackEndKeepsWhatIsDrawnIntoABitmap)
{
	// The recording back end is needed only while the bitmap is made. Switching back comes before
	// the first ASSERT, because a failed ASSERT leaves the test at once and later tests would go
	// on recording.
	service ().setBackEnd (IGraphicsService::kRecording);
	AutoPtr<IBitmap> bitmap (service ().createBitmap (30, 10, IBitmap::kAlpha, 2.0f));
	service ().setBackEnd (IGraphicsService::kCairo);
	ASSERT_TRUE (bitmap);
	ASSERT_NE (bitmap->getRecording (), nullptr);
	EXPECT_EQ (bitmap->getPixelWidth (), 60);
	// The bitmap keeps its kind: this port still records although the service has gone back to the
	// other back end.
	AutoPtr<IGraphicsPort> port (service ().createBitmapGraphics (bitmap));
	EXPECT_EQ (port->getContentScale (), 2.0f);
	port->fillRect ({0, 0, 30, 10}, Brush::gradient (kRed, kGreen, true));
	// The call is kept in units, {0, 0, 30, 10}, although the bitmap has 60 x 20 pixels.
	EXPECT_EQ (bitmap->getRecording ()->getCalls (),
	           std::vector<Call> {Call::fillRect ({0, 0, 30, 10}, Brush::gradient (kRed, kGreen, true))});
	EXPECT_FALSE (bitmap->writePng ("/nonexistent/x.png"));

	// The counter runs on through all tests, so only the difference can be checked.
	int64_t before = service ().countBitmapsCreated ();
	AutoPtr<IBitmap> another (service ().createBitmap (1, 1, IBitmap::kOpaque, 1.0f));
	EXPECT_EQ (service ().countBitmapsCreated (), before + 1);
	EXPECT_EQ (another->getRecording (), nullptr);
}

TEST (GraphicsObjects, StylesGiveOptionsAndImageStripsWithFramesByIndexAndName)
{
	TestSupport::TestFolder folder;
	// A strip of three 6 x 4 frames: red, green, blue.
	{
		// The frames stand one below the other, so 12 rows divided by three frames make each one 4
		// high.
		AutoPtr<GraphicsImagePort> strip (new GraphicsImagePort (6, 12));
		strip->fillRect ({0, 0, 6, 4}, Brush::solid (kRed));
		strip->fillRect ({0, 4, 6, 8}, Brush::solid (kGreen));
		strip->fillRect ({0, 8, 6, 12}, Brush::solid (kBlue));
		ASSERT_TRUE (strip->writePng ((folder / "strip.png").c_str ()));
	}
	// After the bar an image line has either the names of its frames or just their number; without
	// a bar the whole picture is one frame.
	std::string text = "option.columns = 3\n"
					   "option.negative = -7\n"
					   "image.check = strip.png | normal normalOn pressed\n"
					   "image.counted = strip.png | 3\n"
					   "image.whole = strip.png\n"
					   "image.missing = none.png | 2\n";
	IVisualStyle* style = nullptr;
	// The theme names its picture files without a folder, and this base, ending in a slash, leads
	// to them.
	String base = TestSupport::fromUtf8 (folder.getPath () + "/");
	ASSERT_EQ (GetThemeManager ()->parseTheme (style, text.data (), int64_t (text.size ()), base), kResultOk);
	EXPECT_EQ (style->getOption ("columns", 0), 3);
	EXPECT_EQ (style->getOption ("negative", 0), -7);
	EXPECT_EQ (style->getOption ("none", 42), 42);

	// The style keeps the image and hands out a plain pointer, which the test must neither release
	// nor use once the style is unloaded.
	IImage* check = style->getImageObject ("check");
	ASSERT_NE (check, nullptr);
	EXPECT_EQ (check, style->getImageObject ("check")); // read once, kept
	EXPECT_EQ (check->countFrames (), 3);
	EXPECT_EQ (check->getWidth (), 6);
	EXPECT_EQ (check->getHeight (), 4);
	// Frames are numbered from 0 in the order of their names, and the names are case sensitive, so
	// "normalon" is not found.
	EXPECT_EQ (check->getFrameIndex ("normalOn"), 1);
	EXPECT_EQ (check->getFrameIndex ("normalon"), -1);
	EXPECT_EQ (style->getImageObject ("counted")->countFrames (), 3);
	EXPECT_EQ (style->getImageObject ("whole")->getHeight (), 12);
	// A missing picture does not stop the theme from being parsed; it shows only here, as a null
	// image.
	EXPECT_EQ (style->getImageObject ("missing"), nullptr);
	EXPECT_EQ (style->getImageObject ("unknown"), nullptr);

	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (6, 4));
	for (auto [name, colour] : {std::pair {"normal", kRed}, {"normalOn", kGreen}, {"pressed", kBlue}})
	{
		// The choice of frame is state of the image itself, and drawImage draws whichever frame is
		// current.
		ASSERT_TRUE (check->selectFrame (name));
		port->drawImage (check, Point {0, 0});
		EXPECT_EQ (port->getPixel (0, 0), colour) << name;
		EXPECT_EQ (port->getPixel (5, 3), colour) << name; // never the next frame
	}
	// An unknown name is reported by the return value, whereas an index that is too high is
	// brought down to the last frame: 7 becomes 2.
	EXPECT_FALSE (check->selectFrame ("other"));
	check->setCurrentFrame (7);
	EXPECT_EQ (check->getCurrentFrame (), 2);
	check->setCurrentFrame (0);

	// Each text has one fault: a fraction, a number above 2147483647, a frame count of 0, a slash
	// in a frame name, and no file name.
	for (const char* bad : {"option.x = 1.5\n", "option.x = 3000000000\n", "image.x = a.png | 0\n",
	                        "image.x = a.png | bad/name\n", "image.x = | 2\n"})
	{
		IVisualStyle* refused = nullptr;
		EXPECT_NE (GetThemeManager ()->parseTheme (refused, bad, int64_t (std::strlen (bad)), base), kResultOk) << bad;
	}
	GetThemeManager ()->unloadTheme (style);
}

TEST (GraphicsObjects, TooltipsAndPressClassesAreRecordedAsTestsSetThem)
{
	AutoPtr<IRecordingTooltip> tooltip (TooltipService::createTooltip ());
	tooltip->setText ("a");
	tooltip->update ();
	// A duration of -1 is kept as it is and read back below.
	tooltip->setDuration (-1);
	tooltip->show ();
	EXPECT_EQ (tooltip->getText (), String ("a"));
	EXPECT_EQ (tooltip->countSetText (), 1);
	EXPECT_EQ (tooltip->countUpdates (), 1);
	EXPECT_EQ (tooltip->countShows (), 1);
	EXPECT_EQ (tooltip->getDuration (), -1);

	// There is no view at this address. The calls below may use it only as a key for their lookups
	// and must not look into it.
	auto* view = reinterpret_cast<IView*> (0x1000);
	TooltipService::refreshTooltip (view);
	EXPECT_EQ (TooltipService::countRefreshes (view), 1);
	// Until answers are set for a view, a press on it is not the start of a drag.
	EXPECT_FALSE (PressClassifier::isDragStart (view));
	// The first answer is for the drag start, the second for the double click.
	PressClassifier::setAnswers (view, true, false);
	EXPECT_TRUE (PressClassifier::isDragStart (view));
	EXPECT_FALSE (PressClassifier::isDoubleClick (view));
	// Answers and counts are kept under the view's address outside this test, so they are cleared
	// before the next one.
	PressClassifier::reset ();
	TooltipService::reset ();
	EXPECT_EQ (TooltipService::countRefreshes (view), 0);
}
