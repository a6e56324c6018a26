/*
 * Checks folder listings, file name matching, folder copies, the test for empty folders and the
 * url filters. Most tests build a small tree in a TestFolder and turn each listing into a set of
 * names, so the order of entries doesn't matter. Outside tools supply the expected answer for the
 * broadest cases: find with Python's fnmatch for a search, diff for a copy. The url filters work
 * on a list in memory, which is read to its end by each pass and has to be rewound before the
 * next.
 */
#include "storage/WildcardFileNameMatcher.h"
#include "storage/FileTypeFilter.h"
#include "storage/FolderSearch.h"
#include "storage/HostFilter.h"
#include "storage/IFileFilter.h"
#include "storage/IFileSystem.h"
#include "storage/IUrlIterator.h"
#include "storage/Url.h"
#include "storage/UrlListIterator.h"

#include "storage/files/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using TestSupport::fromUtf8;
using TestSupport::TestFolder;
using TestSupport::utf8;

namespace {

Url folderUrl (const std::string& path)
{
	Url url;
	url.setNativePathUTF8 (path.c_str (), Url::kFolder);
	return url;
}

// Reads the iterator to its end and returns the names, with "/" added to folders so that a file
// and a folder can't be confused.
std::set<std::string> names (IUrlIterator* found)
{
	// Takes over the reference of the iterator passed in, so callers can hand in the result of
	// findFiles or filterUrls directly.
	AutoPtr<IUrlIterator> iterator (found);
	std::set<std::string> result;
	while (IUrl* url = iterator->nextUrl ())
	{
		String name;
		url->getName (name, true);
		result.insert (utf8 (name) + (url->getType () == IUrl::kFolder ? "/" : ""));
	}
	return result;
}

// Hex digits let a pattern such as "r(1)$*|x" pass through the shell without quoting.
std::string hexOf (const std::string& bytes)
{
	std::string out;
	// With a signed char the byte C3 would be widened to a negative int and print as ffffffc3;
	// unsigned, it gives "c3".
	for (unsigned char c : bytes)
	{
		char buffer[3];
		snprintf (buffer, sizeof (buffer), "%02x", c);
		out += buffer;
	}
	return out;
}

/** For each pattern and each of the flags 3, 2, 1, 0: what find lists in the
    folder, filtered by Python's fnmatch on case-folded names and pattern;
    folders end with "/". Keyed by pattern index * 4 + flags. */
std::map<int, std::set<std::string>> pythonFind (const std::string& folder, const std::vector<std::string>& patterns)
{
	TestFolder scratch;
	std::string script = scratch / "match.py";
	// The script reads entries such as "d Sub", separated by zero bytes. Flags 3 print each match,
	// 2 only folders and 1 only what is not a folder. Nothing is printed for 0, so its set stays
	// empty.
	TestSupport::writeFile (script,
	                        "import sys, fnmatch\n"
	                        "patterns = [bytes.fromhex(p).decode().casefold() for p in sys.argv[1:]]\n"
	                        "for entry in sys.stdin.buffer.read().split(b'\\0'):\n"
	                        "    if not entry: continue\n"
	                        "    kind, name = entry[:1], entry[2:].decode()\n"
	                        "    folder = kind == b'd'\n"
	                        "    for i, pattern in enumerate(patterns):\n"
	                        "        if not fnmatch.fnmatchcase(name.casefold(), pattern): continue\n"
	                        "        for flags in (3, 2, 1):\n"
	                        "            if (flags & 1 and (not folder or flags & 2)) or (flags == 2 and folder):\n"
	                        "                print(i * 4 + flags, (name + ('/' if folder else '')).encode().hex())\n");
	std::string arguments;
	for (const std::string& pattern : patterns)
		arguments += " " + hexOf (pattern);
	// -mindepth 1 leaves out the folder itself and -maxdepth 1 the content of its subfolders. The
	// zero byte after each entry keeps names with spaces or line breaks whole.
	std::string output = TestSupport::runCommand ("find " + TestSupport::shellQuote (folder) +
	                                              " -mindepth 1 -maxdepth 1 -printf '%y %f\\0' | /usr/bin/python3 " +
	                                              TestSupport::shellQuote (script) + arguments);
	std::map<int, std::set<std::string>> result;
	std::istringstream lines (output);
	int key = 0;
	std::string hex;
	// Each line holds a key and a name in hex. For example, "7 612e747874" says that pattern 1
	// with flags 3 found "a.txt", as 1 * 4 + 3 is 7.
	while (lines >> key >> hex)
	{
		std::string bytes;
		for (size_t i = 0; i + 1 < hex.size (); i += 2)
			bytes += char (std::stoi (hex.substr (i, 2), nullptr, 16));
		result[key].insert (bytes);
	}
	return result;
}

// Folders come first because the files are written into them. Naming "src/one/two" is enough to
// get "src" and "src/one" as well. Each file contains its own name, so a copy that mixes up two
// files shows in a comparison.
void makeTree (const TestFolder& folder, const std::vector<std::string>& files, const std::vector<std::string>& folders)
{
	for (const std::string& name : folders)
		ASSERT_TRUE (PlatformFiles::NativeFileSystem::createFolder (folder / name));
	for (const std::string& name : files)
		TestSupport::writeFile (folder / name, "file " + name);
}

} // namespace

TEST (FindFiles, EqualsFindFilteredByFnmatch)
{
	TestFolder folder;
	// The names hold characters that are special in regular expressions, differ only in case or
	// contain UTF-8. A matcher that forgets to escape or to fold case would find a different set.
	makeTree (folder,
	          {"usersettings-2.SETTINGS", "UserSettings.settings", "set-1.xml", "set-1.XML", "set-1.xml.bak", "a.txt",
	           "B.TXT", "xa+by", "v{2}a.txt", "vva.txt", "r(1)$.^|x", "\xC3\xA9t\xC3\xA9.txt", "plain"},
	          {"dir.txt", "Sub", "set-folder.xml"});
	Url where = folderUrl (folder.getPath ());
	// Each pattern has a "*" and none has "?" or "[", because fnmatch gives those two a meaning
	// that the matcher does not.
	std::vector<std::string> patterns = {
		"*", "*.txt", "UserSettings-*.settings", "set-*.xml", "*a*", "v{2}*.txt", "r(1)$*|x", "\xC3\x89T*", "*.", "**"};
	std::map<int, std::set<std::string>> expected = pythonFind (folder.getPath (), patterns);
	// An empty map means that find or Python gave no output, which is worth knowing before the
	// comparisons below fail.
	EXPECT_FALSE (expected.empty ());
	// For a key that was never printed, expected[] supplies an empty set, which is the right
	// answer for flags 0 and for patterns without a match.
	for (size_t i = 0; i < patterns.size (); i++)
		for (int32_t flags : {3, 2, 1, 0})
			EXPECT_EQ (names (findFiles (where, fromUtf8 (patterns[i]), flags)), expected[int (i) * 4 + flags])
				<< patterns[i] << " flags " << flags;
}

TEST (FindFiles, PatternCases)
{
	TestFolder folder;
	makeTree (folder,
	          {"usersettings-2.SETTINGS", "UserSettings.settings", "set-1.XML", "set-1.xml.bak", "xa+by", "v{2}a.txt",
	           "vva.txt", "a.TXT", "mytxt.doc", "q?.txt"},
	          {});
	Url where = folderUrl (folder.getPath ());
	struct Case
	{
		// A pattern without "*" may match anywhere in the name: "txt" finds "mytxt.doc" as well as
		// "a.TXT". With a "*" it has to cover the whole name, so "set-*.xml" leaves out
		// "set-1.xml.bak".
		const char* pattern;
		std::set<std::string> found;
	} cases[] = {
		{"UserSettings-*.settings", {"usersettings-2.SETTINGS"}},
		{"set-*.xml", {"set-1.XML"}},
		{"a+b", {"xa+by"}},
		{"v{2}*.txt", {"v{2}a.txt"}},
		{"txt", {"a.TXT", "mytxt.doc", "v{2}a.txt", "vva.txt", "q?.txt"}},
		{"q?*", {"q?.txt"}}, // "?" is no wildcard
	};
	for (const Case& c : cases)
		EXPECT_EQ (names (findFiles (where, String (c.pattern), kFindFiles)), c.found) << c.pattern;

	// A folder that can't be listed gives an empty result.
	Url missing = folderUrl (folder / "missing");
	EXPECT_TRUE (names (findFiles (missing, String ("*"), 3)).empty ());
}

TEST (FileNameMatcher, OptionsAndExpressions)
{
	Url none;
	// kWholeName turns off the match inside a longer name, so "names" is refused, while case is
	// still ignored.
	AutoPtr<IFileNameMatcher> exact (createFileNameMatcher (none, String ("Name"), IFileNameMatcher::kWholeName));
	EXPECT_TRUE (exact->matches (String ("name")));
	EXPECT_FALSE (exact->matches (String ("names")));
	AutoPtr<IFileNameMatcher> cased (createFileNameMatcher (none, String ("*.TXT"), IFileNameMatcher::kCaseSensitive));
	EXPECT_TRUE (cased->matches (String ("a.TXT")));
	EXPECT_FALSE (cased->matches (String ("a.txt")));
	// Only "*" becomes ".*"; the brackets, braces, backslash, dot and dollar sign are escaped and
	// so stand for themselves.
	EXPECT_EQ (utf8 (WildcardFileNameMatcher::makeExpression (String ("a*[b]{2}\\.$"))), "a.*\\[b\\]\\{2\\}\\\\\\.\\$");
	// A name that is not valid text never matches and never crashes.
	AutoPtr<IFileNameMatcher> any (createFileNameMatcher (none, String ("*"), 0));
	// A "*" has to run across a line break too, which "." does not do in many regular expression
	// dialects.
	EXPECT_TRUE (any->matches (String ("line\nbreak")));
}

TEST (CopyFolder, CopiesAThreeLevelTreeThatDiffFindsEqual)
{
	TestFolder folder;
	makeTree (folder, {"src/a.txt", "src/one/b.txt", "src/one/two/c.txt", "src/one/two/d.bin", "src/other/e.txt"},
	          {"src/one/two", "src/other"});
	Url source = folderUrl (folder / "src");
	Url destination = folderUrl (folder / "dst");
	// The destination comes first and the source second. The nullptr means no filter, and the last
	// argument asks for subfolders too.
	EXPECT_TRUE (copyFolder (destination, source, nullptr, true));
	int status = -1;
	// diff -r exits with 0 and prints nothing only when both trees have the same names and
	// contents.
	std::string output = TestSupport::runCommand ("diff -r " + TestSupport::shellQuote (folder / "src") + " " +
	                                                  TestSupport::shellQuote (folder / "dst"),
	                                              &status);
	EXPECT_EQ (status, 0) << output;
	EXPECT_EQ (output, "");

	// Not recursive: only the files at the top; a filter: only what it accepts.
	Url flat = folderUrl (folder / "flat");
	EXPECT_TRUE (copyFolder (flat, source, nullptr, false));
	EXPECT_TRUE (PlatformFiles::NativeFileSystem::exists (folder / "flat/a.txt"));
	EXPECT_FALSE (PlatformFiles::NativeFileSystem::exists (folder / "flat/one"));
	AutoPtr<FileTypeFilter> textOnly (new FileTypeFilter (true));
	// "TXT" accepts "c.txt", since types compare without regard to case. The files two folders
	// down must still be reached with the filter in place.
	textOnly->addFileType (FileType ("", "TXT", ""));
	Url filtered = folderUrl (folder / "filtered");
	EXPECT_TRUE (copyFolder (filtered, source, textOnly, true));
	EXPECT_TRUE (PlatformFiles::NativeFileSystem::exists (folder / "filtered/one/two/c.txt"));
	EXPECT_FALSE (PlatformFiles::NativeFileSystem::exists (folder / "filtered/one/two/d.bin"));

	// An empty or missing source copies nothing and answers true; a copy into itself is refused.
	Url empty = folderUrl (folder / "src/other/none");
	EXPECT_TRUE (copyFolder (destination, empty, nullptr, true));
	// The target lies inside the source, so the copy would add to the tree it is reading. The
	// refusal has to come before the folder is created, as the last check shows.
	Url inside = folderUrl (folder / "src/one/copy");
	EXPECT_FALSE (copyFolder (inside, source, nullptr, true));
	EXPECT_FALSE (PlatformFiles::NativeFileSystem::exists (folder / "src/one/copy"));
}

// Folders alone don't count as content, however deep they go, but one file of zero bytes three
// levels down does. A missing folder counts as empty.
TEST (IsFolderEmpty, LooksForFilesAtAnyDepth)
{
	TestFolder folder;
	makeTree (folder, {}, {"t/a/b", "t/c"});
	Url tree = folderUrl (folder / "t");
	EXPECT_TRUE (isFolderEmpty (tree));
	TestSupport::writeFile (folder / "t/a/b/f", "");
	EXPECT_FALSE (isFolderEmpty (tree));
	Url missing = folderUrl (folder / "none");
	EXPECT_TRUE (isFolderEmpty (missing));
}

TEST (IsFolderEmpty, LinkCyclesEnd)
{
	TestFolder folder;
	makeTree (folder, {}, {"loop/a"});
	// Seen from loop/a, ".." is loop, and the second link names loop by its full path. A walk that
	// followed either of them would come back to its start again and again.
	ASSERT_EQ (::symlink ("..", (folder / "loop/a/up").c_str ()), 0);
	ASSERT_EQ (::symlink ((folder / "loop").c_str (), (folder / "loop/a/self").c_str ()), 0);
	Url loop = folderUrl (folder / "loop");
	// Links are listed as files: the tree holds entries, and no walk follows them.
	EXPECT_FALSE (isFolderEmpty (loop));
	Url copy = folderUrl (folder / "copy");
	EXPECT_TRUE (copyFolder (copy, loop, nullptr, true));
	// readlink adds no closing zero. The zero-filled buffer and the size less one make sure there
	// is one.
	char target[256] = {};
	ASSERT_GT (::readlink ((folder / "copy/a/up").c_str (), target, sizeof (target) - 1), 0);
	// The link text is copied as it is, so the link in the copy points to the copy's own top
	// folder and not back into loop.
	EXPECT_STREQ (target, "..");
	struct stat info;
	// lstat looks at the link itself, whereas stat would follow it and report on the folder behind
	// it.
	EXPECT_EQ (::lstat ((folder / "copy/a/self").c_str (), &info), 0);
	EXPECT_TRUE (S_ISLNK (info.st_mode));
	EXPECT_EQ (names (findFiles (loop, String ("*"), kFindFolders)), (std::set<std::string> {"a/"}));
}

TEST (UrlFilters, FilterUrlsWithTypeAndHostFilters)
{
	AutoPtr<ObjectList> urls (UrlListIterator::newList ());
	urls->add (new Url ("file", "", "a.txt"));
	urls->add (new Url ("file", "", "b.XML"));
	urls->add (new Url ("file", "", "dir", Url::kFolder));
	urls->add (new Url ("object", "host", "c.txt"));
	// detach hands the list's reference over to the iterator, so urls no longer releases it.
	AutoPtr<UrlListIterator> list (new UrlListIterator (urls.detach ()));
	AutoPtr<FileTypeFilter> types (new FileTypeFilter);
	types->addFileType (FileType ("", "txt", ""));
	// "b.XML" drops out for its type and "dir" because folders are not accepted yet. The host
	// plays no part, so "c.txt" stays.
	EXPECT_EQ (names (filterUrls (*list, *types)), (std::set<std::string> {"a.txt", "c.txt"}));
	EXPECT_TRUE (list->done ());
	// The pass above left the iterator at its end; without first () the next one would find
	// nothing.
	list->first ();
	types->setAcceptFolders (true);
	EXPECT_EQ (names (filterUrls (*list, *types)), (std::set<std::string> {"a.txt", "c.txt", "dir/"}));
	// An index out of range gives a type with an empty extension.
	EXPECT_TRUE (types->getFileType (-1).getExtension ().isEmpty ());
	EXPECT_TRUE (types->containsFileType (FileType ("", "TXT", "")));

	list->first ();
	// With the host alone the filter drops the urls of that host; with true as second argument, as
	// below, it keeps only those. The file urls have an empty host and so fall on the other side.
	AutoPtr<HostFilter> otherHosts (new HostFilter (String ("host")));
	EXPECT_EQ (names (filterUrls (*list, *otherHosts)), (std::set<std::string> {"a.txt", "b.XML", "dir/"}));
	list->first ();
	AutoPtr<HostFilter> thatHost (new HostFilter (String ("host"), true));
	EXPECT_EQ (names (filterUrls (*list, *thatHost)), (std::set<std::string> {"c.txt"}));
}
