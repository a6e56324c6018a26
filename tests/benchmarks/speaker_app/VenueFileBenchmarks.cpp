// Venue documents on disk: a venue of 200 speakers (4 rooms of 50 positions,
// each with 300 stored settings) saved through the one-step replacement and
// loaded from its file (goals 50 ms and 100 ms); one autosave tick with
// nothing changed (goal 1 ms); the history of 500 venues with summaries
// rebuilt (goal 200 ms). Each runs in a documents folder of its own.

#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/Venue.h"
#include "speaker/app/VenueHistoryItemCollection.h"
#include "speaker/app/VenueManager.h"

#include "speaker/SpeakerRootComponent.h"

#include "app/RuntimeEnvironment.h"
#include "core/values/Variant.h"
#include "platform/files/NativeFileSystem.h"
#include "platform/files/SystemFolders.h"
#include "storage/Attributes.h"

#include "DocumentsFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

/** 4 rooms of 50 placed positions, each keeping 300 settings. */
void fillVenue (Venue& venue)
{
	venue.setVenueName (String ("Arena"));
	// Starts from no rooms at all, so the four made by the loop are the only ones in the venue.
	venue.closeAllRooms ();
	for (int32_t r = 0; r < 4; r++)
	{
		SpeakerRoom* room = venue.newRoom (r == 0);
		SpeakerGroup* group = nullptr;
		// Stops at the first group that is not the master, because the condition also tests that
		// nothing has been found yet.
		for (int32_t g = 0; g < room->countGroups () && group == nullptr; g++)
			if (!room->getGroupAt (g)->isMaster ())
				group = room->getGroupAt (g);
		// A room without such a group stays empty, and the venue then holds fewer than 200
		// speakers.
		if (group == nullptr)
			continue;
		for (int32_t p = 0; p < 50; p++)
		{
			AutoPtr<SpeakerPosition> position (new SpeakerPosition);
			// Room and position together make the ID unique in the venue: room 2, position 7 gives
			// SPK-2-7.
			std::string id = "SPK-" + std::to_string (r) + "-" + std::to_string (p);
			position->setSpeakerID (String (id.c_str ()));
			position->setLocation (p * 40, r * 40);
			Attributes& settings = position->getStoredSettings ();
			// Values run from 0 to 74.75 in steps of a quarter, which binary floating point holds
			// exactly.
			for (int32_t k = 0; k < 300; k++)
				settings.setAttribute (CString (("param" + std::to_string (k)).c_str ()), Variant (k * 0.25));
			// The current count as index appends, so positions keep the order of p.
			group->insertPosition (position, group->countPositions ());
		}
	}
}

void VenueSave200Speakers (benchmark::State& state)
{
	// Declared before the manager and so destroyed after it: the manager never outlives its
	// documents folder.
	Documents documents;
	AutoPtr<VenueManager> manager (new VenueManager);
	Venue& venue = manager->getActiveVenue ();
	fillVenue (venue);
	Url location = manager->getVenueFileUrl (venue);
	for (auto _ : state)
		manager->saveVenue (location, venue, true);
	// The goal is only reported beside the measured time; nothing here compares the two.
	state.counters["goal_ms"] = 50;
}
BENCHMARK (VenueSave200Speakers)->Unit (benchmark::kMillisecond);

void VenueLoad200Speakers (benchmark::State& state)
{
	Documents documents;
	AutoPtr<VenueManager> manager (new VenueManager);
	Venue& venue = manager->getActiveVenue ();
	fillVenue (venue);
	Url location = manager->getVenueFileUrl (venue);
	// Saved once outside the loop, so that the timed rounds only read.
	manager->saveVenue (location, venue, true);
	for (auto _ : state)
	{
		// Each round loads into a new Venue, whose construction and release are part of the
		// measured time.
		AutoPtr<Venue> loaded (new Venue);
		manager->loadDetachedVenue (*loaded, location);
		benchmark::DoNotOptimize (loaded->countRooms ());
	}
	state.counters["goal_ms"] = 100;
}
BENCHMARK (VenueLoad200Speakers)->Unit (benchmark::kMillisecond);

void VenueAutosaveTickUnchanged (benchmark::State& state)
{
	Documents documents;
	AutoPtr<VenueManager> manager (new VenueManager);
	Venue& venue = manager->getActiveVenue ();
	fillVenue (venue);
	// Nothing changed since the last save.
	manager->saveActiveVenue ();
	manager->getParameterByTag (VenueManager::kShowVenueTag)->setValue (Variant (int64_t (1)), false);
	for (auto _ : state)
		manager->onTimer ();
	state.counters["goal_ms"] = 1;
}
// Times are shown in microseconds but the goal counter is in milliseconds, so the goal of 1
// corresponds to 1000 in the time column.
BENCHMARK (VenueAutosaveTickUnchanged)->Unit (benchmark::kMicrosecond);

void VenueHistory500Rebuilt (benchmark::State& state)
{
	Documents documents;
	AutoPtr<VenueManager> manager (new VenueManager);
	for (int32_t i = 0; i < 500; i++)
	{
		AutoPtr<Venue> venue (new Venue);
		// The name is set before the file URL is asked for and differs for each venue, from Venue
		// 0 to Venue 499.
		venue->setVenueName (String (("Venue " + std::to_string (i)).c_str ()));
		venue->newRoom (false);
		manager->saveVenue (manager->getVenueFileUrl (*venue), *venue, true);
	}
	for (auto _ : state)
	{
		manager->rebuildHistory ();
		benchmark::DoNotOptimize (manager->getHistory ().countChildren ());
	}
	state.counters["goal_ms"] = 200;
}
BENCHMARK (VenueHistory500Rebuilt)->Unit (benchmark::kMillisecond);

} // namespace
