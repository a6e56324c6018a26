// The main window filled from the program's state: the speaker list, the
// active room's plan, the focus speaker's curve displays and one meter strip
// per placed speaker, each in its panel, as the same root view renders
// headless; panels follow the venue in use.

#include "../RoomViewSupport.h"
#include "../VenueFilesTestSupport.h"

#include "speaker/app/MainWindowContent.h"
#include "speaker/app/RoomEditor.h"
#include "speaker/app/ScenarioRunner.h"
#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerInspector.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"

#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/DragDriver.h"
#include "platform/gui/Tooltip.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"

#include <set>
#include <tuple>

using namespace AppTest;

namespace {

using Panel = MainWindow::Panel;

class MainWindowContents: public VenueFilesFixture
{
protected:
	/** The distinct colours inside the rectangle of the picture. */
	static size_t coloursIn (const GraphicsImagePort& image, const Rect& area)
	{
		std::set<std::tuple<int, int, int>> colours;
		for (int32_t y = area.top; y < area.bottom; y++)
			for (int32_t x = area.left; x < area.right; x++)
			{
				Colour c = image.getPixel (x, y);
				colours.insert ({c.red, c.green, c.blue});
			}
		return colours.size ();
	}
};

TEST_F (MainWindowContents, APlacedSpeakerIsListedPlannedInspectedAndMeteredInItsPanels)
{
	RoomViewTest::ThemeScope theme;
	Venue& venue = useVenue ();
	SpeakerNetworkItem* item = list ("SIM-0001");
	ASSERT_NE (item, nullptr);
	SpeakerRoom* room = venue.getActiveRoom ();
	ASSERT_NE (room, nullptr);
	RoomEditor (room).addSpeaker (*room->getGroupAt (0), *item, -1);
	item->setSelected (true, true);
	idle (1000);
	ASSERT_EQ (speakerInspector->getTarget (), item->getSpeakerComponent ());

	MainWindowContent content (Rect (0, 0, 1280, 800));
	content.setOnScreen (true);
	content.refresh ();
	MainWindow& window = content.getWindow ();

	IView* listView = window.getContent (Panel::kList);
	IView* plan = window.getContent (Panel::kPlan);
	IView* inspector = window.getContent (Panel::kInspector);
	ASSERT_TRUE (listView && plan && inspector);
	EXPECT_EQ (listView->getSize (), Rect (0, 0, 240, 800));
	EXPECT_EQ (plan->getSize (), Rect (240, 32, 960, 700));
	EXPECT_EQ (inspector->getSize (), Rect (960, 0, 1280, 800));
	EXPECT_GE (inspector->countChildViews (), 1) << "at least the EQ's curve display";
	EXPECT_EQ (window.countMeterStrips (), 1);

	idle (500); // meters stream
	AutoPtr<GraphicsImagePort> image (new GraphicsImagePort (1280, 800));
	image->fillRect ({0, 0, 1280, 800}, Brush::solid ({255, 255, 255, 255}));
	ScenarioRunner::renderTree (content.getRootView (), *image);
	// The selected speaker's row: highlighted, with its name and identifier.
	Colour row = image->getPixel (236, 2);
	EXPECT_EQ (std::make_tuple (row.red, row.green, row.blue), std::make_tuple (0xCC, 0xDD, 0xF5));
	EXPECT_GT (coloursIn (*image, Rect (0, 0, 240, SpeakerListView::kRowHeight)), 2u);
	EXPECT_EQ (coloursIn (*image, Rect (1, 40, 238, 60)), 1u) << "one speaker, one row";
	// The plan, the curves and the meter strip draw in their panels.
	EXPECT_GT (coloursIn (*image, Rect (241, 33, 959, 699)), 2u);
	EXPECT_GT (coloursIn (*image, Rect (961, 1, 1279, 479)), 2u);
	EXPECT_GT (coloursIn (*image, Rect (240, 700, 296, 800)), 2u);
	EXPECT_EQ (coloursIn (*image, Rect (300, 702, 959, 799)), 1u) << "no second strip";

	// Without a venue in use the plan and the strips go; the list stays.
	VenueHost::get ().setActiveVenue (nullptr);
	content.refresh ();
	EXPECT_EQ (window.getContent (Panel::kPlan), nullptr);
	EXPECT_EQ (window.countMeterStrips (), 0);
	EXPECT_EQ (window.getContent (Panel::kList), listView);
}

TEST_F (MainWindowContents, AClickOnARowTogglesItsSpeakerAloneAndADragPlacesItWhileTheVenueIsShown)
{
	RoomViewTest::ThemeScope theme;
	Venue& venue = useVenue ();
	SpeakerNetworkItem* first = list ("SIM-0001");
	SpeakerNetworkItem* second = list ("SIM-0002");
	ASSERT_TRUE (first && second);
	MainWindowContent content (Rect (0, 0, 1280, 800));
	content.setOnScreen (true);
	content.refresh ();
	IView* rows = content.getWindow ().getContent (Panel::kList);
	IView* plan = content.getWindow ().getContent (Panel::kPlan);
	ASSERT_TRUE (rows && plan);
	AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (rows);
	auto press = [&] (int32_t y) { return driver->injectEvent (ViewEvents::mouseDown ({100, y}, 1)); };
	DragDriver::reset ();
	PressClassifier::reset ();

	struct Click
	{
		int32_t y;
		bool firstSelected, secondSelected;
	} clicks[] = {{5, true, false},
	              {SpeakerListView::kRowHeight + 5, false, true},
	              {SpeakerListView::kRowHeight + 19, false, false}};
	for (const Click& click : clicks)
	{
		SCOPED_TRACE (click.y);
		EXPECT_TRUE (press (click.y));
		EXPECT_EQ (first->isSelected (), click.firstSelected);
		EXPECT_EQ (second->isSelected (), click.secondSelected);
	}
	EXPECT_FALSE (press (3 * SpeakerListView::kRowHeight)) << "below the rows";
	EXPECT_EQ (DragDriver::countRuns (), 0);

	// A press that becomes a drag takes the speaker along only while the
	// venue is shown; then it lands on the plan, in the grid cell.
	PressClassifier::setAnswers (rows, true, false);
	DragDriver::setTarget (plan, {{70, 50}});
	VenueHost::get ().setShowVenue (false);
	EXPECT_TRUE (press (5));
	EXPECT_EQ (DragDriver::countRuns (), 0);
	VenueHost::get ().setShowVenue (true);
	EXPECT_TRUE (press (5));
	EXPECT_EQ (DragDriver::countRuns (), 1);
	SpeakerPosition* placed = venue.getActiveRoom ()->findPositionForItem (first);
	ASSERT_NE (placed, nullptr);
	// The cell holds the drop point (the default grid steps are 40).
	EXPECT_TRUE (placed->getLocationX () <= 70 && 70 < placed->getLocationX () + 40) << placed->getLocationX ();
	EXPECT_TRUE (placed->getLocationY () <= 50 && 50 < placed->getLocationY () + 40) << placed->getLocationY ();
	DragDriver::reset ();
	PressClassifier::reset ();
}

} // namespace
