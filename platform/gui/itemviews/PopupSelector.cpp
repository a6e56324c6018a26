// The stand-in popup selector: records each popup instead of showing it.
// A desktop set that installed its own maker shows them on screen instead.

#include "platform/gui/PopupSelector.h"

#include "core/object/Object.h"
#include "platform/gui/ScreenHooks.h"

namespace {

struct Records
{
	PopupRecords::Record last;
	int32_t count = 0;
	bool refused = false;
};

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
		all.count++;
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
	bool refused = records ().refused;
	records () = Records ();
	records ().refused = refused;
}

void refuseCreation (bool refuse)
{
	records ().refused = refuse;
}

IPopupSelector* createPopupSelector ()
{
	if (records ().refused)
		return nullptr;
	if (ScreenHooks::PopupSelectorMaker maker = ScreenHooks::getPopupSelectorMaker ())
		return maker ();
	return new PopupSelector;
}

} // namespace PopupRecords
