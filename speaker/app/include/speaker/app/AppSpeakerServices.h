#pragma once
// The speaker model's questions answered by the program: the speaker list is
// the speaker network manager, a list item is a SpeakerNetworkItem, and the
// rooms are those of the active venue (VenueHost). The program installs one
// at start-up (SpeakerAppServices::install).

#include "speaker/SpeakerAppServices.h"

class SpeakerRoom;

class AppSpeakerServices: public SpeakerAppServices
{
public:
	Object* getSpeakerList () override;
	Object* findItemForComponent (SpeakerComponent& speaker) override;
	SpeakerComponent* getItemSpeaker (Object* item) override;
	void setItemPlaceable (Object* item, bool placeable) override;
	void signalChanged () override;

	bool hasActiveRoom () override;
	bool activeRoomHolds (SpeakerComponent& speaker) override;
	bool anyRoomHolds (SpeakerComponent& speaker) override;
	void soloSpeaker (SpeakerComponent& speaker) override;
	void clearSolo (bool force) override;
	void resetMuteAll () override;

private:
	static SpeakerRoom* activeRoom ();
};
