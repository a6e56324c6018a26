#pragma once
// The program's side of the GUI start: the GUI is handed this interface with
// the program's module and asks it to start the program from inside the
// event loop, to shut it down, and for the application.

#include "core/portable/IUnknown.h"

struct IApplication;

struct ApplicationProvider: IUnknown
{
	/** The program's start-up; false ends it. */
	virtual bool startup () = 0;
	/** The program's shut-down (it does not relaunch). */
	virtual void shutdown () = 0;
	/** The application's IApplication interface (no reference added), or null
	    when there is no application. */
	virtual IApplication* getApplication () = 0;

	static constexpr UID kIID {0x1D79EEA2, 0xA266, 0x47D2, 0xA9, 0x80, 0xF4, 0x05, 0x98, 0x3B, 0x9E, 0xC6};

protected:
	~ApplicationProvider () = default;
};
