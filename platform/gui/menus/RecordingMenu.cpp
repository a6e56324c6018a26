#include "platform/gui/Menu.h"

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
