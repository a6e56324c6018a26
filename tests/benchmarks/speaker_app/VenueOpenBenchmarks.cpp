// Venues of many rooms: a venue of 250 rooms and one of 2000 opened from the
// venue list into the editor (the larger against the 2 s goal; the time per
// room of the two shows whether opening grows in step with the rooms), and
// the start's venue list read with one venue of 1000 rooms whose summary file
// is missing, so that the venue itself is read. Each runs in a documents
// folder of its own.

#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/Venue.h"
#include "speaker/app/VenueHistoryItem.h"
#include "speaker/app/VenueHistoryItemCollection.h"
#include "speaker/app/VenueManager.h"

#include "platform/system/SignalHandler.h"
#include "storage/IFileSystem.h"

#include "DocumentsFolder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

/** A venue of the rooms given, each titled, saved with its summary. */
Url writeVenue (VenueManager& manager, int32_t rooms)
{
	AutoPtr<Venue> venue (new Venue);
	venue->setVenueName (String ("Campus"));
	venue->closeAllRooms ();
	for (int32_t r = 0; r < rooms; r++)
		venue->newRoom (false)->setTitle (String (("Room " + std::to_string (r)).c_str ()));
	Url location = manager.getVenueFileUrl (*venue);
	manager.saveVenue (location, *venue, true);
	venue->closeAllRooms ();
	return location;
}

/** The venue list's one entry (held), or null. */
AutoPtr<VenueHistoryItem> onlyEntry (VenueManager& manager)
{
	if (manager.getHistory ().countChildren () != 1)
		return nullptr;
	Object* entry = Object::fromUnknown (manager.getHistory ().getChild (0));
	if (entry == nullptr || !entry->canCast (VenueHistoryItem::classRecord))
		return nullptr;
	return AutoPtr<VenueHistoryItem>::shared (static_cast<VenueHistoryItem*> (entry));
}

void VenueOpenRooms (benchmark::State& state)
{
	const auto rooms = int32_t (state.range (0));
	Documents documents;
	AutoPtr<VenueManager> manager (new VenueManager);
	writeVenue (*manager, rooms);
	manager->rebuildHistory ();
	for (auto _ : state)
	{
		state.PauseTiming ();
		AutoPtr<VenueHistoryItem> entry = onlyEntry (*manager);
		if (!entry)
		{
			state.SkipWithError ("the venue is not listed");
			break;
		}
		state.ResumeTiming ();
		manager->openVenue (*entry);
		state.PauseTiming ();
		if (manager->getActiveVenue ().countRooms () != rooms)
			state.SkipWithError ("the venue opened with another count of rooms");
		// Back to the list, as closing the editor leaves it (which saves the
		// venue and lists it anew), and a new venue in the editor's place, so
		// that each open starts from the one room of a new venue; what the
		// open queued is delivered.
		manager->setShowVenue (false);
		manager->resetActiveVenue ();
		while (GetSignalHandler ()->processPending () > 0)
		{}
		state.ResumeTiming ();
	}
	state.counters["rooms"] = rooms;
	state.counters["us_per_room"] = benchmark::Counter (
		double (rooms) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
	if (rooms == 2000)
		state.counters["goal_ms"] = 2000;
}
BENCHMARK (VenueOpenRooms)->Arg (250)->Arg (2000)->Unit (benchmark::kMillisecond)->Iterations (3);

void VenueListAtStartWithoutSummaryOf1000Rooms (benchmark::State& state)
{
	Documents documents;
	AutoPtr<VenueManager> manager (new VenueManager);
	Url location = writeVenue (*manager, 1000);
	Url summary = manager->getCacheFileUrl (location);
	for (auto _ : state)
	{
		state.PauseTiming ();
		GetFileSystem ().removeFile (summary);
		state.ResumeTiming ();
		manager->rebuildHistory ();
		benchmark::DoNotOptimize (manager->getHistory ().countChildren ());
	}
}
BENCHMARK (VenueListAtStartWithoutSummaryOf1000Rooms)->Unit (benchmark::kMillisecond)->Iterations (3);

} // namespace
