#pragma once
// Master and slave groups of speakers: one handler per ctrl_id value that a
// speaker carries, its members sorted master first. The master's linkable
// changes go to its slaves, its meter aliases stand for its members' meters,
// and the slaves' list items are kept out of rooms while their master is
// present. The manager also keeps the slave candidate of the link commands.

#include "speaker/ComponentLinkHandler.h"

#include <vector>

class SpeakerComponent;

class SpeakerLinkHandler: public ComponentLinkHandler
{
public:
	DECLARE_CLASS (SpeakerLinkHandler, ComponentLinkHandler)

	explicit SpeakerLinkHandler (const String& ctrlId = String ());

	const String& getCtrlId () const { return ctrlId; }
	/** The member whose persistent id is the group's ctrl_id, or null. */
	SpeakerComponent* getMaster () const;

	void addSpeaker (SpeakerComponent* speaker);
	void removeMember (Component* component) override;
	void linkMemberAliases (const std::vector<const char*>& words);
	/** Every member's "ctrl_id" to the empty text. */
	void clearCtrlIds ();
	void updateListItems ();

private:
	String ctrlId;
};

class SpeakerLinkManager: public Component
{
public:
	DECLARE_CLASS (SpeakerLinkManager, Component)

	SpeakerLinkManager ();
	~SpeakerLinkManager () override;
	Object* clone () const override { return nullptr; }

	/** The one manager, made on first use. */
	static SpeakerLinkManager& instance ();
	/** The manager when it exists. */
	static SpeakerLinkManager* peek ();

	void addLinkWord (const char* word);
	const std::vector<const char*>& getLinkWords () const { return linkWords; }
	void ctrlIdChanged (SpeakerComponent* speaker);
	int32_t getGroupSize (SpeakerComponent* speaker);
	SpeakerComponent* findMaster (SpeakerComponent* speaker);
	SpeakerLinkHandler* findHandler (SpeakerComponent* speaker);
	SpeakerLinkHandler* findHandler (const String& ctrlId) const;
	void dissolveGroup (SpeakerComponent* speaker);
	void relinkGroup (SpeakerComponent* speaker);
	/** A speaker that goes away leaves every group and the candidacy. */
	void forgetSpeaker (SpeakerComponent* speaker);
	/** A removed speaker list item. */
	void onItemRemoved (Object* item);

	SpeakerComponent* getSlaveCandidate () const { return slaveCandidate; }
	void setSlaveCandidate (SpeakerComponent* speaker) { slaveCandidate = speaker; }
	int32_t countHandlers () const { return int32_t (handlers.size ()); }

	void notify (ISubject* subject, IMessage& message) override;

private:
	SpeakerComponent* slaveCandidate = nullptr;
	std::vector<AutoPtr<SpeakerLinkHandler>> handlers;
	std::vector<const char*> linkWords;
	AutoPtr<Object> observedList;

	/** Follows the speaker list the application services name now. */
	void observeSpeakerList ();
	void destroyHandler (SpeakerLinkHandler* handler);
};
