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

	static constexpr UID kIID {0x108DB946, 0xA7DC, 0x4ED4, 0x8A, 0xA3, 0xEB, 0x09, 0xBF, 0xB5, 0xA4, 0x97};

protected:
	~IApplication () = default;
};

/** Handed to the menu bar when it loads: the application adds its own items
    to the menus it recognises by name. */
struct IMenuBarExtension: IUnknown
{
	virtual void extendMenu (IUnknown* menu, const String& menuName) = 0;

	static constexpr UID kIID {0xA019385A, 0xE02C, 0x46E1, 0x9F, 0xE9, 0xE0, 0x83, 0x52, 0x86, 0x02, 0x44};

protected:
	~IMenuBarExtension () = default;
};
