#pragma once
// The program's run road, from the process entry to its exit: the open-file
// limit, the frameworks started through their module entries, the GUI handed
// the program's module object, the application created, the event loop, the
// shut-down after it (with a relaunch when the application asked for a
// restart) and the frameworks stopped in reverse order.

#include "platform/gui/Gui.h"
#include "platform/guiapi/ApplicationProvider.h"
#include "platform/system/ModuleServices.h"

#include "core/object/ModuleReference.h"
#include "core/object/Object.h"

#include <cstdint>

class StringArray;

/** The module object through which the GUI starts, stops and finds the
    application. One static instance, made before main (see getApplicationModule). */
class ApplicationModule: public Object,
						 public ApplicationProvider
{
public:
	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	// ApplicationProvider
	/** The runtime's start-up, then the command line handed to the
	    application; false when the start-up failed. */
	bool startup () override;
	/** The runtime's terminators, the plug-ins' exit, the thread pool's and
	    the GUI's shut-down. No relaunch. */
	void shutdown () override;
	/** The application's interface (no reference added), or null. */
	IApplication* getApplication () override;
};

/** The one module object of the program. */
ApplicationModule& getApplicationModule ();

/** The frameworks the program starts, in start order. */
constexpr int32_t kFrameworkCount = 5;
extern const char* const kFrameworkIdentifiers[kFrameworkCount];

/** Phase 1 of each framework's module entry, in list order; missing modules
    and entries are skipped. */
void initModules (const char* const identifiers[], int32_t count);
/** Phase 2 in reverse list order, skipping the same way. */
void exitModules (const char* const identifiers[], int32_t count);

/** Stores the module (setModuleReference) and the arguments, starts the GUI with the module
    object, creates the application and loads its settings and commands;
    false (and nothing created) when the GUI refuses to start. */
bool startGUIApplication (ModuleReference module, const StringArray& arguments);
/** The exit code of a run that would end with 0 but could not save the
    venue's latest edits at its end. */
constexpr int32_t kEditsLostExitCode = 4;

/** The whole run: start, event loop, final shut-down; the loop's result
    (kEditsLostExitCode for 0 when the venue's latest edits could not be
    saved), or 0 when the GUI refuses to start. */
int32_t runGUIApplication (ModuleReference module, const StringArray& arguments);
/** The shut-down after the event loop: terminators, plug-ins, thread pool,
    the relaunch when asked, the GUI. */
void finalShutdown (ApplicationModule& module);
/** Starts the program again with the one argument "/restart" when the
    application asked for a restart. */
void relaunchIfRequested (ApplicationModule& module);

/** The process entry's road: main calls only this. */
int programMain (int argc, char* argv[]);
