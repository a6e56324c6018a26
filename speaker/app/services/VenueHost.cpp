/*
 * Gives access to one venue host for the process: the installed one, or a built-in one made on
 * first use. Whether the speaker properties are shown is not stored in the host but in a switch
 * parameter of its speaker inspector, so showing, resetting and asking all go through that
 * parameter.
 */
#include "speaker/app/VenueHost.h"

#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/Venue.h"

#include "app/Component.h"
#include "core/object/Message.h"
#include "params/IParameter.h"

namespace {

/** The built-in host's speaker inspector: the properties switch, and
    "SpeakerProps" to its observers whenever the switch changes. */
class StandInSpeakerInspector: public Component
{
public:
	StandInSpeakerInspector ()
	: Component (String ("SpeakerInspector"))
	{
		getParams ().addParam ("showSpeakerProps", VenueHost::kShowSpeakerPropsTag);
	}

	tresult paramChanged (IParameter* param) override
	{
		if (param && param->getTag () == VenueHost::kShowSpeakerPropsTag)
		{
			// The message carries no value, so an observer has to ask for the state of the switch
			// itself.
			Message message ("SpeakerProps");
			signal (message);
		}
		return kResultOk;
	}
};

VenueHost& builtIn ()
{
	// Kept to the end of the process: its inspector must not go during static destruction.
	static VenueHost* host = new VenueHost;
	return *host;
}

// Borrowed: nothing here deletes it, and installing null brings the built-in host back.
VenueHost* installed = nullptr;

IParameter* propsSwitch (VenueHost& host)
{
	Component* inspector = host.getSpeakerInspector ();
	return inspector ? inspector->getParameterByTag (VenueHost::kShowSpeakerPropsTag) : nullptr;
}

} // namespace

VenueHost::~VenueHost () = default;

VenueHost& VenueHost::get ()
{
	return installed ? *installed : builtIn ();
}

void VenueHost::install (VenueHost* host)
{
	installed = host;
}

SpeakerRoom* VenueHost::findInActiveVenue (const SpeakerNetworkItem& item)
{
	Venue* venue = getActiveVenue ();
	return venue ? venue->findRoomBySpeaker (&item) : nullptr;
}

Component* VenueHost::getSpeakerInspector ()
{
	// Made on the first request and then kept, so later calls reach the same switch with its
	// value.
	if (!speakerInspector)
		speakerInspector = new StandInSpeakerInspector;
	return speakerInspector;
}

bool VenueHost::isSpeakerPropsShown ()
{
	IParameter* param = propsSwitch (*this);
	return param && param->getValue ().asInt () != 0;
}

void VenueHost::showSpeakerProps ()
{
	if (IParameter* param = propsSwitch (*this))
		param->setValue (Variant (int32_t (1)), true);
}

void VenueHost::resetSpeakerProps ()
{
	if (IParameter* param = propsSwitch (*this))
		param->setValue (Variant (int32_t (0)), true);
}

void VenueHost::onRoomDestroyed (SpeakerRoom* room)
{
	// Only the address is compared, so a room in destruction is not used. Without this the pointer
	// would outlive its room.
	if (groupInspectorRoom == room)
		groupInspectorRoom = nullptr;
}
