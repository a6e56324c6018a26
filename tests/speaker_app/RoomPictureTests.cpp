// Pictures of the room plan for a person to look at, rendered through cairo
// with the program's theme: a plan with a Master, a Tops and a Subs layer
// (one speaker selected, one placeholder, one swap under way with its
// sprites), an empty room with its hint, and the graphic-EQ placeholders.
// Each goes as PNG into the test's temporary folder and, when
// ZC_METER_SNAPSHOTS names a folder, there as well. A few pixels are probed
// so that a picture that lost its parts fails.

#include "RoomViewSupport.h"

#include "speaker/app/GEQDisplay.h"
#include "speaker/app/SpeakerDragHandler.h"

using namespace AppTest;
using namespace RoomViewTest;

namespace {

const Colour kHilite {0x50, 0x96, 0xE6, 255};
const Colour kText {0x20, 0x20, 0x20, 255};
const Colour kWhite {255, 255, 255, 255};

bool near (const Colour& a, const Colour& b)
{
	return std::abs (a.red - b.red) < 24 && std::abs (a.green - b.green) < 24 && std::abs (a.blue - b.blue) < 24;
}

class RoomPictures: public PlanFixture
{
protected:
	ThemeScope theme;
};

} // namespace

TEST_F (RoomPictures, APlanWithLayersASelectionAPlaceholderAndASwap)
{
	useVenue ();
	AutoPtr<SpeakerRoom> room = AutoPtr<SpeakerRoom>::shared (venue->getActiveRoom ());
	room->removeAllGroups ();
	AutoPtr<SpeakerGroup> master = groupOf (SpeakerGroup::kMaster);
	AutoPtr<SpeakerGroup> tops = groupOf (SpeakerGroup::kTops);
	AutoPtr<SpeakerGroup> subs = groupOf (SpeakerGroup::kSubs);
	room->addGroup (master);
	room->addGroup (tops);
	room->addGroup (subs);
	SpeakerNetworkItem* a = list ("SIM-0001");
	SpeakerNetworkItem* b = list ("SIM-0002");
	SpeakerNetworkItem* c = list ("SIM-0003");
	ASSERT_TRUE (a && b && c);
	RoomEditor editor (room);
	editor.addSpeaker (*tops, *a, -1);
	editor.addSpeaker (*tops, *b, -1);
	editor.addSpeaker (*subs, *c, -1);
	room->findPositionForItem (a)->setLocation (50, 0);
	room->findPositionForItem (b)->setLocation (130, 0);
	room->findPositionForItem (c)->setLocation (10, 160);
	editor.insertPosition (*tops, positionAt ("AWAY-1", 210, 0), -1);
	room->update ();
	flushSignals ();
	a->setSelected (true, true);

	Plan plan ({0, 0, 300, 200});
	plan.control->setRoom (room);
	ASSERT_EQ (plan.control->getGroupViews ().size (), 3u);

	// C is dragged over B: the source sprite at C, the swap sprite at B.
	AutoPtr<ObjectArray> items (new ObjectArray);
	items->setObjectCleanup (true);
	c->retain ();
	items->add (c);
	AutoPtr<DragOperation> operation (new DragOperation (items->asUnknown ()));
	DragEvent event;
	event.operation = operation;
	AutoPtr<IDragHandler> handler (plan.control->createDragHandler (event));
	ASSERT_TRUE (handler);
	event.where = {20, 170};
	handler->dragEnter (event);
	event.where = {135, 5};
	handler->dragOver (event);
	ASSERT_TRUE (plan.control->isSwapping ());

	AutoPtr<GraphicsImagePort> image = snapshot (plan.view, folder, "room_plan");
	EXPECT_TRUE (near (image->getPixel (51, 38), kHilite)) << "A is selected";
	EXPECT_TRUE (near (image->getPixel (211, 1), kWhite)) << "the placeholder is not";
	bool dashed = false;
	for (int32_t x = 218; x < 242; x++)
		dashed = dashed || near (image->getPixel (x, 2), {0x90, 0x90, 0x90, 255});
	EXPECT_TRUE (dashed) << "the placeholder's dashed frame";
	EXPECT_FALSE (near (image->getPixel (130, 20), kWhite)) << "the swap sprite's frame under B";
	handler = nullptr;
}

TEST_F (RoomPictures, AnEmptyRoomAndTheGraphicEqPlaceholders)
{
	AutoPtr<SpeakerRoom> room = roomOf ({groupOf (SpeakerGroup::kTops)});
	setParam (*room, SpeakerRoom::kLockedTag, 0);
	setParam (*room, SpeakerRoom::kViewNetworkTag, 1);
	Plan plan ({0, 0, 300, 200});
	plan.control->setRoom (room);
	AutoPtr<GraphicsImagePort> empty = snapshot (plan.view, folder, "room_empty");
	EXPECT_TRUE (near (empty->getPixel (40, 100), kText)) << "the hint's frame";
	EXPECT_TRUE (near (empty->getPixel (20, 100), kWhite));

	auto* curve = new GEQCurveDisplay ({0, 0, 200, 60});
	AutoPtr<IView> curveView (curve->getView ());
	snapshot (curveView, folder, "geq_curve");
	auto* band = new GEQBandDisplay ({0, 0, 200, 60});
	AutoPtr<IView> bandView (band->getView ());
	AutoPtr<GraphicsImagePort> bandImage = snapshot (bandView, folder, "geq_band");
	EXPECT_TRUE (near (bandImage->getPixel (2, 2), kWhite));
}
