#pragma once
// The venue document: an ordered list of rooms (the entries of the list
// parameter "roomList", whose value is the active room), the venue's name and
// id. It creates, activates and closes rooms, answers the skin's properties,
// paths and views, tells the speaker list which speakers are still free to
// place, binds speakers that come back to the positions that remember them,
// and saves and loads itself as the venue document. Every edit of the
// venue (its name, rooms added or closed) and of its rooms is noted
// (EditStamp): getLatestEdit tells whether anything changed since a moment.
// Main thread only.

#include "app/CommandTable.h"
#include "app/Component.h"
#include "core/values/String.h"

class Attributes;
class SpeakerComponent;
class SpeakerNetworkItem;
class SpeakerNetworkManager;
class SpeakerPosition;
class SpeakerRoom;
class VenueSpeakerFilter;

class Venue: public Component
{
public:
	DECLARE_CLASS (Venue, Component)

	enum Tags : uint32_t
	{
		kRoomListTag = 100,
		kVenueNameTag = 102
	};
	/** The title of a new room. */
	static constexpr const char* kNewRoomTitle = "New Group...";
	/** The parameter collection of the per-room close commands. */
	static constexpr const char* kCloseRoomCollection = "closeRoom";

	/** No room and no filter yet; a new id; the speaker network manager found. */
	Venue ();
	/** The component copy, the same id, filter, network manager and last-change time. */
	Venue (const Venue& other);
	~Venue () override;
	Object* clone () const override { return new Venue (*this); }

	const String& getVenueID () const { return venueID; }
	void setVenueID (const String& id) { venueID = id; }
	String getVenueName () const;
	void setVenueName (const String& name);
	int64_t getLastChangeTime () const { return lastChangeTime; }
	void setLastChangeTime (int64_t time) { lastChangeTime = time; }
	/** An edit of the venue itself: its last-change time now and a new edit stamp. */
	void markChanged ();
	/** The newest EditStamp of the venue and its rooms (SpeakerRoom::getLatestEdit). */
	uint64_t getLatestEdit () const;
	/** Whether a document's top level reads as a venue: an object with its
	    name, its id or its rooms, the rooms (when there) a list. The venue
	    manager opens no other file as a venue; what a venue document holds
	    otherwise is read as well as it goes (load). */
	static bool isVenueDocument (const Attributes& list);
	VenueSpeakerFilter* getFilter () const { return filter; }

	// Rooms -----------------------------------------------------------------
	SpeakerRoom* getActiveRoom () const;
	SpeakerRoom* getRoomAt (int32_t index) const;
	int32_t countRooms () const;
	int32_t countSpeakers () const;
	int32_t indexOfRoom (const SpeakerRoom* room) const;
	/** A new room titled "New Group..." (numbered from 2 on while a room of
	    the venue has that title), reset, added, activated when asked. Not counted. */
	SpeakerRoom* newRoom (bool activate);
	/** "New Group...", or the first numbered form of it that no room has. */
	String freeRoomTitle () const;
	/** Appends the room (a reference of the venue's own) with its close command. */
	void addRoom (SpeakerRoom* room);
	void closeRoom (SpeakerRoom* room, bool signal);
	void closeAllRooms ();
	void activateRoom (SpeakerRoom* room);
	void ensureActiveRoom ();
	/** Every parameter to its default without notification; every room reset. */
	void resetRooms ();

	// Lookups: the first room that matches, or null --------------------------
	SpeakerRoom* findRoomBySpeaker (const SpeakerNetworkItem* item) const;
	SpeakerRoom* findRoomBySpeakerComponent (SpeakerComponent* speaker) const;
	SpeakerRoom* findRoomContaining (const SpeakerPosition* position) const;
	SpeakerRoom* findRoomByID (const String& id) const;
	bool hasRoomWithID (const String& id) const { return findRoomByID (id) != nullptr; }

	/** Reads a venue document without touching the speaker list: no speaker
	    is bound, no room activated beyond the list's value, no window or
	    inspector told (for venues read only to look at them). */
	bool loadDetached (const Storage& storage);
	bool isDetached () const { return detached; }

	/** The speaker network manager's signals. */
	void onNetworkSignal (IMessage& message);

	// Object and Component
	void notify (ISubject* subject, IMessage& message) override;
	bool load (const Storage& storage) override;
	bool save (const Storage& storage) const override;
	/** "isConfigured", "numRooms", "hasRooms". */
	bool getProperty (Variant& value, const CString& name) override;
	/** "activeRoom" and "room[index]". */
	ObjectNode* findChild (const String& path) const override;
	tresult initialize (IUnknown* context) override;
	tresult terminate () override;
	tresult paramChanged (IParameter* param) override;
	IUnknown* createView (const CString& name, const Variant& data, const Rect& bounds) override;
	bool checkCommandCategory (const CommandMsg& command) override;
	bool interpretCommand (const CommandMsg& command) override;

	// File commands
	bool onNewRoom (const CommandMsg& command);
	bool onSaveRoom (const CommandMsg& command);
	bool onCloseRoom (const CommandMsg& command);
	bool onConfigureRoom (const CommandMsg& command);

	/** Where the room edit view comes from: a factory that the room plan
	    installs (none: "RoomEditView" makes no view). */
	using EditViewFactory = IUnknown* (*)(Venue& venue, const Rect& bounds);
	static void setEditViewFactory (EditViewFactory factory);
	/** The edit view's GUI view, or null; cleared when it signals "destroyed". */
	IUnknown* getEditView () const { return editView; }
	/** The room edit view is told of the room to show; installed with the factory. */
	using EditViewRoomSetter = void (*) (IUnknown* view, SpeakerRoom* room);
	static void setEditViewRoomSetter (EditViewRoomSetter setter);

private:
	String venueID;
	VenueSpeakerFilter* filter = nullptr; ///< one reference
	IUnknown* editView = nullptr;         ///< not counted; observed
	int64_t lastChangeTime = 0;
	uint64_t editStamp = 0;
	SpeakerNetworkManager* network = nullptr;
	bool detached = false;

	IParameter* roomListParam () const;
	bool readDocument (const Storage& storage);
	void installNetworkHandler ();
	void removeNetworkHandler ();
	void setEditView (IUnknown* view);
};
