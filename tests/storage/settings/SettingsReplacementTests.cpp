#include "storage/settings/SettingsTestSupport.h"
#include "storage/SettingsFileWriter.h"
#include "storage/Url.h"
#include "storage/XmlSettings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

Url urlOf (const std::string& path)
{
	Url url;
	url.setNativePathUTF8 (path.c_str (), IUrl::kFile);
	return url;
}

std::vector<std::string> entriesOf (const std::string& folder)
{
	std::vector<std::string> names;
	if (DIR* dir = opendir (folder.c_str ()))
	{
		while (dirent* entry = readdir (dir))
			if (strcmp (entry->d_name, ".") != 0 && strcmp (entry->d_name, "..") != 0)
				names.push_back (entry->d_name);
		closedir (dir);
	}
	return names;
}

/** Fails the chosen step of the replacement once it is reached. */
struct FailingOperations: SettingsFileWriter::Operations
{
	enum Step
	{
		kNone,
		kCreate,
		kWrite,
		kShortWrite,
		kSync,
		kClose,
		kRename
	} step = kNone;
	std::string created;

	int createExclusive (const std::string& path) override
	{
		if (step == kCreate)
		{
			errno = EACCES;
			return -1;
		}
		created = path;
		return Operations::createExclusive (path);
	}
	int64_t write (int fd, const void* data, size_t size) override
	{
		if (step == kWrite)
		{
			errno = ENOSPC;
			return -1;
		}
		if (step == kShortWrite)
			return size > 1 ? Operations::write (fd, data, size / 2) : 0;
		return Operations::write (fd, data, size);
	}
	bool sync (int fd) override { return step != kSync && Operations::sync (fd); }
	bool close (int fd) override { return Operations::close (fd) && step != kClose; }
	bool rename (const std::string& from, const std::string& to) override
	{
		return step != kRename && Operations::rename (from, to);
	}
};

/** A process kill, unlike a power loss, cannot undo what reached the kernel:
    the syncs only slow the rounds down (a killed child waits for its sync). */
struct UnsyncedOperations: SettingsFileWriter::Operations
{
	bool sync (int fd) override { return true; }
	bool syncFolder (const std::string& folder) override { return true; }
};

class Injection
{
public:
	explicit Injection (FailingOperations& operations) { SettingsFileWriter::setOperations (&operations); }
	~Injection () { SettingsFileWriter::setOperations (nullptr); }
};

constexpr size_t kPad = 4000;

/** Settings whose one value is n and whose padding repeats n, so a torn file shows. */
void fill (Settings& settings, int64_t n)
{
	Attributes& values = settings.getAttributes (String ("data"));
	values.setAttribute ("n", Variant (n));
	std::string pad (kPad, char ('a' + n % 26));
	String text (pad.c_str ());
	values.setAttribute ("pad", Variant (text.getObject (), true), IAttributeList::kClone);
}

/** The n of a settings file that loads whole with a padding that matches it; -1 otherwise. */
int64_t loadedValue (const std::string& path)
{
	AutoPtr<XmlSettings> settings (new XmlSettings (String ("Crash"), 1));
	Url url = urlOf (path);
	if (!settings->load (url))
		return -1;
	Variant n, pad;
	Attributes& values = settings->getAttributes (String ("data"));
	if (!values.getAttribute (n, "n") || !values.getAttribute (pad, "pad"))
		return -1;
	String text;
	pad.toString (text);
	std::string expected (kPad, char ('a' + n.asInt () % 26));
	return TestSupport::utf8 (text) == expected ? n.asInt () : -1;
}

} // namespace

TEST (SettingsReplacement, FlushReplacesTheTargetAndLeavesNoTemporaryFile)
{
	TestSupport::TestFolder folder;
	std::string path = folder / "App.settings";
	writeFile (path, "old");
	AutoPtr<XmlSettings> settings (new XmlSettings (String ("Crash"), 1));
	Url url = urlOf (path);
	settings->setUrl (url);
	fill (*settings, 3);
	ASSERT_TRUE (settings->flush ());
	EXPECT_EQ (loadedValue (path), 3);
	EXPECT_EQ (entriesOf (folder.getPath ()), std::vector<std::string> {"App.settings"});

	// A link at the target is replaced itself; what it points to stays.
	std::string other = folder / "other";
	writeFile (other, "kept");
	ASSERT_EQ (::unlink (path.c_str ()), 0);
	ASSERT_EQ (::symlink (other.c_str (), path.c_str ()), 0);
	ASSERT_TRUE (settings->flush ());
	EXPECT_EQ (readFile (other), "kept");
	EXPECT_EQ (loadedValue (path), 3);
}

TEST (SettingsReplacement, AFailedStepAnswersFalseAndLeavesTheOldFileByteEqual)
{
	TestSupport::TestFolder folder;
	std::string path = folder / "App.settings";
	AutoPtr<XmlSettings> settings (new XmlSettings (String ("Crash"), 1));
	Url url = urlOf (path);
	fill (*settings, 1);
	ASSERT_TRUE (settings->save (url));
	const std::string old = readFile (path);
	fill (*settings, 2);

	for (auto step : {FailingOperations::kCreate, FailingOperations::kWrite, FailingOperations::kShortWrite,
	                  FailingOperations::kSync, FailingOperations::kClose, FailingOperations::kRename})
	{
		SCOPED_TRACE (int (step));
		FailingOperations operations;
		operations.step = step;
		{
			Injection injection (operations);
			EXPECT_FALSE (settings->save (url));
		}
		EXPECT_EQ (readFile (path), old);
		EXPECT_EQ (entriesOf (folder.getPath ()), std::vector<std::string> {"App.settings"});
		if (step != FailingOperations::kCreate)
		{
			std::string name = operations.created.substr (operations.created.rfind ('/') + 1);
			EXPECT_TRUE (SettingsFileWriter::isTemporaryName (name, "App.settings")) << name;
		}
	}
	// Without a file to replace, a failure leaves none behind.
	std::string fresh = folder / "Fresh.settings";
	Url freshUrl = urlOf (fresh);
	FailingOperations operations;
	operations.step = FailingOperations::kRename;
	{
		Injection injection (operations);
		EXPECT_FALSE (settings->save (freshUrl));
	}
	EXPECT_EQ (entriesOf (folder.getPath ()), std::vector<std::string> {"App.settings"});
	EXPECT_TRUE (settings->save (url));
	EXPECT_EQ (loadedValue (path), 2);
}

TEST (SettingsReplacement, AChildKilledWhileFlushingAlwaysLeavesAWholeFile)
{
	TestSupport::TestFolder folder;
	std::string path = folder / "App.settings";
	{
		AutoPtr<XmlSettings> settings (new XmlSettings (String ("Crash"), 1));
		Url url = urlOf (path);
		fill (*settings, 0);
		ASSERT_TRUE (settings->save (url));
	}
	std::mt19937 random (20251217);
	int64_t previous = 0;
	int changed = 0;
	const int kRounds = 200;
	const uint32_t kSpin = 100000;
	for (int round = 0; round < kRounds; round++)
	{
		int ready[2];
		ASSERT_EQ (::pipe (ready), 0);
		pid_t child = ::fork ();
		ASSERT_GE (child, 0);
		if (child == 0)
		{
			::close (ready[0]);
			static UnsyncedOperations unsynced;
			SettingsFileWriter::setOperations (&unsynced);
			AutoPtr<XmlSettings> settings (new XmlSettings (String ("Crash"), 1));
			Url url = urlOf (path);
			settings->setUrl (url);
			char go = 1;
			if (::write (ready[1], &go, 1) != 1)
				::_exit (2);
			for (int64_t n = previous + 1;; n++)
			{
				fill (*settings, n);
				settings->flush ();
				// Tells the parent once that a whole flush is done.
				if (n == previous + 1 && ::write (ready[1], &go, 1) != 1)
					::_exit (2);
			}
		}
		::close (ready[1]);
		char go = 0;
		ASSERT_EQ (::read (ready[0], &go, 1), 1);
		// Every fourth round waits for a finished flush first, so that some
		// rounds are killed after a replacement whatever the machine's load.
		if (round % 4 == 0)
		{
			ASSERT_EQ (::read (ready[0], &go, 1), 1);
		}
		// A random moment: a spin of random length, no sleep.
		volatile uint64_t spin = 0;
		for (uint32_t i = random () % kSpin; i > 0; i--)
			spin = spin + i;
		::kill (child, SIGKILL);
		int status = 0;
		ASSERT_EQ (::waitpid (child, &status, 0), child);
		ASSERT_TRUE (WIFSIGNALED (status));
		::close (ready[0]);

		int64_t value = loadedValue (path);
		ASSERT_GE (value, previous) << "round " << round;
		if (value != previous)
			changed++;
		previous = value;
	}
	// Some rounds were killed after a flush was done.
	EXPECT_GT (changed, 0);
	for (const std::string& name : entriesOf (folder.getPath ()))
		EXPECT_TRUE (name == "App.settings" || SettingsFileWriter::isTemporaryName (name, "App.settings")) << name;
}

TEST (SettingsReplacement, TargetsOfEveryNameLengthAreReplacedBesideTemporaryNamesThatFit)
{
	TestSupport::TestFolder folder;
	std::string e = "\xC3\xA9", kanji = "\xE6\xBC\xA2";
	auto repeated = [] (const std::string& unit, size_t count) {
		std::string text;
		for (size_t i = 0; i < count; i++)
			text += unit;
		return text;
	};
	// The longest names a file system takes, of one-, two- and three-byte
	// characters, and the lengths where the temporary name used to pass 255.
	const std::string names[] = {std::string (237, 'a'),  std::string (238, 'b'), std::string (255, 'c'),
	                             "d" + repeated (e, 127), repeated (kanji, 85),   std::string (254, 'f') + "g"};
	for (const std::string& name : names)
	{
		SCOPED_TRACE (name.size ());
		ASSERT_LE (name.size (), 255u);
		std::string path = folder / name;
		writeFile (path, "old");
		FailingOperations recording;
		{
			Injection injection (recording);
			ASSERT_TRUE (SettingsFileWriter::replaceFile (path, "new", 3));
		}
		EXPECT_EQ (readFile (path), "new");
		std::string temporary = recording.created.substr (recording.created.rfind ('/') + 1);
		EXPECT_LE (temporary.size (), 255u);
		EXPECT_TRUE (SettingsFileWriter::isTemporaryName (temporary, name)) << temporary;
		// Cut after a whole character: the name stays readable as UTF-8.
		EXPECT_EQ (TestSupport::utf8 (TestSupport::fromUtf8 (temporary)), temporary);
		EXPECT_EQ (entriesOf (folder.getPath ()), std::vector<std::string> {name});

		// A leftover of a save cut off before its rename goes with the next.
		struct Leaving: FailingOperations
		{
			bool remove (const std::string&) override { return true; }
		} leaving;
		leaving.step = FailingOperations::kRename;
		{
			SettingsFileWriter::setOperations (&leaving);
			EXPECT_FALSE (SettingsFileWriter::replaceFile (path, "lost", 4));
			SettingsFileWriter::setOperations (nullptr);
		}
		EXPECT_EQ (entriesOf (folder.getPath ()).size (), 2u);
		ASSERT_TRUE (SettingsFileWriter::replaceFile (path, "again", 5));
		EXPECT_EQ (readFile (path), "again");
		EXPECT_EQ (entriesOf (folder.getPath ()), std::vector<std::string> {name});
		PlatformFiles::NativeFileSystem::removeFile (path);
	}
	// Long names alike in their beginning have temporary names of their own,
	// so that one's leftovers are never taken for the other's.
	FailingOperations recording;
	{
		Injection injection (recording);
		ASSERT_TRUE (SettingsFileWriter::replaceFile (folder / names[5], "x", 1));
	}
	std::string temporary = recording.created.substr (recording.created.rfind ('/') + 1);
	EXPECT_FALSE (SettingsFileWriter::isTemporaryName (temporary, std::string (254, 'f') + "h"));
	EXPECT_FALSE (SettingsFileWriter::isTemporaryName (temporary, std::string (254, 'f')));
}
