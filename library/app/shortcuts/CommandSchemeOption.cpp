/*
 * Offers a page that only picks one of the key schemes. A choice in the menu merely marks the page
 * modified; apply loads the scheme and remembers its title in the settings, and the constructor
 * loads that scheme again at the next start.
 */
#include "app/CommandOption.h"

#include "core/object/FrameworkIds.h"
#include "core/object/Message.h"
#include "core/values/Variant.h"
#include "params/MenuParam.h"
#include "platform/gui/CommandTable.h"
#include "storage/Attributes.h"
#include "storage/Settings.h"
#include "storage/UrlWithTitle.h"
#include "storage/XmlSettings.h"

DEFINE_CLASS (CommandSchemeOption, CommandOption, "CommandSchemeOption");

namespace {

const CString schemeKey ("scheme");

} // namespace

CommandSchemeOption::CommandSchemeOption ()
: CommandOption (String ("CommandSchemeOption"))
{
	setTitle (UserOption::generalTitle ());
	setFormName ("Vyr/CommandSchemeOption");
	Variant remembered;
	Attributes& section = Settings::instance ().getAttributes (String (kSection));
	if (!section.getAttribute (remembered, schemeKey) || !remembered.isString ())
		return;
	String title (remembered.getStringObject ());
	if (title.isEmpty ())
		return;
	// The scheme is remembered by title, not by index, so it is still found when the list changes
	// its order. An unknown title loads nothing.
	for (int32_t i = 0; i < scheme->countEntries (); i++)
		if (UrlWithTitle* entry = getSchemeEntry (i); entry && entry->getTitle () == title)
		{
			applyScheme (i);
			break;
		}
}

void CommandSchemeOption::applyScheme (int32_t index)
{
	UrlWithTitle* entry = getSchemeEntry (index);
	// A scheme already applied is not loaded again, so pressing apply without a new choice leaves
	// the command table alone.
	if (index == appliedScheme || entry == nullptr)
		return;
	GetCommandTable ()->loadCommands (*entry, ICommandTable::kLoadReplace);
	Settings::instance ()
		.getAttributes (String (kSection))
		.setAttribute (schemeKey, Variant (entry->getTitle ().getObject (), true), IAttributeList::kShare);
	scheme->setValue (Variant (int64_t (index)), false);
	appliedScheme = index;
	modified = false;
}

tresult CommandSchemeOption::paramChanged (IParameter* param)
{
	if (param == nullptr || param->getTag () != kSchemeTag)
		return 0;
	// Going back to the applied scheme clears the flag again: with scheme 2 applied, choosing 3
	// sets it and choosing 2 resets it.
	modified = appliedScheme != param->getValue ().getInt ();
	AutoPtr<Message> changed (new Message (FrameworkIds::kChanged));
	signal (*changed);
	return 1;
}

void CommandSchemeOption::open ()
{
	UserOption::open ();
	// A choice that was never applied is dropped, and the menu shows the scheme in force.
	scheme->setValue (Variant (int64_t (appliedScheme)), false);
}

bool CommandSchemeOption::apply ()
{
	applyScheme (int32_t (scheme->getValue ().getInt ()));
	return UserOption::apply ();
}
