#pragma once
// A room of a venue as the speaker model sees it: a component with the empty
// name whose observers hear "roomConfigured" when it becomes its venue's
// active room and after it has been loaded. The speaker application derives
// its room from it; the model asks it only what is declared here.

#include "app/Component.h"

#include <vector>

class SpeakerComponent;

class SpeakerRoomBase: public Component
{
public:
	DECLARE_CLASS (SpeakerRoomBase, Component)

	SpeakerRoomBase ();
	SpeakerRoomBase (const SpeakerRoomBase& other)
	: Component (other)
	{}

	/** The speakers placed in the room, in the room's order: its speaker
	    groups in order and in each its positions in order; a position counts
	    when its list item has a speaker component. */
	virtual void collectSpeakers (std::vector<SpeakerComponent*>& speakers) = 0;
	/** The number of speakers placed in the room. */
	virtual int32_t countSpeakers () = 0;
	/** Whether a position of the room holds the speaker. */
	virtual bool containsSpeaker (SpeakerComponent& speaker) = 0;
	/** The room's string parameter "roomTitle", its name as the user edits it. */
	virtual IParameter* getTitleParam () = 0;
	/** Mute and solo of every placed speaker to 0, when any is soloed or when forced. */
	virtual void clearSolo (bool force) = 0;
	/** Every other placed speaker muted and not soloed; the speaker unmuted and soloed. */
	virtual void soloSpeaker (SpeakerComponent& speaker) = 0;
	/** The room's "muteAll" parameter to 0. */
	virtual void resetMuteAll () = 0;
};
