/*
 * Opens the Wi-Fi setup and the firmware update as modal dialogs in answer to two commands. One
 * table names the commands: it is walked at start-up to register them and searched again when a
 * command comes in. The handler found there either just tells whether it could run (checkOnly) or
 * builds the dialog and hands it to run(). Each dialog has its own flag, up while it is on screen,
 * which keeps a second one of its kind from opening.
 */
#include "speaker/app/SpeakerDialogs.h"

#include "speaker/app/FirmwareUpdateComponent.h"
#include "speaker/app/FirmwareUpdateDialog.h"
#include "speaker/app/NetworkSetupManager.h"
#include "speaker/app/SpeakerInspector.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/WifiSetupDialog.h"

#include "speaker/SpeakerRootComponent.h"

#include "app/DialogRunner.h"
#include "app/RuntimeEnvironment.h"
#include "core/object/ObjectNode.h"
#include "params/IParameter.h"
#include "platform/gui/View.h"

DEFINE_CLASS_HIDDEN (SpeakerDialogs, Component, "SpeakerDialogs");

namespace {

SpeakerDialogs* theDialogs = nullptr;

const bool commandsRegistered = [] {
	for (const auto* row = SpeakerDialogs::commands; row->category; row++)
		CommandRegistry::addCommand (row->category, row->name, row->flags, row->arguments);
	return true;
}();

/** Runs the dialog's view modally while the flag is up. */
void run (DialogView* dialog, bool& showing)
{
	AutoPtr<IView> view (dialog->getView ());
	if (!view)
	{
		dialog->release ();
		return;
	}
	// The flag is the caller's member, taken by reference, so a handler called while the dialog
	// runs sees it up and refuses.
	showing = true;
	DialogRunner runner;
	runner.run (view, 0);
	showing = false;
}

// Looks at the node itself, then at its children depth first, and returns the first match. The
// start counts as depth 0, so nodes at depth 64 are still looked at and those at 65 are not.
FirmwareUpdateComponent* findIn (IObjectNode* node, int32_t depth)
{
	if (!node || depth > 64)
		return nullptr;
	if (auto* found = unknownCast<FirmwareUpdateComponent> (node))
		return found;
	for (int32_t i = 0; i < node->countChildren (); i++)
		if (FirmwareUpdateComponent* found = findIn (node->getChild (i), depth + 1))
			return found;
	return nullptr;
}

} // namespace

const CommandTableEntry<SpeakerDialogs> SpeakerDialogs::commands[] = {
	{kCategory, kWifiSetup, &SpeakerDialogs::openWifiSetup},
	{kCategory, kFirmwareUpdate, &SpeakerDialogs::openFirmwareUpdate},
	{nullptr, nullptr, nullptr}};

SpeakerDialogs::SpeakerDialogs ()
: Component (String ("SpeakerDialogs"))
{
	// The first one made is kept, and the destructor clears the pointer only for that one.
	if (theDialogs == nullptr)
		theDialogs = this;
}

SpeakerDialogs::~SpeakerDialogs ()
{
	if (theDialogs == this)
		theDialogs = nullptr;
}

SpeakerDialogs& SpeakerDialogs::instance ()
{
	if (theDialogs == nullptr)
	{
		auto* made = new SpeakerDialogs;
		if (!RuntimeEnvironment::instance ().addComponent (made))
			made->release ();
	}
	return *theDialogs;
}

SpeakerDialogs* SpeakerDialogs::peek ()
{
	return theDialogs;
}

bool SpeakerDialogs::checkCommandCategory (const CommandMsg& command)
{
	return command.category == kCategory || Component::checkCommandCategory (command);
}

bool SpeakerDialogs::interpretCommand (const CommandMsg& command)
{
	if (lookupCommand (commands, this, command))
		return true;
	return Component::interpretCommand (command);
}

bool SpeakerDialogs::openWifiSetup (const CommandMsg& command)
{
	if (wifiShowing)
		return false;
	if (command.checkOnly)
		return true;
	run (new WifiSetupDialog (NetworkSetupManager::instance ()), wifiShowing);
	return true;
}

bool SpeakerDialogs::openFirmwareUpdate (const CommandMsg& command)
{
	SpeakerNetworkItem* item = SpeakerInspector::instance ().getFocusItem ();
	// Held until the modal dialog has closed, because the dialog is built on this component.
	AutoPtr<FirmwareUpdateComponent> firmware = AutoPtr<FirmwareUpdateComponent>::shared (findFirmware (item));
	// A component is found only for a non-null item, so past this test item needs no check of its
	// own.
	if (firmwareShowing || !firmware)
		return false;
	if (command.checkOnly)
		return true;
	// The speaker as the list shows it: its name and its identifier.
	String name;
	if (IParameter* param = item->findParameter (CString ("name")))
		param->getValue ().toString (name);
	// A speaker named Left with the identifier 42 gives "Left 42"; without a name the identifier
	// stands alone.
	if (!name.isEmpty ())
		name.appendASCII (" ");
	name.append (item->getSpeakerID ());
	run (new FirmwareUpdateDialog (*firmware, name), firmwareShowing);
	return true;
}

FirmwareUpdateComponent* SpeakerDialogs::findFirmware (SpeakerNetworkItem* item)
{
	return item ? findIn (item->getComponentRef (), 0) : nullptr;
}
