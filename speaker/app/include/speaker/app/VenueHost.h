#pragma once
// What the speaker list, the venue and the rooms ask of the venue manager
// and the inspectors: the active venue, the venue editor's "showVenue"
// switch, the room that holds a speaker, the speaker inspector (its
// properties switch "showSpeakerProps" and its "SpeakerProps" and
// "destroyed" messages) and the room the group inspector inspects.
//
// The venue manager installs its own host; until then a built-in one keeps
// the answers itself: an active venue set by hand, a plain switch, a small
// speaker inspector with the switch, and a room pointer for the group
// inspector. Main thread only.

#include "core/portable/RefCounted.h"

class Component;
class SpeakerNetworkItem;
class SpeakerRoom;
class Venue;

class VenueHost
{
public:
	virtual ~VenueHost ();

	/** The installed host, or the built-in one. */
	static VenueHost& get ();
	/** Not owned; null restores the built-in host. */
	static void install (VenueHost* host);

	// Venue manager ---------------------------------------------------------
	/** The venue in use, or null. */
	virtual Venue* getActiveVenue () { return activeVenue; }
	/** The built-in host's venue (not counted). */
	void setActiveVenue (Venue* venue) { activeVenue = venue; }
	/** Whether the venue editor is shown ("showVenue"). */
	virtual bool isShowVenue () { return showVenue; }
	virtual void setShowVenue (bool state) { showVenue = state; }
	/** The room of the active venue that holds the speaker, or null. */
	virtual SpeakerRoom* findInActiveVenue (const SpeakerNetworkItem& item);
	/** Writes the active venue to its file (File/Save); nothing here. */
	virtual void saveActiveVenue () {}

	// Speaker inspector -----------------------------------------------------
	/** The speaker inspector, made on first use: a component with the switch
	    "showSpeakerProps" (tag 104) that signals "SpeakerProps" when the
	    switch changes and "destroyed" when it goes. */
	virtual Component* getSpeakerInspector ();
	/** Whether the speaker-properties switch is on. */
	virtual bool isSpeakerPropsShown ();
	/** The switch on, with notification: the properties window opens. */
	virtual void showSpeakerProps ();
	/** The switch off, with notification. */
	virtual void resetSpeakerProps ();

	// Group inspector -------------------------------------------------------
	/** The room whose group settings the group inspector inspects. */
	virtual void setGroupInspectorRoom (SpeakerRoom* room) { groupInspectorRoom = room; }
	virtual SpeakerRoom* getGroupInspectorRoom () { return groupInspectorRoom; }
	/** A room goes: the group inspector lets it go when it holds it. */
	virtual void onRoomDestroyed (SpeakerRoom* room);

	static constexpr uint32_t kShowSpeakerPropsTag = 104;

protected:
	Venue* activeVenue = nullptr;
	bool showVenue = false;
	AutoPtr<Component> speakerInspector;
	SpeakerRoom* groupInspectorRoom = nullptr;
};
