/*
 * Exercises the file system on real files and folders, each test working in a temporary folder of
 * its own. Streams, iterators and rename, copy, move and remove go through URLs, and the results
 * are checked with plain paths and system calls. The later tests cover unique and legal names,
 * temporary locations and the system and resource folders. Those depend on environment variables
 * and process-wide settings, which the tests change and put back before they end.
 */
#include "storage/FileUtilities.h"
#include "storage/IFileSystem.h"
#include "storage/Url.h"

#include "storage/files/TestFolder.h"

#include "platform/files/NativeFileSystem.h"
#include "platform/files/NativeFileUtilities.h"
#include "platform/files/NativeFolderIterator.h"
#include "platform/files/SystemFolders.h"
#include "text/streams/IStream.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using PlatformFiles::NativeFileSystem;
using PlatformFiles::SystemFolders;
using TestSupport::fromUtf8;
using TestSupport::nativePath;
using TestSupport::nativeUrl;
using TestSupport::TestFolder;
using TestSupport::utf8;

namespace {

/** The close-on-exec flag of the descriptor open on path, or -1 without one. */
int closeOnExecOf (const std::string& path)
{
	// Linux lists the open descriptors of the process here as links to the files they refer to. If
	// the folder can't be opened, the loop doesn't run and the result stays -1.
	DIR* descriptors = ::opendir ("/proc/self/fd");
	int flag = -1;
	while (dirent* entry = descriptors ? ::readdir (descriptors) : nullptr)
	{
		// readlink doesn't terminate its result. The zeroed buffer and the size reduced by one
		// make sure that a null follows the path.
		char target[4096] = {};
		std::string link = std::string ("/proc/self/fd/") + entry->d_name;
		// The entries "." and ".." are no links, so readlink fails on them and they are skipped.
		if (::readlink (link.c_str (), target, sizeof (target) - 1) > 0 && path == target)
			flag = (::fcntl (atoi (entry->d_name), F_GETFD) & FD_CLOEXEC) ? 1 : 0;
	}
	if (descriptors)
		::closedir (descriptors);
	return flag;
}

} // namespace

TEST (FileSystem, StreamsReadAndWriteByModeAndCloseOnExec)
{
	TestFolder folder;
	Url url = nativeUrl (folder / "s.bin");
	IFileSystem& system = GetFileSystem ();
	EXPECT_EQ (system.openStream (url, IFileSystem::kReadMode), nullptr); // missing
	EXPECT_EQ (system.openStream (url, 7), nullptr);                      // no such mode
	{
		// The block ends the life of the writer, which closes the file before the next check.
		AutoPtr<IStream> writer (system.openStream (url, IFileSystem::kWriteMode));
		ASSERT_TRUE (writer);
		EXPECT_EQ (closeOnExecOf (folder / "s.bin"), 1);
		EXPECT_EQ (writer->write ("0123456789", 10), 10);
		EXPECT_EQ (writer->read (nullptr, 0), 0);
	}
	EXPECT_EQ (closeOnExecOf (folder / "s.bin"), -1); // closed by the release
	{
		AutoPtr<IStream> reader (system.openStream (url, IFileSystem::kReadMode));
		ASSERT_TRUE (reader);
		EXPECT_TRUE (reader->isSeekable ());
		// Four bytes before the end of ten is position 6. Of the eight bytes asked for below only
		// four are left, and the zeroed buffer turns them into a string.
		EXPECT_EQ (reader->seek (-4, IStream::kSeekEnd), 6);
		char bytes[8] = {};
		EXPECT_EQ (reader->read (bytes, 8), 4);
		EXPECT_STREQ (bytes, "6789");
		EXPECT_EQ (reader->write ("x", 1), -1);
	}
	{
		// Nothing is written here; opening in write mode alone has to empty the file.
		AutoPtr<IStream> truncating (system.openStream (url, IFileSystem::kWriteMode));
	}
	EXPECT_EQ (TestSupport::readFile (folder / "s.bin"), "");
	Url folderUrl = nativeUrl (folder.getPath (), Url::kFolder);
	// On Linux a plain open for reading also succeeds on a folder, so the refusal has to be made
	// explicitly.
	EXPECT_EQ (system.openStream (folderUrl, IFileSystem::kReadMode), nullptr);
	// Protocols without a place on the disk, and relative paths, open nothing.
	Url object ("object", "host", "s.bin");
	EXPECT_EQ (system.openStream (object, IFileSystem::kWriteMode), nullptr);
	Url relative ("file", "", "./s.bin");
	EXPECT_FALSE (system.fileExists (relative));
}

TEST (FileSystem, FolderIteratorListsEntriesByModeWithoutDotEntries)
{
	TestFolder folder;
	ASSERT_TRUE (NativeFileSystem::createFolder (folder / "a/b/c")); // like mkdir -p
	ASSERT_TRUE (NativeFileSystem::createFolder (folder / "a/b/c"));
	TestSupport::writeFile (folder / "a/f.txt", "");
	TestSupport::writeFile (folder / "a/.hidden", "");
	// The target is relative to the link's own folder, so the link leads to a/b. The lists below
	// still treat it as a file: it has no slash and is missing from the folders.
	ASSERT_EQ (::symlink ("b", (folder / "a/link").c_str ()), 0);
	// A regular file stands in the middle of the path, so no folder can be made below it.
	EXPECT_FALSE (NativeFileSystem::createFolder (folder / "a/f.txt/x"));

	Url a = nativeUrl (folder / "a", Url::kFolder);
	// Collects the names into a set, since the order in which a folder is read isn't defined.
	// Folders get a slash, so the comparison covers their type as well.
	auto list = [&] (int32_t mode) {
		std::set<std::string> names;
		AutoPtr<IFileIterator> iterator (GetFileSystem ().newIterator (a, mode));
		while (IUrl* url = iterator ? iterator->nextUrl () : nullptr)
		{
			String name;
			url->getName (name, true);
			names.insert (utf8 (name) + (url->getType () == Url::kFolder ? "/" : ""));
			EXPECT_EQ (nativePath (*unknownCast<Url> (url)), folder / "a/" + utf8 (name));
		}
		return names;
	};
	// The mode is a set of bits: 1 asks for files, 2 for folders and 3 for both.
	EXPECT_EQ (list (3), (std::set<std::string> {"b/", "f.txt", ".hidden", "link"}));
	EXPECT_EQ (list (1), (std::set<std::string> {"f.txt", ".hidden", "link"}));
	EXPECT_EQ (list (2), (std::set<std::string> {"b/"}));
	Url missing = nativeUrl (folder / "none", Url::kFolder);
	EXPECT_EQ (GetFileSystem ().newIterator (missing, 3), nullptr);
}

TEST (FileSystem, RenameMoveCopyAndRemove)
{
	TestFolder folder;
	TestSupport::writeFile (folder / "a.txt", "a");
	::chmod ((folder / "a.txt").c_str (), 0640);
	Url a = nativeUrl (folder / "a.txt");
	IFileSystem& system = GetFileSystem ();
	// A new name has to be a single path component. Anything with a slash would turn the rename
	// into a move, and the dot names refer to existing folders.
	for (const char* bad : {"", ".", "..", "x/y", "/y"})
		EXPECT_FALSE (system.renameFile (a, String (bad))) << bad;
	EXPECT_TRUE (system.renameFile (a, String ("b.txt")));
	EXPECT_EQ (TestSupport::readFile (folder / "b.txt"), "a");

	Url b = nativeUrl (folder / "b.txt");
	Url copy = nativeUrl (folder / "deep/er/c.txt");
	// The target comes first and the source second, here and in moveFile. The folders deep/er
	// don't exist yet and are made by the copy.
	EXPECT_TRUE (system.copyFile (copy, b));
	struct stat info;
	ASSERT_EQ (::stat ((folder / "deep/er/c.txt").c_str (), &info), 0);
	// The unusual mode 0640 was set on the source before, so finding it here shows that the
	// permissions were copied and not taken from a default.
	EXPECT_EQ (info.st_mode & 0777, 0640u);

	Url moved = nativeUrl (folder / "deep/m.txt");
	EXPECT_TRUE (system.moveFile (moved, b));
	EXPECT_FALSE (system.fileExists (b));
	EXPECT_EQ (TestSupport::readFile (folder / "deep/m.txt"), "a");

	Url deep = nativeUrl (folder / "deep", Url::kFolder);
	Url deepCopy = nativeUrl (folder / "deep2", Url::kFolder);
	// Copying a folder takes its whole content along, as the file two levels down shows.
	EXPECT_TRUE (system.copyFile (deepCopy, deep));
	EXPECT_EQ (TestSupport::readFile (folder / "deep2/er/c.txt"), "a");
	// The target lies inside the source. Such a copy is refused, as it could go on copying its own
	// output.
	EXPECT_FALSE (system.copyFile (*AutoPtr<Url> (new Url (nativeUrl (folder / "deep/er/x", Url::kFolder))), deep));

	EXPECT_FALSE (system.removeFile (deep));      // a folder is no file
	EXPECT_FALSE (system.removeFolder (deep, 0)); // not empty
	EXPECT_FALSE (system.removeFolder (deep, 2)); // the trash bit means nothing
	// Bit 1 allows the removal of a folder together with its content.
	EXPECT_TRUE (system.removeFolder (deep, 1));
	EXPECT_FALSE (system.fileExists (deep));
	Url root ("file", "", "", Url::kFolder);
	EXPECT_FALSE (system.removeFolder (root, 1));
}

TEST (FileSystem, MoveAcrossFileSystemsCopiesThenRemoves)
{
	TestFolder folder;
	struct stat here, shm;
	// Equal device numbers mean that both places are on one file system. A plain rename would then
	// do, and the copying path wouldn't be tested.
	if (::stat (folder.getPath ().c_str (), &here) != 0 || ::stat ("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
		GTEST_SKIP () << "no second file system at /dev/shm";
	char pattern[] = "/dev/shm/zc-move-XXXXXX";
	ASSERT_NE (::mkdtemp (pattern), nullptr);
	std::string other = pattern;
	NativeFileSystem::createFolder (folder / "tree/sub");
	TestSupport::writeFile (folder / "tree/sub/f", "moved");
	// The system's rename can't cross file systems, so the tree has to be copied and the source
	// removed afterwards.
	EXPECT_TRUE (NativeFileSystem::move (other + "/tree", folder / "tree"));
	EXPECT_EQ (TestSupport::readFile (other + "/tree/sub/f"), "moved");
	EXPECT_FALSE (NativeFileSystem::exists (folder / "tree"));
	// This folder lies outside the TestFolder and has to be removed here.
	NativeFileSystem::removeFolder (other, true);
}

TEST (FileUtilities, UniqueAndLegalNames)
{
	TestFolder folder;
	TestSupport::writeFile (folder / "name.ext", "");
	TestSupport::writeFile (folder / "name 2.ext", "");
	Url url = nativeUrl (folder / "name.ext");
	// The number goes before the extension and starts at 2. "name.ext" and "name 2.ext" are taken,
	// so the result is "name 3.ext".
	url.makeUnique ();
	EXPECT_EQ (nativePath (url), folder / "name 3.ext");
	Url fresh = nativeUrl (folder / "fresh.ext");
	fresh.makeUnique ();
	EXPECT_EQ (nativePath (fresh), folder / "fresh.ext");
	// With true a number is added even though the name is free, where the call before left it
	// alone.
	fresh.makeUnique (true);
	EXPECT_EQ (nativePath (fresh), folder / "fresh 2.ext");

	// Slashes, backslashes and control characters each become an underscore. Dots are replaced
	// only where the name consists of nothing but one or two of them, so "a.." stays as it is.
	struct Case
	{
		const char* name;
		const char* legal;
	} cases[] = {{"a/b", "a_b"}, {"x\ty\n", "x_y_"}, {"..", "__"},        {".", "_"},
	             {"a..", "a.."}, {"\\..", "_.."},    {"ok.txt", "ok.txt"}};
	for (const Case& c : cases)
		EXPECT_EQ (utf8 (Url::makeLegalFileName (String (c.name))), c.legal) << c.name;
	// The second argument also strips dots from the end of the name.
	EXPECT_EQ (utf8 (Url::makeLegalFileName (String ("name..."), true)), "name");
	// A legal name stays inside the folder it is descended into.
	Url inside = nativeUrl (folder.getPath (), Url::kFolder);
	// Both slashes of "../../" and the one in "etc/passwd" become underscores, so one component is
	// left and it can't climb out of the folder.
	inside.descend (Url::makeLegalFileName (String ("../../etc/passwd")), Url::kFile);
	EXPECT_EQ (nativePath (inside), folder / ".._.._etc_passwd");
}

TEST (FileUtilities, TemporaryLocationsStreamCopiesAndSystemFolders)
{
	TestFolder folder;
	::setenv ("TMPDIR", folder.getPath ().c_str (), 1);
	Url first, second;
	// The same name is asked for twice, and the two locations have to differ. The slashes in it
	// are replaced, so the file lies directly in the folder that TMPDIR names.
	ASSERT_TRUE (FileUtilities::makeTempLocation (first, String ("../x/t.dat")));
	ASSERT_TRUE (FileUtilities::makeTempLocation (second, String ("../x/t.dat")));
	::unsetenv ("TMPDIR");
	EXPECT_NE (nativePath (first), nativePath (second));
	// rfind with position 0 tests for a prefix: the unique part follows the dash after the base
	// name.
	EXPECT_EQ (nativePath (first).rfind (folder / ".._x_t-", 0), 0u) << nativePath (first);
	EXPECT_TRUE (NativeFileSystem::exists (nativePath (first))); // created, so no one else can claim it

	TestSupport::writeFile (folder / "source", "0123456789");
	Url source = nativeUrl (folder / "source");
	Url target = nativeUrl (folder / "target");
	AutoPtr<IStream> in (GetFileSystem ().openStream (source, IFileSystem::kReadMode));
	AutoPtr<IStream> out (GetFileSystem ().openStream (target, IFileSystem::kWriteMode));
	// Both streams keep their positions between the calls, so the target receives the ten bytes
	// once and in order. Asking for one more byte from the exhausted source fails.
	EXPECT_TRUE (FileUtilities::copyStream (*out, *in, nullptr, 4));
	EXPECT_TRUE (FileUtilities::copyStream (*out, *in));
	EXPECT_FALSE (FileUtilities::copyStream (*out, *in, nullptr, 1)); // nothing left
	// Releases the writer, so that the file is closed before it is read back.
	out = nullptr;
	EXPECT_EQ (TestSupport::readFile (folder / "target"), "0123456789");

	// Puts the system folders below the test folder, so the expected paths don't depend on the
	// user's machine.
	SystemFolders::setRoot (folder.getPath ());
	SystemFolders::setProgramFolderName ("Program");
	// The App kinds add the program's folder name to the general one, and the 32 and 64 variants
	// lead to the same place as kAppSettings.
	struct Case
	{
		uint32_t kind;
		std::string path;
	} cases[] = {{SystemFolders::kSettings, folder / "config"},
	             {SystemFolders::kAppSettings, folder / "config/Program"},
	             {SystemFolders::kAppData, folder / "data/Program"},
	             {SystemFolders::kAppSettings32, folder / "config/Program"},
	             {SystemFolders::kAppSettings64, folder / "config/Program"},
	             {SystemFolders::kDocuments, folder / "documents"}};
	for (const Case& c : cases)
	{
		Url url;
		ASSERT_TRUE (FileUtilities::getSystemFolder (url, c.kind));
		EXPECT_EQ (nativePath (url), c.path);
		EXPECT_EQ (url.getType (), Url::kFolder);
	}
	Url none;
	EXPECT_FALSE (FileUtilities::getSystemFolder (none, 0x4E6F6E65));
	// Both settings apply to the whole process and are put back for the tests that follow.
	SystemFolders::setRoot ("");
	SystemFolders::setProgramFolderName ("ZeltControl");
}

TEST (FileUtilities, TheDocumentsFolderFollowsTheXdgRules)
{
	TestFolder folder;
	std::string config = folder / "config";
	ASSERT_TRUE (NativeFileSystem::createFolder (config));
	// The flag set tells a variable that was empty from one that didn't exist, since the two are
	// restored differently.
	struct Saved
	{
		const char* name;
		std::string value;
		bool set;
	} saved[] = {{"HOME", "", false}, {"XDG_CONFIG_HOME", "", false}, {"XDG_DOCUMENTS_DIR", "", false}};
	// The values are copied before the first setenv, because a pointer from getenv may become
	// invalid once the environment changes.
	for (Saved& s : saved)
		if (const char* value = ::getenv (s.name))
			s.value = value, s.set = true;
	::setenv ("HOME", folder.getPath ().c_str (), 1);
	::setenv ("XDG_CONFIG_HOME", config.c_str (), 1);
	::unsetenv ("XDG_DOCUMENTS_DIR");

	// Covers the lines of user-dirs.dirs: $HOME is expanded, leading blanks and a final slash are
	// dropped. A missing file, a relative path or an unclosed quote falls back to Documents in the
	// home folder.
	struct Case
	{
		const char* userDirs; ///< null: no file
		std::string expected;
	} cases[] = {
		{nullptr, folder / "Documents"},
		{"# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", folder / "Dokumente"},
		{"  XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "/srv/docs"},
		{"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", folder / "Documents"}, // the home folder itself: none
		{"XDG_DOCUMENTS_DIR=\"relative\"\n", folder / "Documents"},
		{"XDG_DOCUMENTS_DIR=\"\n", folder / "Documents"},
	};
	for (const Case& c : cases)
	{
		::unlink ((config + "/user-dirs.dirs").c_str ());
		// The old file was removed just before, so a null case sees none whatever ran ahead of it.
		if (c.userDirs)
			TestSupport::writeFile (config + "/user-dirs.dirs", c.userDirs);
		std::string path;
		ASSERT_TRUE (SystemFolders::getFolder (path, SystemFolders::kDocuments));
		EXPECT_EQ (path, c.expected) << (c.userDirs ? c.userDirs : "(none)");
	}
	::setenv ("XDG_DOCUMENTS_DIR", "/data/mine", 1);
	// The variable in the environment is enough by itself and is used as it stands, with the file
	// of the last case still in place.
	std::string path;
	ASSERT_TRUE (SystemFolders::getFolder (path, SystemFolders::kDocuments));
	EXPECT_EQ (path, "/data/mine");

	// Variables that didn't exist before are removed again, not left behind as empty ones.
	for (const Saved& s : saved)
		s.set ? (void)::setenv (s.name, s.value.c_str (), 1) : (void)::unsetenv (s.name);
}

TEST (FileSystem, ResourceLocationsLieInTheResourceFolder)
{
	TestFolder folder;
	SystemFolders::setResourceFolder (folder.getPath ());
	TestSupport::writeFile (folder / "commands.xml", "<x/>");
	Url resource;
	// kDetectType leaves it to the URL text to decide between file and folder.
	resource.setUrl (String ("resource:///commands.xml"), Url::kDetectType);
	EXPECT_TRUE (GetFileSystem ().fileExists (resource));
	AutoPtr<IStream> stream (GetFileSystem ().openStream (resource, IFileSystem::kReadMode));
	ASSERT_TRUE (stream);
	char bytes[8] = {};
	// Seven bytes are asked for, but the file holds only the four of "<x/>".
	EXPECT_EQ (stream->read (bytes, 7), 4);
	// The resource folder is a process-wide setting, so it is reset here, and the last check looks
	// at the path that applies from then on.
	SystemFolders::setResourceFolder ("");
	EXPECT_TRUE (SystemFolders::getResourceFolder ().ends_with ("/resources"));
}
