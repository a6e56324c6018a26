#pragma once
// Menus of the GUI layer as their owners extend them: command items and
// separators. The stand-in menu records its items in order.
//
// The menu bar is made through the plug-in manager by its class id and loads
// its menus from a menu file, with an extension that adds the application's
// own items and the table that translates the titles. The stand-in builds no
// menus: it notes the file it was given.

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "platform/guiapi/ICommandHandler.h"

#include <string>
#include <vector>

struct ITranslationTable;
struct IUrl;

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
	void addSeparator () override
	{
		items.push_back ("-");
		entries.push_back (Entry ());
	}

	const std::vector<std::string>& getItems () const { return items; }

	/** One item as it was added; a separator has no category and no name. */
	struct Entry
	{
		String title;
		MutableCString category;
		MutableCString name;
	};
	/** The items in order, beside getItems. */
	const std::vector<Entry>& getEntries () const { return entries; }
	/** The handler of the item (no reference added); null for a separator or none. */
	ICommandHandler* getHandler (size_t index) const { return index < handlers.size () ? handlers[index] : nullptr; }
	/** Sends the item's command to its handler, or to the command table when
	    it has none; with checkOnly only asks whether it is enabled. False for
	    a separator, an index past the end or a command nobody takes. */
	bool runItem (size_t index, bool checkOnly) const;
	/** What the item's command answers when it is asked only: whether it is
	    enabled, and the check mark it gave the item (1 checked, 0 not; -1
	    when it gave none), so that a shown item follows the value its
	    command toggles. */
	struct ItemState
	{
		bool enabled = false;
		int32_t checked = -1;
	};
	ItemState queryItem (size_t index) const;
	/** The index of the first command item of that title, or -1. */
	int32_t findItem (const String& title) const;

	~RecordingMenu () override;

private:
	std::vector<std::string> items;
	std::vector<Entry> entries;
	std::vector<ICommandHandler*> handlers;

	bool send (size_t index, bool checkOnly, IObject* invoker) const;
};

struct IMenuBar: IUnknown
{
	/** True when the menu file was read. The extension (retained while the
	    bar lives) and the table may be null. */
	virtual bool loadMenus (IUrl& location, IUnknown* extension, ITranslationTable* table) = 0;

	static constexpr UID kIID {0x2F6C0D18, 0x91E4, 0x4B3A, 0x8C, 0x57, 0x60, 0x1A, 0xD2, 0x9E, 0x47, 0xB5};

protected:
	~IMenuBar () = default;
};

/** The class id of the menu bar (the one variant there is). */
constexpr UID kMenuBarClassUID {0x0C84A3E6, 0x5D1F, 0x4A92, 0xBE, 0x70, 0x19, 0x3B, 0x8D, 0xC4, 0x62, 0xF1};

// For tests -----------------------------------------------------------------

/** What the menu bars of the process loaded. */
struct MenuBarTestHooks
{
	/** The locations loaded so far, as URL texts (UTF-8), in order. */
	static const std::vector<std::string>& getLoadedFiles ();
	/** The extension the last load was given (identity only), or null. */
	static IUnknown* getLastExtension ();
	/** Forgets the loads and enables creation. */
	static void reset ();
	/** False: the menu-bar class makes no object. */
	static void setCreationEnabled (bool state);
};
