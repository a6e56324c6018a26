/*
 * Tests process-level services: finding modules by bundle identifier, raising the open-file limit,
 * starting programs, and the traced calls of the service manager, plug-in manager and thread pool.
 * Hooks replace the module lookup, the limit calls or the program start where the outcome would
 * depend on the machine; other cases use the real system. A ServiceTrace::Recording collects the
 * lines the services write, to be compared in order. Hooks and the module table outlive a single
 * test, so whatever sets them must also put them back.
 */
#include "platform/system/ExecutableLoader.h"
#include "platform/system/ModuleBundles.h"
#include "platform/system/OpenFileLimit.h"
#include "platform/system/PlugInManager.h"
#include "platform/system/ProcessControl.h"
#include "platform/system/ServiceManager.h"
#include "platform/system/ServiceTrace.h"
#include "platform/system/ThreadPool.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

/** A fresh folder of its own, removed with everything in it. */
class ScratchFolder
{
public:
	ScratchFolder ()
	{
		std::string pattern = (std::filesystem::temp_directory_path () / "zc-process-XXXXXX").string ();
		// mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
		// On failure path becomes empty, and the destructor then removes nothing.
		path = ::mkdtemp (pattern.data ()) ? pattern : std::string ();
	}
	~ScratchFolder ()
	{
		if (!path.empty ())
			std::filesystem::remove_all (path);
	}
	// Empty if the folder could not be made. Tests must assert on it before they build file names,
	// which would otherwise start at the root directory.
	std::string path;
};

/** The test's hooks are dropped and the table restored, whatever the test did. */
class ModuleBundleTest: public ::testing::Test
{
protected:
	void TearDown () override
	{
		ModuleBundles::setHooks (nullptr, nullptr);
		ModuleBundles::resetTable ();
	}
};

} // namespace

TEST_F (ModuleBundleTest, OurTableFindsTheTextFrameworkAndItsEntryAndSkipsTheOthers)
{
	// Each lookup by a non-null identifier adds one line, marked missing if nothing was found. The
	// null identifier and the GetBundleFunction calls add none, which leaves seven lines: two
	// found, four skipped and one unknown.
	ServiceTrace::Recording trace;
	ModuleReference text = GetBundleWithIdentifier ("com.kestrova.vyrtext");
	ASSERT_NE (text, nullptr); // linked into this binary, found by its shared-object name
	EXPECT_EQ (GetBundleWithIdentifier ("com.kestrova.vyrtext"), text);
	auto entry = reinterpret_cast<ModuleMainFunction> (GetBundleFunction (text, kModuleMainName));
	ASSERT_NE (entry, nullptr);
	// Runs the module's real entry; the stop call balances the start, so the framework is not left
	// started.
	EXPECT_EQ (entry (const_cast<void*> (text), kModuleStartPhase), 1);
	EXPECT_EQ (entry (const_cast<void*> (text), kModuleStopPhase), 1);
	EXPECT_EQ (GetBundleFunction (text, "NoSuchFunction"), nullptr);

	for (const char* identifier :
	     {"com.kestrova.vyrsystem", "com.kestrova.vyrsecurity", "com.kestrova.vyrnet", "com.kestrova.vyrgui"})
		EXPECT_EQ (GetBundleWithIdentifier (identifier), nullptr) << identifier;
	EXPECT_EQ (GetBundleWithIdentifier ("com.example.unknown"), nullptr);
	EXPECT_EQ (GetBundleWithIdentifier (nullptr), nullptr);
	EXPECT_EQ (
		trace.getLines (),
		(Lines {"Bundle com.kestrova.vyrtext", "Bundle com.kestrova.vyrtext", "Bundle com.kestrova.vyrsystem missing",
	            "Bundle com.kestrova.vyrsecurity missing", "Bundle com.kestrova.vyrnet missing",
	            "Bundle com.kestrova.vyrgui missing", "Bundle com.example.unknown missing"}));
}

TEST_F (ModuleBundleTest, LibrariesThatDoNotLoadOrExportNoEntryAreSkipped)
{
	ScratchFolder folder;
	ASSERT_FALSE (folder.path.empty ());
	std::string garbage = folder.path + "/libgarbage.so";
	// The temporary stream is closed at the end of this statement, so the text is in the file
	// before the loader opens it.
	std::ofstream (garbage) << "not a shared object";
	ModuleBundles::setTable ({
		{"test.garbage", garbage},
		{"test.absent-path", folder.path + "/libabsent.so"},
		{"test.absent-name", "libzc-no-such-framework.so"},
		{"test.empty", ""},
		// Loaded with the text framework, and exports no module entry.
		{"test.no-entry", "libz.so.1"},
		// A name with a path part is taken as a path, never searched for.
		{"test.relative", "frameworks/libvyrtext.so"},
	});
	struct Case
	{
		const char* identifier;
		// Tells whether the library itself loads. The module entry is absent in all six cases,
		// even for the one that does.
		bool found;
	};
	for (const Case& item :
	     {Case {"test.garbage", false}, Case {"test.absent-path", false}, Case {"test.absent-name", false},
	      Case {"test.empty", false}, Case {"test.no-entry", true}, Case {"test.relative", false}})
	{
		ModuleReference bundle = GetBundleWithIdentifier (item.identifier);
		EXPECT_EQ (bundle != nullptr, item.found) << item.identifier;
		// For the failed lookups bundle is null, which has to give a null function as well.
		EXPECT_EQ (GetBundleFunction (bundle, kModuleMainName), nullptr) << item.identifier;
	}
	// A pointer the lookup did not hand out is no module.
	int notAModule = 0;
	EXPECT_EQ (GetBundleFunction (&notAModule, kModuleMainName), nullptr);
}

TEST_F (ModuleBundleTest, HooksReplaceBothLookups)
{
	// Static, so that the lambda can use it without a capture; only a captureless lambda converts
	// to the plain function pointer type.
	static int32_t phaseSeen = 0;
	// Only its address matters: the first hook hands it out as the module reference.
	static const int standIn = 0;
	ModuleMainFunction entry = [] (void*, int32_t phase) {
		phaseSeen = phase;
		return int32_t (1);
	};
	ModuleBundles::setHooks (
		[] (const std::string& identifier) -> ModuleReference {
			return identifier == "com.kestrova.vyrnet" ? &standIn : nullptr;
		},
		[entry] (ModuleReference bundle, const std::string& name) -> void* {
			return bundle == &standIn && name == kModuleMainName ? reinterpret_cast<void*> (entry) : nullptr;
		});
	// The real table finds this one, so a null here shows that the hooks replace the table and are
	// not merely asked first.
	EXPECT_EQ (GetBundleWithIdentifier ("com.kestrova.vyrtext"), nullptr);
	ModuleReference net = GetBundleWithIdentifier ("com.kestrova.vyrnet");
	ASSERT_EQ (net, &standIn);
	auto found = reinterpret_cast<ModuleMainFunction> (GetBundleFunction (net, kModuleMainName));
	ASSERT_NE (found, nullptr);
	found (nullptr, kModuleStopPhase);
	EXPECT_EQ (phaseSeen, kModuleStopPhase);
}

TEST (OpenFileLimit, OnlyTheSoftLimitIsRaisedToTheSmallerOfTheWantedCountAndTheHardLimit)
{
	struct Case
	{
		OpenFileLimit::Limits before;
		OpenFileLimit::Limits after;
		// False where the soft limit already reaches its target; raise must then not write at all.
		bool written;
	};
	// The target is the smaller of 10240 and the hard limit, and the soft limit only moves up. So
	// 1024/4096 becomes 4096, 1024/1048576 becomes 10240, and 65536 stays although it is above the
	// wanted count. With 0/0 the target is 0 and there is nothing to write.
	const Case cases[] = {
		{{1024, 4096}, {4096, 4096}, true},
		{{1024, 1048576}, {10240, 1048576}, true},
		{{65536, 1048576}, {65536, 1048576}, false},
		{{10240, 10240}, {10240, 10240}, false},
		{{256, UINT64_MAX}, {10240, UINT64_MAX}, true}, // no hard limit
		{{0, 0}, {0, 0}, false},
	};
	for (const Case& item : cases)
	{
		SCOPED_TRACE (testing::Message () << item.before.soft << "/" << item.before.hard);
		OpenFileLimit::Limits system = item.before;
		int writes = 0;
		// The hooks work on this round's locals, so the limit of the test process is not touched.
		// They hold references to those locals and must be replaced or cleared before raise is
		// called outside the loop.
		OpenFileLimit::setHooks (
			[&system] (OpenFileLimit::Limits& limits) {
				limits = system;
				return true;
			},
			[&system, &writes] (const OpenFileLimit::Limits& limits) {
				writes++;
				system = limits;
				return true;
			});
		OpenFileLimit::Limits result;
		EXPECT_TRUE (OpenFileLimit::raise (&result));
		EXPECT_EQ (system, item.after);
		EXPECT_EQ (result, item.after);
		EXPECT_EQ (writes, item.written ? 1 : 0);
	}
	OpenFileLimit::setHooks (nullptr, nullptr);
}

TEST (OpenFileLimit, AnUnreadableLimitIsLeftAloneAndAFailedRaiseIsIgnored)
{
	int writes = 0;
	OpenFileLimit::setHooks ([] (OpenFileLimit::Limits&) { return false; },
	                         [&writes] (const OpenFileLimit::Limits&) {
								 writes++;
								 return true;
							 });
	// Without a readable limit there is nothing to compute a target from, so raise returns false
	// and does not write.
	EXPECT_FALSE (OpenFileLimit::raise ());
	EXPECT_EQ (writes, 0);

	OpenFileLimit::setHooks (
		[] (OpenFileLimit::Limits& limits) {
			limits = {1024, 4096};
			return true;
		},
		[&writes] (const OpenFileLimit::Limits&) {
			writes++;
			return false;
		});
	OpenFileLimit::Limits result;
	// The write fails, yet raise still returns true. The result shows the soft limit that remains
	// in force, 1024, and not the 4096 that was asked for.
	EXPECT_TRUE (OpenFileLimit::raise (&result));
	EXPECT_EQ (writes, 1);
	EXPECT_EQ (result, (OpenFileLimit::Limits {1024, 4096}));
	OpenFileLimit::setHooks (nullptr, nullptr);
}

TEST (OpenFileLimit, TheRealLimitIsRaisedWithoutLoweringTheHardOne)
{
	OpenFileLimit::Limits result;
	// No hooks are set here: this raises the limit of the test process itself.
	ASSERT_TRUE (OpenFileLimit::raise (&result));
	// Applying the rule to the result once more changes nothing, so the soft limit already sits at
	// its target.
	EXPECT_EQ (result, OpenFileLimit::raised (result));
	EXPECT_GE (result.soft, std::min<uint64_t> (OpenFileLimit::kWanted, result.hard));
}

TEST (ExecutableLoader, ProgramsStartWithTheirPathFirstAndTheArgumentsAsTheyAre)
{
	std::vector<Lines> spawned;
	// Takes the argument list in place of a real start, so the made-up path needs no program
	// behind it.
	ProcessControl::setSpawnHook ([&spawned] (const Lines& argv) {
		spawned.push_back (argv);
		return true;
	});
	ServiceTrace::Recording trace;
	EXPECT_TRUE (GetExecutableLoader ()->startExecutable ("/opt/probe dir/speakerprobe", {"Zelt J5; rm -rf /"}));
	EXPECT_TRUE (GetExecutableLoader ()->relaunch ({"/restart"}));
	// An empty path is refused before the hook is reached, so spawned has two entries. The attempt
	// is traced all the same, with two blanks where the path would stand.
	EXPECT_FALSE (GetExecutableLoader ()->startExecutable ("", {"x"}));
	ProcessControl::setSpawnHook (nullptr);

	// relaunch must start the running binary, whose path this link gives. readlink adds no
	// terminating zero, so it gets one byte less than the array, which is already zeroed.
	char self[4096] = {};
	ASSERT_GT (::readlink ("/proc/self/exe", self, sizeof (self) - 1), 0);
	EXPECT_EQ (spawned,
	           (std::vector<Lines> {{"/opt/probe dir/speakerprobe", "Zelt J5; rm -rf /"}, {self, "/restart"}}));
	EXPECT_EQ (trace.getLines (), (Lines {"ExecutableLoader::start /opt/probe dir/speakerprobe Zelt J5; rm -rf /",
	                                      "ExecutableLoader::relaunch /restart", "ExecutableLoader::start  x"}));
}

TEST (ExecutableLoader, ARealProgramGetsItsArgumentsWithoutAShellAndIsReaped)
{
	ScratchFolder folder;
	ASSERT_FALSE (folder.path.empty ());
	// A shell would split this name at the blank and the semicolon and run the
	// substitution.
	std::string hostile = folder.path + "/a b;c $(echo d) 'e'";
	// touch creates a file named exactly as the argument it receives, so the folder listing shows
	// whether the name arrived in one piece.
	ASSERT_TRUE (GetExecutableLoader ()->startExecutable ("/usr/bin/touch", {hostile}));
	// A program that does not exist is reported by the call itself and not only by the child's
	// exit.
	EXPECT_FALSE (GetExecutableLoader ()->startExecutable (folder.path + "/no-such-program", {}));
	// Starting does not wait for the program, so the folder may be read only after this.
	ProcessControl::waitForStartedPrograms ();
	std::vector<std::string> names;
	for (const auto& entry : std::filesystem::directory_iterator (folder.path))
		names.push_back (entry.path ().filename ().string ());
	ASSERT_EQ (names.size (), 1u);
	EXPECT_EQ (folder.path + "/" + names[0], hostile);
}

TEST (ExecutableLoader, AStartedProgramInheritsNoDescriptorBeyondTheStandardThree)
{
	ScratchFolder folder;
	ASSERT_FALSE (folder.path.empty ());
	std::string marker = folder.path + "/marker";
	// Open as a socket of ours would be: inherited by default.
	int descriptor = ::open (marker.c_str (), O_WRONLY | O_CREAT, 0600);
	// Descriptors 0 to 2 are the standard ones, which a child does inherit, so the marker must lie
	// above them.
	ASSERT_GE (descriptor, 3);
	// A modification time of zero is the mark: a touch that reaches the file would set it to the
	// current time.
	const struct timespec epoch[2] = {{0, 0}, {0, 0}};
	ASSERT_EQ (::futimens (descriptor, epoch), 0);
	// touch through the child's own descriptor table: it reaches the marker
	// only when the descriptor was inherited.
	std::string inherited = "/proc/self/fd/" + std::to_string (descriptor);
	// With -c touch creates nothing if the path does not exist, so a child without the descriptor
	// leaves the marker's time at zero.
	ASSERT_TRUE (GetExecutableLoader ()->startExecutable ("/usr/bin/touch", {"-c", inherited}));
	ProcessControl::waitForStartedPrograms ();
	struct stat status;
	ASSERT_EQ (::fstat (descriptor, &status), 0);
	EXPECT_EQ (status.st_mtim.tv_sec, 0);
	::close (descriptor);
}

TEST (SystemServices, ThePlugInManagersExitTheThreadPoolAndTheServiceManagerAreTraced)
{
	ServiceTrace::Recording outer;
	// The exit count runs on across tests, so only the difference is checked.
	int32_t exits = GetPlugInManager ()->countExits ();
	GetServiceManager ()->start ();
	EXPECT_TRUE (GetServiceManager ()->isRunning ());
	{
		// Recordings nest: while this one lives it alone receives the lines, and the outer one
		// continues once it is gone. Hence stop and exit are absent from the outer list, which
		// goes from start straight to shutdown.
		ServiceTrace::Recording inner;
		GetServiceManager ()->stop ();
		GetPlugInManager ()->exit ();
		EXPECT_EQ (inner.getLines (), (Lines {"ServiceManager::stop", "PlugInManager::exit"}));
	}
	EXPECT_FALSE (GetServiceManager ()->isRunning ());
	EXPECT_EQ (GetPlugInManager ()->countExits (), exits + 1);
	GetThreadPool ()->shutdown ();
	EXPECT_TRUE (GetThreadPool ()->isShutDown ());
	ServiceTrace::record ("mark");
	EXPECT_EQ (outer.getLines (), (Lines {"ServiceManager::start", "ThreadPool::shutdown", "mark"}));
}
