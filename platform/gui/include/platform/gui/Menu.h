#pragma once
// Menus of the GUI layer as their owners extend them: command items and
// separators. The stand-in menu records its items in order.

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "params/ICommandHandler.h"

#include <string>
#include <vector>

struct IMenu: IUnknown
{
	/** The handler, when given, is held while the menu lives. */
	virtual void addCommandItem (const String& title, const CString& category, const CString& name,
	                             ICommandHandler* handler) = 0;
	virtual void addSeparator () = 0;

	static constexpr UID kIID {0x3549F3A9, 0xD5D8, 0x49EA, 0xAD, 0xB6, 0xD9, 0x0A, 0x07, 0xEF, 0x17, 0x8D};

protected:
	~IMenu () = default;
};

/** The stand-in menu: each item as "title -> category/name", a separator as "-". */
class RecordingMenu: public Object,
					 public IMenu
{
public:
	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	void addCommandItem (const String& title, const CString& category, const CString& name,
	                     ICommandHandler* handler) override;
	void addSeparator () override { items.push_back ("-"); }

	const std::vector<std::string>& getItems () const { return items; }
	/** The handler of the item (no reference added); null for a separator or none. */
	ICommandHandler* getHandler (size_t index) const { return index < handlers.size () ? handlers[index] : nullptr; }

	~RecordingMenu () override;

private:
	std::vector<std::string> items;
	std::vector<ICommandHandler*> handlers;
};
