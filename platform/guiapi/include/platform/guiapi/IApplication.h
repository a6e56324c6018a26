#pragma once
// The interfaces through which the GUI layer asks the application about
// itself and lets it extend the menus of the menu bar it loads.

#include "core/portable/IUnknown.h"

#include <cstdint>

class CString;
class String;
class StringArray;

struct IApplication: IUnknown
{
	/** The application id (no copy: it lives as long as the application). */
	virtual const CString& getApplicationId () = 0;
	virtual const String& getApplicationTitle () = 0;
	/** The application's visual style (no reference added), or null. */
	virtual IUnknown* getApplicationStyle () = 0;
	/** A new menu bar (one reference), or null. */
	virtual IUnknown* createMenuBar () = 0;
	virtual void processCommandLine (const StringArray& arguments) = 0;
	virtual int32_t applicationQueryA () = 0;
	/** The user interface is up. */
	virtual void onUIInitialized () = 0;
	virtual int32_t applicationQueryB () = 0;
	/** True when the quit goes ahead. */
	virtual bool quit () = 0;

	static constexpr UID kIID {0x6A0F4B9E, 0x3C21, 0x4D57, 0x8E, 0x14, 0x92, 0xB7, 0x5D, 0x06, 0xA3, 0xC8};

protected:
	~IApplication () = default;
};

/** Handed to the menu bar when it loads: the application adds its own items
    to the menus it recognises by name. */
struct IMenuBarExtension: IUnknown
{
	virtual void extendMenu (IUnknown* menu, const String& menuName) = 0;

	static constexpr UID kIID {0x1D7E52C3, 0xB90A, 0x4F68, 0xA4, 0x3B, 0x07, 0xC1, 0xE8, 0x6F, 0x25, 0x9D};

protected:
	~IMenuBarExtension () = default;
};
