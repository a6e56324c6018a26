/*
 * Holds option pages as child components and keeps the name of the last selected page in the
 * storage attributes.
 */
#include "app/UserOptionList.h"

#include "app/UserOption.h"

#include "storage/Attributes.h"
#include "storage/Storage.h"

DEFINE_CLASS (UserOptionList, Component, "UserOptionList");

namespace {

const CString lastSelectedKey ("lastSelected");

} // namespace

// An empty name becomes "UserOptions".
UserOptionList::UserOptionList (const String& name, const String& title)
: Component (name.isEmpty () ? String ("UserOptions") : name, title)
{}

UserOptionList::UserOptionList (const UserOptionList& prototype)
: Component (prototype),
  IUserOptionList (),
  lastSelected (prototype.lastSelected)
{}

tresult UserOptionList::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Component, IUserOptionList> (this, iid, object);
}

IUserOption* UserOptionList::getOption (int32_t index) const
{
	// The index counts children, not pages: a child of another class keeps its place and yields
	// null, so callers must test each result.
	if (index < 0 || index >= countChildren ())
		return nullptr;
	auto* page = unknownCast<UserOption> (getChild (index));
	return page ? static_cast<IUserOption*> (page) : nullptr;
}

bool UserOptionList::load (const Storage& storage)
{
	Variant value;
	// A missing or non-string attribute leaves lastSelected as it was, and loading still succeeds.
	if (storage.getAttributes ().getAttribute (value, lastSelectedKey) && value.isString ())
		lastSelected = String (value.getStringObject ());
	return true;
}

bool UserOptionList::save (const Storage& storage) const
{
	storage.getAttributes ().setAttribute (lastSelectedKey, Variant (lastSelected.getObject (), true),
	                                       IAttributeList::kShare);
	return true;
}
