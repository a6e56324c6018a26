/*
 * Checks the level meter view and its separate scale view by drawing them and looking at the
 * outcome. An image port gives real pixels and shows where a bar ends; a recording port lists the
 * drawing calls for exact comparison. Changes travel from the model through its notifications to
 * the views, which repaint for new values and render their images anew when channels or thresholds
 * change. Rendered images can be shared through caches that outlive a single view, so the fixture
 * empties them around each test.
 */
#include "audioviews/meters/LevelMeterDisplay.h"
#include "audioviews/meters/LevelMeterScale.h"
#include "audioviews/meters/MeterImageCache.h"

#include "MeterViewFixture.h"
#include "params/FloatParam.h"
#include "params/ParamList.h"
#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "platform/gui/Tooltip.h"
#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using Call = GraphicsRecordingPort::Call;
using TestSupport::ascii;
using namespace ViewTests;

namespace {

using Display = MeterView<LevelMeterDisplay>;
using Scale = MeterView<LevelMeterScale>;

// The colours expected for the bands: green up to the warning level, yellow up to the clip level
// and red above it.
const Colour kRed {255, 0, 0, 255};
const Colour kYellow {255, 255, 0, 255};
const Colour kGreen {0, 255, 0, 255};

// Accepts the three band colours and the blends between them, which have plenty of red or green
// and no blue. Dark shades fail the sum, and white fails on its blue.
bool isLit (const Colour& colour)
{
	return colour.red + colour.green > 150 && colour.blue < 100;
}

/** Columns lit on the row, and whether they are all at the left. */
int32_t litColumns (const GraphicsImagePort& port, int32_t row, bool& contiguous)
{
	// The count doubles as the column expected next. After one dark column x runs ahead of it, so
	// a later lit column clears the flag for good. A row with nothing lit counts as contiguous.
	int32_t lit = 0;
	contiguous = true;
	for (int32_t x = 0; x < port.getWidth (); x++)
		if (isLit (port.getPixel (x, row)))
		{
			contiguous = contiguous && x == lit;
			lit++;
		}
	return lit;
}

// Leaves out fills and lines but keeps the order of drawing. In the tests below the first image is
// the background, so bars and marks start at index 1.
std::vector<Call> imageCalls (const GraphicsRecordingPort& port)
{
	std::vector<Call> found;
	for (const Call& call : port.getCalls ())
		if (call.kind == Call::kDrawImage || call.kind == Call::kDrawImageRect)
			found.push_back (call);
	return found;
}

// Plays the start of a tooltip over the given point and returns the text the display wrote. The
// tooltip must be shown exactly once, with a duration of -1. No end event follows, so the display
// goes on treating the mouse as inside.
std::string tooltipOf (Display& display, Point where)
{
	AutoPtr<IRecordingTooltip> tooltip (TooltipService::createTooltip ());
	display.inject (ViewEvents::tooltip (ViewEvents::kTooltipBegin, tooltip, where));
	EXPECT_EQ (tooltip->countShows (), 1);
	EXPECT_EQ (tooltip->getDuration (), -1);
	return ascii (tooltip->getText ());
}

// Keeps tests independent of their order: an image left in a cache by an earlier test would spare
// a render and spoil the bitmap counts.
class LevelMeterDisplayTest: public ::testing::Test
{
protected:
	void SetUp () override
	{
		MeterImageCache::instance ().clear ();
		ScaleImageCache::instance ().clear ();
	}
	// Also drops the press answers and the tooltip counts, which are kept outside the views and
	// would otherwise reach the next test.
	void TearDown () override
	{
		MeterImageCache::instance ().clear ();
		ScaleImageCache::instance ().clear ();
		PressClassifier::reset ();
		TooltipService::reset ();
	}
};

} // namespace

TEST_F (LevelMeterDisplayTest, TheBarEndsAtTheLevelsPositionOnTheStripsMiddleRow)
{
	AutoPtr<MeterDisplayModel> model = makeModel (1);
	Display display = makeDisplay (model, 200, 40, "");
	EXPECT_FALSE (display.control->getLayout ().vertical);
	EXPECT_EQ (display.control->getLayout ().strip, 40 - 12); // the default font's size below
	// The levels go down as well as up, so a bar that failed to shrink would show. At -60 no
	// column is lit, and at 6 all 200 are.
	for (float level : {-20.f, -60.f, -30.f, -6.f, 0.f, 6.f})
	{
		model->setMeterValue (MeterDisplayModel::kLevel, 0, level);
		// A new image for each level, so no column can stay lit from the level before.
		AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (200, 40));
		port->setMode (0);
		display.draw (*port);
		bool contiguous = false;
		// Row 14 is the middle of the strip, which covers the upper 28 of the 40 rows.
		int32_t lit = litColumns (*port, 14, contiguous);
		// For -20 dB: 40 of 66 dB over 200 pixels is 121.2, and adding 0.5 before cutting off
		// gives 121. One pixel of difference is allowed.
		int32_t expected = int32_t ((level + 60) / 66.0 * 200 + 0.5);
		EXPECT_NEAR (lit, expected, 1) << level;
		EXPECT_TRUE (contiguous) << level;
		if (level == -20.f)
		{
			EXPECT_EQ (expected, 121);
		}
	}
}

TEST_F (LevelMeterDisplayTest, SolidBandsHaveShortTransitionsAndNoMaxColour)
{
	// Has to exist before the display is made, because the meter image is rendered when the
	// display is set up and its drawing calls are read back later.
	RecordingBitmaps recording;
	AutoPtr<MeterDisplayModel> model = makeModel (1);
	Display display = makeDisplay (model, 200, 40, "metric.nogradient = 1\n");
	auto* bitmap = static_cast<IBitmap*> (display.control->getMeterImage ());
	ASSERT_NE (bitmap, nullptr);
	ASSERT_NE (bitmap->getRecording (), nullptr);
	int32_t strip = display.control->getLayout ().strip;
	EXPECT_EQ (bitmap->getWidth (), 200);
	// The image holds three rows of one strip each: the bands fill the upper two, and the dot row
	// lies below them.
	EXPECT_EQ (bitmap->getHeight (), 3 * strip);
	// The warning level of -6 dB is 54 dB above the bottom, which gives column 164; the clip level
	// of 0 dB gives 182.
	int32_t xWarn = int32_t (54 / 66.0 * 200 + 0.5);
	int32_t xClip = int32_t (60 / 66.0 * 200 + 0.5);
	int32_t bands = 2 * strip;
	// Transitions replace long gradients: four pixels around column 164, from 162 to 166, and two
	// around 182, from 181 to 183. Red then runs to the right edge with no further colour.
	std::vector<Call> expected {
		Call::fillRect ({0, 0, xWarn - 2, bands}, Brush (Brush::kSolid, kGreen)),
		Call::fillRect ({xWarn - 2, 0, xWarn + 2, bands}, Brush::gradient (kGreen, kYellow, false)),
		Call::fillRect ({xWarn + 2, 0, xClip - 1, bands}, Brush (Brush::kSolid, kYellow)),
		Call::fillRect ({xClip - 1, 0, xClip + 1, bands}, Brush::gradient (kYellow, kRed, false)),
		Call::fillRect ({xClip + 1, 0, 200, bands}, Brush (Brush::kSolid, kRed)),
	};
	std::vector<Call> calls = bitmap->getRecording ()->getCalls ();
	ASSERT_GE (calls.size (), 8u);
	// Three gradients of the dot row first, then the bands, then the ticks.
	EXPECT_EQ (calls[0].rect, (Rect {0, bands, xWarn, 3 * strip}));
	// Skips the three gradients of the dot row and compares the five band fills, so their order
	// matters too.
	EXPECT_EQ (std::vector<Call> (calls.begin () + 3, calls.begin () + 8), expected);
	for (size_t i = 8; i < calls.size (); i++)
		EXPECT_EQ (calls[i].kind, Call::kDrawLine);

	// Stereo: a tick gap as wide as the strip goes.
	AutoPtr<MeterDisplayModel> stereo = makeModel (2);
	// Two channels share 28 pixels. A gap of 28 would leave them nothing, so it is dropped and
	// each gets 14; a gap of 2 leaves 26, which is 13 each.
	Display wide = makeDisplay (stereo, 200, 40, "metric.ticksize = 28\n");
	EXPECT_EQ (wide.control->getLayout ().tickSize, 0);
	EXPECT_EQ (wide.control->getLayout ().strip, 14);
	Display gap = makeDisplay (stereo, 200, 40, "metric.ticksize = 2\n");
	EXPECT_EQ (gap.control->getLayout ().tickSize, 2);
	EXPECT_EQ (gap.control->getLayout ().strip, 13);
}

TEST_F (LevelMeterDisplayTest, CachedDisplaysRenderOnceAndTheCacheKeepsSixteen)
{
	AutoPtr<MeterDisplayModel> model = makeModel (1);
	IVisualStyle* cached = styleOf ("metric.cached = 1\n");
	// Counts the bitmaps made from here on. Rendering one display takes two of them, so an
	// unchanged count means the image came from the cache.
	BitmapCount count;
	Display first (new LevelMeterDisplay (model, {0, 0, 200, 40}, true));
	first.attach (cached);
	EXPECT_EQ (count.made (), 2);
	Display second (new LevelMeterDisplay (model, {0, 0, 200, 40}, true));
	second.attach (cached);
	EXPECT_EQ (count.made (), 2);
	EXPECT_EQ (second.control->getMeterImage (), first.control->getMeterImage ());
	EXPECT_EQ (MeterImageCache::instance ().count (), 1);

	// The lookup does not depend on "cached"; only the insertion does: a
	// style without it renders and leaves the cache as it was.
	Display third (new LevelMeterDisplay (model, {0, 0, 200, 40}, true));
	third.attach (styleOf (""));
	EXPECT_EQ (count.made (), 4);
	EXPECT_EQ (MeterImageCache::instance ().count (), 1);

	// Sixteen more keys push the first one out.
	std::vector<Display> others;
	// The width is part of the key, so widths 201 to 216 make sixteen new entries, as many as the
	// cache holds.
	for (int32_t i = 1; i <= 16; i++)
	{
		others.push_back (Display (new LevelMeterDisplay (model, {0, 0, 200 + i, 40}, true)));
		others.back ().attach (cached);
	}
	EXPECT_EQ (MeterImageCache::instance ().count (), MeterImageCache::kMaxEntries);
	EXPECT_EQ (count.made (), 4 + 32);
	// The same size and style as the first display, whose entry has been pushed out, so two more
	// bitmaps are made.
	Display again (new LevelMeterDisplay (model, {0, 0, 200, 40}, true));
	again.attach (cached);
	EXPECT_EQ (count.made (), 4 + 32 + 2);

	// Scales over one range with other tick values render apart.
	AutoPtr<MeterDisplayModel> other = makeModel (1);
	// The range stays the same and only the tick values differ. They therefore have to be part of
	// the key, or the second scale would show the first one's labels.
	const float ticks[] = {-40, -20, 0};
	other->setScaleValues (ticks, 3);
	Scale scale (new LevelMeterScale (model, {0, 0, 20, 200}));
	Scale otherScale (new LevelMeterScale (other, {0, 0, 20, 200}));
	EXPECT_NE (ascii (scale.control->getCacheKey ()), ascii (otherScale.control->getCacheKey ()));
	// A separate count for the scale views, which make one bitmap each.
	BitmapCount scales;
	scale.attach (cached);
	otherScale.attach (cached);
	EXPECT_EQ (scales.made (), 2);
	// Equal size, style and model give an equal key, so this view shares the first scale's image.
	Scale sameScale (new LevelMeterScale (model, {0, 0, 20, 200}));
	sameScale.attach (cached);
	EXPECT_EQ (scales.made (), 2);
	EXPECT_EQ (sameScale.control->getScaleImage (), scale.control->getScaleImage ());
}

TEST_F (LevelMeterDisplayTest, TheTooltipShowsTheValueAndThePeakHoldReadings)
{
	AutoPtr<MeterDisplayModel> model = makeModel (1, MeterDisplayModel::kShowLevel | MeterDisplayModel::kShowPeak);
	model->setMeterValue (MeterDisplayModel::kPeak, 0, -3.0);
	Display display = makeDisplay (model, 200, 40, "");
	EXPECT_TRUE (ViewBox (display.view).isTooltipTracking ());
	// The mouse is at 100 of 200 pixels, halfway along 66 dB: -60 plus 33 is -27. The value shown
	// is the one under the mouse, while the peak comes from the model.
	EXPECT_EQ (tooltipOf (display, {100, 10}), "-27.0 dB | Peak Hold: -3.0 dB");
	EXPECT_TRUE (display.control->isMouseInside ());

	// Every value update refreshes the tooltip while the mouse is inside.
	model->setMeterValue (MeterDisplayModel::kPeak, 0, -2.0);
	model->update ();
	model->setMeterValue (MeterDisplayModel::kPeak, 0, -1.0);
	model->update ();
	EXPECT_EQ (TooltipService::countRefreshes (display.view), 2);
	// After the end event the display no longer counts the mouse as inside, so the next update
	// changes the peak without a refresh.
	display.inject (ViewEvents::tooltip (ViewEvents::kTooltipEnd, nullptr, {100, 10}));
	EXPECT_FALSE (display.control->isMouseInside ());
	model->setMeterValue (MeterDisplayModel::kPeak, 0, -4.0);
	model->update ();
	EXPECT_EQ (TooltipService::countRefreshes (display.view), 2);

	AutoPtr<MeterDisplayModel> stereo = makeModel (2, MeterDisplayModel::kShowLevel | MeterDisplayModel::kShowPeak);
	stereo->setMeterValue (MeterDisplayModel::kPeak, 0, -3.0);
	stereo->setMeterValue (MeterDisplayModel::kPeak, 1, -6.5);
	Display both = makeDisplay (stereo, 200, 40, "");
	// With two channels the peaks are listed as L and R. The mouse at the left edge reads the
	// bottom of the scale.
	EXPECT_EQ (tooltipOf (both, {0, 10}), "-60.0 dB | Peak Hold L: -3.0 dB - R: -6.5 dB");

	AutoPtr<MeterDisplayModel> loudness =
		makeModel (1, MeterDisplayModel::kLoudnessMode | MeterDisplayModel::kShowPeak);
	Display ebu = makeDisplay (loudness, 200, 40, "");
	// The right edge reads the maximum, 6 dB.
	std::string text = tooltipOf (ebu, {200, 10});
	EXPECT_EQ (text.substr (0, 7), "6.0 dB ");
	// The last 27 characters are exactly the expected ending, so the readings before it are left
	// open.
	EXPECT_EQ (text.substr (text.size () - 27), "  |  Short-Term | Momentary");

	// A move updates the text without showing the tooltip again.
	AutoPtr<IRecordingTooltip> tooltip (TooltipService::createTooltip ());
	display.inject (ViewEvents::tooltip (ViewEvents::kTooltipMove, tooltip, {0, 0}));
	EXPECT_EQ (tooltip->countShows (), 0);
	EXPECT_EQ (tooltip->countUpdates (), 1);
	// The text now follows the mouse to the left edge, where the scale begins.
	EXPECT_EQ (ascii (tooltip->getText ()).substr (0, 9), "-60.0 dB ");
}

// The kind of change decides how much work follows: values and the enabled state need a repaint,
// while channels and thresholds need new images.
TEST_F (LevelMeterDisplayTest, ModelReasonsRepaintOrRenderAndOnlyPlainClicksReset)
{
	AutoPtr<MeterDisplayModel> model = makeModel (1);
	Display display = makeDisplay (model, 200, 40, "");
	BitmapCount count;
	int32_t updates = display.view->countUpdates ();
	model->notifyListeners (IMeterModelListener::kValuesChanged);
	EXPECT_EQ (display.view->countUpdates (), updates + 1);
	model->setEnabled (false);
	EXPECT_EQ (display.view->countUpdates (), updates + 2);
	model->setEnabled (true);
	// Three repaints so far, and no bitmap was made for any of them.
	EXPECT_EQ (count.made (), 0);
	int32_t invalidates = display.view->countInvalidates ();
	model->setChannelCount (2);
	model->setThresholds (-12, -3);
	// Two changes with two bitmaps each. Both also invalidate the view, since its images are
	// replaced.
	EXPECT_EQ (count.made (), 4);
	EXPECT_EQ (display.view->countInvalidates (), invalidates + 2);

	AutoPtr<Owner> owner (new Owner);
	// The display finds its controller through the model, so an owner set after the display was
	// made is used as well.
	model->setOwner (owner->asObserver ());
	EXPECT_EQ (display.control->getController (), owner->asObserver ());
	struct Press
	{
		bool drag;
		bool doubleClick;
		uint64_t buttons;
		bool resets;
	};
	// One condition at a time is broken: a drag, a double click and a press without a button send
	// nothing. The last press meets all conditions, and the owner gets "resetLevels".
	for (Press press : {Press {true, false, 1, false}, Press {false, true, 1, false}, Press {false, false, 0, false},
	                    Press {false, false, 1, true}})
	{
		owner->ids.clear ();
		// Fixes in advance whether the coming press counts as a drag or a double click, so no
		// timing or mouse movement is needed.
		PressClassifier::setAnswers (display.view, press.drag, press.doubleClick);
		display.inject (ViewEvents::mouseDown ({10, 10}, press.buttons));
		EXPECT_EQ (owner->ids, press.resets ? std::vector<std::string> {"resetLevels"} : std::vector<std::string> ())
			<< press.drag << press.doubleClick << press.buttons;
	}
	model->setOwner (nullptr);
	display.inject (ViewEvents::mouseDown ({10, 10}, 1)); // no owner: nothing
}

TEST_F (LevelMeterDisplayTest, SecondLevelsLoudnessAndTheReductionBarDrawAsTheirOptionsSay)
{
	// 0x8 without 0x2: the second level is the bar, no dot mark.
	AutoPtr<MeterDisplayModel> model = makeModel (1, MeterDisplayModel::kShowLevel2);
	model->setMeterValue (MeterDisplayModel::kLevel, 0, -10.0);
	model->setMeterValue (MeterDisplayModel::kLevel2, 0, -27.0);
	Display display = makeDisplay (model, 200, 40, "");
	GraphicsRecordingPort port;
	display.draw (port);
	std::vector<Call> images = imageCalls (port);
	ASSERT_EQ (images.size (), 2u);
	// The bar ends at column 100, which is -27 dB, the second level. The first level of -10 dB
	// would reach column 152 and is not drawn.
	EXPECT_EQ (images[1].source, (Rect {0, 0, 100, 28}));
	// With both, the second level shows as a 2-pixel dot mark from row 3.
	model->setOptions (MeterDisplayModel::kShowLevel | MeterDisplayModel::kShowLevel2);
	port.clear ();
	display.draw (port);
	images = imageCalls (port);
	ASSERT_EQ (images.size (), 3u);
	// The mark is cut from the image's third row, rows 56 to 84 for a strip of 28, and is centred
	// on column 100. It is drawn over the bar in rows 0 to 28.
	EXPECT_EQ (images[2].source, (Rect {99, 56, 101, 84}));
	EXPECT_EQ (images[2].rect, (Rect {99, 0, 101, 28}));

	// Loudness: two strips, no peak marks; an absent integrated loudness
	// puts the marker at the low end.
	AutoPtr<MeterDisplayModel> loudness =
		makeModel (1, MeterDisplayModel::kLoudnessMode | MeterDisplayModel::kShowPeak);
	ParamList list;
	loudness->createLoudnessParams (list);
	loudness->setLoudnessValue (MeterDisplayModel::kShortTerm, -27.0);
	loudness->setLoudnessValue (MeterDisplayModel::kMomentary, -27.0);
	// Gives the peak a value although loudness mode ignores it: the three images counted below are
	// the background and two bars.
	loudness->setMeterValue (MeterDisplayModel::kPeak, 0, -3.0);
	loudness->setLoudnessValue (MeterDisplayModel::kIntegrated, -1.0);
	Display ebu = makeDisplay (loudness, 200, 40, "");
	EXPECT_EQ (ebu.control->getLayout ().strip, 14);
	port.clear ();
	ebu.draw (port);
	images = imageCalls (port);
	ASSERT_EQ (images.size (), 3u);
	// Both loudness values are -27 dB, so both bars end at column 100. They differ in their rows,
	// 0 to 14 and 14 to 28, and each takes its own strip of the image.
	EXPECT_EQ (images[1].source, (Rect {0, 0, 100, 14}));
	EXPECT_EQ (images[2].source, (Rect {0, 14, 100, 28}));
	// The integrated marker at -1 dB: x = 200 - (round (1/66 * 200) - 1).
	std::vector<Call> calls = port.getCalls ();
	// The marker is two fills, a translucent dark one four pixels wide and a white one two pixels
	// wide on top, both centred on column 180. They come last so that they lie over the bars.
	EXPECT_EQ (calls[calls.size () - 2], Call::fillRect ({178, 0, 182, 28}, Brush (Brush::kSolid, {33, 33, 33, 127})));
	EXPECT_EQ (calls.back (), Call::fillRect ({179, 0, 181, 28}, Brush (Brush::kSolid, {255, 255, 255, 255})));
	// No loudness parameters are made here, so there is nothing to draw bars from.
	AutoPtr<MeterDisplayModel> absent = makeModel (1, MeterDisplayModel::kLoudnessMode);
	Display unmeasured = makeDisplay (absent, 200, 40, "");
	port.clear ();
	unmeasured.draw (port);
	calls = port.getCalls ();
	ASSERT_EQ (calls.size (), 3u); // background and the marker, no bars
	// The marker is centred on column 0. Its left half would fall outside the view and is cut off,
	// which leaves two dark pixels and one white one.
	EXPECT_EQ (calls[1], Call::fillRect ({0, 0, 2, 28}, Brush (Brush::kSolid, {33, 33, 33, 127})));
	EXPECT_EQ (calls[2], Call::fillRect ({0, 0, 1, 28}, Brush (Brush::kSolid, {255, 255, 255, 255})));

	// Gain reduction on a vertical meter: from the 0 dB row to the marker's.
	AutoPtr<MeterDisplayModel> reduction = makeModel (1, MeterDisplayModel::kShowLevel | MeterDisplayModel::kMarkerBar);
	AutoPtr<FloatParam> marker (new FloatParam ("reduction", -60, 6));
	reduction->setMarkerParam (marker);
	reduction->setMarkerValue (-6.0);
	Display vertical =
		makeDisplay (reduction, 40, 200, "colour.scale.reductioncolor = #0000FF\nmetric.reductionFrame = 1\n");
	ASSERT_TRUE (vertical.control->getLayout ().vertical);
	port.clear ();
	vertical.draw (port);
	int32_t scaleSize = vertical.control->getLayout ().scaleSize;
	// Rows count from the top, so a higher level has a smaller y: 0 dB is at row 18 and the
	// marker's -6 dB at row 36.
	int32_t yZero = 200 - int32_t (60 / 66.0 * 200 + 0.5);
	int32_t yReduction = 200 - int32_t (54 / 66.0 * 200 + 0.5);
	calls = port.getCalls ();
	ASSERT_GE (calls.size (), 2u);
	// The reduction bar hangs down from 0 dB, two pixels wide and starting where the scale area
	// begins. It is drawn after the meter, in the colour from the style.
	EXPECT_EQ (calls[calls.size () - 2], Call::fillRect ({40 - scaleSize, yZero, 42 - scaleSize, yReduction},
	                                                     Brush (Brush::kSolid, {0, 0, 255, 255})));
	// The frame option adds a black line along the bar's left edge, over the same rows.
	EXPECT_EQ (calls.back (), Call::drawLine ({40 - scaleSize, yZero}, {40 - scaleSize, yReduction},
	                                          Pen {Pen::kSolid, {0, 0, 0, 255}, 1.f}));
}

TEST_F (LevelMeterDisplayTest, TheScaleViewPicksItsFormatAndOrientationAndIgnoresValues)
{
	RecordingBitmaps recording;
	AutoPtr<MeterDisplayModel> model = makeModel (1);
	struct Case
	{
		std::string style;
		int32_t width;
		int32_t height;
		int32_t format;
		bool vertical;
	};
	// A back colour of all zeros gives a bitmap with an alpha channel, and a last digit of 1 is
	// already enough for an opaque one. A square view is horizontal unless the style fixes it as
	// vertical, while 20 by 200 is vertical by its shape.
	for (const Case& c : {Case {"colour.backcolor = #00000000\n", 100, 100, IBitmap::kAlpha, false},
	                      Case {"colour.backcolor = #00000001\n", 100, 100, IBitmap::kOpaque, false},
	                      Case {"", 100, 100, IBitmap::kOpaque, false},
	                      Case {"metric.verticalfixed = 1\n", 100, 100, IBitmap::kOpaque, true},
	                      Case {"", 20, 200, IBitmap::kOpaque, true}})
	{
		Scale scale (new LevelMeterScale (model, {0, 0, c.width, c.height}));
		scale.attach (styleOf (c.style));
		auto* bitmap = static_cast<IBitmap*> (scale.control->getScaleImage ());
		ASSERT_NE (bitmap, nullptr);
		EXPECT_EQ (bitmap->getFormat (), c.format) << c.style;
		std::vector<Call> calls = bitmap->getRecording ()->getCalls ();
		ASSERT_GE (calls.size (), 2u) << c.style;
		EXPECT_EQ (calls[0].kind, Call::kFillRect);
		// Looks for the first line, as labels may be drawn before or between the ticks.
		auto tick =
			std::find_if (calls.begin (), calls.end (), [] (const Call& call) { return call.kind == Call::kDrawLine; });
		ASSERT_NE (tick, calls.end ()) << c.style;
		// A tick runs across the scale, so a tick with equal y at both ends belongs to a vertical
		// scale.
		bool vertical = tick->points[0].y == tick->points[1].y;
		EXPECT_EQ (vertical, c.vertical) << c.style;
	}
	Scale scale (new LevelMeterScale (model, {0, 0, 20, 200}));
	scale.attach (styleOf (""));
	BitmapCount count;
	// The scale shows no level, so a new value must not make it render.
	model->setMeterValue (MeterDisplayModel::kLevel, 0, -3.0);
	model->update ();
	EXPECT_EQ (count.made (), 0);
	model->setThresholds (-10, -1);
	// Thresholds are part of the scale, and one new bitmap replaces the old image.
	EXPECT_EQ (count.made (), 1);
	GraphicsRecordingPort port;
	scale.draw (port);
	// Drawing only copies the finished image; the ticks and labels are already in it.
	EXPECT_EQ (port.getCalls (), std::vector<Call> {Call::drawImage (scale.control->getScaleImage (), Point {0, 0})});
}

// Runs extreme styles, empty views and out-of-range levels through the whole path of layout,
// rendering, tooltip and drawing, and then checks that no recorded fill, line or image part leaves
// the view.
TEST_F (LevelMeterDisplayTest, AnyStyleSizeOrValueDrawsInsideTheView)
{
	const float kNaN = std::numeric_limits<float>::quiet_NaN ();
	struct Case
	{
		std::string style;
		int32_t width;
		int32_t height;
		uint32_t options;
	};
	// Switches on all the marks together, so that as many drawing branches as possible run for
	// each case.
	const uint32_t kAll = MeterDisplayModel::kShowLevel | MeterDisplayModel::kShowPeak |
	                      MeterDisplayModel::kShowLevel2 | MeterDisplayModel::kShowPeak2 |
	                      MeterDisplayModel::kMarkerBar;
	for (const Case& c :
	     {Case {"metric.scalepadding.left = -50\nmetric.scalepadding.top = -9\nmetric.scalepadding.right = -3\n", 200,
	            40, kAll},
	      Case {"metric.stripsize = 5000\nmetric.peakhold.strokewidth = 900\n", 200, 40, kAll},
	      Case {"metric.ticksize = 1e299\nmetric.scalesize = -1e299\n", 40, 200, kAll},
	      Case {"font.textfont = 12 NoSuchFace\nmetric.scale.textleft = 1\nmetric.reductionWidth = 99\n", 40, 200,
	            kAll},
	      Case {"", 0, 0, kAll}, Case {"", 1, 0, kAll | MeterDisplayModel::kLoudnessMode},
	      Case {"metric.scalepadding.bottom = 300\nmetric.scalepadding.left = 300\n", 60, 300, kAll},
	      Case {"metric.scalepadding.top = 300\nmetric.scalepadding.bottom = -400\n", 200, 40, kAll},
	      Case {"metric.verticalfixed = 1\nmetric.nogradient = 1\n", 300, 20, kAll | MeterDisplayModel::kLoudnessMode}})
	{
		// The factor turns these into levels: -1 becomes -126 dB, 0.5 becomes -27 dB and 2 becomes
		// 72 dB, which is below, inside and above the scale.
		for (double value : {double (kNaN), -1.0, 0.5, 2.0})
		{
			AutoPtr<MeterDisplayModel> model = makeModel (2, c.options);
			for (int32_t channel = 0; channel < 2; channel++)
				for (int32_t kind = 0; kind < 4; kind++)
					model->setMeterValue (kind, channel, value * 66 - 60);
			// True for NaN alone, which does not equal itself. That round also uses an empty
			// range, where dividing by the span would fail.
			if (value != value)
				model->setScaleRange (0, 0); // no span: every position is 0
			Display display = makeDisplay (model, c.width, c.height, c.style);
			display.resize (c.width, c.height); // the stand-in view keeps a size of its own for an empty one
			auto* meter = static_cast<IBitmap*> (display.control->getMeterImage ());
			// Even a view without area has to end up with an image at least one pixel wide.
			ASSERT_NE (meter, nullptr) << c.style;
			EXPECT_GE (meter->getPixelWidth (), 1);
			// The event carries no tooltip object, which the display has to accept. No end event
			// follows, so the drawing below runs with the mouse still inside.
			display.inject (ViewEvents::tooltip (ViewEvents::kTooltipBegin, nullptr, {c.width / 2, c.height / 2}));
			GraphicsRecordingPort port;
			display.draw (port);
			for (const Call& call : port.getCalls ())
			{
				if (call.kind == Call::kDrawImage)
					continue; // the background, the client's size
				Rect r = call.rect;
				// A line has two points instead of a rectangle, in either order. The smaller and
				// larger coordinates make the box, and the 1 is added because the end points are
				// pixels themselves while right and bottom lie just outside.
				if (call.kind == Call::kDrawLine)
					r = Rect {std::min (call.points[0].x, call.points[1].x),
					          std::min (call.points[0].y, call.points[1].y),
					          std::max (call.points[0].x, call.points[1].x) + 1,
					          std::max (call.points[0].y, call.points[1].y) + 1};
				EXPECT_TRUE (r.left >= 0 && r.top >= 0 && r.right <= c.width && r.bottom <= c.height)
					<< c.width << "x" << c.height << " value " << value << " kind " << call.kind << " (" << r.left
					<< ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
			}
			// The image is at least one pixel each way, also for the empty views. This second
			// drawing goes to real pixels and compares nothing; it has to get through without
			// failing.
			AutoPtr<GraphicsImagePort> image (new GraphicsImagePort (std::max (c.width, 1), std::max (c.height, 1)));
			display.draw (*image);
		}
	}
}
