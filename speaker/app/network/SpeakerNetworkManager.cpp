/*
 * Keeps one speaker item for each server description it accepts, and finds items by position, name
 * or component. The first manager constructed becomes the shared one behind instance() and peek(),
 * and stays so until its own destructor runs. Lookups walk the base class's collection through
 * getSpeakerItemAt, which gives null for an item of another class, so callers test each result.
 */
#include "speaker/app/SpeakerNetworkManager.h"

#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/VenueHost.h"

#include "speaker/SpeakerComponent.h"

#include "app/RuntimeEnvironment.h"
#include "client/ServerDescription.h"

// Made by its first user (or the program), never by name.
DEFINE_CLASS_RECORD (SpeakerNetworkManager, NetworkPresentationManager, "SpeakerNetworkManager",
                     CLASS_CREATE_FUNCTION (SpeakerNetworkManager), nullptr, true);

namespace {

SpeakerNetworkManager* theManager = nullptr;

} // namespace

SpeakerNetworkManager::SpeakerNetworkManager (INetworkManager* network, IFileTransferManager* transfers)
: NetworkPresentationManager (String ("SpeakerNetwork"), network),
  transfers (transfers)
{
	setItemLimit (kMaxSpeakers);
	// A manager constructed while the shared one lives, such as a clone, leaves the pointer alone.
	if (theManager == nullptr)
		theManager = this;
}

SpeakerNetworkManager::~SpeakerNetworkManager ()
{
	// The items tell their rooms while the manager is still whole.
	stopNetwork ();
	// Destroying a clone must not take the shared manager away from its users.
	if (theManager == this)
		theManager = nullptr;
}

Object* SpeakerNetworkManager::clone () const
{
	// The clone works on the same network and transfer manager; no items are handed over here.
	return new SpeakerNetworkManager (&network, transfers);
}

SpeakerNetworkManager& SpeakerNetworkManager::instance ()
{
	if (theManager == nullptr)
	{
		// The constructor stores the new object in theManager, so nothing is assigned here.
		auto* manager = new SpeakerNetworkManager;
		// The runtime root keeps it from here on.
		if (!RuntimeEnvironment::instance ().addComponent (manager))
			manager->release ();
	}
	return *theManager;
}

SpeakerNetworkManager* SpeakerNetworkManager::peek ()
{
	// Unlike instance(), this creates nothing and gives null when no shared manager exists.
	return theManager;
}

int32_t SpeakerNetworkManager::countSpeakerItems () const
{
	return getCollection ().countChildren ();
}

SpeakerNetworkItem* SpeakerNetworkManager::getSpeakerItemAt (int32_t index) const
{
	NetworkItem* item = getCollection ().itemAt (index);
	return item && item->canCast (SpeakerNetworkItem::classRecord) ? static_cast<SpeakerNetworkItem*> (item) : nullptr;
}

NetworkItem* SpeakerNetworkManager::createItem (ServerDescription* description)
{
	// A missing description or one of another category gets no item, so callers must accept null.
	if (description == nullptr || description->getCategory () != String (kSpeakerCategory))
		return nullptr;
	auto* item = new SpeakerNetworkItem (description, &network, transfers);
	// Only a speaker placed in a room may be soloed.
	if (SpeakerComponent* speaker = item->getSpeakerComponent ())
		speaker->enableSolo (false);
	// The item observes this manager, so it hears what the manager signals.
	addObserver (item->asObserver ());
	return item;
}

void SpeakerNetworkManager::removeItem (NetworkItem* item)
{
	if (item && item->canCast (SpeakerNetworkItem::classRecord))
	{
		auto* speakerItem = static_cast<SpeakerNetworkItem*> (item);
		// The room drops the speaker from its group settings first, while the item is still in the
		// collection. Only the active venue is searched.
		if (SpeakerRoom* room = VenueHost::get ().findInActiveVenue (*speakerItem))
			room->removeSpeakerFromGroupSettings (speakerItem);
	}
	NetworkPresentationManager::removeItem (item);
}

void SpeakerNetworkManager::selectAll (bool selected)
{
	for (int32_t i = 0; i < countSpeakerItems (); i++)
		if (SpeakerNetworkItem* item = getSpeakerItemAt (i))
			item->setSelected (selected, false);
}

SpeakerNetworkItem* SpeakerNetworkManager::findItemByName (const String& name) const
{
	// The name is compared with the description's getPid(), not with a title, and the first match
	// wins.
	for (int32_t i = 0; i < countSpeakerItems (); i++)
		if (SpeakerNetworkItem* item = getSpeakerItemAt (i))
			if (item->getDescription () && item->getDescription ()->getPid () == name)
				return item;
	return nullptr;
}

SpeakerNetworkItem* SpeakerNetworkManager::findItemForComponent (const SpeakerComponent* component) const
{
	// Without this test a null argument could match an item whose getSpeakerComponent gives null.
	if (component == nullptr)
		return nullptr;
	for (int32_t i = 0; i < countSpeakerItems (); i++)
		if (SpeakerNetworkItem* item = getSpeakerItemAt (i))
			if (item->getComponentRef () && item->getSpeakerComponent () == component)
				return item;
	return nullptr;
}

void SpeakerNetworkManager::signalChanged ()
{
	// The signal comes from the collection, so it reaches the collection's observers.
	getCollection ().signalChanged ();
}
