/*
 * Carries the process from its entry to its exit code. programMain starts the framework modules,
 * runs the GUI application and stops the modules again in reverse order. In between,
 * startGUIApplication creates the application, the event loop runs, and finalShutdown takes the
 * services down, relaunching the program when a restart was requested. The arguments are shared
 * through commandLine, which ApplicationModule::startup reads.
 */
#include "speaker/app/ProgramRun.h"

#include "speaker/app/SpeakerApp.h"
#include "speaker/app/VenueManager.h"

#include "app/Application.h"
#include "app/RuntimeEnvironment.h"
#include "app/StringArray.h"
#include "core/object/BaseRuntime.h"
#include "core/portable/RefCounted.h"
#include "platform/guiapi/IApplication.h"
#include "platform/system/ExecutableLoader.h"
#include "platform/system/ModuleBundles.h"
#include "platform/system/OpenFileLimit.h"
#include "platform/system/PlugInManager.h"
#include "platform/system/ServiceTrace.h"
#include "platform/system/ThreadPool.h"

#include <memory>
#include <string>
#include <string_view>

namespace {

// Borrowed from programMain, which owns the arguments and must clear this before freeing them.
const StringArray* commandLine = nullptr;

// Made by the unit's static initializer, before main; never released to zero.
ApplicationModule theModule;

/** A missing module or entry is skipped without a word; a call is traced as
    the framework's short name and the phase ("text:1"). */
void callModuleEntry (const char* identifier, int32_t phase)
{
	ModuleReference bundle = GetBundleWithIdentifier (identifier);
	if (bundle == nullptr)
		return;
	auto entry = reinterpret_cast<ModuleMainFunction> (GetBundleFunction (bundle, kModuleMainName));
	if (entry == nullptr)
		return;
	entry (const_cast<void*> (bundle), phase);
	std::string name (identifier);
	static constexpr std::string_view kPrefix = "com.kestrova.vyr";
	if (name.starts_with (kPrefix))
		name.erase (0, kPrefix.size ());
	// Recorded after the entry returns, so the trace shows completed calls in their order.
	ServiceTrace::record (name + ":" + std::to_string (phase));
}

/** The shut-down steps that the GUI's and the program's shut-down share;
    between the thread pool and the GUI the program relaunches. */
void shutdownSteps (ApplicationModule* relaunching)
{
	// The terminators run first, while the plug-ins, the thread pool and the GUI have not yet been
	// shut down.
	BaseRuntime::instance ().runTerminators ();
	GetPlugInManager ()->exit ();
	GetThreadPool ()->shutdown ();
	if (relaunching)
		relaunchIfRequested (*relaunching);
	GetGUI ()->shutdown ();
}

} // namespace

const char* const kFrameworkIdentifiers[kFrameworkCount] = {
	"com.kestrova.vyrtext", "com.kestrova.vyrsystem", "com.kestrova.vyrsecurity",
	"com.kestrova.vyrnet",  "com.kestrova.vyrgui",
};

// The module object ------------------------------------------------------------

ApplicationModule& getApplicationModule ()
{
	return theModule;
}

bool ApplicationModule::startup ()
{
	// If an initializer run fails, the start ends before the command line is processed.
	if (!BaseRuntime::instance ().runInitializers ())
		return false;
	// Without an application or stored arguments this step is skipped, and the start still
	// succeeds.
	if (Application* application = Application::getInstance (); application && commandLine)
		application->processCommandLine (*commandLine);
	return true;
}

void ApplicationModule::shutdown ()
{
	// Null leaves out the relaunch, which belongs to finalShutdown alone.
	shutdownSteps (nullptr);
}

IApplication* ApplicationModule::getApplication ()
{
	Application* application = Application::getInstance ();
	return application ? static_cast<IApplication*> (application) : nullptr;
}

tresult ApplicationModule::queryInterface (UIDRef iid, void** object)
{
	// This interface is answered here; every other one is left to Object.
	if (iid == ApplicationProvider::kIID)
		return queryInterfaceOf<Object, ApplicationProvider> (this, iid, object);
	return Object::queryInterface (iid, object);
}

// Modules -----------------------------------------------------------------------

void initModules (const char* const identifiers[], int32_t count)
{
	for (int32_t i = 0; i < count; i++)
		callModuleEntry (identifiers[i], kModuleStartPhase);
}

void exitModules (const char* const identifiers[], int32_t count)
{
	// Backwards, so that the module started first stops last: five modules stop from index 4 down
	// to 0.
	for (int32_t i = count - 1; i >= 0; i--)
		callModuleEntry (identifiers[i], kModuleStopPhase);
}

// The run -----------------------------------------------------------------------

bool startGUIApplication (ModuleReference module, const StringArray& arguments)
{
	setModuleReference (module);
	// Stored before the GUI starts, because start is given theModule, whose startup reads it.
	commandLine = &arguments;
	if (!GetGUI ()->start (module, &theModule))
		return false;
	createApplication ();
	if (Application* application = Application::getInstance ())
		application->loadSettingsAndCommands ();
	return true;
}

int32_t runGUIApplication (ModuleReference module, const StringArray& arguments)
{
	if (!startGUIApplication (module, arguments))
		return 0;
	int32_t result = GetGUI ()->runEventLoop ();
	// The shut-down comes before the question about lost edits, so its outcome counts too. Only a
	// result of 0 is replaced: an event loop that returned 3 still gives 3.
	finalShutdown (theModule);
	// A run that ends without the venue's latest edits says so by its code.
	if (result == 0 && VenueManager::wereEditsLostAtExit ())
		result = kEditsLostExitCode;
	return result;
}

void finalShutdown (ApplicationModule& module)
{
	shutdownSteps (&module);
}

void relaunchIfRequested (ApplicationModule&)
{
	if (RuntimeEnvironment::instance ().isRestartRequested ())
		GetExecutableLoader ()->relaunch ({"/restart"}); // a failed relaunch does not stop the shut-down
}

// The process entry -------------------------------------------------------------

int programMain (int argc, char* argv[])
{
	// Raised before the modules start, so that they already run under the new limit.
	OpenFileLimit::raise ();
	ModuleReference module = GetMainModule ();
	initModules (kFrameworkIdentifiers, kFrameworkCount);
	// Held by pointer so that reset can free the arguments before the modules stop; a plain local
	// would live until the function returns.
	auto arguments = std::make_unique<StringArray> (argc, argv);
	int32_t result = 0;
	try
	{
		result = runGUIApplication (module, *arguments);
	}
	catch (...)
	{
		// The same cleanup as on the normal way out, after which the exception goes on to the
		// caller.
		commandLine = nullptr;
		arguments.reset ();
		exitModules (kFrameworkIdentifiers, kFrameworkCount);
		throw;
	}
	// The order matters: first the borrowed pointer, then the arguments, and last the modules.
	commandLine = nullptr;
	arguments.reset ();
	exitModules (kFrameworkIdentifiers, kFrameworkCount);
	return result;
}
