/*
 * Keeps the one manager of option pages, made on the first call of instance, and shows its pages
 * in a dialog. The main list reads its settings section in the constructor and writes it back in
 * terminate, which also removes the pages. Use peek where the manager must not be created as a
 * side effect.
 */
#include "app/UserOptionManager.h"

#include "app/UserOption.h"

#include "core/object/BaseRuntime.h"
#include "core/values/TranslationTable.h"
#include "platform/system/PlugInManager.h"
#include "storage/Settings.h"
#include "storage/Storage.h"
#include "storage/XmlSettings.h"

#include <vector>

namespace {

TranslationScope managerScope ("UserOption");
const LocalString preferencesText ("Preferences");
const bool managerScopeEnded = (TranslationScope::end (), true);

// Main thread only.
UserOptionManager* current = nullptr;

// The lambda reads current when it runs, not when it is registered; if no manager was made it
// passes null, which terminate accepts.
const Terminator optionsEnd ([] { UserOptionManager::terminate (current); }, 1000);

} // namespace

UserOptionManager::UserOptionManager ()
: mainList (new UserOptionList (String (), preferencesText.getText ()))
{
	Storage storage (Settings::instance ().getAttributes (String (kSection)));
	mainList->load (storage);
}

UserOptionManager::~UserOptionManager ()
{
	// Clearing the pointer keeps peek from returning a destroyed manager.
	if (current == this)
		current = nullptr;
}

UserOptionManager& UserOptionManager::instance ()
{
	if (current == nullptr)
	{
		current = new UserOptionManager;
		BaseRuntime::instance ().keepUntilExit (current, true);
	}
	return *current;
}

UserOptionManager* UserOptionManager::peek ()
{
	return current;
}

UserOption* UserOptionManager::findOption (const String& name, UserOptionList** list)
{
	for (int32_t i = 0; i < mainList->countOptions (); i++)
	{
		IUserOption* option = mainList->getOption (i);
		if (option && option->getName () == name)
		{
			if (list)
				*list = mainList;
			// The downcast holds because getOption returns only children that are UserOption
			// objects.
			return static_cast<UserOption*> (option);
		}
	}
	return nullptr;
}

void UserOptionManager::runDialog (UserOptionList* list, UserOption* option)
{
	void* made = nullptr;
	if (GetPlugInManager ()->createInstance (kOptionsDialogClassUID, IOptionsDialog::kIID, &made) != kResultOk || !made)
		return;
	auto* dialog = static_cast<IOptionsDialog*> (made);

	UserOptionList* target = list ? list : mainList.get ();
	std::vector<IUserOptionList*> lists {mainList->asOptionList ()};
	// A foreign list is shown after the main one, so its start index below is 1; the main list
	// alone starts at 0.
	if (target != mainList)
		lists.push_back (target->asOptionList ());
	bool empty = true;
	for (IUserOptionList* entry : lists)
		if (entry->countOptions () > 0)
			empty = false;
	// With no option in either list there is nothing to show, but the dialog object must still be
	// released.
	if (empty)
	{
		dialog->release ();
		return;
	}

	int32_t index = target == mainList ? 0 : 1;
	if (option)
		target->setLastSelected (option->getName ());
	dialog->run (lists.data (), int32_t (lists.size ()), index);
	Settings::autoSave ();
	dialog->release ();
}

void UserOptionManager::terminate (UserOptionManager* manager)
{
	if (manager == nullptr)
		return;
	// Save before removeAll, while the list is still complete.
	Storage storage (Settings::instance ().getAttributes (String (kSection)));
	manager->mainList->save (storage);
	manager->mainList->removeAll ();
}
