/*
 * Runs drag handlers through a whole drag with events built by hand: a container of objects is
 * wrapped in a DragOperation, prepareDrag collects what the handler accepts, and the handler is
 * then entered, moved over, left or dropped on. ItemsOnlyHandler decides which objects count, and
 * DragFixture supplies a view and a list whose middle object is refused. Results are read from the
 * sprite, from reference counts and from the help manager, whose state is shared between tests and
 * is therefore reset around each one. Tests that look at items or a sprite must call prepareDrag
 * before sending events.
 */
#include "app/DragHandler.h"

#include "../AppTestSupport.h"

#include "core/object/Message.h"
#include "core/object/ObjectArray.h"
#include "platform/gui/HelpManager.h"
#include "platform/gui/View.h"

#include <gtest/gtest.h>

namespace {

/** Accepts the objects of one class and adds a sprite line for each. */
class ItemsOnlyHandler: public DragHandler
{
public:
	using DragHandler::DragHandler;

	// Counts calls of onItemsCollected, not items.
	int32_t collected = 0;
	bool helpWanted = true;

	// Returning null refuses the object. The check comes before the sprite line is added, so a
	// refused object leaves neither an item nor a line, and a drag of refused objects alone ends
	// without a sprite.
	IUnknown* createItem (IUnknown* object, IUnknown* context) override
	{
		if (!unknownCast<::Message> (object))
			return nullptr;
		getSpriteBuilder ().addText ("item", 0);
		return DragHandler::createItem (object, context);
	}
	void onItemsCollected () override { collected++; }
	// The text is set even when helpWanted is false, so a test can show that the return value
	// decides whether help appears.
	bool getHelp (IHelpInfo* info) override
	{
		info->setText ("Drop to add");
		return helpWanted;
	}
};

class DragFixture: public ::testing::Test
{
protected:
	// Builds the list Message, Object, Message: ItemsOnlyHandler takes indexes 0 and 2 and refuses
	// 1, so one list shows both outcomes.
	void SetUp () override
	{
		// With cleanup on, the array owns the reference each new object starts with, so a count of
		// 1 later means that nobody else holds the object.
		objects->setObjectCleanup (true);
		objects->add (new ::Message (CString ("one")));
		objects->add (new Object);
		objects->add (new ::Message (CString ("two")));
		GetHelpManager ()->reset ();
	}
	void TearDown () override { GetHelpManager ()->reset (); }

	// The operation may be null, as in some of the dragOver calls.
	DragEvent eventAt (Point where, IDragOperation* operation)
	{
		DragEvent event;
		event.where = where;
		event.operation = operation;
		return event;
	}

	AutoPtr<IView> view {ViewClasses::create (ViewClasses::kView)};
	AutoPtr<ObjectArray> objects {new ObjectArray};
};

} // namespace

TEST_F (DragFixture, EveryObjectRefusedMeansNoDrop)
{
	AutoPtr<ObjectArray> plain (new ObjectArray);
	plain->setObjectCleanup (true);
	plain->add (new Object);
	AutoPtr<DragOperation> operation (new DragOperation (plain->asUnknown ()));
	AutoPtr<ItemsOnlyHandler> handler (new ItemsOnlyHandler (view));
	EXPECT_FALSE (handler->prepareDrag (operation->getContainer (), operation));
	EXPECT_FALSE (handler->hasSprite ());
	// The callback ran once although the only object was refused, so an override can't take the
	// call as a sign that there are items.
	EXPECT_EQ (handler->collected, 1);

	// Not a container at all, or nothing.
	EXPECT_FALSE (handler->prepareDrag (view, operation));
	EXPECT_FALSE (handler->prepareDrag (nullptr, nullptr));
}

TEST_F (DragFixture, AcceptedItemsGiveASpriteBelowTheMouseAboveATouch)
{
	AutoPtr<DragOperation> operation (new DragOperation (objects->asUnknown ()));
	AutoPtr<ItemsOnlyHandler> handler (new ItemsOnlyHandler (view));
	ASSERT_TRUE (handler->prepareDrag (operation->getContainer (), operation));
	ASSERT_TRUE (handler->hasSprite ());
	// With a mouse the sprite sits 30 below the pointer: an event at y 50 gives top 80, and one at
	// y 10 gives top 40.
	EXPECT_EQ (handler->getSpriteOffset (), (Point {0, 30}));
	EXPECT_EQ (Object::fromUnknown (handler->getItems ().getFirst ()), objects->at (0));
	// One reference is the array's and one belongs to the handler's item. The refused object at
	// index 1 has just the array's.
	EXPECT_EQ (objects->at (0)->getRefCount (), 2);
	EXPECT_EQ (objects->at (1)->getRefCount (), 1);

	ISprite* sprite = handler->getSprite ();
	EXPECT_FALSE (sprite->isVisible ());
	EXPECT_TRUE (handler->dragEnter (eventAt ({100, 50}, operation)));
	EXPECT_TRUE (sprite->isVisible ());
	EXPECT_EQ (sprite->getSize ().left, 100);
	EXPECT_EQ (sprite->getSize ().top, 80);
	EXPECT_TRUE (handler->dragOver (eventAt ({10, 10}, nullptr)));
	EXPECT_EQ (sprite->getSize ().top, 40);
	EXPECT_TRUE (handler->dragLeave (eventAt ({10, 10}, operation)));
	EXPECT_FALSE (sprite->isVisible ());

	AutoPtr<DragOperation> touch (new DragOperation (objects->asUnknown (), nullptr, IDragOperation::kTouchInput));
	AutoPtr<ItemsOnlyHandler> touched (new ItemsOnlyHandler (view));
	ASSERT_TRUE (touched->prepareDrag (touch->getContainer (), touch));
	EXPECT_TRUE (touched->dragEnter (eventAt ({100, 100}, touch)));
	// For touch the sprite sits 60 above the finger, so an event at y 100 gives top 40.
	EXPECT_EQ (touched->getSpriteOffset (), (Point {0, -60}));
	EXPECT_EQ (touched->getSprite ()->getSize ().top, 40);
	EXPECT_TRUE (touched->drop (eventAt ({100, 100}, touch)));
	EXPECT_FALSE (touched->getSprite ()->isVisible ());
	EXPECT_TRUE (touched->afterDrop ());

	// Coordinates at the edge of the range stay at the edge.
	EXPECT_TRUE (handler->dragOver (eventAt ({INT32_MAX, INT32_MAX}, nullptr)));
	// INT32_MAX plus the offset of 30 would overflow, so the sum is held at INT32_MAX. The sprite
	// was hidden by dragLeave and still follows the move.
	EXPECT_EQ (sprite->getSize ().top, INT32_MAX);
}

TEST_F (DragFixture, DragHelpShowsOnEnterWhileHelpIsOnAndClearsOnLeaveAndDrop)
{
	AutoPtr<DragOperation> operation (new DragOperation (objects->asUnknown ()));
	AutoPtr<ItemsOnlyHandler> handler (new ItemsOnlyHandler (view));
	handler->prepareDrag (operation->getContainer (), operation);

	// Showing help is off after the reset in SetUp, so entering sets no quick help even though
	// getHelp answers true.
	handler->dragEnter (eventAt ({}, operation));
	EXPECT_EQ (GetHelpManager ()->getQuickHelp (), nullptr);

	GetHelpManager ()->setShowingHelp (true);
	handler->dragEnter (eventAt ({}, operation));
	ASSERT_NE (GetHelpManager ()->getQuickHelp (), nullptr);
	EXPECT_EQ (GetHelpManager ()->getQuickHelp ()->getText (), String ("Drop to add"));
	handler->drop (eventAt ({}, operation));
	EXPECT_EQ (GetHelpManager ()->getQuickHelp (), nullptr);

	// Showing help is still on here, so the missing quick help comes from getHelp answering false.
	handler->helpWanted = false;
	handler->dragEnter (eventAt ({}, operation));
	EXPECT_EQ (GetHelpManager ()->getQuickHelp (), nullptr);
}

TEST_F (DragFixture, NullHandlerRefusesTheDrop)
{
	AutoPtr<DragOperation> operation (new DragOperation (objects->asUnknown ()));
	// A nonzero code is set before dragEnter and again before dragOver, so the 0 read afterwards
	// must have been written by the handler.
	operation->setResultCode (4);
	AutoPtr<NullDragHandler> handler (new NullDragHandler (view));
	EXPECT_TRUE (handler->isNull ());
	// The event calls answer true even though the drop is refused: the refusal is carried by the
	// result code.
	EXPECT_TRUE (handler->dragEnter (eventAt ({}, operation)));
	EXPECT_EQ (operation->getResultCode (), 0);
	operation->setResultCode (4);
	EXPECT_TRUE (handler->dragOver (eventAt ({}, operation)));
	EXPECT_EQ (operation->getResultCode (), 0);
	EXPECT_TRUE (handler->dragOver (eventAt ({}, nullptr)));
	EXPECT_TRUE (handler->drop (eventAt ({}, operation)));
	EXPECT_TRUE (handler->isAvailable ());
}

TEST_F (DragFixture, ADestroyedHandlerReleasesItsItemsAndHidesItsSprite)
{
	AutoPtr<DragOperation> operation (new DragOperation (objects->asUnknown ()));
	// Held by a plain pointer because the test gives up its reference by hand at a chosen moment.
	auto* handler = new ItemsOnlyHandler (view);
	ASSERT_TRUE (handler->prepareDrag (operation->getContainer (), operation));
	handler->dragEnter (eventAt ({}, operation));
	// A second reference keeps the sprite readable after the handler is gone.
	AutoPtr<ISprite> sprite = AutoPtr<ISprite>::shared (handler->getSprite ());
	// The operation keeps the handler alive, so the release below doesn't destroy it and the item
	// stays at count 2. Clearing the target drops the last reference, and the handler's end frees
	// the items and hides the sprite.
	operation->setTargetHandler (handler->asDragHandler ());
	handler->release ();
	EXPECT_EQ (objects->at (0)->getRefCount (), 2);

	operation->setTargetHandler (nullptr);
	EXPECT_EQ (objects->at (0)->getRefCount (), 1);
	EXPECT_EQ (objects->at (2)->getRefCount (), 1);
	EXPECT_FALSE (sprite->isVisible ());
	// Ours was the last reference.
	EXPECT_EQ (sprite.detach ()->release (), 0);
}

TEST_F (DragFixture, ClonesKeepTheViewAndBuilderSettingsButNoItems)
{
	AutoPtr<DragOperation> operation (new DragOperation (objects->asUnknown ()));
	AutoPtr<ItemsOnlyHandler> handler (new ItemsOnlyHandler (view));
	handler->prepareDrag (operation->getContainer (), operation);
	AutoPtr<DragHandler> copy (static_cast<DragHandler*> (handler->clone ()));
	EXPECT_EQ (copy->getView (), view.get ());
	EXPECT_TRUE (copy->getItems ().isEmpty ());
	EXPECT_FALSE (copy->hasSprite ());
	// The count of 2 comes from the two Messages accepted during prepareDrag; it is copied
	// although the items and the sprite are not.
	EXPECT_EQ (copy->getSpriteBuilder ().getCount (), 2);
	EXPECT_EQ (queryAs<IDragHandler> (copy->asUnknown ()).get (), copy->asDragHandler ());
}
