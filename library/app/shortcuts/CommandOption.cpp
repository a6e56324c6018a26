/*
 * Gives the shortcut pages their shared parameters: the input language and a menu of key schemes.
 * The constructor fills the menu with the default scheme and those named in a list file, and
 * notify follows language changes and lets a derived page extend the menu. Menu values are indexes
 * into these entries, which getSchemeEntry turns back into locations.
 */
#include "app/CommandOption.h"

#include "app/RuntimeEnvironment.h"

#include "core/boxes/StringDictionary.h"
#include "core/object/FrameworkIds.h"
#include "core/object/SignalChannels.h"
#include "core/values/Variant.h"
#include "params/GuiFrameworkIds.h"
#include "params/ListParam.h"
#include "params/MenuParam.h"
#include "platform/gui/CommandTable.h"
#include "platform/gui/Menu.h"
#include "platform/system/LocaleManager.h"
#include "storage/IFileSystem.h"
#include "storage/UrlWithTitle.h"
#include "storage/XmlArchive.h"

DEFINE_CLASS (CommandOption, UserOption, "CommandOption");

namespace {

/** "resource:///path" as a location. */
Url resourceUrl (const String& path)
{
	Url url;
	String text ("resource:///");
	text.append (path);
	url.setUrl (text, Url::kFile);
	return url;
}

} // namespace

CommandOption::CommandOption (const String& name)
: UserOption (name, String ())
{
	localeSink = new SignalSink (FrameworkIds::kLocalesChannel);
	// From here on messages can arrive through the sink, so the destructor has to disable it
	// before deleting it.
	localeSink->setTarget (static_cast<IObserver*> (this));
	localeSink->enable (true);

	language = getParams ().addString ("language", kLanguageTag);
	language->fromString (String (GetLocaleManager ()->getInputLanguage ()), false);

	scheme = unknownCast<MenuParam> (getParams ().addMenu ("scheme", kSchemeTag));
	Url defaultUrl;
	defaultUrl.setUrl (String (kDefaultScheme), Url::kFile);
	// The default scheme is inserted first and so has index 0, the value selectCurrentScheme
	// starts from.
	scheme->insertValueAt (new UrlWithTitle (defaultUrl, RuntimeEnvironment::instance ().getTitle ()), -1);

	AutoPtr<StringDictionary> schemes (new StringDictionary);
	Url listUrl;
	listUrl.setUrl (String (kSchemeList), Url::kFile);
	if (XmlArchive::loadObjectFromFile (*schemes, listUrl))
		for (int32_t i = 0; i < schemes->countEntries (); i++)
		{
			Url location = resourceUrl (schemes->getValueAt (i));
			// Schemes without a file are left out, so a menu index can differ from the position in
			// the list.
			if (GetFileSystem ().fileExists (location))
				scheme->insertValueAt (new UrlWithTitle (location, schemes->getKeyAt (i)), -1);
		}
}

CommandOption::~CommandOption ()
{
	localeSink->enable (false);
	delete localeSink;
}

void CommandOption::notify (ISubject* subject, IMessage& message)
{
	if (message.getID () == FrameworkIds::kInputLanguageChanged)
	{
		language->fromString (String (GetLocaleManager ()->getInputLanguage ()), false);
		return;
	}
	// Only the scheme menu is extended; the same message from another subject goes to the base
	// class.
	if (message.getID () == GuiFrameworkIds::kExtendMenu && scheme && subject == scheme->asSubject ())
	{
		if (message.getArgCount () > 0 && message.getArg (0).isObject ())
			if (AutoPtr<IMenu> menu = queryAs<IMenu> (message.getArg (0).getObject ()))
				extendMenu (menu);
		return;
	}
	UserOption::notify (subject, message);
}

UrlWithTitle* CommandOption::getSchemeEntry (int64_t index) const
{
	// The full 64-bit index is checked before it is narrowed, so a large value cannot wrap round
	// to a valid entry.
	if (index < 0 || index >= scheme->countEntries ())
		return nullptr;
	Object* entry = scheme->getEntry (int32_t (index));
	return entry && entry->canCast (UrlWithTitle::classRecord) ? static_cast<UrlWithTitle*> (entry) : nullptr;
}

void CommandOption::selectCurrentScheme ()
{
	scheme->setValue (Variant (int64_t (0)), false);
	String title = GetCommandTable ()->getCommandSetTitle (0);
	// Without a title for the current command set the selection stays at entry 0.
	if (title.isEmpty ())
		return;
	// The entries show their titles: the entry of that title, else what the list reads.
	for (int32_t i = 0; i < scheme->countEntries (); i++)
		if (UrlWithTitle* entry = getSchemeEntry (i); entry && entry->getTitle () == title)
		{
			scheme->setValue (Variant (int64_t (i)), false);
			return;
		}
	scheme->fromString (title, false);
}
