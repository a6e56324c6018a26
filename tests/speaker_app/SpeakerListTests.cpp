// The speaker list against simulated speakers: which servers become items,
// what an item shows, subscription and its end, exclusive selection and the
// item's commands.

#include "AppTestSupport.h"

#include "speaker/app/RoomEditor.h"
#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"

#include "client/ServerDescription.h"

#include "StderrCapture.h"

using namespace AppTest;

namespace {

// Runs the program's speaker list against simulated speakers and checks it from both ends. list()
// announces a speaker and gives its item, or null when the manager makes none. The tests then act
// on the item or on the manager, let passes run with pass() or idle(), and read the result from
// the items, from the lines and values a simulated speaker received, or from the signals the
// recorder heard. Logs and the recorder gather from the start, so a test that counts clears them
// first or counts on from the earlier total.
class SpeakerList: public SimFixture
{};

// Compares whole lines, so a line that merely contains the text does not count. Each comparison
// gives 0 or 1, which is added up.
int countOf (const std::vector<std::string>& lines, const std::string& line)
{
	int n = 0;
	for (const std::string& entry : lines)
		n += entry == line;
	return n;
}

} // namespace

TEST_F (SpeakerList, OnlySpeakerServersBecomeSubscribedItemsNamedByTheirIdentifier)
{
	SpeakerNetworkItem* item = list ("SIM-0001");
	ASSERT_NE (item, nullptr);
	// Only the category argument sets this server apart, so its text alone must keep it off the
	// list. The later checks for one child and one "itemAdded" signal cover this server too.
	EXPECT_EQ (list ("SIM-0002", "ZeltJ5/1.4", "MIX"), nullptr) << "another category gets no item";
	EXPECT_EQ (manager->getCollection ().countChildren (), 1);

	ASSERT_NE (item->getSpeakerComponent (), nullptr);
	EXPECT_EQ (textOf (item->getSpeakerComponent ()->getNameParam ()), "SIM-0001");
	EXPECT_EQ (textOf (item->findParameter ("speakerIPAddress")), ascii (item->getDescription ()->getAddress ()));
	// Exactly one: a second subscription to the same speaker would show up here as 2.
	EXPECT_EQ (linesOf (0, "Subscribe").size (), 1u);
	EXPECT_EQ (item->findChild (String ("component")), item->getSpeakerComponent ());
	EXPECT_EQ (ascii (item->getIconName ()), "SpeakerIcon:ZeltJ5");
	EXPECT_FALSE (item->getSpeakerComponent ()->getSoloParam ()->isEnabled ()) << "solo waits for a room";

	EXPECT_EQ (manager->findItemByName (String ("SIM-0001")), item);
	EXPECT_EQ (manager->findItemByName (String ("sim-0001")), nullptr) << "identifiers compare exactly";
	EXPECT_EQ (manager->findItemForComponent (item->getSpeakerComponent ()), item);
	EXPECT_EQ (recorder->count ("itemAdded"), 1);
}

TEST_F (SpeakerList, AnEmptyIdentifierGivesTheErrorTitle)
{
	SpeakerNetworkItem* item = list ("");
	ASSERT_NE (item, nullptr);
	EXPECT_EQ (textOf (item->getSpeakerComponent ()->getNameParam ()), "[Error]");
	// The error title is for display only. The lookup goes by the identifier itself, so the empty
	// string still finds the item.
	EXPECT_EQ (manager->findItemByName (String ("")), item);
}

TEST_F (SpeakerList, AWithdrawnSpeakerGoesSilentlyAndStopNetworkUnsubscribesTheRest)
{
	SpeakerNetworkItem* a = list ("SIM-0001");
	SpeakerNetworkItem* b = list ("SIM-0002");
	ASSERT_TRUE (a && b);
	// Drops what the speakers logged while being listed. The recorder keeps its counts, which is
	// why "itemRemoved" goes from 1 to 2 further down.
	clearLogs ();
	withdraw (0);
	idle (100);
	EXPECT_EQ (manager->getCollection ().countChildren (), 1);
	// The withdrawn speaker gets no farewell: its item goes without an Unsubscribe being written,
	// unlike the items that stopNetwork() ends.
	EXPECT_EQ (countOf (sim->speaker (0).getLog (), "Unsubscribe"), 0);
	EXPECT_EQ (recorder->count ("itemRemoved"), 1);

	manager->stopNetwork ();
	EXPECT_EQ (manager->getCollection ().countChildren (), 0);
	EXPECT_EQ (recorder->count ("itemRemoved"), 2);
	// The speakers read what the client wrote before it closed on their own
	// node's passes.
	sim->runFor (100);
	EXPECT_EQ (countOf (sim->speaker (0).getLog (), "Unsubscribe"), 0);
	EXPECT_EQ (countOf (sim->speaker (1).getLog (), "Unsubscribe"), 1);
}

// The item limit counts the real speaker as well: with a limit of 6, five of the 5000 announced
// ones get a place and 4995 wait. Arrivals are spread over passes, and the real speaker has to
// keep its first place and its values the whole time.
TEST_F (SpeakerList, AFloodOfAnnouncedSpeakersIsListedAFewAPassUpToTheLimitWhileAListedOneKeepsWorking)
{
	SpeakerNetworkItem* real = list ("SIM-0001");
	ASSERT_NE (real, nullptr);
	EXPECT_EQ (manager->getItemLimit (), SpeakerNetworkManager::kMaxSpeakers);
	IParameter* volume = real->getComponentRef ()->findParameterByPath (String ("Speaker/line/ch1/volume"));
	ASSERT_NE (volume, nullptr);
	constexpr int32_t kLimit = 6;
	manager->setItemLimit (kLimit);

	// Discovery reports 5000 speakers that no device stands behind, as a
	// flood of made-up announcements makes it.
	constexpr int32_t kFlood = 5000;
	constexpr int32_t kFirstId = 10000;
	// Captures stderr from before the flood until the places have been refilled and emptied again,
	// so a repeated "full" message at any of these stages would be counted.
	TestSupport::StderrCapture capture;
	for (int32_t i = 0; i < kFlood; i++)
	{
		std::string pid = "MADE-UP-" + std::to_string (i);
		// The record points into pid, which lives only until the end of this round. Whatever the
		// manager needs later, when the server's turn comes, it must have copied during the call.
		ServerRecord record {sizeof (ServerRecord), "ZeltJ5/1.4", "SPK", "", pid.c_str (), 0};
		// The ids run from 10000 to 14999, so the removal loops can work them out again from i.
		manager->serverAdded (kFirstId + i, &record);
	}
	pass ();
	EXPECT_EQ (manager->countSpeakerItems (), 1 + NetworkPresentationManager::kArrivalsPerPass) << "a few a pass";
	// Sent while thousands still wait, to show that the queue does not hold up a listed speaker.
	sim->speaker (0).sendValue ("Speaker/line/ch1/volume", 0.3f, 0);
	idle (100);
	EXPECT_EQ (manager->countSpeakerItems (), kLimit);
	EXPECT_EQ (manager->countWaiting (), kFlood - (kLimit - 1));
	EXPECT_EQ (manager->getSpeakerItemAt (0), real);
	EXPECT_NEAR (volume->getNormalized (), 0.3f, 1e-4f) << "the listed speaker's values arrive";

	// They go again: those that wait at once, the listed ones a few a pass,
	// and their places are taken by those that waited.
	for (int32_t i = 0; i < kFlood; i++)
		if (i % 2 == 0)
			manager->serverRemoved (kFirstId + i);
	pass ();
	// The even half is gone, so 2500 remain. Listed and waiting servers are added together because
	// a survivor may be in either place; the 1 taken off is the real speaker.
	EXPECT_EQ (manager->countWaiting () + manager->countSpeakerItems () - 1, kFlood / 2) << "the others stay";
	for (int32_t i = 0; i < kFlood; i++)
		if (i % 2 == 1)
			manager->serverRemoved (kFirstId + i);
	idle (100);
	std::string output = capture.finish ();
	EXPECT_EQ (manager->countWaiting (), 0);
	EXPECT_EQ (manager->countSpeakerItems (), 1);
	EXPECT_EQ (manager->getSpeakerItemAt (0), real);
	size_t full = 0;
	// Searching on from one character behind each hit counts every occurrence, until find() gives
	// npos.
	for (size_t at = output.find ("The list is full"); at != std::string::npos;
	     at = output.find ("The list is full", at + 1))
		full++;
	EXPECT_EQ (full, 1u) << "said once";
	sim->speaker (0).sendValue ("Speaker/line/ch1/volume", 0.6f, 0);
	idle (100);
	EXPECT_NEAR (volume->getNormalized (), 0.6f, 1e-4f);
}

TEST_F (SpeakerList, ExclusiveSelectionReachesEverySpeakerAndSignalsOnce)
{
	SpeakerNetworkItem* items[3] = {list ("SIM-A"), list ("SIM-B"), list ("SIM-C")};
	ASSERT_TRUE (items[0] && items[1] && items[2]);
	// A and C are selected first, without exclusion, so that the exclusive selection of B has two
	// speakers to deselect.
	items[0]->setSelected (true, false);
	items[2]->setSelected (true, false);
	idle (100);
	clearLogs ();
	// Both lists are emptied together because they are read by the same index: firstArgs[i]
	// belongs to heard[i].
	recorder->heard.clear ();
	recorder->firstArgs.clear ();

	items[1]->setSelected (true, true);
	idle (100);
	EXPECT_FLOAT_EQ (lastValue (0, "Speaker/select"), 0.f);
	EXPECT_FLOAT_EQ (lastValue (1, "Speaker/select"), 1.f);
	EXPECT_FLOAT_EQ (lastValue (2, "Speaker/select"), 0.f);
	int forB = 0;
	for (size_t i = 0; i < recorder->heard.size (); i++)
		if (recorder->heard[i] == "selectionChanged")
			forB += isSameObject (recorder->firstArgs[i], items[1]->asUnknown ());
	EXPECT_EQ (forB, 1);
	EXPECT_EQ (recorder->count ("selectionChanged"), 3) << "A and C deselected, B selected";
	EXPECT_TRUE (items[1]->isSelected ());
	EXPECT_FALSE (items[0]->isSelected ());
	EXPECT_EQ (ascii (items[1]->getIconName ()), "SpeakerIconSelected:ZeltJ5");
	EXPECT_EQ (ascii (items[0]->getIconName ()), "SpeakerIcon:ZeltJ5");

	items[0]->setSelected (true, false);
	EXPECT_TRUE (items[1]->isSelected ()) << "not exclusive: the others stay";
	manager->selectAll (true);
	for (SpeakerNetworkItem* item : items)
		EXPECT_TRUE (item->isSelected ());
	manager->selectAll (false);
	for (SpeakerNetworkItem* item : items)
		EXPECT_FALSE (item->isSelected ());

	// C was just deselected by selectAll(false), so this shows that 0.5 does not switch it on; the
	// value has to lie above one half.
	items[2]->getSelectParam ()->setValue (Variant (0.5), false);
	EXPECT_FALSE (items[2]->isSelected ()) << "0.5 reads as not selected";
}

TEST_F (SpeakerList, EditSpeakerPropsSelectsAloneAndOpensTheInspectorLater)
{
	SpeakerNetworkItem* a = list ("SIM-A");
	SpeakerNetworkItem* b = list ("SIM-B");
	ASSERT_TRUE (a && b);
	a->setSelected (true, false);
	// The host is shared through get(), so a flag left by an earlier test would spoil the checks
	// below.
	VenueHost::get ().resetSpeakerProps ();

	b->findParameter ("editSpeakerProps")->setValue (Variant (int32_t (1)), true);
	EXPECT_TRUE (b->isSelected ());
	EXPECT_FALSE (a->isSelected ());
	EXPECT_FALSE (VenueHost::get ().isSpeakerPropsShown ()) << "posted, not at once";
	// The inspector is still closed 5 units after the command and open at 10. Each advance of the
	// clock is followed by a pass, which gives the posted work its turn.
	sim->clock.advance (5);
	pass ();
	EXPECT_FALSE (VenueHost::get ().isSpeakerPropsShown ());
	sim->clock.advance (5);
	pass ();
	EXPECT_TRUE (VenueHost::get ().isSpeakerPropsShown ());
}

TEST_F (SpeakerList, RemoveFromRoomRemovesTheSpeakersPosition)
{
	Venue& v = useVenue ();
	SpeakerNetworkItem* a = list ("SIM-A");
	ASSERT_NE (a, nullptr);
	SpeakerRoom* room = v.getActiveRoom ();
	ASSERT_NE (room, nullptr);
	RoomEditor (room).addSpeaker (*room->getGroupAt (0), *a, -1);
	ASSERT_EQ (room->countSpeakers (), 1);

	// The true makes the parameter announce the change, which runs the command. The room is
	// checked without a pass in between: the removal happens within this call.
	a->findParameter ("removeFromRoom")->setValue (Variant (int32_t (1)), true);
	EXPECT_EQ (room->countSpeakers (), 0);
	EXPECT_EQ (room->findPositionForItem (a), nullptr);
	// A second press runs again, though the value stays 1.
	RoomEditor (room).addSpeaker (*room->getGroupAt (0), *a, -1);
	ASSERT_EQ (room->countSpeakers (), 1);
	// The parameter already holds 1 from the first press. If an equal value were dropped as no
	// change, the button would work only once.
	a->findParameter ("removeFromRoom")->setValue (Variant (int32_t (1)), true);
	EXPECT_EQ (room->countSpeakers (), 0);
	// Once more, with nothing placed: nothing happens.
	a->findParameter ("removeFromRoom")->setValue (Variant (int32_t (1)), true);
	EXPECT_EQ (room->countSpeakers (), 0);
}

TEST (SameObject, NullsAndIdentities)
{
	AutoPtr<Object> a (new Object);
	AutoPtr<Object> b (new Object);
	EXPECT_TRUE (isSameObject (nullptr, nullptr));
	EXPECT_FALSE (isSameObject (a->asUnknown (), nullptr));
	// Two interfaces of one object can lie at different addresses, so a plain pointer comparison
	// would not do; the answer must rest on the object's identity.
	EXPECT_TRUE (isSameObject (a->asUnknown (), a->asObserver ()));
	EXPECT_FALSE (isSameObject (a->asUnknown (), b->asUnknown ()));
}
