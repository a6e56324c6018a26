// The program's road from entry to exit, each run in a process of its own.

#include "ProgramTestSupport.h"

#include "speaker_app/DocumentsScope.h"

#include "speaker/app/SpeakerApp.h"
#include "speaker/app/SpeakerNetworkManager.h"
#include "speaker/app/Venue.h"
#include "speaker/app/VenueHistoryItem.h"
#include "speaker/app/VenueHistoryItemCollection.h"
#include "speaker/app/VenueManager.h"

#include "app/Application.h"
#include "app/ExtensionTable.h"
#include "app/RuntimeEnvironment.h"
#include "core/object/Message.h"
#include "platform/gui/AlertBox.h"
#include "storage/SettingsFileWriter.h"
#include "storage/Url.h"

#include "platform/files/NativeFileSystem.h"
#include "platform/files/SystemFolders.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

using namespace ProgramTest;

namespace {

void noteApplication ()
{
	note (Application::getInstance () ? "application" : "no-application");
}

/** Bytes that are not UTF-8, an empty one, "/restart" and a long list. */
std::vector<std::string> oddArguments ()
{
	std::vector<std::string> words = {"\xff\xfe\x80", "", "/restart", std::string (100000, 'a'), "%s%n"};
	for (int i = 0; i < 2000; i++)
		words.push_back (std::to_string (i));
	return words;
}

struct RoadCase
{
	const char* name;
	RunSetup setup;
	int exitCode;
	std::vector<std::string> trace;
};

const std::vector<std::string> kStart = {"OpenFileLimit 4096/4096", "text:1", "system:1", "net:1", "gui:1"};
const std::vector<std::string> kStop = {"gui:2", "net:2", "system:2", "text:2"};

std::vector<std::string> join (std::initializer_list<std::vector<std::string>> parts)
{
	std::vector<std::string> lines;
	for (const auto& part : parts)
		lines.insert (lines.end (), part.begin (), part.end ());
	return lines;
}

} // namespace

// Frameworks start in list order and stop in reverse, missing ones skipped;
// the exit code is the loop's; a refused GUI and an exception from the run
// still stop the frameworks.
TEST (ProgramRoadDeathTest, FrameworksStartBeforeTheGuiAndStopAfterIt)
{
	GTEST_FLAG_SET (death_test_style, "threadsafe");
	const std::vector<std::string> run = {"GUI::start",          "ServiceManager::start", "ServiceManager::stop",
	                                      "PlugInManager::exit", "ThreadPool::shutdown",  "GUI::shutdown"};
	const std::vector<std::string> runSeen = {"GUI::start",           "ServiceManager::start", "application",
	                                          "ServiceManager::stop", "PlugInManager::exit",   "ThreadPool::shutdown",
	                                          "GUI::shutdown"};
	const RoadCase cases[] = {
		{"quit at once", {.firstPass = noteApplication}, 0, join ({kStart, runSeen, kStop})},
		{"quit with 3", {.quitCode = 3}, 3, join ({kStart, run, kStop})},
		{"no framework present",
	     {.modules = false, .firstPass = noteApplication},
	     0,
	     join ({{"OpenFileLimit 4096/4096"}, runSeen})},
		// Started already, the GUI refuses the program's start.
		{"modules without their entry", {.entries = false}, 0, join ({{"OpenFileLimit 4096/4096"}, run})},
		{"GUI refuses to start",
	     {.prepare = [] { GetGUI ()->start (GetMainModule (), &getApplicationModule ()); }, .after = noteApplication},
	     0,
	     join ({{"GUI::start"}, kStart, {"GUI::start refused"}, kStop, {"no-application"}})},
		{"the run throws",
	     {.firstPass = [] { throw std::runtime_error ("broken"); }},
	     70,
	     join ({kStart, {"GUI::start", "ServiceManager::start"}, kStop, {"threw:broken"}})},
		{"arguments of any bytes and count",
	     {.modules = false, .arguments = oddArguments ()},
	     0,
	     join ({{"OpenFileLimit 4096/4096"}, run})},
	};
	for (const RoadCase& road : cases)
	{
		SCOPED_TRACE (road.name);
		EXPECT_EXIT (runProgramChild (road.setup), ::testing::ExitedWithCode (road.exitCode), traceOf (road.trace));
	}
}

// An agreed restart starts exactly one new process with "/restart", after
// the thread pool's shut-down and before the GUI's.
TEST (ProgramRoadDeathTest, AnAgreedRestartRelaunchesOnceBetweenThreadPoolAndGui)
{
	GTEST_FLAG_SET (death_test_style, "threadsafe");
	RunSetup setup;
	setup.firstPass = [] {
		AlertTestHooks::queueAnswer (0); // the user agrees
		Message request ("RequestRestart");
		Application::getInstance ()->onRequestRestart (request);
	};
	EXPECT_EXIT (runProgramChild (setup), ::testing::ExitedWithCode (0),
	             traceOf (join ({kStart,
	                             {"GUI::start", "ServiceManager::start", "ServiceManager::stop", "PlugInManager::exit",
	                              "ThreadPool::shutdown", "ExecutableLoader::relaunch /restart", "GUI::shutdown"},
	                             kStop})));
}

TEST (ProgramRoadDeathTest, TheModuleReferenceIsStoredByTheRun)
{
	GTEST_FLAG_SET (death_test_style, "threadsafe");
	RunSetup setup;
	setup.modules = false;
	setup.prepare = [] { note (getModuleReference () ? "before:set" : "before:null"); };
	setup.firstPass = [] { note (getModuleReference () == GetMainModule () ? "during:main" : "during:other"); };
	EXPECT_EXIT (runProgramChild (setup), ::testing::ExitedWithCode (0), "trace: before:null; .*during:main; ");
}

// Start-up registers the firmware-update block's class and starts discovery.
TEST (ProgramRoadDeathTest, StartUpRegistersTheFirmwareBlockAndStartsDiscovery)
{
	GTEST_FLAG_SET (death_test_style, "threadsafe");
	RunSetup setup;
	setup.modules = false;
	setup.firstPass = [] {
		note (ExtensionTable::instance ().find ("FirmwareUpdateComponent") ? "firmware" : "no-firmware");
		SpeakerNetworkManager* speakers = SpeakerNetworkManager::peek ();
		note (speakers && speakers->isRunning () ? "discovering" : "not-discovering");
	};
	EXPECT_EXIT (runProgramChild (setup), ::testing::ExitedWithCode (0),
	             "ServiceManager::start; firmware; discovering; ");
}

// A theme that does not load: the alert, start-up ends with loop result 1,
// and neither the services nor discovery start.
TEST (ProgramRoadDeathTest, ABrokenThemeEndsStartUpWithoutDiscovery)
{
	GTEST_FLAG_SET (death_test_style, "threadsafe");
	RunSetup setup;
	setup.modules = false;
	setup.quitOnFirstPass = false;
	static const std::string path = ::testing::TempDir () + "broken-" + std::to_string (getpid ()) + ".zctheme";
	setup.prepare = [] {
		std::ofstream (path) << "this is not a theme line\n";
		Url location;
		location.setNativePathUTF8 (path.c_str (), Url::kFile);
		SpeakerApp::setThemeLocation (location);
	};
	setup.firstPass = [] {
		SpeakerNetworkManager* speakers = SpeakerNetworkManager::peek ();
		note (speakers && speakers->isRunning () ? "discovering" : "not-discovering");
	};
	setup.after = [] {
		for (const AlertRecord& alert : AlertTestHooks::getRuns ())
			note ("alert:" + alert.text);
		std::remove (path.c_str ());
	};
	EXPECT_EXIT (runProgramChild (setup), ::testing::ExitedWithCode (1),
	             traceOf ({"OpenFileLimit 4096/4096", "GUI::start", "not-discovering", "ServiceManager::stop",
	                       "PlugInManager::exit", "ThreadPool::shutdown", "GUI::shutdown",
	                       "alert:Failed to load Application Theme!"}));
}

// The module object answers the provider's id itself and every other id as
// an object does.
TEST (ApplicationModule, AnswersTheProviderAndOtherwiseAsAnObject)
{
	ApplicationModule& module = getApplicationModule ();
	struct QueryCase
	{
		const char* name;
		UID id;
		tresult result;
		void* expected;
	} cases[] = {
		{"provider", ApplicationProvider::kIID, kResultOk, static_cast<ApplicationProvider*> (&module)},
		{"object", IObject::kIID, kResultOk, static_cast<IObject*> (&module)},
		{"unknown", UID (0x01234567, 0x89AB, 0xCDEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF), kNoInterface,
	     nullptr},
	};
	for (const QueryCase& query : cases)
	{
		SCOPED_TRACE (query.name);
		void* answer = reinterpret_cast<void*> (1);
		EXPECT_EQ (module.queryInterface (query.id, &answer), query.result);
		EXPECT_EQ (answer, query.expected);
		if (query.result == kResultOk)
			module.release (); // the answer's reference
	}
}

// The GUI's shut-down of the program runs the same steps as the final one,
// in the same order, but never relaunches.
TEST (ProgramRoadDeathTest, TheProvidersShutDownDoesNotRelaunch)
{
	GTEST_FLAG_SET (death_test_style, "threadsafe");
	RunSetup setup;
	setup.modules = false;
	setup.firstPass = [] {
		RuntimeEnvironment::instance ().setRestartRequested (true);
		note ("provider-shutdown");
		getApplicationModule ().shutdown ();
		note ("final");
	};
	EXPECT_EXIT (runProgramChild (setup), ::testing::ExitedWithCode (0),
	             "provider-shutdown; ServiceManager::stop; PlugInManager::exit; ThreadPool::shutdown; GUI::shutdown; "
	             "final; .*ThreadPool::shutdown; ExecutableLoader::relaunch /restart; GUI::shutdown; ");
}

namespace {

/** Every document write fails, as on a full disk. */
struct FullDisk: SettingsFileWriter::Operations
{
	int64_t write (int, const void*, size_t) override { return errno = ENOSPC, -1; }
};

void changeTheVenue ()
{
	VenueManager::instance ().getActiveVenue ().newRoom (false);
}

} // namespace

// The venue's latest edits cannot be written when the program ends: an error
// line names the venue and the run ends with code 4, whether the loop was
// told to quit (as a script's quit does) or the user quit and, asked, chose
// to quit without them.
TEST (ProgramRoadDeathTest, AVenueThatCannotBeSavedAtTheEndGivesAnErrorLineAndCode4)
{
	GTEST_FLAG_SET (death_test_style, "threadsafe");
	RunSetup byLoop;
	byLoop.modules = false;
	byLoop.prepare = [] {
		static FullDisk full;
		SettingsFileWriter::setOperations (&full);
	};
	byLoop.firstPass = changeTheVenue;
	EXPECT_EXIT (runProgramChild (byLoop), ::testing::ExitedWithCode (4),
	             "\\[error\\] The venue \"My New Venue\" could not be saved");

	RunSetup byUser = byLoop;
	byUser.quitOnFirstPass = false;
	byUser.firstPass = [] {
		changeTheVenue ();
		note (Application::getInstance ()->quit () ? "quits" : "stays");
	};
	EXPECT_EXIT (runProgramChild (byUser), ::testing::ExitedWithCode (4),
	             "question 0: The venue \"My New Venue\" could not be saved(.|\n)*quits");

	// Saved: the run ends as the loop says.
	RunSetup saved;
	saved.modules = false;
	saved.firstPass = changeTheVenue;
	EXPECT_EXIT (runProgramChild (saved), ::testing::ExitedWithCode (0), "trace: ");
}

// Named pipes called like venues and summaries lie in the folders: the
// program starts as ever, lists the venue beside them and never opens them
// (were it to wait for one, the pipes' watch would end the wait).
TEST (ProgramRoadDeathTest, NamedPipesInTheVenueFoldersDoNotStopTheStart)
{
	GTEST_FLAG_SET (death_test_style, "threadsafe");
	static std::unique_ptr<AppTest::NamedPipes> pipes;
	RunSetup setup;
	setup.modules = false;
	setup.prepare = [] {
		std::string documents;
		if (!PlatformFiles::SystemFolders::getFolder (documents, PlatformFiles::SystemFolders::kDocuments))
			std::_Exit (72);
		std::string program = documents + "/Kestrova/" + SpeakerApp::kTitle;
		PlatformFiles::NativeFileSystem::createFolder (program + "/Venues");
		PlatformFiles::NativeFileSystem::createFolder (program + "/Cache");
		std::ofstream (program + "/Venues/Hall_H.venue") << R"({"venueName":"Hall","venueID":"H","rooms":[{}]})";
		pipes = std::make_unique<AppTest::NamedPipes> (std::vector<std::string> {
			program + "/Venues/Pipe_P.venue", program + "/Cache/Pipe_P.cache", program + "/Cache/Hall_H.cache"});
		if (!pipes->wereMade ())
			std::_Exit (73);
	};
	setup.firstPass = [] {
		VenueManager& venues = VenueManager::instance ();
		auto* item = unknownCast<VenueHistoryItem> (venues.getHistory ().getChild (0));
		note ("listed " + std::to_string (venues.getHistory ().countChildren ()));
		note (std::string ("first ") +
		      (item ? MutableCString (item->getSummary ().name, TextEncoding::kUTF8).str () : ""));
	};
	setup.after = [] {
		note (pipes->finish () ? "a pipe opened" : "no pipe opened");
		pipes.reset ();
	};
	EXPECT_EXIT (runProgramChild (setup), ::testing::ExitedWithCode (0),
	             "listed 1; first Hall; (.|\n)*no pipe opened; ");
}
