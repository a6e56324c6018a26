#include "speaker/group/GroupSettingsComponent.h"
#include "speaker/EditStamp.h"
#include "speaker/SpeakerAppServices.h"
#include "speaker/group/SpeakerRoomBase.h"

#include "client/ClientRootComponent.h"

#include "app/Alert.h"
#include "core/object/IMessage.h"
#include "params/IAliasParam.h"
#include "params/IListParam.h"
#include "params/IParameter.h"
#include "params/ListParam.h"
#include "platform/system/SignalHandler.h"
#include "platform/system/SystemTicks.h"

#include <algorithm>
#include <cstring>

DEFINE_CLASS (GroupSettingsComponent, ZeltSpeakerComponent, "GroupSettingsComponent");

namespace {

// Tags of the group's own top-level parameters.
constexpr uint32_t kPresetTag = 12;
constexpr uint32_t kRemoteOnTag = 13;
constexpr uint32_t kNameTag = 20;
constexpr uint32_t kResetTriggerTag = 44;
/** Most items taken over from a speaker's list, as many as a crossover takes types. */
constexpr int64_t kMaxTakenItems = 256;

/** The index of the last item to take from a speaker's list: its maximum,
    which a device may set to anything, bounded by the items it holds and
    by the cap; -1 for none. */
int32_t lastTakenItem (IParameter& list)
{
	int64_t last = list.getMax ().asInt ();
	if (auto* entries = unknownCast<ListParam> (&list))
		last = std::min<int64_t> (last, entries->countEntries () - 1);
	return int32_t (std::clamp<int64_t> (last, -1, kMaxTakenItems - 1));
}

/** Tags that paramChanged copies to no member: read-only state, identify and
    the channel-link switches (which reach the members through notify). */
bool isLocalTag (uint32_t tag)
{
	return tag == 19 || tag == 43 || (tag >= 46 && tag <= 49);
}

bool isMasterSwitchTag (uint32_t tag)
{
	return tag == 31 || tag == 34 || tag == 35 || tag == 36;
}

IParameter* paramOf (ISubject* subject)
{
	IParameter* param = nullptr;
	if (subject == nullptr ||
	    subject->queryInterface (IParameter::kIID, reinterpret_cast<void**> (&param)) != kResultOk)
		return nullptr;
	param->release ();
	return param;
}

bool isAlias (IParameter* param)
{
	IAliasParam* alias = nullptr;
	if (param->queryInterface (IAliasParam::kIID, reinterpret_cast<void**> (&alias)) != kResultOk || !alias)
		return false;
	alias->release ();
	return true;
}

String textOf (IParameter* param)
{
	String text;
	if (param)
		param->getValue ().toString (text);
	return text;
}

} // namespace

GroupSettingsComponent::GroupSettingsComponent ()
: ZeltSpeakerComponent ("GroupSettings")
{
	memberTimer.start (kStepPeriod, true);
}

GroupSettingsComponent::~GroupSettingsComponent ()
{
	releaseRoom ();
	if (observingBlocks)
		observeParameters (*this, false);
	members.clear ();
	memberTimer.stop ();
	if (speakerList)
		removeObserverFrom (speakerList->asUnknown (), asObserver ());
}

tresult GroupSettingsComponent::queryInterface (UIDRef iid, void** object)
{
	if (iid == IIdleTask::kIID && object)
	{
		*object = static_cast<IIdleTask*> (&memberTimer);
		retain ();
		return kResultOk;
	}
	return ZeltSpeakerComponent::queryInterface (iid, object);
}

// Room ---------------------------------------------------------------------------

void GroupSettingsComponent::releaseRoom ()
{
	if (roomTitle)
		removeObserverFrom (roomTitle, asObserver ());
	roomTitle = nullptr;
	if (room)
		room->removeObserver (asObserver ());
	room = nullptr;
}

void GroupSettingsComponent::setRoom (SpeakerRoomBase* newRoom)
{
	releaseRoom ();
	room = newRoom;
	if (room == nullptr)
		return;
	if ((roomTitle = room->getTitleParam ()))
	{
		addObserverTo (roomTitle, asObserver ());
		// The group takes the title over at once.
		if (IParameter* name = getParameterByTag (kNameTag))
			name->fromString (textOf (roomTitle), false);
	}
	room->addObserver (asObserver ());
}

void GroupSettingsComponent::collectSpeakers (std::vector<SpeakerComponent*>& speakers)
{
	speakers.clear ();
	if (room)
		room->collectSpeakers (speakers);
}

bool GroupSettingsComponent::isSubWoofer ()
{
	std::vector<SpeakerComponent*> speakers;
	collectSpeakers (speakers);
	return !speakers.empty () && speakers.front ()->isSubWoofer ();
}

bool GroupSettingsComponent::matchesSubwooferKind (SpeakerComponent& speaker)
{
	if (room == nullptr || room->countSpeakers () == 0)
		return true;
	return speaker.isSubWoofer () == isSubWoofer ();
}

bool GroupSettingsComponent::getProperty (Variant& value, const CString& name)
{
	if (name == "isPuron")
	{
		std::vector<SpeakerComponent*> speakers;
		collectSpeakers (speakers);
		int32_t on = 0;
		for (SpeakerComponent* speaker : speakers)
		{
			Variant state;
			if (speaker->getProperty (state, "isPuron") && state.asInt32 () != 0)
				on = 1;
		}
		value = Variant (on);
		return true;
	}
	return ZeltSpeakerComponent::getProperty (value, name);
}

// Members --------------------------------------------------------------------------

void GroupSettingsComponent::takeOverSpeakerSettings (SpeakerComponent& speaker)
{
	IParameter* own = getParameterByTag (kPresetTag);
	IParameter* theirs = speaker.getParameterByTag (kPresetTag);
	IListParam* list = nullptr;
	if (own && theirs && own->queryInterface (IListParam::kIID, reinterpret_cast<void**> (&list)) == kResultOk && list)
	{
		// The group keeps its selection and takes the speaker's item texts.
		Variant selection = own->getValue ();
		list->removeAll ();
		int32_t last = lastTakenItem (*theirs);
		own->setMax (Variant (last));
		for (int32_t i = 0; i <= last; i++)
		{
			String text;
			theirs->toString (text, Variant (i));
			list->addString (text, -1);
		}
		list->release ();
		own->setValue (selection, true);
	}

	auto highPassFrequency = [] (SpeakerComponent& from) -> IParameter* {
		Component* input = from.getInputChannel ();
		ObjectNode* node = input ? input->findChild (String ("hpf")) : nullptr;
		if (node == nullptr || !node->canCast (Component::classRecord))
			return nullptr;
		return static_cast<Component*> (node)->findParameter ("hpfreq");
	};
	IParameter* ownFrequency = highPassFrequency (*this);
	IParameter* theirFrequency = ownFrequency ? highPassFrequency (speaker) : nullptr;
	if (ownFrequency && theirFrequency)
		ownFrequency->setValue (theirFrequency->getValue (), true);
}

void GroupSettingsComponent::addMember (SpeakerComponent& speaker)
{
	String name = textOf (speaker.getParameterByTag (kNameTag));
	takeOverSpeakerSettings (speaker);
	speaker.enableSolo (true);

	auto record = std::make_unique<MemberRecord> ();
	record->speaker = &speaker;
	record->settings = new Attributes;
	record->name = name;
	storeSettings (*this, *record->settings);
	members.push_back (std::move (record));

	// A speaker whose list item goes away while its join is pending must not be stepped.
	if (speakerList == nullptr)
		if (Object* list = SpeakerAppServices::get ().getSpeakerList ())
		{
			speakerList = list;
			addObserverTo (list->asUnknown (), asObserver ());
		}
}

void GroupSettingsComponent::removeMember (SpeakerComponent& speaker)
{
	for (size_t i = members.size (); i-- > 0;)
		if (members[i]->speaker == &speaker)
		{
			members.erase (members.begin () + ptrdiff_t (i));
			return;
		}
}

void GroupSettingsComponent::forgetSpeaker (SpeakerComponent* speaker)
{
	if (speaker == nullptr)
		return;
	for (size_t i = members.size (); i-- > 0;)
		if (members[i]->speaker == speaker)
			members.erase (members.begin () + ptrdiff_t (i));
}

int32_t GroupSettingsComponent::countSynchronizations (SpeakerComponent& speaker)
{
	Object* root = Object::fromUnknown (speaker.getRemoteRoot ());
	if (root == nullptr || !root->canCast (ClientRootComponent::classRecord))
		return 0;
	return static_cast<ClientRootComponent*> (root)->countSynchronizations ();
}

bool GroupSettingsComponent::resetAnswered (const MemberRecord& record)
{
	// A device that sets its reset trigger back when it has reset answers so;
	// one that keeps it answers, if at all, with all its values.
	IParameter* trigger = record.speaker->getParameterByTag (kResetTriggerTag);
	return trigger == nullptr || trigger->getValue ().asFloat () < 0.5 ||
	       countSynchronizations (*record.speaker) != record.synchronizations;
}

void GroupSettingsComponent::giveSettings (const MemberRecord& record)
{
	restoreSettings (*record.speaker, *record.settings);
	if (!record.name.isEmpty ())
		if (IParameter* name = record.speaker->getParameterByTag (kNameTag))
			name->fromString (record.name, true);
	if (record.selected)
		if (IParameter* selected = record.speaker->getSelectedSourceParam ())
			selected->setValue (Variant (1.0), true);
}

void GroupSettingsComponent::stepMembers ()
{
	SpeakerComponent::onIdle ();
	for (size_t i = members.size (); i-- > 0;)
	{
		if (i >= members.size ())
			continue;
		MemberRecord& record = *members[i];
		int64_t now = GetSystemTicks ();
		// The reset is due at the first step after the join, whatever the
		// tick count (it starts anywhere, also close to 0).
		if (record.step == 0)
		{
			record.stepTime = now;
			record.step = 1;
			IParameter* selected = record.speaker->getSelectedSourceParam ();
			record.selected = selected && selected->getValue ().asFloat () >= 0.5;
			record.synchronizations = countSynchronizations (*record.speaker);
			record.speaker->factoryReset ();
			continue;
		}
		if (now <= record.stepTime + kStepDelay)
			continue;
		// The settings do not wait for the device, which may never show that
		// it has reset. Its answer, when it comes after them, puts its values
		// after the reset in the program while the device holds the settings
		// (or resets them, when it resets only then): they are given once
		// more, so that the speaker shows what its device holds.
		bool answered = resetAnswered (record);
		if (record.step == 2 && !answered)
		{
			if (now > record.stepTime + kAnswerLimit)
				members.erase (members.begin () + ptrdiff_t (i));
			continue;
		}
		if (!answered)
		{
			// The record stays for the answer; what the give sets off may
			// take it away, so a copy is given.
			record.step = 2;
			MemberRecord given = record;
			giveSettings (given);
			continue;
		}
		std::unique_ptr<MemberRecord> done = std::move (members[i]);
		members.erase (members.begin () + ptrdiff_t (i));
		giveSettings (*done);
	}
}

// Parameters -------------------------------------------------------------------------

void GroupSettingsComponent::observeParameters (Component& component, bool on)
{
	for (int32_t i = 0; i < component.countChildren (); i++)
	{
		Object* object = Object::fromUnknown (component.getChild (i));
		if (object == nullptr || !object->canCast (Component::classRecord))
			continue;
		auto& block = static_cast<Component&> (*object);
		ParamContainer& params = block.getParams ();
		for (int32_t p = 0; p < params.count (); p++)
		{
			IParameter* param = params.at (p);
			if (param == nullptr || isAlias (param))
				continue;
			if (on)
				addObserverTo (param, asObserver ());
			else
				removeObserverFrom (param, asObserver ());
		}
		observeParameters (block, on);
	}
	observingBlocks = on;
}

void GroupSettingsComponent::dropPendingChanges (Component& component)
{
	ParamContainer& params = component.getParams ();
	for (int32_t p = 0; p < params.count (); p++)
		if (AutoPtr<ISubject> subject = queryAs<ISubject> (params.at (p)))
			GetSignalHandler ()->cancelSignals (subject);
	for (int32_t i = 0; i < component.countChildren (); i++)
	{
		Object* object = Object::fromUnknown (component.getChild (i));
		if (object && object->canCast (Component::classRecord))
			dropPendingChanges (static_cast<Component&> (*object));
	}
}

void GroupSettingsComponent::dropPendingChanges ()
{
	dropPendingChanges (*this);
}

tresult GroupSettingsComponent::initialize (IUnknown* context)
{
	tresult result = ZeltSpeakerComponent::initialize (context);
	if (IParameter* remoteOn = getParameterByTag (kRemoteOnTag))
	{
		remoteOn->setDefault (Variant (int32_t (1)));
		remoteOn->setValue (Variant (int32_t (1)), true);
	}
	observeParameters (*this, true);
	for (uint32_t tag : {34u, 35u, 36u})
		if (IParameter* masterSwitch = getParameterByTag (tag))
			masterSwitch->performUpdate ();
	// What building the group set is its starting state, not a change for the members.
	dropPendingChanges ();
	return result;
}

void GroupSettingsComponent::applyMasterSwitch (IParameter* param)
{
	if (getParameterByTag (param->getTag ()) != param)
		return;
	UniversalComponent* block = nullptr;
	const char* name = nullptr;
	switch (param->getTag ())
	{
	case 31:
		block = getEqComponent (), name = "eqallon";
		break;
	case 34:
		block = getCompressor (), name = "on";
		break;
	case 35:
		block = getInputFilters (), name = "hpfon";
		break;
	case 36:
		block = getInputFilters (), name = "lpfon";
		break;
	default:
		return;
	}
	if (IParameter* target = block ? block->findParameter (name) : nullptr)
		target->setValue (param->getValue (), true);
}

void GroupSettingsComponent::propagateToMembers (IParameter* param)
{
	Object* owner = param ? Object::fromUnknown (param->getController ()) : nullptr;
	if (owner == nullptr || !owner->canCast (UniversalComponent::classRecord) || room == nullptr)
		return;
	String fullPath;
	static_cast<UniversalComponent*> (owner)->makeParamPath (fullPath, param);
	MutableCString full (fullPath, TextEncoding::kUTF8);
	MutableCString own (getName (), TextEncoding::kUTF8);
	size_t skip = std::strlen (own.str ()) + 1;
	if (std::strlen (full.str ()) < skip)
		return;
	String path (TextEncoding::kUTF8, full.str () + skip);

	std::vector<SpeakerComponent*> speakers;
	collectSpeakers (speakers);
	Variant value = param->getValue ();
	// The group's reset reaches each member as the member's own, which its
	// device takes whatever its trigger reads.
	bool reset = param == getParameterByTag (kResetTriggerTag) && value.asFloat () >= 0.5;
	for (SpeakerComponent* speaker : speakers)
		if (IParameter* target = speaker->findParameterByPath (path))
		{
			if (reset)
				speaker->factoryReset ();
			else
				target->setValue (value, true);
		}
}

tresult GroupSettingsComponent::paramChanged (IParameter* param)
{
	uint32_t tag = param ? param->getTag () : 0;
	if (param && !isLocalTag (tag))
	{
		if (param->hasFlag (IParameter::kStorable))
			editStamp = EditStamp::next ();
		if (tag == kNameTag)
		{
			if (roomTitle)
				roomTitle->fromString (textOf (param), false);
		}
		else
		{
			if (isMasterSwitchTag (tag))
				applyMasterSwitch (param);
			propagateToMembers (param);
		}
	}
	return SpeakerComponent::paramChanged (param);
}

void GroupSettingsComponent::notify (ISubject* subject, IMessage& message)
{
	const CString& id = message.getID ();
	if (id == "changed")
	{
		// An alias exchanging the parameter it stands for changes no value.
		if (message.getArgCount () > 0 && message.getArg (0).asInt32 () == kOriginalExchanged)
			return;
		IParameter* param = paramOf (subject);
		if (param && param->getType () == IParameter::kCommand)
			return;
		if (param && param == roomTitle)
		{
			if (IParameter* name = getParameterByTag (kNameTag))
				name->fromString (textOf (roomTitle), false);
		}
		else if (param)
		{
			if (param->hasFlag (IParameter::kStorable))
				editStamp = EditStamp::next ();
			propagateToMembers (param);
		}
	}
	else if (id == "destroyed")
	{
		IParameter* param = paramOf (subject);
		if (param && param == roomTitle)
			roomTitle = nullptr;
		else if (speakerList && Object::fromUnknown (subject) == speakerList)
			speakerList = nullptr;
		removeObserverFrom (subject, asObserver ());
	}
	else if (id == "roomConfigured")
	{
		std::vector<SpeakerComponent*> speakers;
		collectSpeakers (speakers);
		if (!speakers.empty ())
			takeOverSpeakerSettings (*speakers.front ());
	}
	else if (id == "itemRemoved" && speakerList && Object::fromUnknown (subject) == speakerList)
	{
		Object* item = message.getArgCount () > 0 ? Object::fromUnknown (message.getArg (0).getObject ()) : nullptr;
		forgetSpeaker (item ? SpeakerAppServices::get ().getItemSpeaker (item) : nullptr);
	}
	SpeakerComponent::notify (subject, message);
}

// Factory reset ------------------------------------------------------------------------

bool GroupSettingsComponent::confirmFactoryReset ()
{
	bool withSpeakers = room && room->countSpeakers () > 0;
	String question (withSpeakers ? "This will reset the group and all speakers in the group to default settings."
	                              : "This will reset the group to its default settings.");
	question.append (String ("\nAre you sure you want to do this?"));
	return Alert::ask (question, 0) == 0;
}

void GroupSettingsComponent::factoryReset ()
{
	restoreDefaults (true, true, nullptr);
	// No device sets the group's trigger back: it goes to 1 as a change
	// each time, so that every reset reaches the members.
	if (IParameter* trigger = getParameterByTag (kResetTriggerTag))
	{
		trigger->setValue (Variant (0.), false);
		trigger->setValue (Variant (1.), true);
	}
	if (IParameter* name = getParameterByTag (kNameTag))
		name->fromString (String ("New Group..."), true);
}
