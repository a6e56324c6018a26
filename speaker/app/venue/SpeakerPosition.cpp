/*
 * Ties a speaker id and a location to a speaker item, and keeps the speaker's settings for the
 * time when no item is attached. Attaching an item can apply the kept settings to its speaker, and
 * detaching it stores the speaker's current ones. Saving prefers the live speaker and falls back
 * on the kept settings.
 */
#include "speaker/app/SpeakerPosition.h"

#include "speaker/app/SpeakerNetworkItem.h"
#include "venue/DocumentValues.h"

#include "speaker/SpeakerComponent.h"

#include "storage/Storage.h"

DEFINE_CLASS (SpeakerPosition, Object, "SpeakerPosition");

using namespace VenueDocument;

SpeakerPosition::SpeakerPosition ()
: settings (new Attributes)
{}

// The copy shares the item but gets a settings list of its own.
SpeakerPosition::SpeakerPosition (const SpeakerPosition& other)
: speakerID (other.speakerID),
  x (other.x),
  y (other.y),
  item (other.item),
  settings (new Attributes (*other.settings))
{}

SpeakerPosition::~SpeakerPosition ()
{
	setItem (nullptr, false);
}

void SpeakerPosition::setItem (SpeakerNetworkItem* newItem, bool applySettings)
{
	// Has to come before the item is let go, since the settings are read through it. Changing
	// directly from one item to another captures nothing.
	if (newItem == nullptr && item)
		captureSettings ();
	item = AutoPtr<SpeakerNetworkItem>::shared (newItem);
	if (newItem == nullptr)
		return;
	// Without a description the earlier id stays, as it does on detaching, so the position can
	// still be found by it.
	if (newItem->getDescription ())
		speakerID = newItem->getSpeakerID ();
	if (SpeakerComponent* speaker = newItem->getSpeakerComponent (); speaker && applySettings)
	{
		SpeakerComponent::restoreSettings (*speaker, *settings);
		speaker->enableSolo (true);
	}
}

void SpeakerPosition::captureSettings ()
{
	SpeakerComponent* speaker = item ? item->getSpeakerComponent () : nullptr;
	// Returns before the list is emptied, so the kept settings survive when there is no speaker to
	// read.
	if (speaker == nullptr)
		return;
	// Emptied first, so that no key remains which the speaker does not write this time.
	settings->removeAll ();
	SpeakerComponent::storeSettings (*speaker, *settings);
}

bool SpeakerPosition::load (const Storage& storage)
{
	Attributes& list = storage.getAttributes ();
	speakerID = readText (list, "speakerID");
	x = readInt (list, "locationX");
	y = readInt (list, "locationY");
	// Anything but an object leaves the stored settings as they are.
	if (Attributes* stored = readObject (list, "speaker"))
		settings->assign (*stored);
	return true;
}

bool SpeakerPosition::save (const Storage& storage) const
{
	Attributes& list = storage.getAttributes ();
	writeText (list, "speakerID", speakerID);
	writeInt (list, "locationX", x);
	writeInt (list, "locationY", y);
	AutoPtr<Attributes> speakerSettings;
	if (SpeakerComponent* speaker = item ? item->getSpeakerComponent () : nullptr)
	{
		// The live values go into a list of their own, so saving leaves the kept settings as they
		// are.
		speakerSettings = new Attributes;
		SpeakerComponent::storeSettings (*speaker, *speakerSettings);
	}
	else
		speakerSettings = new Attributes (*settings);
	writeObject (list, "speaker", *speakerSettings);
	return true;
}
