/*
 * Answers questions about speakers and passes on requests, looking up the speaker list or the
 * active venue's active room anew on each call. Nothing is cached here, so answers follow a change
 * of room or list. Where the list, venue or room is missing, questions give null or false and
 * requests do nothing.
 */
#include "speaker/app/AppSpeakerServices.h"

#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerNetworkManager.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/Venue.h"
#include "speaker/app/VenueHost.h"

namespace {

// Items arrive as plain objects, so the class is checked before the cast. A null object and one of
// another class both give null, which leaves callers a single test.
SpeakerNetworkItem* asItem (Object* object)
{
	return object && object->canCast (SpeakerNetworkItem::classRecord) ? static_cast<SpeakerNetworkItem*> (object)
	                                                                   : nullptr;
}

} // namespace

SpeakerRoom* AppSpeakerServices::activeRoom ()
{
	Venue* venue = VenueHost::get ().getActiveVenue ();
	return venue ? venue->getActiveRoom () : nullptr;
}

// The list is not made here: a question asked while the program starts or
// ends, when there is no list, answers "none".
Object* AppSpeakerServices::getSpeakerList ()
{
	return SpeakerNetworkManager::peek ();
}

Object* AppSpeakerServices::findItemForComponent (SpeakerComponent& speaker)
{
	SpeakerNetworkManager* manager = SpeakerNetworkManager::peek ();
	return manager ? manager->findItemForComponent (&speaker) : nullptr;
}

SpeakerComponent* AppSpeakerServices::getItemSpeaker (Object* item)
{
	SpeakerNetworkItem* speakerItem = asItem (item);
	return speakerItem ? speakerItem->getSpeakerComponent () : nullptr;
}

void AppSpeakerServices::setItemPlaceable (Object* item, bool placeable)
{
	if (SpeakerNetworkItem* speakerItem = asItem (item))
		speakerItem->setPlaceable (placeable);
}

void AppSpeakerServices::signalChanged ()
{
	if (SpeakerNetworkManager* manager = SpeakerNetworkManager::peek ())
		manager->signalChanged ();
}

bool AppSpeakerServices::hasActiveRoom ()
{
	return activeRoom () != nullptr;
}

bool AppSpeakerServices::activeRoomHolds (SpeakerComponent& speaker)
{
	SpeakerRoom* room = activeRoom ();
	return room && room->containsSpeakerComponent (speaker);
}

// Searches the whole active venue, not just its active room: a speaker placed in another room
// gives true here and false from activeRoomHolds.
bool AppSpeakerServices::anyRoomHolds (SpeakerComponent& speaker)
{
	Venue* venue = VenueHost::get ().getActiveVenue ();
	return venue && venue->findRoomBySpeakerComponent (&speaker) != nullptr;
}

void AppSpeakerServices::soloSpeaker (SpeakerComponent& speaker)
{
	if (SpeakerRoom* room = activeRoom ())
		room->soloSpeaker (speaker);
}

void AppSpeakerServices::clearSolo (bool force)
{
	if (SpeakerRoom* room = activeRoom ())
		room->clearSolo (force);
}

void AppSpeakerServices::resetMuteAll ()
{
	if (SpeakerRoom* room = activeRoom ())
		room->resetMuteAll ();
}
