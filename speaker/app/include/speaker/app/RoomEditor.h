#pragma once
// The editing operations on one room: inserting, replacing and removing
// positions and swapping their places. The speaker list, the room plan and
// the drag handler change rooms only through it. A small value bound to one
// room (null when none was found). Main thread only.

#include "core/values/String.h"

#include <cstdint>

class SpeakerGroup;
class SpeakerNetworkItem;
class SpeakerPosition;
class SpeakerRoom;

class RoomEditor
{
public:
	explicit RoomEditor (SpeakerRoom* room)
	: room (room)
	{}
	/** Binds to the room of the active venue that holds the group (the last
	    of them when several do); none when no room holds it. */
	explicit RoomEditor (SpeakerGroup& group);

	SpeakerRoom* getRoom () const { return room; }

	/** Places the position in the group at the index (-1 appends); a
	    position of the same speaker elsewhere in the room goes first.
	    Always true. */
	bool insertPosition (SpeakerGroup& group, SpeakerPosition* position, int32_t index);
	/** A new position bound to the item with its stored settings applied, inserted. */
	bool addSpeaker (SpeakerGroup& group, SpeakerNetworkItem& item, int32_t index);
	/** Whether a position with the same speaker id was replaced. */
	bool replacePosition (SpeakerGroup& group, SpeakerPosition* position);
	/** Deselects the position's item and removes the position; whether it was removed. */
	bool removeFromGroup (SpeakerGroup& group, SpeakerPosition* position);
	bool removeFromGroupBySpeakerID (SpeakerGroup& group, const String& id);
	/** The first position with the id in the rooms of the active venue (a
	    Master group removes nothing); whether one was removed. */
	bool removeBySpeakerID (const String& id);
	bool removePosition (SpeakerPosition& position);
	/** False for null or an item without a description. */
	bool removeSpeaker (SpeakerNetworkItem* item);
	/** Exchanges the locations; false for the same position twice. */
	bool swapLocations (SpeakerPosition& a, SpeakerPosition& b);

private:
	SpeakerRoom* room = nullptr; ///< not counted
};
