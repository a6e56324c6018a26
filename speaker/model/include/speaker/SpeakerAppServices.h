#pragma once
// What the speaker model asks of the speaker application above it: the
// speaker list, the active venue's rooms and the room operations. The
// application installs its implementation at start-up; without one every
// question answers "no" and every operation does nothing.

#include <cstdint>

class Object;
class SpeakerComponent;

class SpeakerAppServices
{
public:
	virtual ~SpeakerAppServices () = default;

	/** The installed services, or a stand-in that knows nothing. */
	static SpeakerAppServices& get ();
	/** Not owned; null restores the stand-in. */
	static void install (SpeakerAppServices* services);

	// Speaker list ----------------------------------------------------------
	/** The speaker list, which signals "itemAdded" and "itemRemoved" with the
	    list item as first argument; null without one. */
	virtual Object* getSpeakerList () { return nullptr; }
	/** The list item of the speaker, or null. */
	virtual Object* findItemForComponent (SpeakerComponent&) { return nullptr; }
	/** The speaker of a list item, or null. */
	virtual SpeakerComponent* getItemSpeaker (Object*) { return nullptr; }
	/** A speaker list item may be placed in a room only while this is set. */
	virtual void setItemPlaceable (Object*, bool) {}
	/** Asks for the speaker lists to be redrawn. */
	virtual void signalChanged () {}

	// Venue and rooms -------------------------------------------------------
	/** Whether the active venue has an active room. */
	virtual bool hasActiveRoom () { return false; }
	/** Whether the active venue's active room holds the speaker. */
	virtual bool activeRoomHolds (SpeakerComponent&) { return false; }
	/** Whether any room of the active venue holds the speaker. */
	virtual bool anyRoomHolds (SpeakerComponent&) { return false; }
	/** In the active room: the speaker soloed, every other one muted. */
	virtual void soloSpeaker (SpeakerComponent&) {}
	/** In the active room: mute and solo of every placed speaker to 0. */
	virtual void clearSolo (bool force) {}
	/** The active room's "muteAll" to 0. */
	virtual void resetMuteAll () {}
};
