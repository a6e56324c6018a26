#pragma once
// The speaker application's services on test terms: which speakers the
// active room and the venue's rooms hold, and a log of the room operations
// the speaker model asks for. Installed for the life of the object.

#include "speaker/SpeakerAppServices.h"

#include "core/object/Message.h"
#include "core/object/Object.h"
#include "core/values/Variant.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class TestSpeakerAppServices: public SpeakerAppServices
{
public:
	TestSpeakerAppServices () { SpeakerAppServices::install (this); }
	~TestSpeakerAppServices () override { SpeakerAppServices::install (nullptr); }

	/** The speaker list: it signals "itemAdded" and "itemRemoved" with the item. */
	AutoPtr<Object> speakerList {new Object};
	std::map<Object*, SpeakerComponent*> items; ///< list items (not held) and their speakers
	std::map<Object*, bool> placeable;
	int listChanges = 0;

	Object* getSpeakerList () override { return speakerList; }
	Object* findItemForComponent (SpeakerComponent& speaker) override
	{
		for (const auto& entry : items)
			if (entry.second == &speaker)
				return entry.first;
		return nullptr;
	}
	SpeakerComponent* getItemSpeaker (Object* item) override
	{
		auto found = items.find (item);
		return found != items.end () ? found->second : nullptr;
	}
	void setItemPlaceable (Object* item, bool state) override { placeable[item] = state; }
	void signalChanged () override { listChanges++; }
	/** Signals the item's removal and forgets it. */
	void removeItem (Object* item)
	{
		Message message ("itemRemoved", Variant (static_cast<IUnknown*> (static_cast<IObject*> (item))));
		speakerList->signal (message);
		items.erase (item);
	}

	bool activeRoom = false;
	std::set<SpeakerComponent*> inActiveRoom;
	std::set<SpeakerComponent*> inAnyRoom;
	std::vector<std::string> log;

	bool hasActiveRoom () override { return activeRoom; }
	bool activeRoomHolds (SpeakerComponent& speaker) override
	{
		return activeRoom && inActiveRoom.count (&speaker) != 0;
	}
	bool anyRoomHolds (SpeakerComponent& speaker) override { return inAnyRoom.count (&speaker) != 0; }
	void soloSpeaker (SpeakerComponent&) override { log.push_back ("soloSpeaker"); }
	void clearSolo (bool force) override { log.push_back (force ? "clearSolo force" : "clearSolo"); }
	void resetMuteAll () override { log.push_back ("resetMuteAll"); }
};
