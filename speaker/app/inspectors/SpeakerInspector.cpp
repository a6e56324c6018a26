/*
 * Keeps the one speaker under inspection and drives the properties window that goes with it.
 * Signals of the network manager arrive in notify, which hands them to onNetworkSignal: a newly
 * selected item becomes focusItem, and the removal of that item clears it. Observers are then told
 * of the change and can read the result through findChild and getProperty. The window follows the
 * showSpeakerProps parameter, so code that wants it closed sets the parameter to 0 and leaves the
 * rest to paramChanged. Network signals come in after initialize has registered the observer,
 * until terminate removes it.
 */
#include "speaker/app/SpeakerInspector.h"

#include "speaker/app/PresetEditState.h"
#include "speaker/app/PresetFilters.h"
#include "speaker/app/PresetList.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerNetworkManager.h"

#include "app/RuntimeEnvironment.h"
#include "core/object/Message.h"
#include "params/IParameter.h"
#include "platform/gui/WindowManager.h"

// Made only through instance (or by tests): not found by name.
DEFINE_CLASS_HIDDEN (SpeakerInspector, Inspector, "SpeakerInspector");

namespace {

SpeakerInspector* theInspector = nullptr;

struct SpeakerInspectorCommands
{
	static const CommandTableEntry<SpeakerInspector> rows[];
};

const CommandTableEntry<SpeakerInspector> SpeakerInspectorCommands::rows[] = {
	{"File", "Save Dev Preset", &SpeakerInspector::onDevPreset},
	{"File", "Load Dev Preset", &SpeakerInspector::onDevPreset},
	{"File", "Ok Dev Preset", &SpeakerInspector::onDevPreset},
	{nullptr, nullptr, nullptr}};

// Runs at load. The loop stops at the row with a null category, so that row must stay last; the
// table stays above this constant because statics of one file are initialised in order of
// definition.
const bool registered = [] {
	for (const auto* row = SpeakerInspectorCommands::rows; row->category; row++)
		CommandRegistry::addCommand (row->category, row->name, row->flags, row->arguments);
	return true;
}();

} // namespace

SpeakerInspector::SpeakerInspector ()
: Inspector (String ("Inspector"), String ("spk"), String ("Speaker"))
{
	// The first inspector made becomes the shared one; a further one, made directly, leaves it in
	// place.
	if (theInspector == nullptr)
		theInspector = this;
	ParamContainer& params = getParams ();
	params.addCommand ("File", "Save Dev Preset", "saveDevPreset", 0);
	params.addCommand ("File", "Load Dev Preset", "loadDevPreset", 0);
	params.addCommand ("File", "Ok Dev Preset", "okDevPreset", 0);
	params.addParam ("showSpeakerProps", kShowSpeakerPropsTag);
	params.addParam ("closeEditor", kCloseEditorTag);

	AutoPtr<DeveloperPresetFilter> filter (new DeveloperPresetFilter);
	devPresetList = makePresetList (String ("tune"), String ("developer"), filter);
	addObject ("speakerDevPresetsList", devPresetList->asUnknown ());
	// The edit state is built on a reference to the list, so the list has to be made before it.
	devEditState = std::make_unique<PresetEditState> (*devPresetList, findParameter ("showPresetEdit"),
	                                                  findParameter ("newPresetName"));
}

SpeakerInspector::~SpeakerInspector ()
{
	// Dropped first, while the list it was built on still exists.
	devEditState.reset ();
	if (network)
		network->removeObserver (asObserver ());
	// An inspector that is not the shared one must not clear the pointer to the one that is.
	if (theInspector == this)
		theInspector = nullptr;
}

SpeakerInspector& SpeakerInspector::instance ()
{
	// The constructor sets theInspector itself, so the pointer is valid for the return once the
	// new inspector has been constructed.
	if (theInspector == nullptr)
		RuntimeEnvironment::instance ().addComponent (new SpeakerInspector);
	return *theInspector;
}

// Unlike instance, makes nothing: the result is null before the first inspector exists and after
// the shared one is gone.
SpeakerInspector* SpeakerInspector::peek ()
{
	return theInspector;
}

void SpeakerInspector::setFocusItem (SpeakerNetworkItem* item)
{
	if (item == focusItem)
		return;
	focusItem = item;
	// Without a speaker the properties window has nothing to show; the parameter closes it by way
	// of paramChanged.
	if (item == nullptr)
		if (IParameter* props = getParameterByTag (kShowSpeakerPropsTag))
			props->setValue (Variant (0.0), true);
	signalPropertyChanged (CString ());
}

SpeakerComponent* SpeakerInspector::getTarget ()
{
	return focusItem ? focusItem->getSpeakerComponent () : nullptr;
}

void SpeakerInspector::onNetworkSignal (IMessage& message)
{
	const CString& id = message.getID ();
	IUnknown* argument = message.getArgCount () > 0 ? message.getArg (0).getObject () : nullptr;
	Object* object = Object::fromUnknown (argument);
	// The argument may be missing or of another class; item is then null and both branches below
	// do nothing.
	auto* item = object && object->canCast (SpeakerNetworkItem::classRecord) ? static_cast<SpeakerNetworkItem*> (object)
	                                                                         : nullptr;
	if (id == "selectionChanged")
	{
		// A deselection keeps the last speaker in the inspector.
		if (item && item->isSelected () && item != focusItem)
		{
			focusItem = item;
			signalPropertyChanged (CString ());
		}
	}
	else if (id == "itemRemoved")
	{
		// Goes through setFocusItem so that the window closes too and no pointer to the removed
		// item stays behind.
		if (item && item == focusItem)
			setFocusItem (nullptr);
	}
}

tresult SpeakerInspector::initialize (IUnknown* context)
{
	SpeakerNetworkManager& manager = SpeakerNetworkManager::instance ();
	// A repeated call with the same manager skips this, so the inspector is not registered twice.
	if (network != &manager)
	{
		if (network)
			network->removeObserver (asObserver ());
		network = &manager;
		network->addObserver (asObserver ());
	}
	return Inspector::initialize (context);
}

tresult SpeakerInspector::terminate ()
{
	if (network)
	{
		network->removeObserver (asObserver ());
		// Cleared so that the destructor does not remove the observer a second time.
		network = nullptr;
	}
	return Component::terminate ();
}

void SpeakerInspector::notify (ISubject* subject, IMessage& message)
{
	if (network && subject == network->asSubject ())
	{
		// The manager is going away, so the pointer is dropped without removeObserver. Either way
		// the signal ends here and does not reach the base class.
		if (message.getID () == "destroyed")
			network = nullptr;
		else
			onNetworkSignal (message);
		return;
	}
	Inspector::notify (subject, message);
}

ObjectNode* SpeakerInspector::findChild (const String& path) const
{
	if (path == String ("focusItem"))
		return focusItem;
	return Inspector::findChild (path);
}

bool SpeakerInspector::getProperty (Variant& value, const CString& name)
{
	if (name == "hasSpeaker")
	{
		value = Variant (int64_t (focusItem ? 1 : 0));
		return true;
	}
	return Inspector::getProperty (value, name);
}

tresult SpeakerInspector::paramChanged (IParameter* param)
{
	if (param == nullptr)
		return kResultFalse;
	switch (param->getTag ())
	{
	case kShowSpeakerPropsTag:
	{
		String window (kWindowName);
		if (param->getValue ().asInt () != 0)
			GetWindowManager ()->openWindow (window);
		else
			GetWindowManager ()->closeWindow (window);
		Message props (CString ("SpeakerProps"));
		signal (props);
		return kResultFalse;
	}
	case kCloseEditorTag:
		// The window is not closed here directly: with showSpeakerProps back at 0 the case above
		// closes it, and parameter and window stay in agreement.
		if (IParameter* props = getParameterByTag (kShowSpeakerPropsTag))
			props->setValue (Variant (0.0), true);
		return kResultFalse;
	default:
		return Inspector::paramChanged (param);
	}
}

bool SpeakerInspector::interpretCommand (const CommandMsg& command)
{
	if (lookupCommand (SpeakerInspectorCommands::rows, this, command))
		return true;
	return Inspector::interpretCommand (command);
}

bool SpeakerInspector::onDevPreset (const CommandMsg&)
{
	// What the developer presets' commands should do is not settled: accepted, nothing done.
	return true;
}
