/*
 * Fits the general speaker to one template: it binds parameters by tag, joins the speaker to its
 * link group, links output channels and turns meter events into meter movement. The constructor
 * builds the component tree that bindParameters later searches. Changes reach notify, where the
 * base class passes ctrl_id on to the link manager and this class handles the channel-link
 * switches. Meter records go from onMeterEvent through the decoder to onMeterValue, which picks
 * the ballistics. The destructor undoes the group membership and the channel links.
 */
#include "speaker/ZeltSpeakerComponent.h"

#include "speaker/MeterDecoding.h"
#include "speaker/SpeakerAppServices.h"
#include "speaker/SpeakerLinkManager.h"
#include "speaker/SpeakerRootComponent.h"

#include "client/UniversalComponentBuilder.h"
#include "core/values/TranslationTable.h"
#include "core/values/Variant.h"
#include "params/IListParam.h"
#include "params/IParameter.h"
#include "platform/gui/Menu.h"
#include "platform/system/SystemTicks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

DEFINE_CLASS (ZeltSpeakerComponent, SpeakerComponent, "ZeltSpeakerComponent");

namespace {

IParameter* tagOf (Component* component, uint32_t tag)
{
	return component ? component->getParameterByTag (tag) : nullptr;
}

bool isListParam (IParameter* param)
{
	IListParam* list = nullptr;
	if (param == nullptr || param->queryInterface (IListParam::kIID, reinterpret_cast<void**> (&list)) != kResultOk)
		return false;
	list->release ();
	return true;
}

// Carries the speaker and one time stamp through the decoder. It holds only a reference, so it
// must not outlive the speaker.
struct ZeltSink: MeterDecoding::Sink
{
	ZeltSpeakerComponent& speaker;
	int64_t now;
	ZeltSink (ZeltSpeakerComponent& speaker, int64_t now)
	: speaker (speaker),
	  now (now)
	{}
	void onValue (uint32_t meterId, uint32_t groupId, int32_t index, float level) override
	{
		speaker.onMeterValue (meterId, groupId, index, now, level);
	}
};

// The channel-link switches: master and slave output channel per tag 46..49.
struct ChannelPair
{
	int32_t master;
	int32_t slave;
};
// Indexed by tag minus 46 and counted from 0: tag 46 makes "ch1" lead "ch2", and tag 47 makes
// "ch3" lead "ch1".
const ChannelPair kChannelPairs[] = {{0, 1}, {2, 0}, {1, 3}, {3, 2}};

constexpr uint32_t kFirstLinkTag = 46;
constexpr uint32_t kLastLinkTag = 49;

} // namespace

const char* const ZeltSpeakerComponent::kLinkWords[5] = {"meter", "clip", "limit", "thermalstate", "temperature"};

ZeltSpeakerComponent::ZeltSpeakerComponent (const char* templateName)
{
	SpeakerRootComponent::definitionsBuilder ().buildFromTemplate (this, templateName ? templateName : "",
	                                                               RemoteComponent::classRecord);
}

ZeltSpeakerComponent::~ZeltSpeakerComponent ()
{
	unobserve (findParameter ("ctrl_id"));
	// A speaker that goes leaves its link group, so no group keeps it.
	if (SpeakerLinkManager* manager = SpeakerLinkManager::peek ())
		manager->forgetSpeaker (this);
	// Each link handler carries the name of its switch, so it is found again through the tag.
	// removeChild hands the reference back, and it has to be released here.
	for (uint32_t tag = kFirstLinkTag; tag <= kLastLinkTag; tag++)
		if (IParameter* link = getParameterByTag (tag))
			if (ObjectNode* handler = findChild (String (link->getName ().str ())))
				if (removeChild (handler))
					handler->release ();
}

void ZeltSpeakerComponent::bindParameters ()
{
	// Tags are unique only within one component: tag 10 here is another parameter than tag 10 of
	// an output. Each lookup must therefore go to the right component. Whatever is missing stays
	// null.
	selectedSource = getParameterByTag (10);
	auxDeviceParam = getParameterByTag (20);
	temperatureSource = getParameterByTag (23);
	thermalSource = getParameterByTag (24);
	puronState = getParameterByTag (39);
	threshold = tagOf (getLimiter (), 1);
	observedParams[2] = getParameterByTag (32);
	if (Component* input = getInputChannel ())
	{
		auxInputParam = input->getParameterByTag (8);
		inputMute = input->getParameterByTag (3);
		volume = input->getParameterByTag (1);
		observedParams[0] = input->getParameterByTag (2);
		delay = input->getParameterByTag (4);
		observedParams[1] = input->getParameterByTag (5);
	}
	for (int32_t i = 0; i < getOutputCount (); i++)
		if (Component* output = getOutputChannel (i))
		{
			outputMeterParamsA[i] = output->getParameterByTag (11);
			outputMeterParamsB[i] = output->getParameterByTag (10);
		}
	if (UniversalComponent* compressor = getCompressor ())
		compMeterParam = compressor->getParameterByTag (8);
	propertySource = getParameterByTag (30);
	if (propertySource)
		propertySource->setFlag (IParameter::kNotifyController, true);
	if (IParameter* led = getParameterByTag (21))
		led->setFlag (IParameter::kStorable, false);
	IParameter* networks = getParameterByTag (27);
	// Keeps the parameter only if it really is a list, since its entries are read later.
	wifiList = isListParam (networks) ? networks : nullptr;
	if (wifiList)
	{
		wifiList->setFlag (IParameter::kNotifyController, true);
		observe (wifiList);
	}
	for (uint32_t tag = 46; tag <= 49; tag++)
		if (IParameter* link = getParameterByTag (tag))
			link->setFlag (IParameter::kNotifyController, true);
	// Without this observer a changed ctrl_id would not get to onCtrlIdChanged through notify.
	observe (findParameter ("ctrl_id"));

	SpeakerLinkManager& manager = SpeakerLinkManager::instance ();
	char name[32];
	for (const char* word : kLinkWords)
	{
		manager.addLinkWord (word);
		for (int32_t n = 1; n <= 5; n++)
		{
			// Makes five numbered aliases for each word, "meter1" to "meter5" and so on. The
			// longest word has 12 characters, so the name fits the buffer easily.
			std::snprintf (name, sizeof (name), "%s%d", word, int (n));
			getParams ().addAlias (name, 0);
		}
	}
}

void ZeltSpeakerComponent::onCtrlIdChanged ()
{
	SpeakerLinkManager::instance ().ctrlIdChanged (this);
}

void ZeltSpeakerComponent::notify (ISubject* subject, IMessage& message)
{
	// The base class goes first, so its own handling runs for every message, including those this
	// method then ignores.
	SpeakerComponent::notify (subject, message);
	if (message.getID () != "changed" || subject == nullptr)
		return;
	IParameter* param = nullptr;
	if (subject->queryInterface (IParameter::kIID, reinterpret_cast<void**> (&param)) != kResultOk || !param)
		return;
	param->release ();
	// The tag alone is not enough, because a child component may use the same number. The
	// parameter must also belong to this speaker's own list.
	if (param->getTag () >= kFirstLinkTag && param->getTag () <= kLastLinkTag && getParams ().contains (param))
		updateChannelLink (param);
}

void ZeltSpeakerComponent::updateChannelLink (IParameter* linkSwitch)
{
	uint32_t tag = linkSwitch->getTag ();
	if (tag < kFirstLinkTag || tag > kLastLinkTag)
		return;
	String name (linkSwitch->getName ().str ());
	// The link the switch had goes first; removing hands back the child's reference.
	if (ObjectNode* old = findChild (name))
		if (removeChild (old))
			old->release ();
	Variant value = linkSwitch->getValue ();
	// With the switch off, removing the old link was all there was to do.
	if (value.asInt () == 0)
		return;
	const ChannelPair& pair = kChannelPairs[tag - kFirstLinkTag];
	Component* master = getOutputChannel (pair.master);
	Component* slave = getOutputChannel (pair.slave);
	auto* handler = new ComponentLinkHandler (name);
	handler->setBidirectional (true);
	if (master)
		handler->addMember (master, true);
	if (slave)
		handler->addMember (slave, false);
	// Done once both members are in, so that the slave starts out with the master's values rather
	// than waiting for the next change.
	if (master)
		handler->syncFrom (master);
	// A handler that was not accepted has no owner, so the reference from new is dropped here.
	if (!addComponent (handler))
		handler->release ();
}

bool ZeltSpeakerComponent::getProperty (Variant& value, const CString& name)
{
	if (name == "family")
	{
		String text ("WQ");
		value = Variant (text.getObject (), true);
		return true;
	}
	if (std::strncmp (name.str (), "hasGroupSpeaker", 15) == 0)
	{
		int32_t size = SpeakerLinkManager::instance ().getGroupSize (this);
		// The number follows the 15 characters of the prefix. In a group of 3, "hasGroupSpeaker3"
		// gives 1 and "hasGroupSpeaker4" gives 0. A name without a number reads as 0 and gives 0,
		// as does a speaker without a group.
		int64_t n = size ? std::strtoll (name.str () + 15, nullptr, 10) : 0;
		value = Variant (int32_t (size != 0 && n >= 1 && n <= size));
		return true;
	}
	if (name == "orphanedSlave")
	{
		// Orphaned means that a ctrl_id is set but no master is found for it.
		bool orphaned = !getCtrlID ().isEmpty () && SpeakerLinkManager::instance ().findMaster (this) == nullptr;
		value = Variant (int32_t (orphaned));
		return true;
	}
	if (name == "validPersistentID")
	{
		String identity = getPersistentID ();
		// An id that begins with "00:00:00" gives 0; the same text further along in the id does
		// not matter.
		value = Variant (int32_t (identity.index (String ("00:00:00")) != 0));
		return true;
	}
	return SpeakerComponent::getProperty (value, name);
}

tresult ZeltSpeakerComponent::appendContextMenu (IUnknown* menuObject)
{
	IMenu* menu = nullptr;
	if (menuObject == nullptr ||
	    menuObject->queryInterface (IMenu::kIID, reinterpret_cast<void**> (&menu)) != kResultOk || menu == nullptr)
		return kResultOk;
	SpeakerLinkManager& manager = SpeakerLinkManager::instance ();
	auto* handler = static_cast<ICommandHandler*> (this);
	auto add = [&] (const char* command) {
		// The title in the "Speaker" scope; the command's own name without a translation.
		String title = TranslationTable::translate ("Speaker", command);
		menu->addCommandItem (title.isEmpty () ? String (command) : title, "Speaker", command, handler);
	};
	menu->addSeparator ();
	add ("Mute Speaker");
	// Solo acts on a room, so it is offered only for a speaker that some room holds.
	if (SpeakerAppServices::get ().anyRoomHolds (*this))
	{
		menu->addSeparator ();
		add ("Solo Speaker");
	}
	menu->addSeparator ();
	add ("Select Slave");
	if (manager.getSlaveCandidate ())
		add ("Add Slave");
	if (isMaster ())
		add ("Dissolve Group");
	if (manager.findMaster (this) == nullptr)
		add ("Unslave");
	menu->release ();
	return kResultOk;
}

void ZeltSpeakerComponent::onMeterEvent (const ZqEventRecord& record)
{
	// The time is read once, so all values of one record move their meters from the same moment.
	ZeltSink sink (*this, GetSystemTicks ());
	MeterDecoding::decode (record, sink);
}

void ZeltSpeakerComponent::onMeterValue (uint32_t meterId, uint32_t groupId, int32_t index, int64_t now, float value)
{
	using namespace MeterDecoding;
	float decibels = levelToDb (value);
	if (meterId == kLevels)
	{
		if (groupId == 0)
		{
			// The main meter shows 0 dB at its +6 dB mark.
			MeterDisplayModel* main = getMainMeterModel (true);
			mainBallistics.process (modelPosition (*main, decibels + 6.f), now);
		}
		else if (groupId == 4)
		{
			int32_t outputs = getOutputCount ();
			// Has to precede the division below, which would otherwise divide by zero.
			if (outputs == 0)
				return;
			// The values run through all outputs once and then again for the second half. With 4
			// outputs, index 5 is output 1, half 1. Anything beyond four outputs or two halves is
			// dropped.
			int32_t o = index % outputs;
			int32_t half = index / outputs;
			if (o > 3 || half > 1)
				return;
			if (MeterDisplayModel* output = getOutputMeterModel (o, false))
				outputLevelBallistics[o][half].process (modelPosition (*output, decibels), now);
		}
		else if (groupId == 9)
		{
			// Value 0 goes to the compressor's level meter if that has a model and otherwise to
			// the first dev meter; value 1 goes to the second. Without a model nothing is
			// processed.
			if (index == 0 && compMeterModel)
				compLevelBallistics.process (modelPosition (*compMeterModel, decibels), now);
			else if (index <= 1 && devMeterModel)
				(index == 0 ? devBallisticsA : devBallisticsB).process (modelPosition (*devMeterModel, decibels), now);
		}
	}
	else if (meterId == kReduction)
	{
		if (compMeterParam)
			levelBallistics.process (paramPosition (*compMeterParam, decibels), now);
	}
	else if (meterId == kCompReduction)
	{
		if (index <= 3 && outputMeterParamsB[index])
			outputBallisticsB[index].process (paramPosition (*outputMeterParamsB[index], decibels), now);
	}
	else if (meterId == kLimitReduction)
	{
		if (index <= 3 && outputMeterParamsA[index])
		{
			float low = outputMeterParamsA[index]->getMin ().asFloat32 ();
			// Raised to the parameter's lower end before the position is worked out: with a
			// minimum of -20, a reading of -35 is taken as -20.
			float limited = decibels > low ? decibels : low;
			outputBallisticsA[index].process (paramPosition (*outputMeterParamsA[index], limited), now);
		}
	}
}
