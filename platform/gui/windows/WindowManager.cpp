/*
 * Records the window mode, the opens and closes and the number of stores and restores, and passes
 * the work on to the handlers that ScreenHooks gives at that moment. Hooks are looked up on each
 * call and may be null; the counts and the call list are kept either way.
 */
#include "platform/gui/WindowManager.h"
#include "platform/gui/ScreenHooks.h"

#include "core/values/CString.h"
#include "core/values/String.h"

namespace {

class WindowManager final: public IWindowManager
{
public:
	void setWindowMode (int32_t newMode) override { mode = newMode; }
	int32_t getWindowMode () const override { return mode; }
	void storeWindowStates (Settings& settings) override
	{
		stores++;
		// The keeper gets the settings first and the name handler second, the same order as when
		// restoring.
		if (IWindowStateKeeper* keeper = ScreenHooks::getWindowStateKeeper ())
			keeper->storeWindowStates (settings);
		if (IWindowNameHandler* handler = ScreenHooks::getWindowNameHandler ())
			handler->storeWindowStates (settings);
	}
	void restoreWindowStates (Settings& settings) override
	{
		restores++;
		if (IWindowStateKeeper* keeper = ScreenHooks::getWindowStateKeeper ())
			keeper->restoreWindowStates (settings);
		if (IWindowNameHandler* handler = ScreenHooks::getWindowNameHandler ())
			handler->restoreWindowStates (settings);
	}

	bool openWindow (const String& name) override
	{
		// Recorded as UTF-8 before the handler runs: opening "Mixer" adds "open Mixer".
		calls.push_back (std::string ("open ") + MutableCString (name, TextEncoding::kUTF8).str ());
		if (IWindowNameHandler* handler = ScreenHooks::getWindowNameHandler ())
			handler->showWindow (name, true);
		return true;
	}

	bool closeWindow (const String& name) override
	{
		calls.push_back (std::string ("close ") + MutableCString (name, TextEncoding::kUTF8).str ());
		if (IWindowNameHandler* handler = ScreenHooks::getWindowNameHandler ())
			handler->showWindow (name, false);
		return true;
	}

	int32_t countStores () const override { return stores; }
	int32_t countRestores () const override { return restores; }
	// Refers to the live list, so later calls show up in it and reset empties it.
	const std::vector<std::string>& getWindowCalls () const override { return calls; }

	void reset () override
	{
		mode = 0;
		stores = 0;
		restores = 0;
		calls.clear ();
	}

private:
	int32_t mode = 0;
	int32_t stores = 0;
	int32_t restores = 0;
	std::vector<std::string> calls;
};

} // namespace

IWindowManager* GetWindowManager ()
{
	// One manager, made on first use and never deleted, is shared by all callers.
	static WindowManager* manager = new WindowManager;
	return manager;
}
