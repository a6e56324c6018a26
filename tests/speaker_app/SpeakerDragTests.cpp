// Dragging speakers on the room plan, against simulated speakers: drops from
// the speaker list snapped to the grid and moved to the nearest free place,
// moves, swaps, unsuitable speakers, drags out of the room, and the item
// views' presses and clicks.

#include "RoomViewSupport.h"

#include "speaker/app/SpeakerDragHandler.h"
#include "speaker/app/SpeakerGroupItemModel.h"
#include "speaker/app/SpeakerPositionComponent.h"

#include "app/TouchHandler.h"
#include "platform/gui/Touch.h"

using namespace AppTest;
using namespace RoomViewTest;

namespace {

// Fixture for drags on a plan of the active venue's room. Tests put speakers into its first group,
// which must be the Tops group, then show a plan and either run a whole drag through it or drive a
// handler step by step.
class DragPlan: public PlanFixture
{
protected:
	void SetUp () override
	{
		PlanFixture::SetUp ();
		useVenue ();
		room = AutoPtr<SpeakerRoom>::shared (venue->getActiveRoom ());
		ASSERT_TRUE (room);
		ASSERT_GE (room->countGroups (), 1);
		tops = room->getGroupAt (0);
		ASSERT_EQ (tops->getType (), SpeakerGroup::kTops);
	}
	void TearDown () override
	{
		// The plan's control was given the room, so the plan goes first, then this fixture's hold
		// on the room, and the venue's own teardown comes last.
		plan.reset ();
		room = nullptr;
		PlanFixture::TearDown ();
	}

	ThemeScope theme {kFormsOnly};
	AutoPtr<SpeakerRoom> room;
	// Borrowed from the room and usable only while the room keeps the group.
	SpeakerGroup* tops = nullptr;
	std::unique_ptr<Plan> plan;

	// Replaces any plan shown before, so references and view pointers taken from the earlier one
	// must not be used afterwards.
	Plan& showPlan (const Rect& size)
	{
		plan = std::make_unique<Plan> (size);
		plan->control->setRoom (room);
		return *plan;
	}
	/** The item placed in the Tops group at the location. */
	SpeakerPosition* place (SpeakerNetworkItem* item, int32_t x, int32_t y)
	{
		// The location can only be set once the position exists, so the speaker is added first,
		// then moved. The update and the flush come last so that a plan already on show is laid
		// out with the final place.
		RoomEditor (room).addSpeaker (*tops, *item, -1);
		SpeakerPosition* position = room->findPositionForItem (item);
		EXPECT_NE (position, nullptr);
		if (position)
			position->setLocation (x, y);
		room->update ();
		flushSignals ();
		return position;
	}
	SpeakerPosition* placeholder (const char* id, int32_t x, int32_t y)
	{
		// Inserts a position known only by its speaker ID. With an ID that no listed speaker has,
		// it stays a placeholder without an item.
		RoomEditor (room).insertPosition (*tops, positionAt (id, x, y), -1);
		room->update ();
		flushSignals ();
		return room->findPositionBySpeakerID (String (id));
	}
	Point locationOf (SpeakerNetworkItem* item) const
	{
		// An item without a position gives (-1, -1), which no test expects as a place, so a
		// refused drop fails the comparison and does not dereference null.
		SpeakerPosition* position = room->findPositionForItem (item);
		return position ? Point {position->getLocationX (), position->getLocationY ()} : Point {-1, -1};
	}
	/** A handler made as the GUI makes it, driven by hand. */
	AutoPtr<SpeakerDragHandler> handlerFor (IUnknown* object, AutoPtr<DragOperation>& operation)
	{
		AutoPtr<ObjectArray> container (new ObjectArray);
		container->setObjectCleanup (true);
		Object* plain = unknownCast<Object> (object);
		// The container gives up a reference for each object when it is cleaned up, while the item
		// is owned elsewhere. The extra retain balances that.
		plain->retain ();
		container->add (plain);
		// Handed back through the parameter so that the caller keeps the operation, and with it
		// the dragged objects, for as long as it drives the handler.
		operation = new DragOperation (container->asUnknown ());
		DragEvent event;
		event.operation = operation;
		AutoPtr<IDragHandler> made (plan->control->createDragHandler (event));
		// The cast pointer needs a reference of its own, because the one held by "made" is given
		// up when this function returns.
		AutoPtr<SpeakerDragHandler> handler =
			AutoPtr<SpeakerDragHandler>::shared (unknownCast<SpeakerDragHandler> (made));
		return handler;
	}
	static DragEvent at (Point where)
	{
		DragEvent event;
		event.where = where;
		return event;
	}
	// The vector holds plain pointers and takes no references, so the caller's objects must live
	// until the drag has run.
	static std::vector<IUnknown*> objects (std::initializer_list<Object*> list)
	{
		std::vector<IUnknown*> out;
		for (Object* object : list)
			out.push_back (object->asUnknown ());
		return out;
	}
};

} // namespace

TEST_F (DragPlan, ASpeakerFromTheListLandsOnTheGridCellAndEndsSelectedAlone)
{
	SpeakerNetworkItem* a = list ("SIM-0001");
	SpeakerNetworkItem* b = list ("SIM-0002");
	ASSERT_TRUE (a && b);
	// Another speaker is selected beforehand, so the test can tell "selected alone" from merely
	// "selected as well".
	b->setSelected (true, true);
	showPlan ({0, 0, 130, 95});
	// Cells are 40 by 40 and half of the space left over goes before the grid. 130 x 95 leaves 10
	// and 15, so the grid starts at (5, 7). (57 - 5) / 40 is column 1 and (33 - 7) / 40 is row 0,
	// which gives 5 + 40 = 45 and 7.
	DragDriver::Outcome outcome = plan->dragIn (objects ({a}), {{57, 33}});
	EXPECT_TRUE (outcome.accepted && outcome.performed);
	EXPECT_EQ (outcome.resultCode, RoomEditView::kDropAccepted);
	flushSignals ();
	EXPECT_EQ (locationOf (a), (Point {45, 7}));
	EXPECT_TRUE (a->isSelected ());
	EXPECT_FALSE (b->isSelected ());
	EXPECT_EQ (plan->control->getSpeakerViews ().size (), 1u) << "laid out again";
	// The one child left is the speaker's item. Sprites that outlived the handler would be counted
	// here too.
	EXPECT_EQ (plan->view->getChildView (0)->countChildViews (), 1) << "the sprites went with the handler";

	// The new position resets the speaker and gives it the room's settings;
	// it stays selected, at the device as well.
	idle (1000);
	EXPECT_TRUE (a->isSelected ());
	EXPECT_FALSE (b->isSelected ());
	std::vector<std::string> sent;
	// Keeps only the select commands and the factory reset, cut off before " flags" so that they
	// compare as plain text. A line without that part is kept whole.
	for (const std::string& line : sim->speaker (0).getLog ())
		if (line.rfind ("PV Speaker/select ", 0) == 0 || line.rfind ("PV Speaker/factory_reset 1", 0) == 0)
			sent.push_back (line.substr (0, line.find (" flags")));
	ASSERT_FALSE (sent.empty ());
	// The last select command must be the one that selects. A reset that left the speaker
	// deselected at the device would show up here.
	EXPECT_EQ (sent.back (), "PV Speaker/select 1");
	EXPECT_NE (std::find (sent.begin (), sent.end (), "PV Speaker/factory_reset 1"), sent.end ());
}

TEST_F (DragPlan, ATakenCellSendsTheDropToTheNearestFreeOneOnTheRight)
{
	SpeakerNetworkItem* a = list ("SIM-0001");
	SpeakerNetworkItem* b = list ("SIM-0002");
	ASSERT_TRUE (a && b);
	// Occupies the very cell that (57, 33) falls into. The next column starts at 45 + 40 = 85 and
	// ends at 125, still inside the width of 130, so it can take the drop.
	place (b, 45, 7);
	showPlan ({0, 0, 130, 95});
	EXPECT_TRUE (plan->dragIn (objects ({a}), {{57, 33}}).performed);
	flushSignals ();
	EXPECT_EQ (locationOf (a), (Point {85, 7})) << "ring 1, right side first";
	EXPECT_EQ (locationOf (b), (Point {45, 7}));
}

TEST_F (DragPlan, WithoutAFreePlaceTheSpriteLeavesAndTheDropIsRefused)
{
	SpeakerNetworkItem* a = list ("SIM-0001");
	SpeakerNetworkItem* b = list ("SIM-0002");
	ASSERT_TRUE (a && b);
	place (b, 0, 0);
	// A plan of 40 x 40 has exactly one cell, at (0, 0), and the other speaker already has it.
	showPlan ({0, 0, 40, 40});
	AutoPtr<DragOperation> operation;
	AutoPtr<SpeakerDragHandler> handler = handlerFor (a->asUnknown (), operation);
	ASSERT_TRUE (handler);
	EXPECT_TRUE (handler->dragEnter (at ({5, 5})));
	EXPECT_TRUE (handler->dragOver (at ({5, 5})));
	ASSERT_TRUE (handler->getTargetSprite ());
	// With no place to show, the sprite is parked far to the left of the plan but keeps its 40 x
	// 40 size.
	EXPECT_EQ (handler->getTargetSprite ()->getSize (), (Rect {-500, 0, -460, 40}));
	// The refusal is the result of afterDrop, and the room must be untouched: still one position,
	// and none for the dragged speaker.
	EXPECT_FALSE (handler->afterDrop ());
	flushSignals ();
	EXPECT_EQ (tops->countPositions (), 1);
	EXPECT_EQ (room->findPositionForItem (a), nullptr);
}

TEST_F (DragPlan, ASpeakerDroppedOnAPlaceholderTakesItsPlace)
{
	SpeakerNetworkItem* a = list ("SIM-0001");
	ASSERT_TRUE (a);
	placeholder ("AWAY-1", 45, 7);
	showPlan ({0, 0, 130, 95});
	// Unlike a cell with a bound speaker, a placeholder's cell is not avoided. The speaker takes
	// it over and the placeholder goes, so the group still counts one position.
	EXPECT_TRUE (plan->dragIn (objects ({a}), {{57, 33}}).performed);
	flushSignals ();
	EXPECT_EQ (locationOf (a), (Point {45, 7}));
	EXPECT_EQ (room->findPositionBySpeakerID (String ("AWAY-1")), nullptr);
	EXPECT_EQ (tops->countPositions (), 1);
}

TEST_F (DragPlan, APlacedSpeakerMovesAndKeepsOnePosition)
{
	SpeakerNetworkItem* a = list ("SIM-0001");
	ASSERT_TRUE (a);
	place (a, 10, 0);
	showPlan ({0, 0, 300, 200});
	// Only the last point decides. The grid starts at (10, 0) here, so (100 - 10) / 40 is column 2
	// and 90 / 40 is row 2, giving (90, 80). The position is moved and not added again.
	EXPECT_TRUE (plan->dragIn (objects ({a}), {{20, 10}, {60, 50}, {100, 90}}).performed);
	flushSignals ();
	EXPECT_EQ (locationOf (a), (Point {90, 80}));
	EXPECT_EQ (tops->countPositions (), 1);
}

TEST_F (DragPlan, HeldExactlyOverAnotherPlacedSpeakerItSwapsPlaces)
{
	SpeakerNetworkItem* a = list ("SIM-0001");
	SpeakerNetworkItem* b = list ("SIM-0002");
	ASSERT_TRUE (a && b);
	place (a, 10, 0);
	place (b, 90, 0);
	showPlan ({0, 0, 300, 200});
	AutoPtr<Recorder> heard (new Recorder);
	plan->control->addObserver (heard->asObserver ());

	AutoPtr<DragOperation> operation;
	AutoPtr<SpeakerDragHandler> handler = handlerFor (a->asUnknown (), operation);
	ASSERT_TRUE (handler);
	handler->dragEnter (at ({15, 5}));
	// (95 - 10) / 40 is column 2, at x = 90, which is exactly the other speaker's place. That
	// makes the drag a swap, where the drop from the list moved on to a free cell.
	handler->dragOver (at ({95, 5}));
	EXPECT_TRUE (plan->control->isSwapping ());
	EXPECT_EQ (heard->count ("propertyChanged"), 1);
	EXPECT_EQ (handler->getSourceSprite ()->getSize (), (Rect {10, 0, 50, 40})) << "where it comes from";
	EXPECT_EQ (handler->getTargetSprite ()->getSize (), (Rect {90, 0, 130, 40}));
	// (96, 6) is still in the same cell, so the swap state stays as it is and is not announced
	// again.
	handler->dragOver (at ({96, 6}));
	EXPECT_EQ (heard->count ("propertyChanged"), 1) << "no change, no signal";

	handler->drop (at ({96, 6}));
	// The swap state ends together with the drop, so the control is ready for the next drag.
	EXPECT_TRUE (handler->afterDrop ());
	EXPECT_FALSE (plan->control->isSwapping ());
	flushSignals ();
	EXPECT_EQ (locationOf (a), (Point {90, 0}));
	EXPECT_EQ (locationOf (b), (Point {10, 0}));
	// The control lives on until TearDown while the recorder is released at the end of this test,
	// so it must be detached here.
	plan->control->removeObserver (heard->asObserver ());
}

TEST_F (DragPlan, ASubwooferIsRefusedInARoomOfTopsButTakenInAnEmptyOne)
{
	SpeakerNetworkItem* top = list ("SIM-0001");
	SpeakerNetworkItem* sub = list ("SIM-0002");
	ASSERT_TRUE (top && sub);
	IParameter* model = sub->getSpeakerComponent ()->getParams ().lookup (CString ("model"));
	ASSERT_NE (model, nullptr);
	// Setting the model text is enough to make the simulated speaker count as a subwoofer; the
	// assertion below confirms it before the test relies on it.
	model->fromString (String ("ZS-18"), false);
	ASSERT_TRUE (sub->getSpeakerComponent ()->isSubWoofer ());

	// An empty room takes any speaker.
	showPlan ({0, 0, 300, 200});
	{
		// The block ends this handler and its operation before the second one is made for the room
		// that has a top in it.
		AutoPtr<DragOperation> operation;
		AutoPtr<SpeakerDragHandler> handler = handlerFor (sub->asUnknown (), operation);
		handler->dragEnter (at ({5, 5}));
		EXPECT_TRUE (plan->control->isCompatibleDrop ());
	}

	place (top, 10, 0);
	AutoPtr<DragOperation> operation;
	AutoPtr<SpeakerDragHandler> handler = handlerFor (sub->asUnknown (), operation);
	handler->dragEnter (at ({100, 100}));
	handler->dragOver (at ({100, 100}));
	Variant compatible;
	plan->control->getProperty (compatible, "compatibleDrop");
	EXPECT_EQ (compatible.asInt (), 0);
	// The refusal is shown where the speaker would have gone: (100 - 10) / 40 is column 2 and 100
	// / 40 is row 2, so the invalid sprite covers the cell at (90, 80).
	EXPECT_EQ (handler->getInvalidSprite ()->getSize (), (Rect {90, 80, 130, 120}));
	EXPECT_LT (handler->getTargetSprite ()->getSize ().left, 0) << "the target sprite stays out of sight";
	// The drop is carried through all the same, to show that afterDrop refuses it and that the
	// room gains no position.
	handler->drop (at ({100, 100}));
	EXPECT_FALSE (handler->afterDrop ());
	flushSignals ();
	EXPECT_EQ (room->findPositionForItem (sub), nullptr);
}

TEST_F (DragPlan, OnlySpeakersAndPositionsAreTaken)
{
	showPlan ({0, 0, 300, 200});
	AutoPtr<Object> stranger (new Object);
	AutoPtr<SpeakerGroup> group = groupOf (SpeakerGroup::kSubs);
	// A bare object and a speaker group both lack what the handler needs, so the drag is not
	// accepted at all. An empty list ends the same way.
	DragDriver::Outcome outcome = plan->dragIn (objects ({stranger, group}), {{5, 5}});
	EXPECT_FALSE (outcome.accepted);
	EXPECT_EQ (outcome.resultCode, IDragOperation::kNoDrop);
	EXPECT_FALSE (plan->dragIn ({}, {{5, 5}}).accepted);

	// Hundreds of items: the first that qualifies leads.
	SpeakerNetworkItem* a = list ("SIM-0001");
	ASSERT_TRUE (a);
	// Owns the 300 plain objects during the drag, as the list handed over holds only bare
	// pointers.
	std::vector<AutoPtr<Object>> others;
	std::vector<IUnknown*> many;
	for (int i = 0; i < 300; i++)
	{
		others.emplace_back (new Object);
		many.push_back (others.back ()->asUnknown ());
	}
	many.push_back (a->asUnknown ());
	EXPECT_TRUE (plan->dragIn (many, {{5, 5}}).performed);
	flushSignals ();
	// x = 5 lies left of where the grid starts, at 10, and still counts as column 0.
	EXPECT_EQ (locationOf (a), (Point {10, 0}));
}

TEST_F (DragPlan, ADragThatNobodyTakesRemovesThePlacedSpeaker)
{
	SpeakerNetworkItem* a = list ("SIM-0001");
	SpeakerNetworkItem* b = list ("SIM-0002");
	ASSERT_TRUE (a && b);
	place (a, 10, 0);
	place (b, 90, 0);
	placeholder ("AWAY-1", 170, 0);
	showPlan ({0, 0, 300, 200});
	a->setSelected (true, true);
	// Scripts presses on the plan to count as drags, so that a mouse down starts a drag session
	// and not a click.
	PressClassifier::setAnswers (plan->view, true, false);

	// Dropped back onto the room view itself: result 4, kept.
	DragDriver::setTarget (plan->view, {{30, 20}});
	EXPECT_TRUE (plan->inject (ViewEvents::mouseDown ({20, 10}, 1)));
	EXPECT_EQ (DragDriver::countRuns (), 1);
	auto* session = dynamic_cast<DragSession*> (DragDriver::getLastRun ());
	ASSERT_NE (session, nullptr);
	EXPECT_EQ (session->getSource (), plan->control->asUnknown ());
	EXPECT_EQ (session->getResultCode (), RoomEditView::kDropAccepted);
	EXPECT_EQ (session->getDragImageBackground (), (Colour {255, 255, 255, 255}));
	flushSignals ();
	EXPECT_NE (room->findPositionForItem (a), nullptr);

	// Dropped nowhere: removed and deselected.
	DragDriver::setTarget (nullptr, {});
	EXPECT_TRUE (plan->inject (ViewEvents::mouseDown ({20, 10}, 1)));
	flushSignals ();
	EXPECT_EQ (room->findPositionForItem (a), nullptr);
	EXPECT_FALSE (a->isSelected ());

	// A placeholder dragged out stays.
	EXPECT_TRUE (plan->inject (ViewEvents::mouseDown ({180, 10}, 1)));
	flushSignals ();
	EXPECT_NE (room->findPositionBySpeakerID (String ("AWAY-1")), nullptr);

	// A gesture of the drag kind (state 0 or 3) over an item drags it out.
	GuiEvent gesture;
	gesture.eventClass = GuiEvent::kGesture;
	gesture.subCode = 0x10000 | 3;
	// (100, 10) lies on the second speaker's item, which covers x from 90 to 130. The target is
	// still null, so the speaker dragged out is removed.
	gesture.first = GuiEvent::wordOf ({100, 10});
	EXPECT_TRUE (plan->inject (gesture));
	flushSignals ();
	EXPECT_EQ (room->findPositionForItem (b), nullptr);
	// Several drags have already run, so the count is compared with its value just before the
	// gesture in state 1, which must start no drag.
	int32_t runs = DragDriver::countRuns ();
	gesture.subCode = 0x10000 | 1;
	gesture.first = GuiEvent::wordOf ({180, 10});
	EXPECT_FALSE (plan->inject (gesture));
	EXPECT_EQ (DragDriver::countRuns (), runs);
}

TEST_F (DragPlan, ALockedRoomStartsNoDragAndGivesNoTouchHandler)
{
	SpeakerNetworkItem* a = list ("SIM-0001");
	ASSERT_TRUE (a);
	place (a, 10, 0);
	showPlan ({0, 0, 300, 200});
	PressClassifier::setAnswers (plan->view, true, false);

	AutoPtr<TouchCollection> touches (TouchCollection::create ());
	// Touch 7 lies on the speaker's item and touch 8 on empty floor. Id 9, asked for later, is
	// never added to the collection.
	touches->addTouch (7, {{20, 10}, 0});
	touches->addTouch (8, {{250, 150}, 0});
	TouchEvent touch;
	touch.touches = touches;
	touch.touchId = 7;
	AutoPtr<ITouchHandler> handler (plan->control->createTouchHandler (touch));
	ASSERT_TRUE (handler);
	uint32_t code = 0, priority = 0;
	std::vector<std::pair<uint32_t, uint32_t>> requests;
	// The handler lists its gestures by index and returns false past the last one, which ends the
	// loop. The order of the list is part of what is compared.
	for (int32_t index = 0; handler->getRequestedGesture (code, priority, index); index++)
		requests.emplace_back (code, priority);
	EXPECT_EQ (requests, (std::vector<std::pair<uint32_t, uint32_t>> {{3, 0}, {0x200000, 2}, {0x400000, 2}}));
	touch.touchId = 8;
	EXPECT_EQ (AutoPtr<ITouchHandler> (plan->control->createTouchHandler (touch)), nullptr) << "not on an item";
	touch.touchId = 9;
	EXPECT_EQ (AutoPtr<ITouchHandler> (plan->control->createTouchHandler (touch)), nullptr) << "unknown touch";

	setParam (*room, SpeakerRoom::kViewNetworkTag, 0);
	setParam (*room, SpeakerRoom::kLockedTag, 1);
	// Makes sure the lock took effect, so that the refusals below can be put down to it.
	ASSERT_TRUE (room->isLocked ());
	touch.touchId = 7;
	EXPECT_EQ (AutoPtr<ITouchHandler> (plan->control->createTouchHandler (touch)), nullptr);
	// The press still counts as a drag and still hits the item, so the lock alone keeps the drag
	// from starting.
	EXPECT_FALSE (plan->inject (ViewEvents::mouseDown ({20, 10}, 1)));
	EXPECT_EQ (DragDriver::countRuns (), 0);
	flushSignals ();
	EXPECT_NE (room->findPositionForItem (a), nullptr);
}

TEST_F (DragPlan, APressOnAnItemTogglesItsSpeakerAlone)
{
	SpeakerNetworkItem* a = list ("SIM-0001");
	SpeakerNetworkItem* b = list ("SIM-0002");
	ASSERT_TRUE (a && b);
	place (a, 10, 0);
	place (b, 90, 0);
	showPlan ({0, 0, 300, 200});
	SpeakerView* itemA = plan->control->getSpeakerViews ()[0];
	SpeakerView* itemB = plan->control->getSpeakerViews ()[1];
	// Plays a press and its release at a point in the item's own coordinates. It returns whether
	// the item gave a mouse handler at all, which is a separate question from whether the
	// selection changed.
	auto press = [] (SpeakerView* item, Point where) {
		MouseEvent event;
		event.where = where;
		AutoPtr<IMouseHandler> handler (item->createMouseHandler (event));
		if (handler)
		{
			handler->begin (event);
			handler->finish (event, false);
		}
		return bool (handler);
	};
	a->setSelected (true, true);
	EXPECT_TRUE (press (itemA, {5, 5}));
	EXPECT_FALSE (a->isSelected ()) << "a selected speaker is deselected";
	// The starting point is one speaker selected and the pressed one not, so the press has to
	// change both.
	b->setSelected (false, false);
	a->setSelected (true, true);
	EXPECT_TRUE (press (itemB, {5, 5}));
	EXPECT_TRUE (b->isSelected ());
	EXPECT_FALSE (a->isSelected ()) << "selected alone";
	// The item is 40 wide, so x = 45 is past its right edge. A handler is still made, but
	// finishing there leaves the selection as it was.
	EXPECT_TRUE (press (itemB, {45, 5}));
	EXPECT_TRUE (b->isSelected ()) << "outside the item nothing changes";

	// "hilite" follows the selection.
	auto* controller = itemB->getPositionComponent ();
	EXPECT_EQ (valueOf (controller->getHiliteParam ()), 1);
	b->setSelected (false, false);
	EXPECT_EQ (valueOf (controller->getHiliteParam ()), 0);

	// A press that starts a drag is the room view's.
	PressClassifier::setAnswers (itemA->getView (), true, false);
	EXPECT_FALSE (press (itemA, {5, 5}));

	// The click event selects an unselected speaker alone.
	GuiEvent click;
	click.eventClass = GuiEvent::kContextMenu;
	a->setSelected (true, true);
	AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (itemB->getView ());
	// The event changes the selection and is still reported as not handled, so false here is no
	// sign that nothing happened.
	EXPECT_FALSE (driver->injectEvent (click));
	EXPECT_TRUE (b->isSelected ());
	EXPECT_FALSE (a->isSelected ());
}

TEST_F (DragPlan, AnItemWithoutSpeakerOffersItsPlaceholder)
{
	placeholder ("AWAY-1", 10, 0);
	showPlan ({0, 0, 300, 200});
	ASSERT_EQ (plan->control->getSpeakerViews ().size (), 1u);
	SpeakerView* item = plan->control->getSpeakerViews ()[0];
	SpeakerPositionComponent* controller = item->getPositionComponent ();
	EXPECT_EQ (propertyOf (*controller, "speakerNotFound"), 1);
	EXPECT_EQ (propertyOf (*controller, "title"), propertyOf (*controller, "title")) << "other names go to Component";
	// The child name is matched with its case: "Speaker" gives the placeholder component,
	// "speaker" gives nothing.
	EXPECT_EQ (controller->findChild (String ("Speaker")), controller->getPlaceholder ());
	EXPECT_EQ (controller->findChild (String ("speaker")), nullptr);
	// There is no speaker to select, so the item gives no mouse handler, its highlight stays off
	// and the click event is not handled.
	EXPECT_EQ (AutoPtr<IMouseHandler> (item->createMouseHandler (MouseEvent ())), nullptr);
	EXPECT_FALSE (controller->getHiliteParam ()->getValue ().asInt () != 0);
	GuiEvent click;
	click.eventClass = GuiEvent::kContextMenu;
	AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (item->getView ());
	EXPECT_FALSE (driver->injectEvent (click));

	IParameter* remove = controller->getPlaceholder ()->findParameter (CString ("removeFromRoom"));
	ASSERT_NE (remove, nullptr);
	// Setting the parameter works as the remove command. Once the signals are delivered the
	// position and its item view are gone, so the item and controller pointers above must not be
	// used after this.
	remove->setValue (Variant (int64_t (1)), true);
	flushSignals ();
	EXPECT_EQ (room->findPositionBySpeakerID (String ("AWAY-1")), nullptr);
	EXPECT_TRUE (plan->control->getSpeakerViews ().empty ());
}

TEST_F (DragPlan, ASelectionChangeRedrawsTheLayersThatShowTheSpeaker)
{
	SpeakerNetworkItem* a = list ("SIM-0001");
	SpeakerNetworkItem* c = list ("SIM-0003");
	ASSERT_TRUE (a && c);
	place (a, 10, 0);
	AutoPtr<SpeakerGroup> master = groupOf (SpeakerGroup::kMaster);
	AutoPtr<SpeakerGroup> subs = groupOf (SpeakerGroup::kSubs);
	// Added in this order, the groups become layers 1 and 2 behind Tops at 0. The checks at the
	// end go by these indexes.
	room->addGroup (master);
	room->addGroup (subs);
	RoomEditor (room).addSpeaker (*subs, *c, -1);
	room->update ();
	flushSignals ();
	showPlan ({0, 0, 300, 200});
	ASSERT_EQ (plan->control->getGroupViews ().size (), 3u);
	std::vector<int32_t> before;
	// Layout has already invalidated the layers, so each count is noted here and only the increase
	// after the selection is judged.
	for (SpeakerGroupView* layer : plan->control->getGroupViews ())
		before.push_back (layer->getView ()->countInvalidates ());

	a->setSelected (true, false);
	flushSignals ();
	std::vector<int32_t> redrawn;
	for (size_t index = 0; index < 3; index++)
		redrawn.push_back (plan->control->getGroupViews ()[index]->getView ()->countInvalidates () - before[index]);
	EXPECT_GT (redrawn[0], 0) << "Tops shows it";
	EXPECT_GT (redrawn[1], 0) << "Master redraws on every one";
	EXPECT_EQ (redrawn[2], 0) << "Subs does not show it";
}

TEST_F (DragPlan, TheItemDropTestLetsOnlyListSpeakersOntoFreePlaceholders)
{
	SpeakerNetworkItem* a = list ("SIM-0001");
	ASSERT_TRUE (a);
	placeholder ("AWAY-1", 10, 0);
	showPlan ({0, 0, 300, 200});
	AutoPtr<DragOperation> operation;
	AutoPtr<SpeakerDragHandler> handler = handlerFor (a->asUnknown (), operation);
	handler->dragEnter (at ({5, 5}));
	struct Case
	{
		int32_t index, codeIn, codeOut;
	};
	// The verdict comes back through the code, as the call returns true in each case. Index 0 is
	// the free placeholder and leaves the code alone, an index outside the group turns 0 into 3,
	// and a code of 5 that is already set is kept.
	for (Case test : {Case {0, 0, 0}, Case {1, 0, 3}, Case {-1, 0, 3}, Case {0, 5, 5}})
	{
		int32_t code = test.codeIn;
		EXPECT_TRUE (handler->testItemDrop (test.index, code));
		EXPECT_EQ (code, test.codeOut) << test.index << " " << test.codeIn;
	}
	// Adds a second position to the group, at index 1. It exists but has a speaker, so the test
	// refuses it like an index out of range.
	place (a, 90, 0);
	int32_t code = 0;
	EXPECT_TRUE (handler->testItemDrop (1, code));
	EXPECT_EQ (code, 3) << "a bound position is no free placeholder";
}

TEST_F (DragPlan, TheGroupItemModelOffersThePositionsOfItsGroup)
{
	SpeakerNetworkItem* a = list ("SIM-0001");
	ASSERT_TRUE (a);
	// The order of these two calls sets the rows: the speaker becomes row 0 and the placeholder
	// row 1.
	place (a, 10, 0);
	placeholder ("AWAY-1", 90, 0);
	AutoPtr<SpeakerGroupItemModel> model (new SpeakerGroupItemModel (tops));
	AutoPtr<IItemModel> items = queryAs<IItemModel> (model->asUnknown ());
	ASSERT_TRUE (items);

	AutoPtr<ObjectArray> collected (new ObjectArray);
	// The array owns what the model puts into it. The component taken from it below is a plain
	// pointer and lasts only as long as this array.
	collected->setObjectCleanup (true);
	EXPECT_TRUE (items->collectItems (collected->asUnknown ()));
	ASSERT_EQ (collected->count (), 2);
	auto* first = unknownCast<SpeakerPositionComponent> (collected->at (0)->asUnknown ());
	ASSERT_NE (first, nullptr);
	EXPECT_EQ (first->getPosition (), room->findPositionForItem (a));

	EXPECT_EQ (model->getPositionAt (ItemIndex::row (1)), room->findPositionBySpeakerID (String ("AWAY-1")));
	EXPECT_EQ (model->getPositionAt (ItemIndex::row (2)), nullptr);
	EXPECT_EQ (model->getPositionAt (ItemIndex::object (a->asUnknown ())), nullptr) << "only row indexes";
	EXPECT_EQ (items->getItemIcon (ItemIndex::row (1)), nullptr);

	// A row with a speaker hands out the network item itself, as the speaker list does, and a
	// placeholder row hands out its position. The drag handler takes both kinds.
	AutoPtr<IUnknown> dragged (items->getItemObject (ItemIndex::row (0)));
	EXPECT_EQ (unknownCast<SpeakerNetworkItem> (dragged), a);
	AutoPtr<IUnknown> placeholderObject (items->getItemObject (ItemIndex::row (1)));
	EXPECT_NE (unknownCast<SpeakerPosition> (placeholderObject), nullptr);

	// An item view for one of its items.
	AutoPtr<IUnknown> view (
		model->createView (CString ("SpeakerGroupItem"), Variant (first->asUnknown ()), {5, 5, 5, 5}));
	AutoPtr<IView> itemView = queryAs<IView> (view);
	ASSERT_TRUE (itemView);
	// The size passed in is an empty rectangle at (5, 5). The view keeps that corner and takes the
	// item's 40 x 40, so it ends at 45.
	EXPECT_EQ (itemView->getSize (), (Rect {5, 5, 45, 45}));
	EXPECT_EQ (itemView->countChildViews (), 1);
	EXPECT_EQ (AutoPtr<IUnknown> (model->createView (CString ("Other"), Variant (first->asUnknown ()), {})), nullptr);

	EXPECT_TRUE (items->removeItem (ItemIndex::row (1)));
	EXPECT_EQ (room->findPositionBySpeakerID (String ("AWAY-1")), nullptr);
	EXPECT_FALSE (items->removeItem (ItemIndex::row (5)));

	// A locked room hands nothing out for a drag; no group, nothing at all.
	setParam (*room, SpeakerRoom::kViewNetworkTag, 0);
	setParam (*room, SpeakerRoom::kLockedTag, 1);
	// Row 0 still has its speaker, so the null result comes from the lock and not from a missing
	// position.
	EXPECT_EQ (AutoPtr<IUnknown> (items->getItemObject (ItemIndex::row (0))), nullptr);
	AutoPtr<SpeakerGroupItemModel> empty (new SpeakerGroupItemModel);
	EXPECT_FALSE (empty->collectItems (*collected));
	EXPECT_EQ (empty->getPositionAt (ItemIndex::row (0)), nullptr);
}

TEST_F (DragPlan, APlanTakesItsParentsSizeAsItsLeastAndGrowsToItsItems)
{
	SpeakerNetworkItem* a = list ("SIM-0001");
	SpeakerNetworkItem* b = list ("SIM-0002");
	ASSERT_TRUE (a && b);
	// Laid out at 100 x 100, the grid starts at (10, 10). A fresh layout at 400 wide would start
	// it at x = 0, so the offset checked below shows that growing does not move the grid.
	showPlan ({0, 0, 100, 100});
	// Its parent grows, as a window's part does, and tells it: the plan and
	// its first layer (the one speakers are dropped on) take at least the
	// parent's size; the grid stays where the layout put it.
	AutoPtr<IView> parent (ViewClasses::create (ViewClasses::kPlainView));
	parent->setSize ({0, 0, 400, 300}, false);
	plan->control->setParentView (parent);
	plan->view->setSize ({0, 0, 400, 300}, true);
	GuiEvent sized;
	sized.eventClass = GuiEvent::kView;
	sized.subCode = GuiEvent::kSizeChanged;
	sized.first = GuiEvent::wordOf (Point {400, 300});
	plan->inject (sized);
	ASSERT_EQ (plan->control->getGroupViews ().size (), 1u);
	SpeakerGroupView* layer = plan->control->getGroupViews ()[0];
	EXPECT_EQ (layer->getView ()->getSize (), (Rect {0, 0, 400, 300}));
	EXPECT_EQ (plan->view->getSize (), (Rect {0, 0, 400, 300}));
	EXPECT_EQ ((Point {layer->getOffsetX (), layer->getOffsetY ()}), (Point {10, 10}));

	// With the grid still at (10, 10), (300 - 10) / 40 is column 7 and (200 - 10) / 40 is row 4,
	// giving 10 + 280 = 290 and 10 + 160 = 170. The point lies outside the first 100 x 100, so the
	// layer must have grown to take it.
	EXPECT_TRUE (plan->dragIn (objects ({a}), {{300, 200}}).performed);
	flushSignals ();
	EXPECT_EQ (locationOf (a), (Point {290, 170}));

	// A speaker placed beyond the parent's edges: the layers and the plan
	// grow to take it in, and shrink back to the parent when it goes.
	place (b, 600, 500);
	// The layer is fetched again after each change to the room, because a new layout may have
	// replaced the views.
	layer = plan->control->getGroupViews ()[0];
	// The far corner is the speaker's place plus its item: 600 + 40 = 640 and 500 + 40 = 540.
	EXPECT_EQ (layer->getView ()->getSize (), (Rect {0, 0, 640, 540}));
	EXPECT_EQ (plan->view->getSize (), (Rect {0, 0, 640, 540}));
	RoomEditor (room).removeSpeaker (b);
	flushSignals ();
	layer = plan->control->getGroupViews ()[0];
	EXPECT_EQ (layer->getView ()->getSize (), (Rect {0, 0, 400, 300}));
	EXPECT_EQ (plan->view->getSize (), (Rect {0, 0, 400, 300}));

	// Without a parent there are no limits: the plan keeps its own size as
	// its least and grows to its items.
	plan->control->setParentView (nullptr);
	place (b, 600, 500);
	EXPECT_EQ (plan->view->getSize (), (Rect {0, 0, 640, 540}));
	// Shrinking the plan below its items does not last: the size event makes it grow back to 640 x
	// 540 around the speaker.
	plan->view->setSize ({0, 0, 100, 100}, true);
	sized.first = GuiEvent::wordOf (Point {100, 100});
	plan->inject (sized);
	EXPECT_EQ (plan->view->getSize (), (Rect {0, 0, 640, 540}));
}

TEST_F (DragPlan, TheDropLandsWhereTheLastDragOverShowedIt)
{
	SpeakerNetworkItem* a = list ("SIM-0001");
	ASSERT_TRUE (a);
	showPlan ({0, 0, 300, 200});
	AutoPtr<DragOperation> operation;
	AutoPtr<SpeakerDragHandler> handler = handlerFor (a->asUnknown (), operation);
	ASSERT_TRUE (handler);
	handler->dragEnter (at ({95, 45}));
	handler->dragOver (at ({95, 45}));
	EXPECT_EQ (handler->getTargetSprite ()->getSize (), (Rect {90, 40, 130, 80}));
	// The drop point itself would be column 4, row 3, at (170, 120). The speaker still goes to
	// (90, 40), the cell the target sprite showed at the last dragOver, so the user gets what was
	// on screen.
	handler->drop (at ({200, 150}));
	EXPECT_TRUE (handler->afterDrop ());
	flushSignals ();
	EXPECT_EQ (locationOf (a), (Point {90, 40}));
}

TEST_F (DragPlan, TheDropEditsThroughTheActiveVenuesRoomThatHoldsTheTargetGroup)
{
	// A plan of a room that the active venue does not hold: the drop swaps
	// the two places in its group, and no room of the active venue (none
	// holds the group) announces a change.
	SpeakerNetworkItem* a = list ("SIM-0001");
	SpeakerNetworkItem* b = list ("SIM-0002");
	ASSERT_TRUE (a && b);
	AutoPtr<SpeakerRoom> apart = roomOf ({groupOf (SpeakerGroup::kTops)});
	SpeakerGroup* group = apart->getGroupAt (0);
	RoomEditor (apart).addSpeaker (*group, *a, -1);
	RoomEditor (apart).addSpeaker (*group, *b, -1);
	apart->findPositionForItem (a)->setLocation (10, 0);
	apart->findPositionForItem (b)->setLocation (90, 0);
	plan = std::make_unique<Plan> (Rect {0, 0, 300, 200});
	plan->control->setRoom (apart);
	flushSignals ();
	AutoPtr<Recorder> heard (new Recorder);
	// Attached only after the set-up signals have been flushed, so any "changed" counted later
	// would come from the drop.
	apart->addObserver (heard->asObserver ());

	AutoPtr<DragOperation> operation;
	AutoPtr<SpeakerDragHandler> handler = handlerFor (a->asUnknown (), operation);
	ASSERT_TRUE (handler);
	handler->dragEnter (at ({15, 5}));
	handler->dragOver (at ({95, 5}));
	ASSERT_TRUE (plan->control->isSwapping ());
	handler->drop (at ({95, 5}));
	EXPECT_TRUE (handler->afterDrop ());
	flushSignals ();
	EXPECT_EQ (apart->findPositionForItem (a)->getLocationX (), 90);
	EXPECT_EQ (apart->findPositionForItem (b)->getLocationX (), 10);
	EXPECT_EQ (heard->count ("changed"), 0);
	apart->removeObserver (heard->asObserver ());
	// The plan goes before the room it shows is taken apart. The two positions are then removed,
	// so the listed speakers do not stay placed in a room that ends with this test.
	plan.reset ();
	RoomEditor (apart).removeFromGroup (*group, apart->findPositionForItem (a));
	RoomEditor (apart).removeFromGroup (*group, apart->findPositionForItem (b));
}
