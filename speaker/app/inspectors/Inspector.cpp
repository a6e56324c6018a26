/*
 * Gives an inspector its preset and reset commands, working on whatever speaker component the
 * subclass returns from getTarget. The constructor registers the parameters, fills the preset list
 * from its folder and ties list, name entry and edit switch together in the edit state. Commands
 * arrive through interpretCommand and the table, a typed name through paramChanged; saving,
 * loading and cancelling then go to the edit state. The target is asked for anew each time, so it
 * may change between two commands or be null.
 */
#include "speaker/app/Inspector.h"

#include "speaker/app/PresetEditState.h"
#include "speaker/app/PresetFilters.h"
#include "speaker/app/PresetList.h"

#include "documents/DocumentFiles.h"

#include "speaker/SpeakerComponent.h"

#include "core/object/Message.h"
#include "params/IParameter.h"
#include "platform/gui/ThemeManager.h"

// The system uses only the two inspectors: not found by name.
DEFINE_CLASS_ABSTRACT (Inspector, Component, "Inspector");

namespace {

struct InspectorCommands
{
	static const CommandTableEntry<Inspector> rows[];
};

const CommandTableEntry<Inspector> InspectorCommands::rows[] = {
	{"File", "Save Preset", &Inspector::onSavePreset},     {"File", "Load Preset", &Inspector::onLoadPreset},
	{"File", "Delete Preset", &Inspector::onDeletePreset}, {"File", "Cancel Preset", &Inspector::onCancelPreset},
	{"File", "Ok Preset", &Inspector::onOkPreset},         {"File", "Reset EQ", &Inspector::onResetEq},
	{"File", "Reset Notch", &Inspector::onResetNotch},     {nullptr, nullptr, nullptr}};

const bool registered = [] {
	// Runs during static initialization, before any inspector exists; the row with a null category
	// ends the loop, so it must stay last in the table.
	for (const auto* row = InspectorCommands::rows; row->category; row++)
		CommandRegistry::addCommand (row->category, row->name, row->flags, row->arguments);
	return true;
}();

IParameter* propsParam (Component& component)
{
	return component.getParameterByTag (Inspector::kShowSpeakerPropsTag);
}

} // namespace

Inspector::Inspector (const String& name, const String& kind, const String& kindTitle)
: Component (name),
  kind (kind),
  kindTitle (kindTitle)
{
	ParamContainer& params = getParams ();
	params.addCommand ("File", "Save Preset", "savePreset", 0);
	params.addCommand ("File", "Load Preset", "loadPreset", 0);
	params.addCommand ("File", "Delete Preset", "deletePreset", 0);
	params.addCommand ("File", "Ok Preset", "okPreset", 0);
	params.addCommand ("File", "Cancel Preset", "cancelPreset", 0);
	params.addCommand ("File", "Reset EQ", "resetEQ", 0);
	params.addCommand ("File", "Reset Notch", "resetNotch", 0);
	IParameter* presetName = params.addString ("newPresetName", kNewPresetNameTag);
	if (presetName)
		presetName->setFlag (IParameter::kSignalAlways, true);
	IParameter* show = params.addParam ("showPresetEdit", kShowPresetEditTag);
	params.addParam ("showNotch", kShowNotchTag);
	params.addCommand ("File", "Save Dev Preset", "saveDevPreset", 0);
	params.addCommand ("File", "Load Dev Preset", "loadDevPreset", 0);
	params.addCommand ("File", "Ok Dev Preset", "okDevPreset", 0);

	AutoPtr<SpeakerPresetFilter> filter (new SpeakerPresetFilter);
	presetList = makePresetList (kind, kind, filter);
	addObject ("presetsList", presetList->asUnknown ());
	// Made last, because it is built from the filled list and the two parameters created above.
	editState = std::make_unique<PresetEditState> (*presetList, show, presetName);
}

Inspector::~Inspector ()
{
	// The edit state was built on the preset list, so it goes first, while the list still exists;
	// listeners hear "destroyed" only after that.
	editState.reset ();
	Message destroyed (CString ("destroyed"));
	signal (destroyed);
}

// Kind, folder and filter are set before the scan, which fills the list from them. The caller
// shares ownership through the returned pointer.
AutoPtr<PresetList> Inspector::makePresetList (const String& kind, const String& subFolder, Object* filter)
{
	AutoPtr<PresetList> list (new PresetList);
	list->setKind (kind);
	Url folder;
	PresetList::getPresetFolder (folder, subFolder);
	// Without the folder no preset could ever be saved.
	DocumentFiles::createFolder (folder);
	list->setFolder (folder);
	list->setFilter (filter);
	list->scan ();
	return list;
}

// A component without the switch is left alone; otherwise the change goes out with notification,
// as in showProps.
void Inspector::resetParam (Component& component)
{
	if (IParameter* param = propsParam (component))
		param->setValue (Variant (0.0), true);
}

void Inspector::showProps (Component& component)
{
	if (IParameter* param = propsParam (component))
		param->setValue (Variant (1.0), true);
}

bool Inspector::isPropsShown (Component& component)
{
	IParameter* param = propsParam (component);
	return param && param->getValue ().asInt () != 0;
}

tresult Inspector::initialize (IUnknown* context)
{
	AutoPtr<IVisualStyle> style = queryAs<IVisualStyle> (getVisualStyle ());
	if (style)
		presetList->setIcons (style->getImageObject (CString ("deleteIcon")),
		                      style->getImageObject (CString ("deleteConfirmIcon")));
	return Component::initialize (context);
}

tresult Inspector::paramChanged (IParameter* param)
{
	if (param == nullptr || param->getTag () != kNewPresetNameTag)
		return kResultFalse;
	// A changed name entry commits just as Ok Preset does; without a target the change is still
	// answered as handled.
	if (SpeakerComponent* target = getTarget ())
		editState->commit (*target);
	return kResultOk;
}

bool Inspector::checkCommandCategory (const CommandMsg& command)
{
	if (command.category == "File")
		return true;
	return Component::checkCommandCategory (command);
}

bool Inspector::interpretCommand (const CommandMsg& command)
{
	if (lookupCommand (InspectorCommands::rows, this, command))
		return true;
	return Component::interpretCommand (command);
}

bool Inspector::onSavePreset (const CommandMsg& command)
{
	// A checkOnly call asks whether the command is available: it is answered before anything
	// changes, here and in the other handlers.
	if (command.checkOnly)
		return true;
	// The suggested name comes from the kind's title: "Speaker Group" gives "My Speaker Group".
	String name ("My ");
	name.append (kindTitle);
	return editState->beginSave (name);
}

bool Inspector::onLoadPreset (const CommandMsg& command)
{
	if (command.checkOnly)
		return true;
	SpeakerComponent* target = getTarget ();
	return target && editState->load (*target);
}

bool Inspector::onDeletePreset (const CommandMsg& command)
{
	// Presets are deleted from the list itself.
	return command.checkOnly;
}

bool Inspector::onCancelPreset (const CommandMsg& command)
{
	if (command.checkOnly)
		return true;
	return editState->cancel ();
}

bool Inspector::onOkPreset (const CommandMsg& command)
{
	if (command.checkOnly)
		return true;
	SpeakerComponent* target = getTarget ();
	// Without a target there is nothing to commit and the command counts as done, whereas Load
	// Preset answers false.
	return target ? editState->commit (*target) : true;
}

bool Inspector::onResetEq (const CommandMsg& command)
{
	if (command.checkOnly)
		return true;
	SpeakerComponent* target = getTarget ();
	if (target == nullptr)
		return false;
	// The switch is set to 0 apart from the equalizer's own defaults; a speaker lacking either
	// part skips that step and the command still succeeds.
	if (IParameter* on = target->findParameter ("remote_peq_on"))
		on->setValue (Variant (int64_t (0)), true);
	if (UniversalComponent* eq = target->getEqComponent ())
		eq->restoreDefaults (true, true, nullptr);
	return true;
}

bool Inspector::onResetNotch (const CommandMsg& command)
{
	if (command.checkOnly)
		return true;
	SpeakerComponent* target = getTarget ();
	if (target == nullptr)
		return false;
	// Unlike the EQ reset, no separate switch is touched here; a target without a notch component
	// still answers true, and only a missing target gives false.
	if (UniversalComponent* notch = target->getNotchComponent ())
		notch->restoreDefaults (true, true, nullptr);
	return true;
}
