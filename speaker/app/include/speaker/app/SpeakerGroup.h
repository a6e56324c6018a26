#pragma once
// A group of speakers in a room: a type (Master, Subs, Mids, Tops or a named
// custom group) and its positions in order. A Master group in a room stands
// for every speaker of the room: its position iterator yields the positions
// of the room's other groups. Created by name ("SpeakerGroup") when a venue
// document is read. Main thread only.

#include "core/object/Object.h"
#include "core/object/ObjectArray.h"
#include "core/values/String.h"

#include <vector>

class Iterator;
class SpeakerNetworkItem;
class SpeakerPosition;
class SpeakerRoom;

class SpeakerGroup: public Object
{
public:
	DECLARE_CLASS (SpeakerGroup, Object)

	enum Type : int32_t
	{
		kMaster = 0,
		kSubs = 1,
		kMids = 2,
		kTops = 3,
		kCustom = 4
	};

	/** A group of the type, named by typeName; no room, no positions. */
	explicit SpeakerGroup (int32_t type = kCustom);
	/** The same name, type and room link; a copy of each position. */
	SpeakerGroup (const SpeakerGroup& other);
	~SpeakerGroup () override;
	Object* clone () const override { return new SpeakerGroup (*this); }

	/** "Master", "Subs", "Mids", "Tops"; the empty text for other types. */
	static String typeName (int32_t type);

	int32_t getType () const { return type; }
	bool isMaster () const { return type == kMaster; }
	const String& getName () const { return name; }
	void setName (const String& text) { name = text; }
	SpeakerRoom* getRoom () const { return room; }
	void setRoom (SpeakerRoom* newRoom) { room = newRoom; }

	/** The group's own positions. */
	int32_t countPositions () const { return positions.count (); }
	SpeakerPosition* getPositionAt (int32_t index) const;
	/** A new iterator over what the group stands for (see the header
	    comment); the caller releases it. */
	Iterator* createPositionIterator () const;
	/** What the position iterator yields, appended in order (no references). */
	void collectPositions (std::vector<SpeakerPosition*>& list) const;

	/** Every group accepts every dragged speaker. */
	bool acceptsItem (SpeakerNetworkItem* item) const { return true; }
	/** Whether one of the group's own positions is bound to that very item. */
	bool containsItem (const SpeakerNetworkItem* item) const;
	/** The first own position whose speaker id equals the text exactly. */
	SpeakerPosition* findPositionBySpeakerID (const String& id) const;
	/** Whether the position iterator yields that very position. */
	bool containsPosition (const SpeakerPosition* position) const;
	bool containsSpeakerID (const String& id) const;

	/** Inserts at the index (-1 or past the end appends), keeping a reference
	    of the group's own; in a room, the room takes the speaker in. */
	void insertPosition (SpeakerPosition* position, int32_t index);
	/** Takes the own position out; in a room its speaker leaves the room's
	    solo and group settings. False when the group does not hold it. */
	bool removePosition (SpeakerPosition* position);
	bool removePositionBySpeakerID (const String& id);
	/** Every own position with the new one's speaker id gives way to it at
	    its index; the room is updated. Whether any was replaced. */
	bool replacePosition (SpeakerPosition* position);
	/** Releases every own position, without room handling. */
	void removeAllPositions ();

	// Object
	bool load (const Storage& storage) override;
	bool save (const Storage& storage) const override;

private:
	String name;
	int32_t type = kCustom;
	SpeakerRoom* room = nullptr; ///< not counted: the room owns the group
	ObjectArray positions;       ///< owns its positions
};
