/*
 * Checks how the crossover display turns band levels into stroked and filled paths, and when it
 * asks its sources for them or repaints. Fake sources with fixed levels replace the component, and
 * a recording port keeps the drawing calls, so coordinates, pens and brushes can be compared as
 * numbers. Sources are added before the host attaches the display, and each paint runs on a fresh
 * port. The last test uses real crossover blocks and a real bitmap instead.
 */
#include "speaker/blocks/XOverComponent.h"
#include "speaker/blocks/XOverDisplay.h"

#include "CrossoverBlock.h"

#include "audioviews/displays/DisplayHost.h"
#include "audioviews/graphics/GraphicsFactory.h"
#include "storage/files/TestFolder.h"

#include "core/object/Message.h"
#include "platform/gui/GraphicsImagePort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

using namespace DisplayTests;
using PortCall = GraphicsRecordingPort::Call;

namespace {

/** Two bands of fixed levels: band b writes levels[b] into every column, or
    nothing when writes[b] is off. */
class FakeBands: public Object,
				 public IXOverBands
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		// Object and IXOverBands are separate bases, so the query has to name both for a caller to
		// get from one to the other.
		return queryInterfaceOf<Object, IXOverBands> (this, iid, object);
	}
	// Both bases declare reference counting; sending it to Object keeps one count for the whole
	// fake.
	DELEGATE_REFCOUNT (Object)

	const XOverDisplayRange* getDisplayRange () override { return &range; }
	float getBandFrequency (int32_t) override { return 1000.f; }
	int32_t getBandType (int32_t) override { return 0; }
	// The range test comes first, as the index would otherwise reach outside the two flags.
	bool isBandActive (int32_t band) override { return band >= 0 && band < 2 && active[band]; }
	bool getBandResponse (float* out, uint32_t band, int32_t count) override
	{
		// The band is unsigned here, so a -1 passed by a caller arrives as a huge number and is
		// refused by this one test.
		if (band > 1)
			return false;
		// Counted before the writes flag is looked at, so a request for a band that writes nothing
		// still shows up.
		responses++;
		if (writes[band])
			for (int32_t i = 0; i < count; i++)
				out[i] = levels[band];
		// True although nothing may have been written, as the component answers for a type without
		// a design. The display has to notice the untouched columns by itself.
		return true;
	}

	XOverDisplayRange range {20.f, 20000.f, -24.f, 6.f};
	bool active[2] = {true, true};
	bool writes[2] = {true, true};
	// The two ends of the range above, so the curves run along the upper and lower limits of the
	// level axis.
	float levels[2] = {6.f, -24.f};
	int responses = 0;
};

struct Display
{
	// Members are destroyed in reverse order: the host goes first, with its display, while the
	// fakes are still held here.
	std::vector<AutoPtr<FakeBands>> fakes;
	std::unique_ptr<Host<XOverDisplay>> host;

	explicit Display (int32_t sources = 1, const std::string& style = "", int32_t width = 100, int32_t height = 50)
	{
		auto* display = new XOverDisplay ({});
		for (int32_t i = 0; i < sources; i++)
		{
			fakes.push_back (AutoPtr<FakeBands> (new FakeBands));
			display->addSource (fakes.back ());
		}
		host = std::make_unique<Host<XOverDisplay>> (display, width, height, style);
		host->attach ();
	}

	std::vector<PortCall> paint ()
	{
		// A new port for each call, so the result holds the calls of this paint alone.
		GraphicsRecordingPort port;
		host->paint (&port);
		return port.getCalls ();
	}
};

// Keeps the paint order, so with all bands on, index 2 is the first band of the second source.
std::vector<PortCall> callsOf (const std::vector<PortCall>& calls, PortCall::Kind kind)
{
	std::vector<PortCall> found;
	for (const PortCall& call : calls)
		if (call.kind == kind)
			found.push_back (call);
	return found;
}

} // namespace

TEST (XOverDisplay, LevelsMapOntoTheHeightTwoPixelsBeyondBothEdges)
{
	Display d;
	auto strokes = callsOf (d.paint (), PortCall::kStrokePath);
	ASSERT_EQ (strokes.size (), 2u);
	// The axis spans -2 to 52 for a height of 50, and half a pixel is added: -1.5 at the top, 52.5
	// at the bottom. At the limits the line therefore runs outside the view. A height of 80 moves
	// the lower end to 82.5.
	EXPECT_FLOAT_EQ (strokes[0].path.front ().point.y, -1.5f); // 6 dB, the maximum
	EXPECT_FLOAT_EQ (strokes[1].path.front ().point.y, 52.5f); // -24 dB, the minimum
	EXPECT_EQ (strokes[0].pen.width, 1.f);

	// Resizing moves the mapping at once.
	d.host->resize (100, 80);
	strokes = callsOf (d.paint (), PortCall::kStrokePath);
	ASSERT_EQ (strokes.size (), 2u);
	EXPECT_FLOAT_EQ (strokes[1].path.front ().point.y, 82.5f);
}

TEST (XOverDisplay, SecondSourceKeepsTheFirstLevelAxis)
{
	auto* display = new XOverDisplay ({});
	AutoPtr<FakeBands> first (new FakeBands), second (new FakeBands);
	// Wider than the first range on both sides, so any merging or replacing of the axis would show
	// in the limits below.
	second->range = {100.f, 1000.f, -60.f, 60.f};
	display->addSource (first);
	display->addSource (second);
	Host<XOverDisplay> host (display, 100, 50);
	host.attach ();
	EXPECT_EQ (display->getLevelCurve ().getMin (), -24.f);
	EXPECT_EQ (display->getLevelCurve ().getMax (), 6.f);
	GraphicsRecordingPort port;
	host.paint (&port);
	auto strokes = callsOf (port.getCalls (), PortCall::kStrokePath);
	ASSERT_EQ (strokes.size (), 4u);
	// The first band of the second source, at 6 dB. On a linear axis from -60 to 60 it would lie
	// near 22.8; -1.5 shows that the first source's axis is used.
	EXPECT_FLOAT_EQ (strokes[2].path.front ().point.y, -1.5f);
}

TEST (XOverDisplay, StyleGivesWeightColourAndFill)
{
	Display lines (1, "metric.curveWeight = 2.7\ncolour.curveColor = #FF0000\n");
	auto calls = lines.paint ();
	auto strokes = callsOf (calls, PortCall::kStrokePath);
	ASSERT_FALSE (strokes.empty ());
	// 2.7 is cut to a whole pixel; rounding would give 3.
	EXPECT_EQ (strokes[0].pen.width, 2.f);
	EXPECT_EQ (strokes[0].pen.colour.red, 255);
	EXPECT_EQ (strokes[0].pen.colour.green, 0);
	// Filling is off unless the style asks for it.
	EXPECT_TRUE (callsOf (calls, PortCall::kFillPath).empty ());

	Display filled (1, "metric.fillEqCurvePaths = 1\nmetric.opacity = 0.8\n");
	auto fills = callsOf (filled.paint (), PortCall::kFillPath);
	ASSERT_EQ (fills.size (), 2u);
	// The expected alpha comes from the painter's own function, so this checks that the opacity
	// reaches it, not the formula itself.
	EXPECT_EQ (fills[0].brush.colour.alpha, CurveLinePainter::fillAlpha (0.8f));
}

TEST (XOverDisplay, BandsThatAreOffOrWriteNothingAreNotDrawn)
{
	Display d (2);
	d.fakes[0]->active[0] = false;
	d.fakes[1]->writes[1] = false; // a type without a design
	auto strokes = callsOf (d.paint (), PortCall::kStrokePath);
	// Four bands less one that is off and one that writes nothing leave two.
	EXPECT_EQ (strokes.size (), 2u);
	EXPECT_EQ (d.fakes[0]->responses, 1) << "no response for a band that is off";

	// Now three bands are off and the fourth is the one that writes nothing, so no curve is left.
	d.fakes[0]->active[1] = false;
	d.fakes[1]->active[0] = false;
	EXPECT_TRUE (callsOf (d.paint (), PortCall::kStrokePath).empty ());

	// A width of 0 has no columns: the paint must end before any source is asked for a response.
	Display empty (1, "", 0, 50);
	EXPECT_TRUE (empty.paint ().empty ());
	EXPECT_EQ (empty.fakes[0]->responses, 0);
}

TEST (XOverDisplay, CurveChangedFromAnySourceInvalidatesOnce)
{
	Display d (2);
	// Taken as a starting value, because attaching may have invalidated the view already.
	const int32_t before = d.host->view->countInvalidates ();
	Message changed (XOverComponent::kCurveChanged);
	d.fakes[1]->signal (changed);
	EXPECT_EQ (d.host->view->countInvalidates (), before + 1);
	Message other ("changed");
	d.fakes[0]->signal (other);
	EXPECT_EQ (d.host->view->countInvalidates (), before + 1);
}

TEST (XOverDisplay, SourcesAreGivenBackWithTheDisplay)
{
	AutoPtr<FakeBands> source (new FakeBands);
	{
		// No fakes of its own, so the source below is the only one and its count can be followed
		// exactly.
		Display d (0);
		d.host->display->addSource (source);
		// One reference is held by the AutoPtr here and one by the display.
		EXPECT_EQ (source->getRefCount (), 2);
	}
	EXPECT_EQ (source->getRefCount (), 1);
	Message changed (XOverComponent::kCurveChanged);
	// If the display were still registered, this signal would reach a destroyed object.
	source->signal (changed); // no observer left behind
}

// A picture for a person to look at, through the cairo back end: written as
// PNG into the test's temporary folder and, when ZC_METER_SNAPSHOTS names a
// folder, there as well. Checked only for being written and not one colour.
TEST (XOverDisplay, SnapshotOfFourCrossovers)
{
	TestSupport::TestFolder folder;
	auto* display = new XOverDisplay ({});
	std::vector<std::unique_ptr<CrossoverTests::Block>> blocks;
	// The cutoffs rise by a factor of 4 per block: high-pass 40, 160, 640 and 2560 Hz, low-pass
	// 300, 1200, 4800 and 19200 Hz. The type indexes reach 3 and 4, which the five names cover,
	// and the last block has its low-pass off.
	for (int i = 0; i < 4; i++)
	{
		blocks.push_back (std::make_unique<CrossoverTests::Block> (std::initializer_list<const char*> {
			"Butterworth 12", "Bessel 24", "Linkwitz-Riley 24", "Butterworth 24", "Bessel 12"}));
		CrossoverTests::Block& b = *blocks.back ();
		b.setRange (20., 20000., -36., 6.);
		b.load ();
		b.set ("hptype", Variant (int32_t (i)));
		b.set ("lptype", Variant (int32_t (i + 1)));
		b.set ("hpfreq", Variant (40. * std::pow (4., i)));
		b.set ("lpfreq", Variant (300. * std::pow (4., i)));
		b.set ("hpon", Variant (int32_t (1)));
		b.set ("lpon", Variant (int32_t (i != 3)));
		display->addSource (b.component);
	}
	// Built after the blocks and so destroyed before them, which lets the display leave its
	// sources while they exist.
	Host<XOverDisplay> host (display, 600, 200,
	                         "colour.curveColor = #40C0FF\nmetric.fillEqCurvePaths = 1\nmetric.curveWeight = 2\n");
	host.attach ();
	AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (600, 200, IBitmap::kOpaque, 1.f));
	AutoPtr<IGraphicsPort> port (GraphicsFactory::createBitmapGraphics (bitmap));
	host.paint (port);
	EXPECT_TRUE (bitmap->writePng ((folder / "crossover.png").c_str ()));
	// An extra copy only; the test does not depend on whether it could be written.
	if (const char* target = std::getenv ("ZC_METER_SNAPSHOTS"))
		bitmap->writePng ((std::string (target) + "/crossover.png").c_str ());
	// Every third pixel in both directions gives 67 · 200 = 13400 samples. Each is packed as
	// 0xRRGGBB, and the set keeps the distinct ones.
	std::set<uint32_t> colours;
	for (int32_t y = 0; y < 200; y += 3)
		for (int32_t x = 0; x < 600; x += 3)
		{
			Colour c = bitmap->getPixel (x, y);
			colours.insert (uint32_t (c.red) << 16 | uint32_t (c.green) << 8 | c.blue);
		}
	EXPECT_GT (colours.size (), 3u);
}
