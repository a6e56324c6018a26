/*
 * Edits the speaker positions in the groups of a room: inserting, replacing, removing and swapping
 * them, with the room updated afterwards. The constructor looks up which room of the active venue
 * holds the given group; if none does, changes to the group still happen but no room is updated.
 * Inserting first takes the speaker out of its other places in that room, so a speaker is moved
 * and not doubled. The calls that remove by id, position or item all end in removeFromGroup.
 */
#include "speaker/app/RoomEditor.h"

#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/Venue.h"
#include "speaker/app/VenueHost.h"

#include "speaker/SpeakerComponent.h"

#include "core/object/Iterator.h"
#include "params/IParameter.h"

RoomEditor::RoomEditor (SpeakerGroup& group)
{
	Venue* venue = VenueHost::get ().getActiveVenue ();
	if (venue == nullptr)
		return;
	// getRoomAt ends the loop by returning null, so no room count is needed.
	for (int32_t r = 0; SpeakerRoom* candidate = venue->getRoomAt (r); r++)
		for (int32_t g = 0; g < candidate->countGroups (); g++)
			if (candidate->getGroupAt (g) == &group)
				room = candidate;
}

bool RoomEditor::insertPosition (SpeakerGroup& group, SpeakerPosition* position, int32_t index)
{
	// Nothing to insert counts as success, unlike removeFromGroup, where null gives false.
	if (position == nullptr)
		return true;
	// Held while the old place of its speaker goes.
	AutoPtr<SpeakerPosition> held = AutoPtr<SpeakerPosition>::shared (position);
	const String id = position->getSpeakerID ();
	if (index >= 0)
		for (int32_t i = 0; i < group.countPositions () && i <= index; i++)
			if (group.getPositionAt (i) != position && group.getPositionAt (i)->getSpeakerID () == id)
			{
				index--;
				break;
			}
	// The target group is searched too, since the speaker may only be changing its place within
	// it. The position being inserted is passed over by identity, even though it has the same id.
	if (room)
		for (int32_t g = 0; g < room->countGroups (); g++)
		{
			SpeakerGroup* other = room->getGroupAt (g);
			SpeakerPosition* old = other->findPositionBySpeakerID (id);
			if (old == nullptr || old == position)
				continue;
			// The item is reached through the old position, which may be gone once the group has
			// removed it, so deselecting comes first.
			if (SpeakerNetworkItem* item = old->getItem ())
				item->setSelected (false, true);
			if (other->removePosition (old))
				room->update ();
		}
	// The removals above can have shortened this group. An index now past its end becomes -1,
	// which the group takes as append.
	if (index > group.countPositions ())
		index = -1;
	group.insertPosition (position, index);
	if (SpeakerNetworkItem* item = position->getItem ())
		if (SpeakerComponent* speaker = item->getSpeakerComponent ())
			if (IParameter* selected = speaker->getSelectedSourceParam ())
				selected->setValue (Variant (0.0), true);
	if (room)
		room->update ();
	return true;
}

bool RoomEditor::addSpeaker (SpeakerGroup& group, SpeakerNetworkItem& item, int32_t index)
{
	AutoPtr<SpeakerPosition> position (new SpeakerPosition);
	// Must come before the insert: this gives the new position its speaker id, by which
	// insertPosition finds the speaker's old places.
	position->setItem (&item, true);
	return insertPosition (group, position, index);
}

bool RoomEditor::replacePosition (SpeakerGroup& group, SpeakerPosition* position)
{
	return group.replacePosition (position);
}

bool RoomEditor::removeFromGroup (SpeakerGroup& group, SpeakerPosition* position)
{
	if (position == nullptr)
		return false;
	// A reference of its own keeps the position alive through both the deselecting and the
	// removal, even if the group held the last one.
	AutoPtr<SpeakerPosition> held = AutoPtr<SpeakerPosition>::shared (position);
	if (SpeakerNetworkItem* item = position->getItem ())
		item->setSelected (false, true);
	bool removed = group.removePosition (position);
	if (removed && room)
		room->update ();
	return removed;
}

bool RoomEditor::removeFromGroupBySpeakerID (SpeakerGroup& group, const String& id)
{
	return removeFromGroup (group, group.findPositionBySpeakerID (id));
}

bool RoomEditor::removeBySpeakerID (const String& id)
{
	Venue* venue = VenueHost::get ().getActiveVenue ();
	auto removeIn = [&] (SpeakerRoom& candidate) {
		for (int32_t g = 0; g < candidate.countGroups (); g++)
		{
			SpeakerGroup* group = candidate.getGroupAt (g);
			SpeakerPosition* position = group->findPositionBySpeakerID (id);
			if (position && group->containsPosition (position) && removeFromGroup (*group, position))
				return true;
		}
		return false;
	};
	if (venue == nullptr)
		return room && removeIn (*room);
	// Stops at the first entry removed, so one call takes out at most one position, even if the id
	// is found in several rooms.
	for (int32_t r = 0; SpeakerRoom* candidate = venue->getRoomAt (r); r++)
		if (removeIn (*candidate))
			return true;
	return false;
}

bool RoomEditor::removePosition (SpeakerPosition& position)
{
	return removeBySpeakerID (position.getSpeakerID ());
}

bool RoomEditor::removeSpeaker (SpeakerNetworkItem* item)
{
	// An item without a description is not asked for its id, the same condition
	// SpeakerPosition::setItem applies before it takes the id over.
	if (item == nullptr || item->getDescription () == nullptr)
		return false;
	return removeBySpeakerID (item->getSpeakerID ());
}

bool RoomEditor::swapLocations (SpeakerPosition& a, SpeakerPosition& b)
{
	if (&a == &b)
		return false;
	// Saved first because a's location is overwritten next. With a at 10, 20 and b at 30, 40, a
	// ends at 30, 40 and b at 10, 20. Only the coordinates change; both positions stay in their
	// groups and keep their order.
	int32_t x = a.getLocationX ();
	int32_t y = a.getLocationY ();
	a.setLocation (b.getLocationX (), b.getLocationY ());
	b.setLocation (x, y);
	if (room)
	{
		room->markChanged ();
		room->update ();
	}
	return true;
}
