#pragma once
// The speaker application's services on test terms: which speakers the
// active room and the venue's rooms hold, and a log of the room operations
// the speaker model asks for. Installed for the life of the object.

#include "speaker/SpeakerAppServices.h"

#include <set>
#include <string>
#include <vector>

class TestSpeakerAppServices: public SpeakerAppServices
{
public:
	TestSpeakerAppServices () { SpeakerAppServices::install (this); }
	~TestSpeakerAppServices () override { SpeakerAppServices::install (nullptr); }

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
