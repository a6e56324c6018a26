#pragma once
// The system shell of the GUI layer: opens a URL, file or folder with the
// program the system picks. The stand-in starts nothing: it notes each
// location it was asked to open, for tests.

#include <string>
#include <vector>

struct IUrl;

struct ISystemShell
{
	/** True when the system took the location. */
	virtual bool openUrl (IUrl& location) = 0;

	// For tests -------------------------------------------------------------
	/** The native paths (or URL texts) asked for so far, UTF-8. */
	virtual const std::vector<std::string>& getOpened () const = 0;
	virtual void reset () = 0;

protected:
	~ISystemShell () = default;
};

/** The one shell of the process; never null, never released. */
ISystemShell* GetSystemShell ();
