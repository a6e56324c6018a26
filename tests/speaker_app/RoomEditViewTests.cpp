// The room plan's layout and drawing: grid origins, one layer per group with
// an item view per placed position on every placed layer, the empty-room
// hint, the Master layer's title, and a new layout at every change of the
// room.

#include "RoomViewSupport.h"

#include "speaker/app/SpeakerPositionComponent.h"

#include "platform/system/SystemTicks.h"

using namespace AppTest;
using namespace RoomViewTest;

namespace {

using Call = GraphicsRecordingPort::Call;

// An empty subclass gives these tests a suite name of their own; setup and teardown, with the
// reset of the drag driver, come from PlanFixture.
class RoomPlan: public PlanFixture
{};

} // namespace

// The space that whole cells leave over is halved, rounded down, and the top padding is then added
// to the vertical offset. For 130 x 95 with cells of 40 x 40, 130 - 3 * 40 = 10 gives 5 and 95 - 2
// * 40 = 15 gives 7.
TEST_F (RoomPlan, GridOriginCentresTheWholeCellsBelowThePadding)
{
	struct Case
	{
		const char* theme;
		Rect size;
		int32_t gridX, gridY, offsetX, offsetY;
	};
	// With a padding of 10 the vertical offset is 7 + 10 = 17, because the remainder is taken from
	// the full height; taken from the padded height of 85 it would be 2 + 10 = 12. A grid of 25.9
	// is cut to 25, so 130 - 5 * 25 = 5 gives 2.
	const Case cases[] = {
		{"", {0, 0, 130, 95}, 40, 40, 5, 7},
		{"metric.paddingTop = 10\n", {0, 0, 130, 95}, 40, 40, 5, 17},
		{"metric.gridX = 25.9\nmetric.gridY = 30\n", {0, 0, 130, 95}, 25, 30, 2, 2},
		// Grid steps below 1 count as 1: the plan divides by them.
		{"metric.gridX = 0\nmetric.gridY = -40\n", {0, 0, 130, 95}, 1, 1, 0, 0},
	};
	for (const Case& test : cases)
	{
		// Declared before the plan and so destroyed after it, which keeps the style loaded until
		// the plan has let its view go.
		ThemeScope theme (std::string (kFormsOnly) + test.theme);
		Plan plan (test.size);
		AutoPtr<SpeakerRoom> room = roomOf ({groupOf (SpeakerGroup::kTops)});
		plan.control->setRoom (room);
		ASSERT_EQ (plan.control->getGroupViews ().size (), 1u) << test.theme;
		SpeakerGroupView* layer = plan.control->getGroupViews ()[0];
		EXPECT_EQ (layer->getGridX (), test.gridX) << test.theme;
		EXPECT_EQ (layer->getGridY (), test.gridY) << test.theme;
		EXPECT_EQ (layer->getOffsetX (), test.offsetX) << test.theme;
		EXPECT_EQ (layer->getOffsetY (), test.offsetY) << test.theme;
		EXPECT_EQ (layer->getView ()->getSize (), test.size);
		// The room is declared last and released first, so the plan is unbound from it before the
		// pass ends.
		plan.control->setRoom (nullptr);
	}
}

// A layer carries items for the positions of both groups, not just its own. The views are listed
// layer by layer with the positions in group order: T1, T2, S1, then T1, T2, S1 again.
TEST_F (RoomPlan, EveryPlacedLayerShowsEveryPlacedPositionAtItsLocation)
{
	ThemeScope theme (kFormsOnly);
	Plan plan ({0, 0, 300, 200});
	AutoPtr<SpeakerPosition> sub = positionAt ("S1", 120, 80);
	AutoPtr<SpeakerRoom> room =
		roomOf ({groupOf (SpeakerGroup::kTops, {positionAt ("T1", 0, 0), positionAt ("T2", 40, 40)}),
	             groupOf (SpeakerGroup::kSubs, {sub})});
	plan.control->setRoom (room);

	ASSERT_EQ (plan.control->getGroupViews ().size (), 2u);
	ASSERT_EQ (plan.control->getSpeakerViews ().size (), 6u) << "2 layers x 3 positions";
	// A location is the item's top left corner and the item fills one cell of 40 x 40, so S1 at
	// (120, 80) ends at (160, 120). The index modulo 3 compares the second layer's items with the
	// same rectangles.
	const Rect expected[] = {{0, 0, 40, 40}, {40, 40, 80, 80}, {120, 80, 160, 120}};
	for (size_t index = 0; index < 6; index++)
		EXPECT_EQ (plan.itemRect (index), expected[index % 3]) << index;
	for (SpeakerGroupView* layer : plan.control->getGroupViews ())
		EXPECT_EQ (layer->getView ()->countChildViews (), 3);
	// The plan's own children are the two layers; the items hang below these.
	EXPECT_EQ (plan.view->countChildViews (), 2);

	// The geometric questions of the drag handler.
	EXPECT_EQ (plan.control->getPositionAt ({130, 90}), sub.get ());
	// S1 covers x from 120 to 159, so both 119 and 160 miss it.
	EXPECT_EQ (plan.control->getPositionAt ({119, 90}), nullptr);
	EXPECT_EQ (plan.control->getPositionAt ({160, 90}), nullptr) << "right edges are outside";
	EXPECT_EQ (plan.control->getGroupAt (1), room->getGroupAt (1));
	EXPECT_EQ (plan.control->getGroupAt (2), nullptr);
	EXPECT_EQ (plan.control->getGroupAt (-1), nullptr);
	EXPECT_EQ (plan.control->findGroupViewOfPosition (sub), plan.control->getGroupViews ()[1]);
	// Asked for no group, the plan answers with its first layer instead of null.
	EXPECT_EQ (plan.control->findGroupViewFor (nullptr), plan.control->getGroupViews ()[0]);

	// The item's form has the position's controller.
	SpeakerView* item = plan.control->getSpeakerViews ()[2];
	// View 2 lies on the Tops layer and still shows S1, which belongs to the Subs group.
	ASSERT_EQ (item->getView ()->countChildViews (), 1);
	auto* controller =
		unknownCast<SpeakerPositionComponent> (ViewBox (item->getView ()->getChildView (0)).getController ());
	ASSERT_NE (controller, nullptr);
	EXPECT_EQ (controller->getPosition (), sub.get ());
	EXPECT_EQ (item->getRoom (), room.get ());
}

// Either cause leaves a layer without items: a room whose one group is a Master, even if that
// holds a position, or a theme that lacks the SpeakerGroupItem form.
TEST_F (RoomPlan, MasterOnlyRoomsAndMissingFormsShowNoItems)
{
	{
		ThemeScope theme (kFormsOnly);
		Plan plan ({0, 0, 300, 200});
		AutoPtr<SpeakerRoom> room = roomOf ({groupOf (SpeakerGroup::kMaster, {positionAt ("M", 0, 0)})});
		plan.control->setRoom (room);
		EXPECT_EQ (plan.control->getGroupViews ().size (), 1u);
		EXPECT_TRUE (plan.control->getSpeakerViews ().empty ());
	}
	{
		ThemeScope theme ("form SpeakerDragTarget = SpeakerDragTargetView\n");
		Plan plan ({0, 0, 300, 200});
		AutoPtr<SpeakerRoom> room = roomOf ({groupOf (SpeakerGroup::kTops, {positionAt ("T", 0, 0)})});
		plan.control->setRoom (room);
		EXPECT_EQ (plan.control->getGroupViews ().size (), 1u);
		EXPECT_TRUE (plan.control->getSpeakerViews ().empty ());
		// The point lies within T's cell at (0, 0), but a position without an item view is not
		// found.
		EXPECT_EQ (plan.control->getPositionAt ({5, 5}), nullptr);
	}
}

// The room's change signal is deferred, so an edit reaches the plan when the signals are flushed,
// while setRoom lays out at once.
TEST_F (RoomPlan, EachRoomChangeLaysOutAgainAndStampsTheChangeTime)
{
	ThemeScope theme (kFormsOnly);
	Plan plan ({0, 0, 300, 200});
	AutoPtr<SpeakerGroup> tops = groupOf (SpeakerGroup::kTops, {positionAt ("T1", 0, 0)});
	AutoPtr<SpeakerRoom> room = roomOf ({tops});
	plan.control->setRoom (room);
	flushSignals ();
	ASSERT_EQ (plan.control->getSpeakerViews ().size (), 1u);
	// Valid up to the next layout, which replaces the layers.
	SpeakerGroupView* before = plan.control->getGroupViews ()[0];
	EXPECT_TRUE (before->isObserving ());

	// Moving the clock before the edit keeps a stamp left from the room's setup from passing for
	// the new one.
	sim->clock.advance (1234);
	// The editor announces the change itself, so no update call is needed here. Index -1 appends,
	// which makes T2 item 1.
	RoomEditor (room).insertPosition (*tops, positionAt ("T2", 80, 0), -1);
	flushSignals ();
	EXPECT_EQ (plan.control->getSpeakerViews ().size (), 2u);
	EXPECT_EQ (plan.itemRect (1), (Rect {80, 0, 120, 40}));
	EXPECT_EQ (room->getLastChangeTime (), GetSystemTicks ());
	EXPECT_EQ (plan.view->countChildViews (), 1) << "the old layer is gone";

	// Another room: the plan follows it, and the old room's changes no longer reach it.
	AutoPtr<SpeakerRoom> other = roomOf ({groupOf (SpeakerGroup::kSubs), groupOf (SpeakerGroup::kTops)});
	plan.control->setRoom (other);
	EXPECT_EQ (plan.control->getGroupViews ().size (), 2u);
	// The old room has one group and the new one two, so a plan still showing the old room would
	// count 1.
	room->update ();
	flushSignals ();
	EXPECT_EQ (plan.control->getGroupViews ().size (), 2u);
}

// The hint needs a room without speakers, unlocked here, whose viewNetwork switch is on.
TEST_F (RoomPlan, AnEmptyRoomWithTheSpeakerListShownDrawsTheHint)
{
	ThemeScope theme (kFormsOnly);
	Plan plan ({0, 0, 300, 200});
	AutoPtr<SpeakerRoom> room = roomOf ({});
	setParam (*room, SpeakerRoom::kLockedTag, 0);
	setParam (*room, SpeakerRoom::kViewNetworkTag, 1);
	plan.control->setRoom (room);
	EXPECT_TRUE (plan.control->getGroupViews ().empty ());

	std::vector<Call> calls = drawnBy (plan.view);
	ASSERT_EQ (calls.size (), 2u);
	// The frame is the view inset by 40 on each side: 300 - 40 = 260 and 200 - 40 = 160. The theme
	// names no colours, so the drawing falls back to black.
	EXPECT_EQ (calls[0], Call::frameRect ({40, 40, 260, 160}, Pen {Pen::kSolid, {0, 0, 0, 255}, 2.f}));
	EXPECT_EQ (calls[1].kind, Call::kDrawText);
	EXPECT_EQ (calls[1].rect, (Rect {40, 40, 260, 160}));
	EXPECT_EQ (ascii (calls[1].text), "Drag speakers here to create a new group.");
	EXPECT_EQ (calls[1].alignment, 0);
	EXPECT_EQ (calls[1].brush, Brush::solid ({0, 0, 0, 255}));

	// Without the speaker list, or with a speaker placed, no hint.
	setParam (*room, SpeakerRoom::kViewNetworkTag, 0);
	EXPECT_TRUE (drawnBy (plan.view).empty ());
}

// The layer is used without a plan, and what it draws follows the type of the group it currently
// has.
TEST_F (RoomPlan, OnlyTheMasterLayerDrawsItsNodeAndTitle)
{
	ThemeScope theme (kFormsOnly);
	AutoPtr<SpeakerGroup> master = groupOf (SpeakerGroup::kMaster);
	auto* layer = new SpeakerGroupView ({0, 0, 200, 100});
	AutoPtr<IView> view (layer->getView ());
	layer->setGroup (master);
	std::vector<Call> calls = drawnBy (view);
	ASSERT_EQ (calls.size (), 1u);
	EXPECT_EQ (calls[0].kind, Call::kDrawText);
	// The node spans y from 40 to 60; the title starts one below, at 61, and takes the rest of the
	// height.
	EXPECT_EQ (calls[0].rect, (Rect {0, 61, 200, 100})) << "a 20 x 20 node around (100, 50)";
	EXPECT_EQ (ascii (calls[0].text), "Master");
	EXPECT_EQ (calls[0].alignment, IGraphicsPort::kAlignTop);

	for (int32_t type : {SpeakerGroup::kTops, SpeakerGroup::kSubs, SpeakerGroup::kMids, SpeakerGroup::kCustom})
	{
		layer->setGroup (groupOf (type));
		EXPECT_TRUE (drawnBy (view).empty ()) << type;
	}
	layer->setGroup (nullptr);
	EXPECT_TRUE (drawnBy (view).empty ());
}

// Property names compare with their case, and an unknown name returns false. No drag is under way,
// so swapping is 0.
TEST_F (RoomPlan, OnlyItsTwoPropertiesAreAnswered)
{
	Plan plan ({0, 0, 100, 100});
	Variant value;
	EXPECT_TRUE (plan.control->getProperty (value, "swapping"));
	EXPECT_EQ (value.asInt (), 0);
	EXPECT_TRUE (plan.control->getProperty (value, "compatibleDrop"));
	EXPECT_EQ (value.asInt (), 1);
	EXPECT_FALSE (plan.control->getProperty (value, "title"));
	EXPECT_FALSE (plan.control->getProperty (value, "Swapping"));

	// A size change redraws.
	int32_t invalidates = plan.view->countInvalidates ();
	plan.inject (ViewEvents::viewEvent (GuiEvent::kSizeChanged, GuiEvent::wordOf ({120, 80})));
	EXPECT_GT (plan.view->countInvalidates (), invalidates);
}

// The venue remembers the view it made without keeping it alive.
TEST_F (PlanFixture, TheVenuesRoomEditViewIsThePlanOfItsActiveRoomAndMayGoBeforeTheVenue)
{
	useVenue ();
	AutoPtr<IUnknown> made (venue->createView (CString ("RoomEditView"), Variant (), {0, 0, 300, 200}));
	AutoPtr<IUserControlView> view = queryAs<IUserControlView> (made);
	ASSERT_TRUE (view);
	auto* control = unknownCast<RoomEditView> (view->getCallback ());
	ASSERT_NE (control, nullptr);
	EXPECT_EQ (control->getRoom (), venue->getActiveRoom ());
	EXPECT_EQ (venue->getEditView (), made.get ());
	// The view goes first: the venue forgets it, as the GUI tells it.
	view = nullptr;
	// Both pointers hold the same view, so it goes when the second one is cleared.
	made = nullptr;
	EXPECT_EQ (venue->getEditView (), nullptr);
}
