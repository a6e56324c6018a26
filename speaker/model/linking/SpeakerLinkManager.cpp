/*
 * Groups speakers by their ctrl_id: speakers with the same non-empty id share one handler, and the
 * member whose persistent ID equals that id is the master. The manager owns the handlers and moves
 * a speaker between them when its ctrl_id changes, its list item is removed or it is forgotten. A
 * handler sorts its members, copies the master's values to them and marks which list items can be
 * placed. After a change of membership the manager has the master's numbered alias parameters
 * pointed at the members again, because the numbers follow the sorted order.
 */
#include "speaker/SpeakerLinkManager.h"

#include "speaker/SpeakerAppServices.h"
#include "speaker/SpeakerComponent.h"

#include "core/object/IMessage.h"
#include "core/values/Variant.h"
#include "params/IAliasParam.h"
#include "params/IParameter.h"

#include <algorithm>
#include <cstdio>

DEFINE_CLASS (SpeakerLinkHandler, ComponentLinkHandler, "SpeakerLinkHandler");
DEFINE_CLASS (SpeakerLinkManager, Component, "SpeakerLinkManager");

namespace {

// Set by the first call of instance() and cleared by the destructor, so peek() gives null outside
// that span.
SpeakerLinkManager* theManager = nullptr;

IAliasParam* aliasOf (IParameter* param)
{
	IAliasParam* alias = nullptr;
	if (param == nullptr || param->queryInterface (IAliasParam::kIID, reinterpret_cast<void**> (&alias)) != kResultOk)
		return nullptr;
	alias->release ();
	return alias;
}

// Joins word and number: "w" and 3 give "w3". A result longer than the buffer is cut off, still
// terminated.
void wordParamName (char* buffer, size_t size, const char* word, int32_t number)
{
	std::snprintf (buffer, size, "%s%d", word, int (number));
}

} // namespace

// SpeakerLinkHandler --------------------------------------------------------------

SpeakerLinkHandler::SpeakerLinkHandler (const String& ctrlId)
: ComponentLinkHandler (String ("SpeakerLinkHandler")),
  ctrlId (ctrlId)
{}

// Null while the speaker that the id names has not joined; the group can exist before its master
// does.
SpeakerComponent* SpeakerLinkHandler::getMaster () const
{
	for (Component* member : members)
		if (member->canCast (SpeakerComponent::classRecord) &&
		    static_cast<SpeakerComponent*> (member)->getPersistentID () == ctrlId)
			return static_cast<SpeakerComponent*> (member);
	return nullptr;
}

void SpeakerLinkHandler::addSpeaker (SpeakerComponent* speaker)
{
	bool isMaster = speaker->getPersistentID () == ctrlId;
	addMember (speaker, isMaster);
	// The second comparison lets a go before b only when both directions agree, so the order stays
	// strict even if compare answers alike both ways. Equal members keep the order in which they
	// joined.
	std::stable_sort (members.begin (), members.end (),
	                  [] (Component* a, Component* b) { return a->compare (*b) < 0 && b->compare (*a) >= 0; });
	// Runs at every join, not only the master's: a newcomer takes over the master's values, and a
	// master that joins last overwrites those of the members already there. Without a master
	// everyone keeps their own.
	if (SpeakerComponent* master = getMaster ())
	{
		syncFrom (master);
		master->signalPropertyChange ();
	}
	updateListItems ();
}

void SpeakerLinkHandler::removeMember (Component* component)
{
	// The member leaves first, so getMaster() below gives null when it was the master itself, and
	// the remaining items are then marked as in a group without one.
	ComponentLinkHandler::removeMember (component);
	if (SpeakerComponent* master = getMaster ())
		master->signalPropertyChange ();
	updateListItems ();
}

void SpeakerLinkHandler::linkMemberAliases (const std::vector<const char*>& words)
{
	SpeakerComponent* master = getMaster ();
	if (master == nullptr || words.empty ())
		return;
	char name[64];
	// Cleared first, so that a group that shrinks from three members to two does not leave the
	// third alias of each word pointing at the speaker that left.
	for (const char* word : words)
		for (int32_t n = 1; n <= 5; n++)
		{
			wordParamName (name, sizeof (name), word, n);
			if (IAliasParam* alias = aliasOf (master->findParameter (name)))
				alias->setOriginal (nullptr);
		}
	// Alias numbers start at 1 and members at 0: for a word "w" the master's "w2" is bound to the
	// parameter "w" of getMember (1). A number without an alias, or a member without the
	// parameter, is passed over.
	for (const char* word : words)
		for (int32_t k = 1; k <= countMembers (); k++)
		{
			wordParamName (name, sizeof (name), word, k);
			IAliasParam* alias = aliasOf (master->findParameter (name));
			IParameter* target = getMember (k - 1)->findParameter (word);
			if (alias && target)
				alias->setOriginal (target);
		}
}

void SpeakerLinkHandler::clearCtrlIds ()
{
	// The change of ctrl_id reaches the speakers' observers later, so each
	// member leaves the group here, at once, and the list items follow.
	std::vector<Component*> copy = members;
	for (Component* member : copy)
	{
		if (IParameter* ctrl = member->findParameter ("ctrl_id"))
			ctrl->fromString (String (), true);
		removeMember (member);
	}
}

void SpeakerLinkHandler::updateListItems ()
{
	SpeakerAppServices& services = SpeakerAppServices::get ();
	bool hasMaster = getMaster () != nullptr;
	for (Component* member : members)
	{
		if (!member->canCast (SpeakerComponent::classRecord))
			continue;
		auto* speaker = static_cast<SpeakerComponent*> (member);
		Object* item = services.findItemForComponent (*speaker);
		if (item == nullptr)
			continue;
		String ctrl = speaker->getCtrlID ();
		// In a group with a master only the master's own item stays placeable: with ctrl_id "A",
		// speaker A is placeable and a speaker B that carries "A" is not. Without a master every
		// member is.
		bool placeable = !hasMaster || ctrl.isEmpty () || ctrl == speaker->getPersistentID ();
		services.setItemPlaceable (item, placeable);
	}
	services.signalChanged ();
}

// SpeakerLinkManager -------------------------------------------------------------

SpeakerLinkManager::SpeakerLinkManager ()
: Component (String ("SpeakerLinkManager"))
{
	observeSpeakerList ();
}

SpeakerLinkManager::~SpeakerLinkManager ()
{
	if (observedList)
		observedList->removeObserver (asObserver ());
	if (theManager == this)
		theManager = nullptr;
}

void SpeakerLinkManager::observeSpeakerList ()
{
	Object* list = SpeakerAppServices::get ().getSpeakerList ();
	if (list == observedList.get ())
		return;
	if (observedList)
		observedList->removeObserver (asObserver ());
	// Held, so that a list replaced later is still there to be left.
	observedList = AutoPtr<Object>::shared (list);
	if (observedList)
		observedList->addObserver (asObserver ());
}

SpeakerLinkManager& SpeakerLinkManager::instance ()
{
	// Made on first use and kept to the end of the program.
	if (theManager == nullptr)
		theManager = new SpeakerLinkManager;
	// Checked at every call, since the list may have been replaced after the manager was made; an
	// unchanged list costs only the comparison.
	theManager->observeSpeakerList ();
	return *theManager;
}

SpeakerLinkManager* SpeakerLinkManager::peek ()
{
	return theManager;
}

// Words are kept as pointers, not copied, and compared by address, so they must outlive the
// manager, as string literals do.
void SpeakerLinkManager::addLinkWord (const char* word)
{
	if (std::find (linkWords.begin (), linkWords.end (), word) == linkWords.end ())
		linkWords.push_back (word);
}

SpeakerLinkHandler* SpeakerLinkManager::findHandler (const String& ctrlId) const
{
	for (const AutoPtr<SpeakerLinkHandler>& handler : handlers)
		if (handler->getCtrlId () == ctrlId)
			return handler;
	return nullptr;
}

// An unlinked speaker gets null: no handler is ever made for an empty id.
SpeakerLinkHandler* SpeakerLinkManager::findHandler (SpeakerComponent* speaker)
{
	return speaker ? findHandler (speaker->getCtrlID ()) : nullptr;
}

// A speaker going from "A" to "B" leaves handler A, whose aliases are bound anew, and then joins
// handler B, made here if need be. A handler emptied on the way stays in the list and is used
// again when its id comes back.
void SpeakerLinkManager::ctrlIdChanged (SpeakerComponent* speaker)
{
	String ctrl = speaker->getCtrlID ();
	// A speaker belongs to one group at most: it leaves the others first.
	for (size_t i = 0; i < handlers.size (); i++)
	{
		SpeakerLinkHandler* handler = handlers[i];
		if (handler->getCtrlId () == ctrl && !ctrl.isEmpty ())
			continue;
		for (int32_t m = 0; m < handler->countMembers (); m++)
			if (handler->getMember (m) == speaker)
			{
				handler->removeMember (speaker);
				handler->linkMemberAliases (linkWords);
				break;
			}
	}
	if (ctrl.isEmpty ())
		return;
	SpeakerLinkHandler* handler = findHandler (ctrl);
	if (handler == nullptr)
	{
		handlers.push_back (AutoPtr<SpeakerLinkHandler> (new SpeakerLinkHandler (ctrl)));
		handler = handlers.back ();
	}
	// A repeated notice of the same id ends here, so the speaker is not entered twice.
	for (int32_t m = 0; m < handler->countMembers (); m++)
		if (handler->getMember (m) == speaker)
			return;
	handler->addSpeaker (speaker);
	handler->linkMemberAliases (linkWords);
}

int32_t SpeakerLinkManager::getGroupSize (SpeakerComponent* speaker)
{
	SpeakerLinkHandler* handler = findHandler (speaker);
	return handler ? handler->countMembers () : 0;
}

SpeakerComponent* SpeakerLinkManager::findMaster (SpeakerComponent* speaker)
{
	SpeakerLinkHandler* handler = findHandler (speaker);
	return handler ? handler->getMaster () : nullptr;
}

void SpeakerLinkManager::destroyHandler (SpeakerLinkHandler* handler)
{
	for (auto it = handlers.begin (); it != handlers.end (); ++it)
		if (*it == handler)
		{
			// Holds the handler past the erase, so its destructor runs only when the list no
			// longer contains it.
			AutoPtr<SpeakerLinkHandler> keep = *it;
			handlers.erase (it);
			return;
		}
}

void SpeakerLinkManager::dissolveGroup (SpeakerComponent* speaker)
{
	SpeakerLinkHandler* handler = findHandler (speaker);
	if (handler == nullptr)
		return;
	// The handler gets an extra reference because its pointer is still needed after clearCtrlIds,
	// which sets off changes in the speakers.
	AutoPtr<SpeakerLinkHandler> keep = AutoPtr<SpeakerLinkHandler>::shared (handler);
	handler->clearCtrlIds ();
	destroyHandler (handler);
}

void SpeakerLinkManager::relinkGroup (SpeakerComponent* speaker)
{
	if (SpeakerLinkHandler* handler = findHandler (speaker))
		handler->linkMemberAliases (linkWords);
}

// Searches every handler by membership instead of by ctrl_id, so the speaker is found even where
// its id no longer matches the group that lists it.
void SpeakerLinkManager::forgetSpeaker (SpeakerComponent* speaker)
{
	if (slaveCandidate == speaker)
		slaveCandidate = nullptr;
	for (size_t i = 0; i < handlers.size ();)
	{
		SpeakerLinkHandler* handler = handlers[i];
		bool member = false;
		for (int32_t m = 0; m < handler->countMembers () && !member; m++)
			member = handler->getMember (m) == speaker;
		if (member)
		{
			handler->removeMember (speaker);
			if (handler->countMembers () == 0)
			{
				destroyHandler (handler);
				// The erase moved the next handler to index i, so i must not advance.
				continue;
			}
			handler->linkMemberAliases (linkWords);
		}
		i++;
	}
}

void SpeakerLinkManager::onItemRemoved (Object* item)
{
	SpeakerComponent* speaker = item ? SpeakerAppServices::get ().getItemSpeaker (item) : nullptr;
	if (speaker)
	{
		slaveCandidate = nullptr;
		String ctrl = speaker->getCtrlID ();
		if (SpeakerLinkHandler* handler = ctrl.isEmpty () ? nullptr : findHandler (ctrl))
		{
			handler->removeMember (speaker);
			if (handler->countMembers () == 0)
				destroyHandler (handler);
			else
				handler->linkMemberAliases (linkWords);
		}
	}
	// Dropped for any removed item, also one without a speaker or a message without an argument.
	slaveCandidate = nullptr;
}

void SpeakerLinkManager::notify (ISubject* subject, IMessage& message)
{
	Component::notify (subject, message);
	const CString& id = message.getID ();
	if (id == "itemRemoved")
		onItemRemoved (message.getArgCount () > 0 ? Object::fromUnknown (message.getArg (0).getObject ()) : nullptr);
	else if (id == "destroyed" && observedList && Object::fromUnknown (subject) == observedList.get ())
	{
		observedList->removeObserver (asObserver ());
		observedList = nullptr;
	}
}
