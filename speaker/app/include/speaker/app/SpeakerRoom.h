#pragma once
// One room of a venue: the plan on which speakers are placed. It owns its
// speaker groups, whose positions bind speakers of the speaker list to
// places; a group settings component that edits every speaker of the room
// together; and the room's switches: mute all, lock, the speaker-list window
// ("NetworkBrowser"), the group inspector window ("GroupInspector") and the
// mode label. It carries the room-wide solo and mute rules the speaker model
// calls. Walks over the placed speakers leave Master groups out, since a
// Master group yields the other groups' positions again. Every edit of what
// the room's document holds (its title, comments, lock, positions, group
// settings and the settings of its placed speakers) is noted (EditStamp), so
// that the venue manager knows what changed since the venue was made, read
// or saved. Main thread only.

#include "speaker/group/SpeakerRoomBase.h"

#include "core/object/ObjectArray.h"
#include "core/values/String.h"

#include <vector>

class GroupSettingsComponent;
class SpeakerGroup;
class SpeakerNetworkItem;
class SpeakerPosition;

class SpeakerRoom: public SpeakerRoomBase
{
public:
	DECLARE_CLASS (SpeakerRoom, SpeakerRoomBase)

	enum Tags : uint32_t
	{
		kRoomTitleTag = 0,
		kMuteAllTag = 101,
		kLockedTag = 102,
		kRoomLabelTag = 103,
		kViewNetworkTag = 104,
		kViewGroupInspectorTag = 105,
		kCloseInspectorTag = 106,
		kCommentsTag = 0
	};

	static constexpr const char* kNetworkWindow = "NetworkBrowser";
	static constexpr const char* kGroupInspectorWindow = "GroupInspector";
	/** Signalled by the room when its title changed (renamed by the user or
	    through its group settings' name). */
	static constexpr const char* kTitleChanged = "titleChanged";

	SpeakerRoom ();
	/** The component copy, the same id, copies of the groups, the same
	    active flag and muted-before list. */
	SpeakerRoom (const SpeakerRoom& other);
	~SpeakerRoom () override;
	Object* clone () const override { return new SpeakerRoom (*this); }

	const String& getRoomID () const { return roomID; }
	/** The title the room is known by: "roomTitle", or the component's title
	    while that is empty. */
	String getRoomTitle () const;
	/** Names a room that is not listed yet: its title and its group
	    settings' name, without telling anyone. */
	void setRoomTitle (const String& title);
	void setRoomID (const String& id) { roomID = id; }

	// Groups ----------------------------------------------------------------
	int32_t countGroups () const { return groups.count (); }
	SpeakerGroup* getGroupAt (int32_t index) const;
	/** Appends the group (a reference of the room's own) and links it to the room. */
	void addGroup (SpeakerGroup* group);
	/** Releases every group. */
	void removeAllGroups ();
	/** The first Master group, or null. */
	SpeakerGroup* findMasterGroup () const;

	// Contents --------------------------------------------------------------
	/** The positions of the placed speakers: every group but Master groups, in order. */
	void collectPlacedPositions (std::vector<SpeakerPosition*>& list) const;
	bool containsPosition (const SpeakerPosition* position) const;
	/** The first position whose speaker id equals the text exactly. */
	SpeakerPosition* findPositionBySpeakerID (const String& id) const;
	/** The position for the item's speaker identifier; null without a description. */
	SpeakerPosition* findPositionForItem (const SpeakerNetworkItem* item) const;
	using SpeakerRoomBase::containsSpeaker;
	bool containsSpeaker (const SpeakerNetworkItem& item) const { return findPositionForItem (&item) != nullptr; }
	/** Through the speaker's list item; false without one. */
	bool containsSpeakerComponent (SpeakerComponent& speaker) const;
	/** Whether a placed position has no list item. */
	bool hasUnboundPosition () const;
	GroupSettingsComponent* getGroupSettings () const { return groupSettings; }

	bool isActive () const { return active; }
	bool isLocked ();
	bool isNetworkViewShown ();
	bool isMuteAll ();
	int64_t getLastChangeTime () const { return lastChangeTime; }
	void setLastChangeTime (int64_t time) { lastChangeTime = time; }
	/** An edit of the room itself: its last-change time now and a new edit stamp. */
	void markChanged ();
	/** The newest EditStamp of the room, its group settings and the speakers
	    placed in it; 0: never edited. */
	uint64_t getLatestEdit () const;

	// Operations ------------------------------------------------------------
	/** One empty Tops group in place of every group; "changed"; label. */
	void reset ();
	/** Called by the venue: the inspectors close, the speaker list window follows "viewNetwork". */
	void setActive (bool on);
	/** "changed" (deferred), "roomempty" at once, "muteAll" follows whether the room holds speakers. */
	void update ();
	void updateRoomLabel ();
	void applyNetworkView ();
	void closeInspectors ();
	void setRemoteLayer (bool on);
	void setMuteAll (bool on);
	/** A speaker placed now: joins the group settings, follows "muteAll". */
	void onPositionAdded (SpeakerPosition* position);
	void onPositionRemoved (SpeakerPosition* position);
	/** The speaker's solo off and out of the group settings. */
	void removeSpeakerFromGroupSettings (SpeakerNetworkItem* item);
	/** Binds every unbound placed position to its speaker on the network
	    (not held by another room of the active venue), with its stored settings. */
	void bindSpeakers ();

	// SpeakerRoomBase
	void collectSpeakers (std::vector<SpeakerComponent*>& speakers) override;
	int32_t countSpeakers () override;
	bool containsSpeaker (SpeakerComponent& speaker) override { return containsSpeakerComponent (speaker); }
	IParameter* getTitleParam () override { return titleParam; }
	void clearSolo (bool force) override;
	void soloSpeaker (SpeakerComponent& speaker) override;
	void resetMuteAll () override;

	// Object and Component
	void notify (ISubject* subject, IMessage& message) override;
	bool load (const Storage& storage) override;
	bool save (const Storage& storage) const override;
	bool toString (String& text, int flags = 0) const override;
	/** "roomempty": 1 when no speaker is placed. */
	bool getProperty (Variant& value, const CString& name) override;
	/** The groups, in order. */
	Iterator* newIterator () const override;
	tresult paramChanged (IParameter* param) override;

	/** While one lives, rooms that load neither bind speakers nor signal (detached loading). */
	class DetachedScope
	{
	public:
		DetachedScope ();
		~DetachedScope ();
		DetachedScope (const DetachedScope&) = delete;
		DetachedScope& operator= (const DetachedScope&) = delete;
		static bool isActive ();
	};

private:
	String roomID;
	ObjectArray groups; ///< owns its groups
	bool active = false;
	GroupSettingsComponent* groupSettings = nullptr; ///< a child of the room
	std::vector<AutoPtr<IParameter>> mutedBefore;
	bool savedLock = false;
	int64_t lastChangeTime = 0;
	uint64_t editStamp = 0;
	Object* speakerInspector = nullptr; ///< observed; forgotten when it signals "destroyed"
	IParameter* titleParam = nullptr;
	IParameter* groupName = nullptr; ///< the group settings' name, observed: it renames the room
	String knownTitle;               ///< the title as the room last saw it change

	void createParams ();
	void attachGroupSettings ();
	void observeSpeakerInspector ();
	/** The title changed: noted as the room's change and told to its observers. */
	void onTitleChanged ();
	static void setParamValue (IParameter* param, int32_t value, bool update);
	static int32_t intValue (IParameter* param);
};
