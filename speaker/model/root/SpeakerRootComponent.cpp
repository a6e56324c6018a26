/*
 * Builds the root component for one speaker: the device type picks the speaker component, which
 * then receives the meter events. Changes of parameters are stamped here on their way to the base
 * class. The component definitions live in one builder shared by all instances, so loading them
 * needs no root component.
 */
#include "speaker/SpeakerRootComponent.h"
#include "speaker/EditStamp.h"

#include "speaker/KVSpeakerComponent.h"
#include "speaker/ZeltSpeakerComponent.h"

#include "client/MessageAttributes.h"
#include "client/UniversalComponentBuilder.h"
#include "params/IParameter.h"
#include "platform/system/SystemTicks.h"

DEFINE_CLASS (SpeakerRootComponent, ClientRootComponent, "SpeakerRootComponent");

UniversalComponentBuilder& SpeakerRootComponent::definitionsBuilder ()
{
	// Made on first use and kept to the end of the program.
	static UniversalComponentBuilder* builder = new UniversalComponentBuilder;
	return *builder;
}

bool SpeakerRootComponent::loadComponentDefinitions ()
{
	return loadComponentDefinitions (String ("tolvadefs.xml"));
}

bool SpeakerRootComponent::loadComponentDefinitions (const String& path)
{
	return definitionsBuilder ().loadModel (path);
}

bool SpeakerRootComponent::isJ5DeviceType (const String& type)
{
	// A match anywhere in the type counts, unlike the "KV" test in the constructor, which holds
	// only at position 0.
	return type.index (String ("J5")) >= 0;
}

SpeakerRootComponent::SpeakerRootComponent (const String& deviceType, INetworkManager* network,
                                            IFileTransferManager* transfers)
: ClientRootComponent (String (), network, transfers)
{
	if (deviceType.index (String ("KV")) == 0)
		speaker = new KVSpeakerComponent;
	else
		speaker = new ZeltSpeakerComponent (isJ5DeviceType (deviceType) ? "ZeltSpeaker" : "ZeltJ6Speaker");
	// The device is asked for the level and reduction meter streams.
	appendClientOption ("levl");
	appendClientOption ("redu");
	addComponent (speaker);
}

tresult SpeakerRootComponent::paramChanged (IParameter* param)
{
	// Just a public, storable parameter changed while not blocked counts as an edit; the base
	// class hears of every change, null included.
	if (param && param->hasFlag (IParameter::kPublic) && param->hasFlag (IParameter::kStorable) && !isBlocked ())
	{
		lastChangeTime = GetSystemTicks ();
		editStamp = EditStamp::next ();
	}
	return ClientRootComponent::paramChanged (param);
}

void SpeakerRootComponent::onConnectionMessage (int32_t code)
{
	if (code != kSubscriptionLost)
		return;
	// A connection code brings no attributes, so the handler gets an empty set.
	MessageAttributes message;
	onSubscriptionLost (message);
}

void SpeakerRootComponent::onMeterEvent (const ZqEventRecord& record)
{
	if (speaker)
		speaker->onMeterEvent (record);
}
