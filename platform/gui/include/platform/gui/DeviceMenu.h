#pragma once
// The menu a device supplies for one of its parameters, made through the
// plug-in manager by kDeviceMenuClassUID. It reads its entries from the
// device's message ("items": [{"title", "category", "name"}, ...]) and hands
// a chosen entry to its command handler. The stand-in records its entries
// like every menu and lets a test choose one.

#include "platform/gui/Menu.h"

class Attributes;

struct IDeviceMenu: IUnknown
{
	/** Held while the menu lives; every entry goes to it. */
	virtual void setCommandHandler (ICommandHandler* handler) = 0;
	/** Appends an entry for every element of "items" that is an object with
	    a "name"; a missing title shows the name, a missing category is empty. */
	virtual void loadEntries (const Attributes& message) = 0;
	virtual int32_t countEntries () const = 0;
	/** Hands the entry's command to the handler, as choosing it does; false
	    outside the entries or without a handler. */
	virtual bool choose (int32_t index) = 0;

	static constexpr UID kIID {0x7B1E25C4, 0x93A0, 0x4E6F, 0x8D, 0x12, 0x4C, 0x5A, 0xE7, 0x30, 0x9B, 0x61};

protected:
	~IDeviceMenu () = default;
};

constexpr UID kDeviceMenuClassUID {0x5D08C3F1, 0x2A6B, 0x4C97, 0xB4, 0x3E, 0x81, 0x0F, 0x6A, 0xD2, 0x55, 0x9C};

/** The device menu of the process made last (tests). */
struct DeviceMenuTestHooks
{
	/** No reference added; null when none is alive. */
	static IDeviceMenu* getLastMenu ();
};
