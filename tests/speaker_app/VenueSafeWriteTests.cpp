// Venue and summary writes replace their files in one step: a failure at any
// step of the replacement, or a process that ends between writing and
// renaming, leaves the old document as it was, readable, without a
// temporary file beside it (a killed save's leftover goes with the next one).

#include "VenueFilesTestSupport.h"

#include "platform/gui/AlertBox.h"
#include "platform/system/Logger.h"
#include "platform/system/SignalHandler.h"
#include "storage/SettingsFileWriter.h"
#include "support/KilledAtRename.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace AppTest;

namespace {

/** Fails one step of every replacement, or of the first ones only. */
struct FailingStep: SettingsFileWriter::Operations
{
	// The last value fails nothing; a derived class sets it to let later replacements pass.
	enum Step
	{
		kOpen,
		kWrite,
		kSync,
		kRename,
		kNone
	} step;
	int failures; ///< how many writes fail; -1: all

	explicit FailingStep (Step step, int failures = -1)
	: step (step),
	  failures (failures)
	{}
	// The comma expression sets errno and then yields -1, the way the system call itself reports a
	// failure.
	int createExclusive (const std::string& path) override
	{
		return step == kOpen ? (errno = EACCES, -1) : Operations::createExclusive (path);
	}
	int64_t write (int fd, const void* data, size_t size) override
	{
		// The count applies to writes alone; the other steps fail whenever they are chosen. With 1
		// the first write fails and brings it to 0, so the second goes through. With -1 it never
		// changes, and the writes go on failing.
		if (step == kWrite && failures != 0)
		{
			failures -= failures > 0 ? 1 : 0;
			return errno = ENOSPC, -1;
		}
		return Operations::write (fd, data, size);
	}
	bool sync (int fd) override { return step == kSync ? (errno = EIO, false) : Operations::sync (fd); }
	bool rename (const std::string& from, const std::string& to) override
	{
		return step == kRename ? (errno = EXDEV, false) : Operations::rename (from, to);
	}
};

// Counts names that start with a dot and end in ".tmp". The size is tested first because the
// subtraction below would wrap around for a name shorter than four characters.
int countTemporaryFiles (const std::string& folder)
{
	int count = 0;
	for (const std::string& name : DocumentsScope::names (folder))
		count += name.size () > 4 && name[0] == '.' && name.compare (name.size () - 4, 4, ".tmp") == 0;
	return count;
}

/** Runs the step with the folder read-only and answers the step's answer
    (0 to 254), or -1 when the folder could not be made read-only. As root,
    whom permissions do not stop, the step runs in a child process in a mount
    namespace of its own, where the folder is bound read-only over itself;
    otherwise the folder's write permission is taken away meanwhile. */
int inReadOnlyFolder (const std::string& folder, const std::function<int ()>& step)
{
	if (::geteuid () != 0)
	{
		// Leaves the owner read and search rights, so the step can still list the folder it cannot
		// write to.
		if (::chmod (folder.c_str (), 0500) != 0)
			return -1;
		int answer = step ();
		::chmod (folder.c_str (), 0700);
		return answer;
	}
	// The child works on a copy of the memory. What the step changes in captured objects is lost
	// to the parent, and its answer comes back through the exit status.
	pid_t child = ::fork ();
	if (child < 0)
		return -1;
	if (child == 0)
	{
		const char* path = folder.c_str ();
		// The order matters. The process gets its own mount namespace, then its mounts are made
		// private so that nothing done here spreads to the rest of the system. The folder is bound
		// over itself to become a mount of its own, and a remount makes it read-only, because the
		// first bind does not take that flag.
		if (::unshare (CLONE_NEWNS) != 0 || ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
		    ::mount (path, path, nullptr, MS_BIND, nullptr) != 0 ||
		    ::mount (nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
			::_exit (255);
		::_exit (step ());
	}
	int status = 0;
	// Status 255 is kept for a setup that failed, which is why a step may answer 254 at most. A
	// child ended by a signal counts as failed too.
	if (::waitpid (child, &status, 0) != child || !WIFEXITED (status) || WEXITSTATUS (status) == 255)
		return -1;
	return WEXITSTATUS (status);
}

// Builds the venue manager with its partners by hand and takes them down in a fixed order, so that
// nothing outlives a test. The tests swap the file operations of SettingsFileWriter, which are
// shared by the whole process.
class VenueSafeWrites: public AppFixture
{
protected:
	void SetUp () override
	{
		AppFixture::SetUp ();
		// A speaker list of the test's own, not started: the venues find it
		// instead of making the program's one, which would outlive the test.
		speakers = new SpeakerNetworkManager;
		documents = std::make_unique<DocumentsScope> (folder);
		// Inspectors of the test's own, not started: no network here.
		speakerInspector = new SpeakerInspector;
		groupInspector = new GroupInspector;
		// Made last, when the speaker list, the documents folder and the inspectors are there for
		// it to find.
		manager = new VenueManager;
	}
	void TearDown () override
	{
		// Comes first because the operations are objects on a test's stack. A test that an ASSERT
		// ends early has not taken them out, and the pointer would lead to a dead object during
		// the rest of the teardown.
		SettingsFileWriter::setOperations (nullptr);
		// The manager goes before the inspectors and the documents folder, the reverse of how they
		// were made.
		manager = nullptr;
		groupInspector = nullptr;
		speakerInspector = nullptr;
		documents.reset ();
		// Deferred signals hold their subjects until they are delivered.
		while (GetSignalHandler ()->processPending () > 0)
		{}
		// The link manager holds the list it observes until it is shown another.
		SpeakerAppServices::install (nullptr);
		if (SpeakerLinkManager::peek ())
			SpeakerLinkManager::instance ();
		speakers = nullptr;
		AppFixture::TearDown ();
	}

	AutoPtr<SpeakerNetworkManager> speakers;
	std::unique_ptr<DocumentsScope> documents;
	AutoPtr<SpeakerInspector> speakerInspector;
	AutoPtr<GroupInspector> groupInspector;
	AutoPtr<VenueManager> manager;
};

} // namespace

TEST_F (VenueSafeWrites, AFailureAtAnyStepLeavesTheOldVenueAndSummaryAsTheyWere)
{
	Venue& venue = manager->getActiveVenue ();
	venue.setVenueName (String ("Hall"));
	// The location is taken once and used for the later saves too, so they aim at the same file.
	Url location = manager->getVenueFileUrl (venue);
	manager->saveVenue (location, venue, false);
	std::string base = "Hall_" + ascii (venue.getVenueID ());
	std::string venuePath = documents->venues () + "/" + base + ".venue";
	std::string cachePath = documents->cache () + "/" + base + ".cache";
	const std::string oldVenue = DocumentsScope::read (venuePath);
	const std::string oldSummary = DocumentsScope::read (cachePath);
	ASSERT_FALSE (oldVenue.empty ());

	// The venue must differ from its file now; otherwise a save that went through could not be
	// told from one that failed.
	venue.newRoom (false);
	venue.setVenueName (String ("Hall"));
	for (FailingStep::Step step : {FailingStep::kOpen, FailingStep::kWrite, FailingStep::kSync, FailingStep::kRename})
	{
		// Lives for one round and is taken out again before the files are read and before it goes
		// out of scope.
		FailingStep failing (step);
		SettingsFileWriter::setOperations (&failing);
		// A new capture for each step, so a record from an earlier failure cannot satisfy the
		// check for this one.
		LogCapture log;
		manager->saveVenue (location, venue, false);
		SettingsFileWriter::setOperations (nullptr);
		EXPECT_EQ (DocumentsScope::read (venuePath), oldVenue) << "step " << step;
		EXPECT_EQ (DocumentsScope::read (cachePath), oldSummary) << "step " << step;
		// For a document it cannot read, probe answers "invalid" as its first line.
		EXPECT_NE (probe (venuePath).front (), "invalid");
		EXPECT_EQ (countTemporaryFiles (documents->venues ()), 0) << "step " << step;
		EXPECT_EQ (countTemporaryFiles (documents->cache ()), 0) << "step " << step;
		EXPECT_FALSE (log.getRecords ().empty ()) << "a failed write is logged";
	}
	// The same save with the real operations changes the file, so it was the failing step that
	// kept the old content above.
	manager->saveVenue (location, venue, false);
	EXPECT_NE (DocumentsScope::read (venuePath), oldVenue);
}

TEST_F (VenueSafeWrites, AProcessEndingBetweenWriteAndRenameLeavesTheOldVenue)
{
	Venue& venue = manager->getActiveVenue ();
	venue.setVenueName (String ("Hall"));
	Url location = manager->getVenueFileUrl (venue);
	manager->saveVenue (location, venue, false);
	std::string venuePath = documents->venues () + "/Hall_" + ascii (venue.getVenueID ()) + ".venue";
	const std::string oldVenue = DocumentsScope::read (venuePath);
	venue.newRoom (false);

	// Does the save up to the rename and ends it there. The venue in this process keeps its new
	// room, so the save below still has something to write.
	ASSERT_TRUE (killSaveAtRename ([&] { manager->saveVenue (location, venue, false); }));

	EXPECT_EQ (DocumentsScope::read (venuePath), oldVenue);
	EXPECT_NE (probe (venuePath).front (), "invalid");
	// The temporary file was complete but never renamed, and the ended process could not remove
	// it.
	EXPECT_EQ (countTemporaryFiles (documents->venues ()), 1) << "the killed save's leftover";
	manager->saveVenue (location, venue, false);
	EXPECT_EQ (countTemporaryFiles (documents->venues ()), 0) << "gone with the next save";
	EXPECT_NE (DocumentsScope::read (venuePath), oldVenue);
}

TEST_F (VenueSafeWrites, MissingOrReadOnlyFoldersWriteNothingAndCrashNothing)
{
	Venue& venue = manager->getActiveVenue ();
	venue.setVenueName (String ("Hall"));
	Url location = manager->getVenueFileUrl (venue);
	// Removes the program's folder with everything in it, so the venues folder and the one above
	// it are both gone.
	PlatformFiles::NativeFileSystem::removeFolder (documents->program (), true);
	LogCapture log;
	EXPECT_FALSE (manager->saveVenue (location, venue, false));
	manager->rebuildHistory ();
	EXPECT_EQ (manager->getHistory ().countChildren (), 0);
	// The failed save and the rebuild must not have created the folder on the way.
	EXPECT_FALSE (DocumentsScope::exists (documents->venues ()));
	EXPECT_FALSE (log.getRecords ().empty ());

	PlatformFiles::NativeFileSystem::createFolder (documents->venues ());
	// The step answers 0 if the save reported failure and the folder stayed empty, and 1
	// otherwise. An answer of -1, when the folder could not be made read-only, fails the check
	// below as well.
	int wrote = inReadOnlyFolder (documents->venues (), [&] {
		bool saved = manager->saveVenue (location, venue, false);
		return DocumentsScope::names (documents->venues ()).empty () && !saved ? 0 : 1;
	});
	EXPECT_EQ (wrote, 0) << "nothing written, and said so";
	// Looked at again from this process, because as root the step saw the folder through a mount
	// of its own.
	EXPECT_TRUE (DocumentsScope::names (documents->venues ()).empty ());
}

TEST_F (VenueSafeWrites, AFailedSaveIsShownNamingTheVenueOnceARunAndTheOldFileStays)
{
	// Static, because the lambda given to the clock captures nothing. It therefore keeps its value
	// between runs and is set anew on the next line.
	static int64_t ticks;
	ticks = 1000000;
	GetSignalHandler ()->setClock ([] { return ticks; });
	AlertTestHooks::reset ();
	Venue& venue = manager->getActiveVenue ();
	venue.setVenueName (String ("Hall"));
	manager->setShowVenue (true);
	ASSERT_TRUE (venue.interpretCommand (fileCommand ("Save")));
	std::string path = documents->venues () + "/Hall_" + ascii (venue.getVenueID ()) + ".venue";
	const std::string saved = DocumentsScope::read (path);
	ASSERT_FALSE (saved.empty ());
	// One edit and one timer call after 1000 more ticks, which is enough for an autosave to be
	// tried.
	auto changeAndTick = [&] {
		venue.newRoom (false);
		ticks += 1000;
		manager->onTimer ();
	};

	FailingStep failing (FailingStep::kWrite);
	SettingsFileWriter::setOperations (&failing);
	// The command answers true although nothing was written: it was handled, and the alert is what
	// tells of the failure.
	EXPECT_TRUE (venue.interpretCommand (fileCommand ("Save")));
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 1u);
	EXPECT_NE (AlertTestHooks::getRuns ()[0].text.find ("\"Hall\""), std::string::npos);
	EXPECT_FALSE (AlertTestHooks::getRuns ()[0].question);
	// Two more failed saves in the same run of failures, this time from the timer; the count of
	// alerts must stay at one.
	changeAndTick ();
	changeAndTick ();
	EXPECT_EQ (AlertTestHooks::getRuns ().size (), 1u) << "the autosave does not say it again";
	EXPECT_EQ (DocumentsScope::read (path), saved);

	SettingsFileWriter::setOperations (nullptr);
	// A save that succeeds ends the run without an alert, so the next failure counts as a new one.
	changeAndTick ();
	EXPECT_EQ (AlertTestHooks::getRuns ().size (), 1u);
	EXPECT_NE (DocumentsScope::read (path), saved);
	SettingsFileWriter::setOperations (&failing);
	changeAndTick ();
	EXPECT_EQ (AlertTestHooks::getRuns ().size (), 2u) << "a new run of failures is told";
	SettingsFileWriter::setOperations (nullptr);
	// The clock and the alert record belong to the process, so both are put back for the tests
	// that follow.
	GetSignalHandler ()->setClock (nullptr);
	AlertTestHooks::reset ();
}

TEST_F (VenueSafeWrites, QuittingWhenTheVenueCannotBeSavedAsksToTryAgainOrToQuitWithoutIt)
{
	AlertTestHooks::reset ();
	Venue& venue = manager->getActiveVenue ();
	venue.setVenueName (String ("Hall"));
	venue.newRoom (false);
	std::string path = documents->venues () + "/Hall_" + ascii (venue.getVenueID ()) + ".venue";

	// Fails a single write: the first attempt to quit meets it, and trying again succeeds.
	FailingStep once (FailingStep::kWrite, 1);
	SettingsFileWriter::setOperations (&once);
	// Queued before the call, because the question is asked and answered inside canTerminate.
	AlertTestHooks::queueAnswer (0); // try again
	EXPECT_TRUE (manager->canTerminate ());
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 1u);
	EXPECT_TRUE (AlertTestHooks::getRuns ()[0].question);
	EXPECT_NE (AlertTestHooks::getRuns ()[0].text.find ("\"Hall\""), std::string::npos);
	EXPECT_TRUE (DocumentsScope::exists (path)) << "written at the second try";

	const std::string saved = DocumentsScope::read (path);
	venue.newRoom (false);
	FailingStep always (FailingStep::kWrite);
	SettingsFileWriter::setOperations (&always);
	// Both attempts fail, so two questions are asked: the first is answered with another try, the
	// second with quitting. With the one from before that makes three.
	AlertTestHooks::queueAnswer (0);
	AlertTestHooks::queueAnswer (1); // quit without it
	EXPECT_TRUE (manager->canTerminate ());
	EXPECT_EQ (AlertTestHooks::getRuns ().size (), 3u);
	EXPECT_EQ (DocumentsScope::read (path), saved);
	// Clears what may be noted from earlier, so the check below speaks of this terminate alone.
	// The failing operations are still in place while it runs.
	VenueManager::forgetLostEdits ();
	manager->terminate ();
	EXPECT_TRUE (VenueManager::wereEditsLostAtExit ()) << "the program's exit code says so";
	// The note is static and would otherwise reach the next test.
	VenueManager::forgetLostEdits ();
	SettingsFileWriter::setOperations (nullptr);
	AlertTestHooks::reset ();
}

TEST_F (VenueSafeWrites, AVenueThatCannotBeWrittenKeepsTheSummaryOfWhatIsInItsFile)
{
	AlertTestHooks::reset ();
	Venue& venue = manager->getActiveVenue ();
	venue.setVenueName (String ("Hall"));
	manager->setShowVenue (true);
	// A good save first, so there is a venue file and a summary that agree with each other.
	ASSERT_TRUE (venue.interpretCommand (fileCommand ("Save")));
	std::string base = "Hall_" + ascii (venue.getVenueID ());
	std::string venuePath = documents->venues () + "/" + base + ".venue";
	std::string cachePath = documents->cache () + "/" + base + ".cache";
	const std::string oldVenue = DocumentsScope::read (venuePath);
	const std::string oldSummary = DocumentsScope::read (cachePath);
	ASSERT_FALSE (oldSummary.empty ());

	// Room for the summary, none for the venue: the first write of the
	// save (the venue's) fails, every later one would pass.
	venue.newRoom (false);
	// A new object in each round starts its count again, so in every round it is the venue's
	// replacement that fails.
	for (FailingStep::Step step : {FailingStep::kWrite, FailingStep::kSync, FailingStep::kRename})
	{
		SCOPED_TRACE (step);
		struct OnlyTheFirst: FailingStep
		{
			using FailingStep::FailingStep;
			// Counts temporary files created, one for each replacement. The first, the venue's,
			// fails at the chosen step. From the second on the step is kNone, so a summary written
			// after it would go through.
			int replacements = 0;
			int createExclusive (const std::string& path) override
			{
				if (++replacements > 1)
					step = kNone;
				return FailingStep::createExclusive (path);
			}
		} failing (step);
		SettingsFileWriter::setOperations (&failing);
		EXPECT_TRUE (venue.interpretCommand (fileCommand ("Save")));
		SettingsFileWriter::setOperations (nullptr);
		EXPECT_EQ (DocumentsScope::read (venuePath), oldVenue);
		// If the summary were written all the same, it would tell of two groups beside a venue
		// file that still has one room.
		EXPECT_EQ (DocumentsScope::read (cachePath), oldSummary) << "the summary tells of the file as it is";
	}
	// These saves were asked for by the user, so each failure is told, unlike the repeated ones of
	// the autosave.
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 3u);
	EXPECT_NE (AlertTestHooks::getRuns ()[0].text.find ("what was saved before is unchanged"), std::string::npos);

	// Written at last: both tell of the new state.
	EXPECT_TRUE (venue.interpretCommand (fileCommand ("Save")));
	EXPECT_NE (DocumentsScope::read (venuePath), oldVenue);
	std::vector<std::string> pairs = probe (cachePath);
	// The first room and the added one; the three failed saves in between added nothing to the
	// count.
	EXPECT_NE (std::find (pairs.begin (), pairs.end (), "numGroups=2"), pairs.end ());
	AlertTestHooks::reset ();
}
