// The stand-in popup selector: records each popup instead of showing it.
// A desktop set that installed its own maker shows them on screen instead.

#include "platform/gui/PopupSelector.h"

#include "core/object/Object.h"
#include "core/values/String.h"
#include "platform/gui/Menu.h"
#include "platform/gui/ScreenHooks.h"

namespace {

struct Records
{
	PopupRecords::Record last;
	int32_t count = 0;
	bool refused = false;
	std::string choice;
};

// A function-local static is built on first use, so the records are ready even for a call made
// while other files' statics are still being set up.
Records& records ()
{
	static Records theRecords;
	return theRecords;
}

class PopupSelector final: public Object,
						   public IPopupSelector
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IPopupSelector> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	void setTheme (IUnknown* newTheme, int32_t newOption) override
	{
		theme = newTheme;
		option = newOption;
	}

	bool popup (IUnknown* menu, const PopupPlacement& placement, const CString& menuKind) override
	{
		Records& all = records ();
		all.last.placement = placement;
		all.last.menuKind = menuKind.str ();
		all.last.theme = theme;
		all.last.option = option;
		all.last.menu = menu;
		all.last.items.clear ();
		all.last.checks.clear ();
		all.last.chosen = -1;
		all.count++;
		std::string choice;
		// Taking the choice out here spends it on this popup, even when the menu turns out not to
		// be a RecordingMenu or has no such title.
		choice.swap (all.choice);
		AutoPtr<RecordingMenu> items =
			AutoPtr<RecordingMenu>::shared (dynamic_cast<RecordingMenu*> (Object::fromUnknown (menu)));
		// A menu of another class still counts as shown: placement, kind and theme are recorded,
		// while items and checks stay empty.
		if (!items)
			return true;
		all.last.items = items->getItems ();
		// Asked as a popup on screen asks them when it opens.
		for (size_t index = 0; index < all.last.items.size (); index++)
			all.last.checks.push_back (items->queryItem (index).checked);
		if (choice.empty ())
			return true;
		String title;
		title.appendCString (TextEncoding::kUTF8, choice.c_str ());
		int32_t index = items->findItem (title);
		// The check-only run comes first, so a disabled item is not performed and chosen stays -1.
		if (index >= 0 && items->runItem (size_t (index), true))
		{
			// Set before the command runs, because a command that opens another popup here
			// overwrites the same record.
			all.last.chosen = index;
			items->runItem (size_t (index), false);
		}
		return true;
	}

private:
	IUnknown* theme = nullptr;
	int32_t option = 0;
};

} // namespace

namespace PopupRecords {

int32_t count ()
{
	return records ().count;
}

const Record& last ()
{
	return records ().last;
}

void reset ()
{
	// The refusal outlives a reset; it changes through refuseCreation alone.
	bool refused = records ().refused;
	records () = Records ();
	records ().refused = refused;
}

void chooseNext (const std::string& title)
{
	records ().choice = title;
}

void refuseCreation (bool refuse)
{
	records ().refused = refuse;
}

IPopupSelector* createPopupSelector ()
{
	// Refusal is tested first, so it also holds back an installed maker.
	if (records ().refused)
		return nullptr;
	if (ScreenHooks::PopupSelectorMaker maker = ScreenHooks::getPopupSelectorMaker ())
		return maker ();
	return new PopupSelector;
}

} // namespace PopupRecords
