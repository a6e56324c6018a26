/*
 * Keeps a table of further view classes, each with a name, an id and a create function.
 * Registration refuses a name or id already in use, so the linear lookups have one possible match.
 */
#include "platform/gui/ViewClassTable.h"

#include "platform/gui/View.h"

#include "core/values/CString.h"

#include <string>
#include <vector>

namespace {

struct Entry
{
	std::string name;
	UID classUid;
	ViewClasses::CreateFunction create;
};

std::vector<Entry>& entries ()
{
	static std::vector<Entry> table;
	return table;
}

} // namespace

namespace ViewClasses {

bool registerClass (const char* name, const UID& classUid, CreateFunction create)
{
	if (!name || !*name || !create || classUid == kView || classUid == kPlainView)
		return false;
	UID known;
	// Covers the built-in names as well as this table, so "View" cannot be registered a second
	// time.
	if (findClass (known, CString (name)))
		return false;
	for (const Entry& entry : entries ())
		if (entry.classUid == classUid)
			return false;
	entries ().push_back ({name, classUid, create});
	return true;
}

bool findRegisteredClass (UID& classUid, const CString& name)
{
	for (const Entry& entry : entries ())
		if (entry.name == name.str ())
		{
			classUid = entry.classUid;
			return true;
		}
	return false;
}

IView* createRegistered (const UID& classUid)
{
	for (const Entry& entry : entries ())
		if (entry.classUid == classUid)
			return entry.create ();
	// An unknown id gives null, which ViewClasses::create passes on.
	return nullptr;
}

} // namespace ViewClasses
