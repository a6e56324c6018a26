// The stand-in menu bar, entered with a class factory of its own into the
// plug-in manager while the program loads.

#include "platform/gui/Menu.h"
#include "platform/gui/ScreenHooks.h"

#include "core/factory/ClassFactory.h"
#include "core/portable/RefCounted.h"
#include "platform/files/SystemFolders.h"
#include "platform/system/PlugInManager.h"
#include "storage/IFileSystem.h"
#include "storage/IUrl.h"

#include <string>

namespace {

struct MenuBarLog
{
	std::vector<std::string> files;
	// Holds no reference: it can be used as an object only while a menu bar or someone else keeps
	// the extension.
	IUnknown* lastExtension = nullptr;
	bool creationEnabled = true;
};

MenuBarLog& menuBarLog ()
{
	// Never deleted, so the log stays usable while other statics are destroyed at exit.
	static MenuBarLog* log = new MenuBarLog;
	return *log;
}

class MenuBar final: public RefCounted,
					 public IMenuBar
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IMenuBar> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	/** The file a menu location names on disk: a file URL's own path, a
	    resource URL's path inside the program's resource folder; empty for
	    anything else. */
	static std::string nativePathOf (IUrl& location)
	{
		char path[4096] = {};
		if (!location.getNativePathUTF8 (path, int32_t (sizeof (path))))
			return {};
		const String& protocol = location.getProtocol ();
		if (protocol == String ("file"))
			return path;
		if (protocol == String ("resource"))
		{
			std::string folder = PlatformFiles::SystemFolders::getResourceFolder ();
			// Joined without a separator, so one side must bring the slash: "/app/res" and
			// "/menus/main.xml" give "/app/res/menus/main.xml".
			return folder.empty () ? std::string () : folder + path;
		}
		return {};
	}

	bool loadMenus (IUrl& location, IUnknown* newExtension, ITranslationTable*) override
	{
		String text;
		location.getUrl (text, false);
		// Logged before the file is looked for, so locations that do not exist are listed too.
		menuBarLog ().files.push_back (MutableCString (text, TextEncoding::kUTF8).str ());
		menuBarLog ().lastExtension = newExtension;
		// The bar keeps the extension alive until the next load or its own end.
		extension = AutoPtr<IUnknown>::shared (newExtension);
		bool exists = GetFileSystem ().fileExists (location);
		// The listener hears only of a file that exists and has a native path; the return value
		// depends on existence alone.
		if (IMenuFileListener* listener = ScreenHooks::getMenuFileListener (); listener && exists)
			if (std::string path = nativePathOf (location); !path.empty ())
				listener->onMenusLoaded (path.c_str ());
		return exists;
	}

private:
	AutoPtr<IUnknown> extension;
};

const bool registered = [] {
	AutoPtr<ClassFactory> factory (new ClassFactory);
	ClassDescription menuBar;
	menuBar.classUID = kMenuBarClassUID;
	menuBar.name = String ("MenuBar");
	factory->registerClass (
		menuBar,
		[] (UIDRef, void*) -> IUnknown* {
			// Asked at each creation, not at registration, so the switch works after the class is
			// registered. A refused creation yields null.
			if (!menuBarLog ().creationEnabled)
				return nullptr;
			return static_cast<IMenuBar*> (new MenuBar);
		},
		nullptr);
	return GetPlugInManager ()->registerFactory (factory);
}();

} // namespace

const std::vector<std::string>& MenuBarTestHooks::getLoadedFiles ()
{
	// This is the live list, not a copy: later loads and reset change what the caller sees.
	return menuBarLog ().files;
}

IUnknown* MenuBarTestHooks::getLastExtension ()
{
	return menuBarLog ().lastExtension;
}

void MenuBarTestHooks::reset ()
{
	menuBarLog ().files.clear ();
	menuBarLog ().lastExtension = nullptr;
	// A reset also lifts a refusal to create menu bars.
	menuBarLog ().creationEnabled = true;
}

void MenuBarTestHooks::setCreationEnabled (bool state)
{
	menuBarLog ().creationEnabled = state;
}
