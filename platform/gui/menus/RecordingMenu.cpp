/*
 * Keeps menu items as text lines, command entries and handlers, and turns running or querying an
 * item into a command message. addCommandItem takes a reference on a handler, which the destructor
 * gives back. Both runItem and queryItem go through send, which asks the item's own handler or,
 * without one, the command table.
 */
#include "platform/gui/Menu.h"

#include "platform/gui/CommandTable.h"
#include "platform/guiapi/IMenuItemState.h"

#include "core/values/Variant.h"

namespace {

/** The item as a command's check-only query sees it: it keeps the check
    mark the command gives it. */
class QueriedItem final: public Object,
						 public IMenuItemState
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IMenuItemState> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	void setItemProperty (int32_t property, const Variant& value) override
	{
		if (property == kCheckMark)
			checked = value.asInt () != 0 ? 1 : 0;
	}

	// -1 means the command set no check mark; 0 and 1 are unchecked and checked.
	int32_t checked = -1;
};

} // namespace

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
	// Reads, for example, "Open -> File/Open".
	items.push_back (MutableCString (title, TextEncoding::kUTF8).str () + std::string (" -> ") + category.str () + "/" +
	                 name.str ());
	entries.push_back (Entry {title, MutableCString (category.str ()), MutableCString (name.str ())});
	if (handler)
		handler->retain ();
	// Pads with nulls for items that brought no handler slot, so that indices agree: with three
	// items and an empty list, it grows to two and this handler lands at index 2.
	handlers.resize (items.size () - 1, nullptr);
	handlers.push_back (handler);
}

bool RecordingMenu::runItem (size_t index, bool checkOnly) const
{
	return send (index, checkOnly, nullptr);
}

RecordingMenu::ItemState RecordingMenu::queryItem (size_t index) const
{
	AutoPtr<QueriedItem> item (new QueriedItem);
	ItemState state;
	// The item travels as the invoker, where the command can leave its check mark during the call.
	state.enabled = send (index, true, item);
	state.checked = item->checked;
	return state;
}

bool RecordingMenu::send (size_t index, bool checkOnly, IObject* invoker) const
{
	if (index >= entries.size () || (entries[index].category.isEmpty () && entries[index].name.isEmpty ()))
		return false;
	CommandMsg command;
	command.category = entries[index].category;
	command.name = entries[index].name;
	command.checkOnly = checkOnly;
	command.invoker = invoker;
	// The handler's answer is final: a false from it does not go on to the command table.
	if (ICommandHandler* handler = getHandler (index))
		return handler->interpretCommand (command);
	return GetCommandTable ()->interpretCommand (command, checkOnly ? ICommandTable::kCheck : ICommandTable::kPerform);
}

int32_t RecordingMenu::findItem (const String& title) const
{
	// Of several items with the same title the first wins; entries without a command name are
	// passed over.
	for (size_t index = 0; index < entries.size (); index++)
		if (!entries[index].name.isEmpty () && entries[index].title == title)
			return int32_t (index);
	return -1;
}
