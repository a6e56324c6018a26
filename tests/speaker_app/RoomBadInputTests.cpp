// What others hand the room plan: positions at the ends of the 32-bit range
// from documents, forms of any size, drag events in any order and injected
// events in any order. Nothing may crash or overflow (run under ASan and
// UBSan as well).

#include "RoomViewSupport.h"

#include "speaker/app/SpeakerDragHandler.h"

#include <climits>
#include <random>

using namespace AppTest;
using namespace RoomViewTest;

namespace {

// Adds nothing to PlanFixture; it gives these tests a name of their own.
class RoomBadInput: public PlanFixture
{};

} // namespace

TEST_F (RoomBadInput, PositionsAtTheEndsOfTheRangeLayOutAndDragSafely)
{
	ThemeScope theme (kFormsOnly);
	// Each corner of the 32-bit range and one ordinary position. Adding an item's size to
	// INT32_MAX, or taking the difference of both ends, does not fit in 32 bits.
	AutoPtr<SpeakerRoom> room = roomOf ({groupOf (
		SpeakerGroup::kTops, {positionAt ("MIN", INT32_MIN, INT32_MIN), positionAt ("MAX", INT32_MAX, INT32_MAX),
	                          positionAt ("MIX", INT32_MAX, INT32_MIN), positionAt ("OK", 10, 0)})});
	Plan plan ({0, 0, 300, 200});
	plan.control->setRoom (room);
	ASSERT_EQ (plan.control->getSpeakerViews ().size (), 4u);
	// Item 1 is "MAX". Its left edge must stay at INT32_MAX, neither wrapped to a negative number
	// nor moved.
	EXPECT_EQ (plan.itemRect (1).left, INT32_MAX);
	for (Point where :
	     {Point {INT32_MIN, INT32_MIN}, Point {INT32_MAX - 1, INT32_MAX - 1}, Point {0, 0}, Point {15, 5}})
		plan.control->getPositionAt (where);

	// Drags of a placed position at the far end, at pointers anywhere.
	for (SpeakerPosition* dragged : {room->getGroupAt (0)->getPositionAt (0), room->getGroupAt (0)->getPositionAt (1)})
	{
		AutoPtr<ObjectArray> items (new ObjectArray);
		// With cleanup on, the array releases its objects when it goes. The position belongs to
		// the room, so it is retained before it is added.
		items->setObjectCleanup (true);
		dragged->retain ();
		items->add (dragged);
		AutoPtr<DragOperation> operation (new DragOperation (items->asUnknown ()));
		// The first step goes from one end of the range to the other, a distance of 4294967295
		// that no int32_t can hold.
		std::vector<Point> points = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, 5}, {-1, -1}};
		DragDriver::dragOnto (plan.view, operation, points);
		// Lets pending changes take effect before the next drag begins.
		flushSignals ();
	}
	// Reaching this point is the result: the test fails by a crash or a sanitizer report.
	SUCCEED ();
}

TEST_F (RoomBadInput, FormsOfNoSizeGiveItemsThatAreNeverHitAndDropsWithoutSearch)
{
	// Item and target forms without a size, no form for the invalid sprite, and grid steps that
	// are negative or far beyond the 32-bit range.
	ThemeScope theme ("form SpeakerGroupItem = PlainView\n"
	                  "form SpeakerDragTarget = PlainView\n"
	                  "form SpeakerDragSource = View\n"
	                  "metric.gridX = -3\n"
	                  "metric.gridY = 1e12\n");
	AutoPtr<SpeakerRoom> room = roomOf ({groupOf (SpeakerGroup::kSubs, {positionAt ("A", 5, 5)})});
	Plan plan ({0, 0, 300, 200});
	plan.control->setRoom (room);
	ASSERT_EQ (plan.control->getSpeakerViews ().size (), 1u);
	// The item sits at 5, 5, but an empty rectangle contains no point, not even its own corner.
	EXPECT_EQ (plan.control->getPositionAt ({5, 5}), nullptr);

	AutoPtr<ObjectArray> items (new ObjectArray);
	items->setObjectCleanup (true);
	SpeakerPosition* dragged = room->getGroupAt (0)->getPositionAt (0);
	dragged->retain ();
	items->add (dragged);
	AutoPtr<DragOperation> operation (new DragOperation (items->asUnknown ()));
	DragEvent event;
	event.operation = operation;
	AutoPtr<IDragHandler> made (plan.control->createDragHandler (event));
	// The concrete class is needed for its sprite and drop location, which the handler interface
	// does not give.
	auto* handler = unknownCast<SpeakerDragHandler> (made);
	ASSERT_NE (handler, nullptr);
	EXPECT_EQ (handler->getInvalidSprite (), nullptr) << "no form of that name";
	event.where = {123, 45};
	handler->dragEnter (event);
	handler->dragOver (event);
	EXPECT_EQ (handler->getDropLocation ().x, 123) << "a grid step of 1";
}

TEST_F (RoomBadInput, DragEventsInAnyOrderAreRefusedOrHarmless)
{
	ThemeScope theme (kFormsOnly);
	AutoPtr<SpeakerRoom> room = roomOf ({groupOf (SpeakerGroup::kTops, {positionAt ("A", 10, 0)})});
	Plan plan ({0, 0, 300, 200});
	plan.control->setRoom (room);
	SpeakerPosition* dragged = room->getGroupAt (0)->getPositionAt (0);

	// The fixed seed gives the same sequence in each run, so a failure can be repeated.
	std::mt19937 random (57);
	for (int round = 0; round < 200; round++)
	{
		// Every round is a drag of its own, with a new operation and handler, and eight events in
		// random order. A drop may come before any enter, or twice.
		AutoPtr<ObjectArray> items (new ObjectArray);
		items->setObjectCleanup (true);
		dragged->retain ();
		items->add (dragged);
		AutoPtr<DragOperation> operation (new DragOperation (items->asUnknown ()));
		DragEvent event;
		event.operation = operation;
		AutoPtr<IDragHandler> handler (plan.control->createDragHandler (event));
		ASSERT_TRUE (handler);
		for (int step = 0; step < 8; step++)
		{
			// x runs from -50 to 349 and y from -50 to 249, so pointers fall up to 50 outside the
			// 300 by 200 plan on each side.
			event.where = {int32_t (random () % 400) - 50, int32_t (random () % 300) - 50};
			switch (random () % 7)
			{
			case 0:
				handler->dragEnter (event);
				break;
			case 1:
				handler->dragOver (event);
				break;
			case 2:
				handler->dragLeave (event);
				break;
			case 3:
				handler->drop (event);
				break;
			case 4:
				handler->afterDrop ();
				break;
			case 5:
				flushSignals ();
				break; // a new layout while the handler lives
			default:
				// Sets the room again while the handler lives, so the handler must cope with item
				// views being replaced under it.
				plan.control->setRoom (room);
				break;
			}
		}
		// The handler goes before the signals are flushed, so changes still pending from a drop
		// are handled without it.
		handler = nullptr;
		flushSignals ();
		// Fetched anew, since a drop may have changed the group during the round.
		dragged = room->getGroupAt (0)->getPositionAt (0);
		ASSERT_NE (dragged, nullptr);
	}
	// However the drops fell, the position was neither lost nor doubled.
	EXPECT_EQ (room->getGroupAt (0)->countPositions (), 1);
}

TEST_F (RoomBadInput, InjectedEventsInAnyOrder)
{
	ThemeScope theme (kFormsOnly);
	AutoPtr<SpeakerRoom> room =
		roomOf ({groupOf (SpeakerGroup::kMaster), groupOf (SpeakerGroup::kTops, {positionAt ("A", 10, 0)})});
	Plan plan ({0, 0, 300, 200});
	plan.control->setRoom (room);
	PressClassifier::setAnswers (plan.view, true, true);
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	std::mt19937 random (5757);
	for (int round = 0; round < 500; round++)
	{
		GuiEvent event;
		event.eventClass = random () % 14;
		// Half the codes are small, 0 to 8, to hit real events often; the rest are any 32-bit
		// value.
		event.subCode = random () % 2 ? random () % 9 : uint32_t (random ());
		// A point packed into one word, up to 10 outside the plan on each side.
		event.first = GuiEvent::wordOf ({int32_t (random () % 320) - 10, int32_t (random () % 220) - 10});
		event.second = random ();
		// Payloads that carry objects get a real one or none.
		if (event.eventClass == GuiEvent::kView && event.subCode == GuiEvent::kDraw)
			event.first = ViewEvents::wordOf (random () % 2 ? static_cast<IGraphicsPort*> (port) : nullptr);
		// These classes get 0, because a random word would be taken for an object's address.
		if (event.eventClass == GuiEvent::kTooltip || event.eventClass == GuiEvent::kColorScheme ||
		    event.eventClass == GuiEvent::kDisplayProperties)
			event.first = 0;
		IView* target = plan.view;
		// About half the events go to a random speaker item instead of the plan, if there are any
		// items.
		if (random () % 2 && !plan.control->getSpeakerViews ().empty ())
			target = plan.control->getSpeakerViews ()[random () % plan.control->getSpeakerViews ().size ()]->getView ();
		// The event may rebuild the items and drop the target from the plan, so a reference is
		// held until the call returns.
		AutoPtr<IView> held = AutoPtr<IView>::shared (target);
		AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (held);
		driver->injectEvent (event);
		// Flushes in only every fiftieth round, so most events meet a plan with changes still
		// pending.
		if (round % 50 == 0)
			flushSignals ();
	}
	SUCCEED ();
}
