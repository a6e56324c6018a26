// The speaker application's goals: an exclusive selection over 256 listed
// speakers and one pass of the speaker list's filter over 256 speakers
// against a venue of 4 rooms with 64 positions each, each under 5 ms; mute
// all over 64 placed speakers queuing its value changes within 1 ms. The
// 256 speakers are listed without devices (their models are built from the
// definitions); the 64 muted ones are simulated speakers in this process.
// Run inside ../shared/tools/netns-run --.

#include "speaker/app/RoomEditor.h"
#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerNetworkManager.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/Venue.h"
#include "speaker/app/VenueHost.h"
#include "speaker/app/VenueSpeakerFilter.h"

#include "speaker/SpeakerComponent.h"
#include "speaker/SpeakerRootComponent.h"

#include "InProcessSpeakers.h"

#include "client/ClientConnection.h"
#include "client/ServerDescription.h"
#include "params/IParameter.h"
#include "platform/gui/Gui.h"
#include "platform/system/SignalHandler.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace SimSpeaker;

namespace {

std::string pidOf (const char* prefix, int index)
{
	char text[32];
	std::snprintf (text, sizeof (text), "%s-%04d", prefix, index);
	return text;
}

/** 256 speakers listed without devices, and a venue in use. */
struct OfflineList
{
	ManualClock clock;
	ManagerTest::Node node {"app-bench"};
	AutoPtr<SpeakerNetworkManager> manager;
	AutoPtr<Venue> venue;

	explicit OfflineList (int count)
	{
		GetSignalHandler ()->setClock ([] { return ZQ::Clock::now (); });
		SpeakerRootComponent::loadComponentDefinitions ();
		manager = new SpeakerNetworkManager (&node.manager, &node.manager.getFileTransferManager ());
		for (int i = 0; i < count; i++)
		{
			std::string pid = pidOf ("B", i);
			AutoPtr<ServerDescription> description (new ServerDescription);
			ServerRecord record {sizeof (ServerRecord), "ZeltJ5/1.4", "SPK", "", pid.c_str (), 0};
			description->setServerId (uint32_t (1000 + i));
			description->assign (record);
			description->makeUniqueKey ();
			manager->onServerAvailable (description);
		}
		venue = new Venue;
		venue->initialize (nullptr);
		VenueHost::get ().setActiveVenue (venue);
		venue->ensureActiveRoom ();
	}
	~OfflineList ()
	{
		VenueHost::get ().setActiveVenue (nullptr);
		venue->terminate ();
		venue = nullptr;
		manager->stopNetwork ();
		manager = nullptr;
		GetSignalHandler ()->setClock (nullptr);
	}
};

void ExclusiveSelectionOf256 (benchmark::State& state)
{
	OfflineList list (256);
	int32_t count = list.manager->countSpeakerItems ();
	int32_t next = 0;
	for (auto _ : state)
	{
		list.manager->getSpeakerItemAt (next)->setSelected (true, true);
		next = (next + 97) % count;
	}
	state.counters["items"] = count;
	state.SetLabel ("goal: under 5 ms");
}
BENCHMARK (ExclusiveSelectionOf256)->Unit (benchmark::kMillisecond);

void FilterPassOf256Against4RoomsOf64 (benchmark::State& state)
{
	OfflineList list (256);
	Venue& venue = *list.venue;
	while (venue.countRooms () < 4)
		venue.newRoom (false);
	// Positions of speakers that are not on the list: every item is looked for in every room.
	for (int32_t r = 0; r < 4; r++)
		for (int i = 0; i < 64; i++)
		{
			AutoPtr<SpeakerPosition> position (new SpeakerPosition);
			position->setSpeakerID (String (pidOf ("R", r * 64 + i).c_str ()));
			venue.getRoomAt (r)->getGroupAt (0)->insertPosition (position, -1);
		}
	VenueSpeakerFilter& filter = *venue.getFilter ();
	int32_t shown = 0;
	for (auto _ : state)
	{
		shown = 0;
		for (int32_t i = 0; i < list.manager->countSpeakerItems (); i++)
			shown += filter.accepts (list.manager->getSpeakerItemAt (i)->asUnknown ());
		benchmark::DoNotOptimize (shown);
	}
	state.counters["shown"] = shown;
	state.SetLabel ("goal: under 5 ms");
}
BENCHMARK (FilterPassOf256Against4RoomsOf64)->Unit (benchmark::kMillisecond);

/** 64 simulated speakers listed, synchronized and placed in the active room. */
struct PlacedSpeakers
{
	InProcessSpeakers sim;
	AutoPtr<SpeakerNetworkManager> manager;
	AutoPtr<Venue> venue;
	std::string folder;

	PlacedSpeakers ()
	{
		char name[] = "/tmp/speaker-app-bench-XXXXXX";
		folder = mkdtemp (name) ? name : "/tmp";
		ClientConnection::setIdentifierFolder (folder + "/settings");
		SpeakerRootComponent::loadComponentDefinitions ();
		manager = new SpeakerNetworkManager (&sim.client.manager, &sim.client.manager.getFileTransferManager ());
		manager->startNetwork ();
		venue = new Venue;
		venue->initialize (nullptr);
		VenueHost::get ().setActiveVenue (venue);
		venue->ensureActiveRoom ();
		SpeakerRoom* room = venue->getActiveRoom ();
		for (int i = 0; i < 64; i++)
		{
			std::string pid = pidOf ("M", i);
			if (!sim.add ("ZeltJ5/1.4", pid, familyImage ("ZeltJ5")))
				break;
			ServerRecord record {sizeof (ServerRecord), "ZeltJ5/1.4", "SPK", "", pid.c_str (), 0};
			manager->serverAdded (sim.serverId (size_t (i)), &record);
			GetGUI ()->runPass ();
			SpeakerNetworkItem* item = manager->getSpeakerItemAt (manager->countSpeakerItems () - 1);
			sim.client.manager.setExternalConnectionValue (&sim.speakers[size_t (i)].pair->first (),
			                                               int32_t (item->getComponentRef ()->getEndpointId ()));
			RoomEditor (room).addSpeaker (*room->getGroupAt (0), *item, -1);
		}
		for (int round = 0; round < 40; round++)
		{
			sim.step ();
			GetGUI ()->runPass ();
		}
	}
	~PlacedSpeakers ()
	{
		VenueHost::get ().setActiveVenue (nullptr);
		venue->terminate ();
		venue = nullptr;
		manager->stopNetwork ();
		manager = nullptr;
		ClientConnection::setIdentifierFolder ("");
		std::string command = "rm -rf '" + folder + "'";
		(void)!system (command.c_str ());
	}
};

void MuteAllOver64Placed (benchmark::State& state)
{
	PlacedSpeakers placed;
	SpeakerRoom* room = placed.venue->getActiveRoom ();
	IParameter* muteAll = room->findParameter ("muteAll");
	bool on = true;
	for (auto _ : state)
	{
		muteAll->setValue (Variant (int32_t (on ? 1 : 0)), true);
		on = !on;
		state.PauseTiming ();
		// The value changes leave for the speakers between the rounds.
		placed.sim.step ();
		state.ResumeTiming ();
	}
	state.counters["speakers"] = room->countSpeakers ();
	state.SetLabel ("goal: under 1 ms");
}
BENCHMARK (MuteAllOver64Placed)->Unit (benchmark::kMicrosecond);

} // namespace
