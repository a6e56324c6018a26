#pragma once
// The window manager of the GUI layer: the application's window mode, the
// window states kept in the user settings, and windows opened and closed by
// name. The stand-in has no windows: it notes what it was asked.

#include <cstdint>
#include <string>
#include <vector>

class Settings;
class String;

struct IWindowManager
{
	virtual void setWindowMode (int32_t mode) = 0;
	virtual int32_t getWindowMode () const = 0;
	/** Window positions and sizes into the settings, and back. */
	virtual void storeWindowStates (Settings& settings) = 0;
	virtual void restoreWindowStates (Settings& settings) = 0;
	virtual bool openWindow (const String& name) = 0;
	virtual bool closeWindow (const String& name) = 0;

	// For tests -------------------------------------------------------------
	virtual int32_t countStores () const = 0;
	virtual int32_t countRestores () const = 0;
	/** "open name" and "close name", in order (UTF-8). */
	virtual const std::vector<std::string>& getWindowCalls () const = 0;
	virtual void reset () = 0;

protected:
	~IWindowManager () = default;
};

/** The one window manager of the process; never null, never released. */
IWindowManager* GetWindowManager ();
