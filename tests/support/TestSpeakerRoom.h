#pragma once
// A room of a venue on test terms, with its group settings as the speaker
// application makes them: speaker groups of positions, the "roomTitle" and
// "muteAll" parameters, solo and "roomConfigured". Beside it, services that
// know the rooms of the active venue and keep a speaker list that signals
// "itemRemoved". Speakers stand for their own list items here.

#include "TestSpeakerAppServices.h"

#include "speaker/SpeakerComponent.h"
#include "speaker/group/GroupSettingsComponent.h"
#include "speaker/group/SpeakerRoomBase.h"

#include "core/object/Message.h"
#include "params/IParameter.h"

#include <algorithm>
#include <vector>

class TestSpeakerRoom: public SpeakerRoomBase
{
public:
	static constexpr uint32_t kMuteAllTag = 101;

	explicit TestSpeakerRoom (int32_t groupCount = 1)
	: groups (size_t (groupCount))
	{
		getParams ().addString ("roomTitle", 1);
		getParams ().addParam ("muteAll", kMuteAllTag);
		group = new GroupSettingsComponent;
		addComponent (group);
		group->setRoom (this);
		group->initialize (nullptr);
	}
	~TestSpeakerRoom () override { group->setRoom (nullptr); }

	GroupSettingsComponent& getGroup () { return *group; }

	/** A speaker placed on a new position of the group at the index. */
	void place (SpeakerComponent& speaker, int32_t groupIndex = 0)
	{
		groups[size_t (groupIndex)].push_back (&speaker);
		group->addMember (speaker);
	}
	/** The speaker leaves its position: solo off, then the group forgets it. */
	void leave (SpeakerComponent& speaker)
	{
		for (auto& positions : groups)
			positions.erase (std::remove (positions.begin (), positions.end (), &speaker), positions.end ());
		speaker.enableSolo (false);
		group->removeMember (speaker);
	}
	void signalConfigured ()
	{
		Message message ("roomConfigured");
		signal (message);
	}

	// SpeakerRoomBase
	void collectSpeakers (std::vector<SpeakerComponent*>& speakers) override
	{
		for (const auto& positions : groups)
			for (SpeakerComponent* speaker : positions)
				speakers.push_back (speaker);
	}
	int32_t countSpeakers () override
	{
		std::vector<SpeakerComponent*> speakers;
		collectSpeakers (speakers);
		return int32_t (speakers.size ());
	}
	bool containsSpeaker (SpeakerComponent& speaker) override
	{
		std::vector<SpeakerComponent*> speakers;
		collectSpeakers (speakers);
		return std::find (speakers.begin (), speakers.end (), &speaker) != speakers.end ();
	}
	IParameter* getTitleParam () override { return findParameter ("roomTitle"); }
	void clearSolo (bool force) override
	{
		std::vector<SpeakerComponent*> speakers;
		collectSpeakers (speakers);
		bool soloed = force;
		for (SpeakerComponent* speaker : speakers)
			if (IParameter* solo = speaker->getSoloParam ())
				soloed |= solo->getValue ().asInt32 () != 0;
		if (!soloed)
			return;
		for (SpeakerComponent* speaker : speakers)
			setMuteAndSolo (*speaker, 0, 0);
	}
	void soloSpeaker (SpeakerComponent& soloed) override
	{
		std::vector<SpeakerComponent*> speakers;
		collectSpeakers (speakers);
		for (SpeakerComponent* speaker : speakers)
			if (speaker != &soloed)
				setMuteAndSolo (*speaker, 1, 0);
		setMuteAndSolo (soloed, 0, 1);
	}
	void resetMuteAll () override
	{
		if (IParameter* muteAll = getParameterByTag (kMuteAllTag))
			muteAll->setValue (Variant (int32_t (0)), true);
	}

private:
	std::vector<std::vector<SpeakerComponent*>> groups;
	GroupSettingsComponent* group = nullptr; ///< a child of the room

	static void setMuteAndSolo (SpeakerComponent& speaker, int32_t mute, int32_t solo)
	{
		if (IParameter* param = speaker.getInputMuteParam ())
			param->setValue (Variant (mute), true);
		if (IParameter* param = speaker.getSoloParam ())
			param->setValue (Variant (solo), true);
	}
};

/** The rooms of the active venue, the first one active, and a speaker list
    whose items are the speakers themselves. */
class TestRoomServices: public TestSpeakerAppServices
{
public:
	std::vector<TestSpeakerRoom*> rooms;
	AutoPtr<Object> speakerList {new Object};

	bool hasActiveRoom () override { return !rooms.empty (); }
	bool activeRoomHolds (SpeakerComponent& speaker) override
	{
		return !rooms.empty () && rooms.front ()->containsSpeaker (speaker);
	}
	bool anyRoomHolds (SpeakerComponent& speaker) override
	{
		for (TestSpeakerRoom* room : rooms)
			if (room->containsSpeaker (speaker))
				return true;
		return false;
	}
	void soloSpeaker (SpeakerComponent& speaker) override
	{
		if (!rooms.empty ())
			rooms.front ()->soloSpeaker (speaker);
	}
	void clearSolo (bool force) override
	{
		if (!rooms.empty ())
			rooms.front ()->clearSolo (force);
	}

	Object* getSpeakerList () override { return speakerList; }
	SpeakerComponent* getItemSpeaker (Object* item) override
	{
		return item && item->canCast (SpeakerComponent::classRecord) ? static_cast<SpeakerComponent*> (item) : nullptr;
	}
	Object* findItemForComponent (SpeakerComponent& speaker) override { return &speaker; }
	/** The list signals that the speaker's item goes. */
	void removeItem (SpeakerComponent& speaker)
	{
		Message message ("itemRemoved", Variant (speaker.asUnknown ()));
		speakerList->signal (message);
	}
};
