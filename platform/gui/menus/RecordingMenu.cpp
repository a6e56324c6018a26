#include "platform/gui/Menu.h"

#include "platform/gui/CommandTable.h"

tresult RecordingMenu::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IMenu> (this, iid, object);
}

RecordingMenu::~RecordingMenu ()
{
	for (ICommandHandler* handler : handlers)
		if (handler)
			handler->release ();
}

void RecordingMenu::addCommandItem (const String& title, const CString& category, const CString& name,
                                    ICommandHandler* handler)
{
	items.push_back (MutableCString (title, TextEncoding::kUTF8).str () + std::string (" -> ") + category.str () + "/" +
	                 name.str ());
	entries.push_back (Entry {title, MutableCString (category.str ()), MutableCString (name.str ())});
	if (handler)
		handler->retain ();
	handlers.resize (items.size () - 1, nullptr);
	handlers.push_back (handler);
}

bool RecordingMenu::runItem (size_t index, bool checkOnly) const
{
	if (index >= entries.size () || (entries[index].category.isEmpty () && entries[index].name.isEmpty ()))
		return false;
	CommandMsg command;
	command.category = entries[index].category;
	command.name = entries[index].name;
	command.checkOnly = checkOnly;
	if (ICommandHandler* handler = getHandler (index))
		return handler->interpretCommand (command);
	return GetCommandTable ()->interpretCommand (command, checkOnly ? ICommandTable::kCheck : ICommandTable::kPerform);
}

int32_t RecordingMenu::findItem (const String& title) const
{
	for (size_t index = 0; index < entries.size (); index++)
		if (!entries[index].name.isEmpty () && entries[index].title == title)
			return int32_t (index);
	return -1;
}
