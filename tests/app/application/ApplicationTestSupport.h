#pragma once
// A test application that starts as the program does, without speaker
// services, its run entry and provider, and a fixture that gives each test
// its own folders, resources and fresh recordings of the GUI and system
// stand-ins.

#include "app/Application.h"
#include "app/RuntimeEnvironment.h"

#include "../AppTestSupport.h"
#include "storage/files/TestFolder.h"

#include "core/portable/RefCounted.h"
#include "platform/files/SystemFolders.h"
#include "platform/gui/AlertBox.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/CommandTable.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Gui.h"
#include "platform/gui/HelpManager.h"
#include "platform/gui/Menu.h"
#include "platform/gui/SystemShell.h"
#include "platform/gui/WindowManager.h"
#include "platform/system/Logger.h"
#include "platform/system/ModuleServices.h"
#include "platform/system/PlugInManager.h"
#include "platform/system/ProcessControl.h"
#include "platform/system/ScriptingManager.h"
#include "storage/Settings.h"
#include "storage/Url.h"
#include "storage/XmlSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace AppTest {

inline std::string utf8 (const String& text)
{
	return MutableCString (text, TextEncoding::kUTF8).str ();
}

/** The application of the tests: its start-up follows the program's order
    (framework start-up, theme, window mode, plug-in scan), without the
    program's services and network manager. */
class TestApplication: public Application
{
public:
	explicit TestApplication (std::vector<std::string>& journal)
	: Application (CString ("com.example.zelttest"), String ("Example Company"), String ("Zelt Test"),
	               String ("1.5.0.58513"), 7),
	  journal (journal)
	{}

	bool startup () override
	{
		journal.push_back ("startup");
		if (!Application::startup ())
			return false;
		if (!loadTheme (theme))
			return false;
		setWindowManagerMode (1);
		scanPlugIns ();
		return true;
	}

	bool shutdown () override
	{
		journal.push_back ("shutdown");
		return Application::shutdown ();
	}

	void prepareQuit () override { journal.push_back ("prepareQuit"); }

	void processCommandLine (const StringArray& list) override
	{
		journal.push_back ("commandLine");
		for (int32_t i = 0; i < list.count (); i++)
			arguments.push_back (utf8 (list.at (i)));
	}

	Url theme;
	std::vector<std::string> arguments;

private:
	std::vector<std::string>& journal;
};

/** The provider of the run entry: the runtime's start-up, then the command line. */
class TestProvider: public RefCounted,
					public ApplicationProvider
{
public:
	explicit TestProvider (const StringArray& arguments)
	: arguments (arguments)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, ApplicationProvider> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	bool startup () override
	{
		// The runtime's start-up functions: of those, the root's ("Runtime") matters here.
		if (!RuntimeEnvironment::initializeRuntime ())
			return false;
		if (application)
			application->processCommandLine (arguments);
		return true;
	}

	void shutdown () override {}
	IApplication* getApplication () override { return application; }

	Application* application = nullptr;

private:
	const StringArray& arguments;
};

/** A component that answers canTerminate as told and counts the questions. */
class QuittingComponent: public Component
{
public:
	explicit QuittingComponent (bool answer)
	: Component (String ("Quitting")),
	  answer (answer)
	{}
	bool canTerminate () override
	{
		asked++;
		return answer;
	}
	bool answer;
	int32_t asked = 0;
};

/** Each test with its own folders, the test resources and fresh recordings;
    the root left empty, without identity, theme or requests. */
class ApplicationTest: public ::testing::Test
{
protected:
	TestSupport::TestFolder folder;
	std::vector<std::string> journal;
	std::vector<std::vector<std::string>> relaunches;
	std::vector<int32_t> exits;
	RuntimeEnvironment& root = RuntimeEnvironment::instance ();
	LogCapture* log = nullptr;

	void SetUp () override
	{
		using PlatformFiles::SystemFolders;
		std::filesystem::create_directories (folder / "home");
		SystemFolders::setRoot (folder / "home");
		std::string resources = folder / "resources";
		std::filesystem::create_directories (resources + "/Plugins");
		// __FILE__ may be relative to the build folder (ccache with a base
		// folder rewrites it), so the source folder comes from the build.
		std::filesystem::path source = ZC_SOURCE_DIR "/tests/app/application/resources";
		for (const char* name : {"commands.xml", "menubar.xml", "pluginfilter.xml"})
			std::filesystem::copy_file (source / name, std::filesystem::path (resources) / name);
		SystemFolders::setResourceFolder (resources);

		resetRecordings ();
		log = new LogCapture;
		ProcessControl::setRelaunchHook ([this] (const std::vector<std::string>& arguments) {
			relaunches.push_back (arguments);
			return true;
		});
		ProcessControl::setExitHook ([this] (int32_t code) { exits.push_back (code); });

		XmlSettings& settings = Settings::instance ();
		settings.removeAllSections ();
		settings.setName (String ("Zelt Test"), 1);
		settings.setLocation ();
	}

	void TearDown () override
	{
		root.terminate ();
		root.removeAll ();
		root.unloadTheme ();
		root.releaseTextVariables ();
		root.setApplicationId ("");
		root.setTitle (String ());
		root.setCompany (String ());
		root.setVersion (String ());
		root.setQuitRequested (false);
		root.setRestartRequested (false);
		if (GetGUI ()->isQuitting ())
			GetGUI ()->runEventLoop (); // ends at once and clears the quit
		GetGUI ()->shutdown ();
		ProcessControl::setRelaunchHook (nullptr);
		ProcessControl::setExitHook (nullptr);
		delete log;
		resetRecordings ();
		Settings::instance ().removeAllSections ();
		PlatformFiles::SystemFolders::setRoot ("");
		PlatformFiles::SystemFolders::setResourceFolder ("");
	}

	static void resetRecordings ()
	{
		AlertTestHooks::reset ();
		DialogTestHooks::reset ();
		MenuBarTestHooks::reset ();
		GetCommandTable ()->reset ();
		GetDesktop ()->reset ();
		GetWindowManager ()->reset ();
		GetHelpManager ()->reset ();
		GetSystemShell ()->reset ();
		GetScriptingManager ()->reset ();
		GetPlugInManager ()->resetRecords ();
		GetClipboard ()->reset ();
	}

	/** A new application, owned by the root. */
	TestApplication* makeApplication () { return new TestApplication (journal); }

	/** The run entry in the program's order; before runs between the
	    application's creation and the loop. */
	int32_t runEntry (const StringArray& arguments, const std::function<void (TestApplication&)>& before = nullptr)
	{
		AutoPtr<TestProvider> provider (new TestProvider (arguments));
		if (!GetGUI ()->start (GetMainModule (), provider))
			return 0;
		TestApplication* application = makeApplication ();
		provider->application = application;
		root.addComponent (new LoggingComponent ("Manager", journal));
		if (before)
			before (*application);
		application->loadSettingsAndCommands ();
		int32_t code = GetGUI ()->runEventLoop ();
		RuntimeEnvironment::terminateRuntime ();
		if (root.isRestartRequested ())
			ProcessControl::relaunchExecutable ({"/restart"});
		GetGUI ()->shutdown ();
		return code;
	}

	std::vector<std::string> alertTexts () const
	{
		std::vector<std::string> texts;
		for (const AlertRecord& run : AlertTestHooks::getRuns ())
			texts.push_back (run.text);
		return texts;
	}

	std::vector<std::string> logTexts () const
	{
		std::vector<std::string> texts;
		for (const LogRecord& record : log->getRecords ())
			texts.push_back (record.text);
		return texts;
	}
};

} // namespace AppTest
