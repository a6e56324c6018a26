// The "Speaker" commands: volume, delay and threshold steps, volume to unity,
// mute and solo toggles, EQ reset, factory reset and the link commands.

#include "speaker/SpeakerComponent.h"

#include "speaker/SpeakerLinkManager.h"

#include "app/Alert.h"
#include "app/CommandTable.h"
#include "core/values/TranslationTable.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "platform/guiapi/IMenuItemState.h"

#include <cmath>

namespace {

// The translatable texts of the speaker, declared when the program loads: the
// clipboard commands and the titles of the Zelt context menu.
TranslationScope editScope ("Edit");
// Objects at namespace scope in one source file are initialized in the order they are declared.
// These two are therefore built after editScope and before the call to end below, which is what
// puts them in "Edit".
const LocalString copyText ("Copy");
const LocalString pasteText ("Paste");
// Exists only for its initializer, which runs end through the comma operator. Its place matters:
// texts declared after it are no longer in the scope.
const bool editScopeEnded = (TranslationScope::end (), true);

TranslationScope speakerScope ("Speaker");
const LocalString selectSlaveText ("Select Slave");
const LocalString addSlaveText ("Add Slave");
const LocalString dissolveGroupText ("Dissolve Group");
const LocalString unslaveText ("Unslave");
const LocalString muteSpeakerText ("Mute Speaker");
const LocalString soloSpeakerText ("Solo Speaker");
const bool speakerScopeEnded = (TranslationScope::end (), true);

} // namespace

struct SpeakerCommandTable
{
	static const CommandTableEntry<SpeakerComponent> rows[];
};

// The names are repeated as text elsewhere: initialize creates command parameters for "Increase
// Volume" and others, and the Zelt context menu sends "Mute Speaker". A renamed row needs the same
// change there. The null row must stay last.
const CommandTableEntry<SpeakerComponent> SpeakerCommandTable::rows[] = {
	{"Speaker", "Select Slave", &SpeakerComponent::onSelectSlave},
	{"Speaker", "Add Slave", &SpeakerComponent::onAddSlave},
	{"Speaker", "Dissolve Group", &SpeakerComponent::onDissolveGroup},
	{"Speaker", "Unslave", &SpeakerComponent::onUnslave},
	{"Speaker", "Increase Volume", &SpeakerComponent::onVolumeUp},
	{"Speaker", "Decrease Volume", &SpeakerComponent::onVolumeDown},
	{"Speaker", "Volume Unity", &SpeakerComponent::onVolumeUnity},
	{"Speaker", "Increase Delay", &SpeakerComponent::onDelayUp},
	{"Speaker", "Decrease Delay", &SpeakerComponent::onDelayDown},
	{"Speaker", "Increase Threshold", &SpeakerComponent::onThresholdUp},
	{"Speaker", "Decrease Threshold", &SpeakerComponent::onThresholdDown},
	{"Speaker", "Mute Speaker", &SpeakerComponent::onMute},
	{"Speaker", "Solo Speaker", &SpeakerComponent::onSolo},
	{"Speaker", "Reset EQ", &SpeakerComponent::onResetEq},
	{"Speaker", "Factory Reset", &SpeakerComponent::onFactoryReset},
	{nullptr, nullptr, nullptr}};

namespace {

// The rows go into the command registry when the program loads.
struct RegisterSpeakerCommands
{
	RegisterSpeakerCommands ()
	{
		// Stops at the row whose category is null, so a row placed after that one would not be
		// registered.
		for (const auto* row = SpeakerCommandTable::rows; row->category; row++)
			CommandRegistry::addCommand (row->category, row->name, row->flags, row->arguments);
	}
} registerSpeakerCommands;

} // namespace

bool SpeakerComponent::checkCommandCategory (const CommandMsg& command)
{
	if (command.category == "Speaker")
		return true;
	return RemoteComponent::checkCommandCategory (command);
}

bool SpeakerComponent::interpretCommand (const CommandMsg& command)
{
	// The speaker's own rows come first; a command that lookupCommand does not take goes on to the
	// base class.
	if (lookupCommand (SpeakerCommandTable::rows, this, command))
		return true;
	return RemoteComponent::interpretCommand (command);
}

// Steps -----------------------------------------------------------------------

float SpeakerComponent::stepValue (float value, float unit, bool up)
{
	// Rounds to the nearest multiple of unit before stepping, so a value between two steps returns
	// to the grid. With 0.26 and unit 0.1, x is 2.6 and r is 3, so up gives 0.4 and down gives
	// 0.2. The unit must not be zero.
	float sign = value >= 0.f ? 1.f : -1.f;
	// The sign turns x into a magnitude, so halves round away from zero on both sides. For -0.26,
	// x is again 2.6 and r is 3; the sign restores -0.3, and up gives -0.2, down -0.4.
	float x = value * (1.f / unit) * sign;
	float r = x >= 0.f ? std::floor (x + 0.5f) : std::ceil (x - 0.5f);
	return up ? sign * unit * r + unit : sign * unit * r - unit;
}

namespace {

bool stepParam (IParameter* param, float unit, bool up)
{
	// Without a parameter nothing is stepped and the result is false. No range check is made here
	// either: the stepped value goes to setValue as computed.
	if (param == nullptr)
		return false;
	float value = param->getValue ().asFloat32 ();
	param->setValue (Variant (double (SpeakerComponent::stepValue (value, unit, up))), true);
	return true;
}

} // namespace

bool SpeakerComponent::volumeStep (bool up)
{
	return stepParam (volume, 0.1f, up);
}

bool SpeakerComponent::delayStep (bool up)
{
	return stepParam (delay, 0.1f, up);
}

bool SpeakerComponent::thresholdStep (bool up)
{
	return stepParam (threshold, 0.01f, up);
}

bool SpeakerComponent::onVolumeUp (const CommandMsg& command)
{
	// With checkOnly set the caller only asks whether the command is available, so nothing may
	// change. The step handlers answer true in both modes, even if the parameter is missing and
	// the step did nothing.
	if (!command.checkOnly)
		volumeStep (true);
	return true;
}

bool SpeakerComponent::onVolumeDown (const CommandMsg& command)
{
	if (!command.checkOnly)
		volumeStep (false);
	return true;
}

bool SpeakerComponent::onVolumeUnity (const CommandMsg& command)
{
	// Unity is the value 0 of this parameter, not 1.
	if (!command.checkOnly && volume)
		volume->setValue (Variant (0.), true);
	return true;
}

bool SpeakerComponent::onDelayUp (const CommandMsg& command)
{
	if (!command.checkOnly)
		delayStep (true);
	return true;
}

bool SpeakerComponent::onDelayDown (const CommandMsg& command)
{
	if (!command.checkOnly)
		delayStep (false);
	return true;
}

bool SpeakerComponent::onThresholdUp (const CommandMsg& command)
{
	if (!command.checkOnly)
		thresholdStep (true);
	return true;
}

bool SpeakerComponent::onThresholdDown (const CommandMsg& command)
{
	if (!command.checkOnly)
		thresholdStep (false);
	return true;
}

// Toggles -----------------------------------------------------------------------

bool SpeakerComponent::toggleParam (IParameter* param, const CommandMsg& command)
{
	// A missing parameter gives false in both modes, so mute or solo counts as unavailable rather
	// than done.
	if (param == nullptr)
		return false;
	int64_t current = param->getValue ().asInt ();
	if (command.checkOnly)
	{
		// During a check the menu item that asked gets its check mark from the current value. The
		// invoker may be null or something other than a menu item; the check then still answers
		// true.
		IMenuItemState* item = nullptr;
		if (command.invoker &&
		    command.invoker->queryInterface (IMenuItemState::kIID, reinterpret_cast<void**> (&item)) == kResultOk &&
		    item)
		{
			item->setItemProperty (IMenuItemState::kCheckMark, Variant (int32_t (current != 0)));
			item->release ();
		}
		return true;
	}
	// Any value other than 0 counts as on: 0 becomes 1, while 1 or 5 becomes 0.
	param->setValue (Variant (int32_t (current == 0 ? 1 : 0)), true);
	return true;
}

bool SpeakerComponent::onMute (const CommandMsg& command)
{
	return toggleParam (inputMute, command);
}

bool SpeakerComponent::onSolo (const CommandMsg& command)
{
	return toggleParam (solo, command);
}

// Resets ------------------------------------------------------------------------

void SpeakerComponent::resetToDefault (IParameter* param)
{
	if (param)
		param->setValue (param->getDefault (), true);
}

void SpeakerComponent::resetEq ()
{
	// The switches are single parameters, while the EQ and filter settings sit in child components
	// of the input channel. Each part is skipped if it is absent, and the others are still reset.
	resetToDefault (findParameter ("remote_peq_on"));
	if (UniversalComponent* eq = getEqComponent ())
		eq->restoreDefaults (true, true, nullptr);
	if (UniversalComponent* filters = getInputFilters ())
		filters->restoreDefaults (true, true, nullptr);
	resetToDefault (findParameter ("remote_hpf_on"));
	resetToDefault (findParameter ("remote_lpf_on"));
}

bool SpeakerComponent::onResetEq (const CommandMsg& command)
{
	if (!command.checkOnly)
		resetEq ();
	return true;
}

bool SpeakerComponent::confirmFactoryReset ()
{
	// Only the answer 0 counts as consent; any other result leaves the speaker as it is.
	return Alert::ask (String ("This will reset the speaker to its default settings.\n"
	                           "Are you sure you want to do this?"),
	                   0) == 0;
}

void SpeakerComponent::factoryReset ()
{
	// Tag 44 is the device's factory-reset trigger. A device may keep it at
	// 1 once it has reset: it goes to 1 as a change all the same, so that
	// every reset asked for reaches the device.
	if (IParameter* trigger = getParameterByTag (44))
	{
		// A trigger below 0.5 is already low and needs no step down. The write of 0 passes false
		// and the write of 1 passes true, so that 1 is the change that counts.
		if (trigger->getValue ().asFloat () >= 0.5)
			trigger->setValue (Variant (0.), false);
		trigger->setValue (Variant (1.), true);
	}
}

bool SpeakerComponent::onFactoryReset (const CommandMsg& command)
{
	// checkOnly is tested first, so asking for availability never opens the question.
	if (!command.checkOnly && confirmFactoryReset ())
		factoryReset ();
	return true;
}

// Link commands -------------------------------------------------------------------

bool SpeakerComponent::onSelectSlave (const CommandMsg& command)
{
	// A master cannot be offered as a slave. For other speakers the command remembers this one,
	// and a later "Add Slave" on another speaker picks it up.
	if (command.checkOnly)
		return !isMaster ();
	SpeakerLinkManager::instance ().setSlaveCandidate (this);
	return true;
}

bool SpeakerComponent::onAddSlave (const CommandMsg& command)
{
	SpeakerLinkManager& manager = SpeakerLinkManager::instance ();
	SpeakerComponent* candidate = manager.getSlaveCandidate ();
	if (command.checkOnly)
	{
		if (candidate == nullptr)
			return false;
		// Only speakers with the same model text can be linked, so both model parameters must
		// exist and read alike.
		IParameter* mine = model;
		IParameter* theirs = candidate->model;
		if (mine == nullptr || theirs == nullptr)
			return false;
		String a, b;
		mine->getString (a);
		theirs->getString (b);
		return a == b;
	}
	IParameter* ctrl = findParameter ("ctrl_id");
	IParameter* candidateCtrl = candidate ? candidate->findParameter ("ctrl_id") : nullptr;
	if (ctrl && candidateCtrl)
	{
		// Both speakers get this speaker's id as their ctrl_id. If this one is "A" and the
		// candidate "B", both then hold "A": this one matches its own id and is the master, the
		// candidate is its slave. This speaker is written first, so it is already master when the
		// candidate's value changes.
		String identity = getPersistentID ();
		ctrl->fromString (identity, true);
		candidateCtrl->fromString (identity, true);
		manager.setSlaveCandidate (nullptr);
	}
	return true;
}

bool SpeakerComponent::onDissolveGroup (const CommandMsg& command)
{
	if (command.checkOnly)
		return true;
	SpeakerLinkManager& manager = SpeakerLinkManager::instance ();
	manager.dissolveGroup (this);
	// The remembered candidate is dropped too, so a selection made before the group was dissolved
	// is not used afterwards.
	manager.setSlaveCandidate (nullptr);
	return true;
}

bool SpeakerComponent::onUnslave (const CommandMsg& command)
{
	// An empty ctrl_id means the speaker belongs to no group, so there is nothing to undo.
	if (command.checkOnly)
		return !getCtrlID ().isEmpty ();
	if (IParameter* ctrl = findParameter ("ctrl_id"))
		ctrl->fromString (String (), true);
	SpeakerLinkManager::instance ().setSlaveCandidate (nullptr);
	return true;
}
