/*
 * Accepts a network item only when it is placeable and no room of the venue already has a position
 * for it.
 */
#include "speaker/app/VenueSpeakerFilter.h"

#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/Venue.h"

DEFINE_CLASS_HIDDEN (VenueSpeakerFilter, NetworkItemFilter, "VenueSpeakerFilter");

bool VenueSpeakerFilter::accepts (IUnknown* object)
{
	auto* item = unknownCast<SpeakerNetworkItem> (object);
	if (item == nullptr || !item->isPlaceable ())
		return false;
	// Without a venue, being placeable is enough.
	if (venue == nullptr)
		return true;
	for (int32_t i = 0; SpeakerRoom* room = venue->getRoomAt (i); i++)
		if (room->findPositionForItem (item))
			return false;
	return true;
}
