/*
 * Exercises the location classes: parsing and printing, comparison, path editing, relative and
 * absolute forms, native paths, and the package, resource, titled and localized variants. Tests
 * build a location through parse or the component constructor, change it, then compare its path or
 * text as UTF-8. The file system's case rule and the current language are shared process state, so
 * tests that change them put the former value back. The tests that create files or folders do so
 * inside a TestFolder.
 */
#include "storage/IFileSystem.h"
#include "storage/LocalizedUrl.h"
#include "storage/PackageUrl.h"
#include "storage/ResourceUrl.h"
#include "storage/Url.h"
#include "storage/UrlWithTitle.h"

#include "storage/files/TestFolder.h"

#include "platform/files/NativeFileSystem.h"
#include "platform/system/LocaleManager.h"
#include "platform/system/ModuleServices.h"
#include "text/dictionaries/IStringDictionary.h"
#include "text/streams/IStream.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using TestSupport::fromUtf8;
using TestSupport::utf8;

namespace {

std::string text (const Url& url, bool withParameters = true)
{
	String out;
	url.getUrl (out, withParameters);
	return utf8 (out);
}

Url parse (const char* text, int32_t type = Url::kDetectType)
{
	Url url;
	url.setUrl (String (text), type);
	return url;
}

std::string pathOf (const Url& url)
{
	return utf8 (url.getPath ());
}

/** Switches the file system's case rule for one test. */
class CaseRule
{
public:
	// The old rule is read in the initializer list, before the body sets the new one. In the other
	// order the destructor would restore the test's own value.
	explicit CaseRule (bool sensitive)
	: before (PlatformFiles::NativeFileSystem::isCaseSensitive ())
	{
		PlatformFiles::NativeFileSystem::setCaseSensitive (sensitive);
	}
	// Runs at the end of the scope, also when an ASSERT leaves the test early, so the rule cannot
	// leak into later tests.
	~CaseRule () { PlatformFiles::NativeFileSystem::setCaseSensitive (before); }

private:
	bool before;
};

} // namespace

TEST (Url, TextFormParsesAndPrintsBack)
{
	Url folder = parse ("file:///a/b/");
	EXPECT_EQ (utf8 (folder.getProtocol ()), "file");
	EXPECT_TRUE (folder.getHost ().isEmpty ());
	EXPECT_EQ (pathOf (folder), "a/b");
	EXPECT_EQ (folder.getType (), Url::kFolder);
	EXPECT_EQ (text (folder), "file:///a/b/");

	// A path that is empty after the slash does not count as a folder, so detection gives kFile.
	// Printed as a folder, it gets no second trailing slash.
	Url root = parse ("file:///");
	EXPECT_TRUE (root.getHost ().isEmpty ());
	EXPECT_TRUE (root.getPath ().isEmpty ());
	EXPECT_EQ (root.getType (), Url::kFile);
	Url rootFolder = parse ("file:///", Url::kFolder);
	EXPECT_EQ (rootFolder.getType (), Url::kFolder);
	EXPECT_EQ (text (rootFolder), "file:///");

	EXPECT_EQ (text (Url ()), ":///");
	// Without a protocol and slashes the whole text becomes the host, so a bare file name does not
	// end up in the path.
	Url hostOnly = parse ("b.txt");
	EXPECT_TRUE (hostOnly.getProtocol ().isEmpty ());
	EXPECT_EQ (utf8 (hostOnly.getHost ()), "b.txt");
	EXPECT_TRUE (hostOnly.getPath ().isEmpty ());
	// No percent-decoding in protocol, host or path.
	EXPECT_EQ (pathOf (parse ("file:///a%20b")), "a%20b");
}

TEST (Url, ParametersSurviveATextWithoutQuery)
{
	Url url = parse ("x?a=1", Url::kFile);
	EXPECT_EQ (utf8 (url.getHost ()), "x");
	ASSERT_EQ (url.getParameters ().countEntries (), 1);
	EXPECT_EQ (utf8 (url.getParameters ().lookupValue (String ("a"))), "1");
	// The new text has no query, and setUrl then leaves the earlier entry in place. Reusing an
	// object therefore carries a=1 from x over to y.
	url.setUrl (String ("y"), Url::kFile);
	EXPECT_EQ (utf8 (url.getHost ()), "y");
	EXPECT_EQ (url.getParameters ().countEntries (), 1);
	EXPECT_EQ (text (url), "://y/?a=1");
}

TEST (Url, EqualityRules)
{
	// For file locations the host "localhost" and the empty host mean the same place.
	Url local = parse ("file://localhost/a");
	Url plain = parse ("file:///a");
	EXPECT_TRUE (local.isEqualUrl (plain, true));
	EXPECT_TRUE (local.equals (plain));

	// Both texts hold the same entries in a different order. That difference counts when the
	// second argument is true and is ignored when it is false.
	Url ab = parse ("file:///p?a=1&b=2");
	Url ba = parse ("file:///p?b=2&a=1");
	EXPECT_FALSE (ab.isEqualUrl (ba, true));
	EXPECT_TRUE (ab.isEqualUrl (ba, false));

	EXPECT_FALSE (parse ("file:///a/").isEqualUrl (plain, false)); // folder and file
	EXPECT_FALSE (parse ("File:///a").isEqualUrl (plain, false));  // protocols always case-sensitive
}

TEST (Url, CaseRuleFollowsTheFileSystemForFileLocationsOnly)
{
	Url upper = parse ("file:///A");
	Url lower = parse ("file:///a");
	Url objectUpper = parse ("object://host/A");
	Url objectLower = parse ("object://host/a");
	{
		CaseRule rule (true);
		EXPECT_FALSE (upper.isEqualUrl (lower, true));
	}
	{
		CaseRule rule (false);
		EXPECT_TRUE (upper.isEqualUrl (lower, true));
		EXPECT_TRUE (parse ("file://LOCALHOST/a").isEqualUrl (lower, true));
		EXPECT_FALSE (objectUpper.isEqualUrl (objectLower, true));
		// X has no trailing slash and is thus a file location, yet contains accepts it as the
		// outer one. It also follows the case rule, since X and x differ only in case.
		Url folder = parse ("file:///X");
		Url inside = parse ("file:///x/y");
		EXPECT_TRUE (folder.contains (inside));
	}
	// The blocks have ended and the platform's own rule is back. Object paths must differ by case
	// whatever that rule is.
	EXPECT_FALSE (objectUpper.isEqualUrl (objectLower, true));
}

TEST (Url, SetExtension)
{
	// Without replace, the extension is appended unless the name already ends in it, ignoring
	// case. With replace, only the part after the last dot goes: "c.tar.gz" becomes "c.tar.txt". A
	// dot in a folder name is no extension, so "a.b/c" gains ".txt". An empty extension with
	// replace removes the dot too.
	struct Case
	{
		const char* path;
		const char* extension;
		bool replace;
		const char* expected;
	} cases[] = {
		{"a.xml", "XML", false, "a.xml"},
		{"a.b/c", "txt", true, "a.b/c.txt"},
		{"c.tar.gz", "txt", true, "c.tar.txt"},
		{"a.xml", "txt", false, "a.xml.txt"},
		{"a.xml", "", true, "a"},
		{"a", "", false, "a"},
		{"dir.d/file", "md", false, "dir.d/file.md"},
	};
	for (const Case& c : cases)
	{
		Url url ("file", "", c.path);
		url.setExtension (String (c.extension), c.replace);
		EXPECT_EQ (pathOf (url), c.expected) << c.path << " " << c.extension;
	}
	// Without replace and with the extension in place, even the cache stays.
	Url url ("file", "", "a.xml");
	// The unusual MIME type is a marker that reads back only while the cached file type is kept.
	// The later change to txt must drop that entry, or getFileType would still report xml.
	url.setFileType (FileType ("d", "xml", "text/x-mine"), false);
	url.setExtension (String ("XML"), false);
	EXPECT_EQ (utf8 (url.getFileType ().getMimeType ()), "text/x-mine");
	url.setExtension (String ("txt"), true);
	EXPECT_EQ (utf8 (url.getFileType ().getExtension ()), "txt");
}

TEST (Url, AscendDescendNameAndExtension)
{
	// Removing the only segment leaves an empty path of folder type. The next ascend returns
	// false, which gives a loop climbing to the root its end.
	Url url ("file", "", "a");
	EXPECT_TRUE (url.ascend ());
	EXPECT_TRUE (url.getPath ().isEmpty ());
	EXPECT_EQ (url.getType (), Url::kFolder);
	EXPECT_FALSE (url.ascend ());

	Url archive ("file", "", "x/archive.tar.gz");
	String out;
	archive.getName (out, false);
	EXPECT_EQ (utf8 (out), "archive.tar");
	archive.getName (out, true);
	EXPECT_EQ (utf8 (out), "archive.tar.gz");
	EXPECT_TRUE (archive.getExtension (out));
	EXPECT_EQ (utf8 (out), "gz");
	// The extension comes back in lower case, whatever the case in the path.
	Url upper ("file", "", "A.TXT");
	EXPECT_TRUE (upper.getExtension (out));
	EXPECT_EQ (utf8 (out), "txt");
	// The only dot is the first character, so the whole name counts as extension and nothing is
	// left without it.
	Url hidden ("file", "", "d/.bashrc");
	hidden.getName (out, false);
	EXPECT_TRUE (out.isEmpty ());
	archive.getParentPath (out);
	EXPECT_EQ (utf8 (out), "x");

	Url tree ("file", "", "a");
	tree.descend (String ("b/c/"), Url::kDetectType);
	EXPECT_EQ (pathOf (tree), "a/b/c");
	EXPECT_EQ (tree.getType (), Url::kFolder);
	tree.setName (String ("d.txt"), Url::kFile);
	EXPECT_EQ (pathOf (tree), "a/b/d.txt");
	// kKeepType keeps the kFile set by setName although this text ends in a slash. The trailing
	// slash is cut, the leading one stays.
	tree.setPath (String ("/only/"), Url::kKeepType);
	EXPECT_EQ (pathOf (tree), "/only");
	EXPECT_EQ (tree.getType (), Url::kFile);
	tree.setPath (String ("x/"), 7); // outside -1..2: neither type nor path changes
	EXPECT_EQ (pathOf (tree), "x/");
}

TEST (Url, MakeRelativeAndAbsolute)
{
	Url base = parse ("file:///a");
	Url url = parse ("file:///a/b/c");
	// The base "a" is cut from "a/b/c" and the rest is marked with "./", which is what makes
	// isRelative true. The base works as a folder although its text has no trailing slash.
	EXPECT_TRUE (url.makeRelative (base));
	EXPECT_EQ (pathOf (url), "./b/c");
	EXPECT_TRUE (url.getHost ().isEmpty ());
	EXPECT_TRUE (url.makeAbsolute (base));
	EXPECT_EQ (pathOf (url), "a/b/c");

	Url self = parse ("file:///a/b/c");
	Url same = parse ("file:///a/b/c");
	EXPECT_TRUE (self.makeRelative (same));
	EXPECT_EQ (pathOf (self), ".");

	Url outside = parse ("file:///a/b/c");
	Url other = parse ("file:///x");
	// A location outside the base is refused and must stay unchanged, so the caller can go on
	// using it.
	EXPECT_FALSE (outside.makeRelative (other));
	EXPECT_EQ (pathOf (outside), "a/b/c");

	Url folder = parse ("file:///a/b/");
	Url up;
	// The ".." takes one segment off "a/b", leaving "a", to which "d/e.txt" is added. The type
	// comes from the relative text, not from the folder.
	EXPECT_TRUE (up.setRelativeUrl (String ("../d/e.txt"), folder));
	EXPECT_EQ (pathOf (up), "a/d/e.txt");
	EXPECT_EQ (up.getType (), Url::kFile);
}

TEST (Url, MakeAbsoluteUndoesMakeRelativeOnRandomPaths)
{
	CaseRule rule (true);
	// The fixed seed, used with plain remainders instead of a library distribution, gives the same
	// paths on each run and platform.
	std::mt19937 random (19);
	// "a" is a textual prefix of "a b", which catches a comparison that ignores segment borders.
	// The last name is one character of two UTF-8 bytes.
	const char* names[] = {"a", "b", "c", "dd", "e.txt", "F", "a b", "\xC3\xA9"};
	auto randomPath = [&] (int maxDepth) {
		std::string path;
		// For a maximum of 3 the remainder is 0 to 2, so the depth is 1 to 3 and the path is never
		// empty.
		int depth = 1 + int (random () % unsigned (maxDepth));
		for (int i = 0; i < depth; i++)
			path += (i ? "/" : "") + std::string (names[random () % 8]);
		return path;
	};
	int related = 0;
	for (int round = 0; round < 2000; round++)
	{
		std::string basePath = randomPath (3);
		// Half of the rounds place the path below the base, the others draw it independently. One
		// round in eight then replaces it with the base itself, the case that yields ".".
		std::string ownPath = random () % 2 ? basePath + "/" + randomPath (3) : randomPath (4);
		if (random () % 8 == 0)
			ownPath = basePath;
		Url base ("file", "", fromUtf8 (basePath), Url::kFolder);
		int32_t type = random () % 2 ? Url::kFile : Url::kFolder;
		Url url ("file", "", fromUtf8 (ownPath), type);
		Url original (url);
		if (!url.makeRelative (base))
		{
			EXPECT_TRUE (url.isEqualUrl (original, true)) << ownPath;
			continue;
		}
		related++;
		EXPECT_TRUE (url.isRelative ());
		url.makeAbsolute (base);
		// isEqualUrl also tells folders from files, so the round trip has to preserve the type as
		// well as the path.
		EXPECT_TRUE (url.isEqualUrl (original, true)) << ownPath << " against " << basePath << " gave " << pathOf (url);
	}
	// Keeps the test from passing because makeRelative refuses everything. About 1/8 + 7/8 * 1/2
	// of the rounds, some 1125 of 2000, are related by construction.
	EXPECT_GT (related, 500);
}

TEST (Url, NormalizeResolvesDotsOnlyWhenPresent)
{
	Url url = parse ("file:///a/./b/../c?x=1");
	// The "." falls out and ".." cancels "b", leaving "a/c". The parameters are dropped in the
	// same call.
	url.normalize (1);
	EXPECT_EQ (pathOf (url), "a/c");
	EXPECT_EQ (url.getParameters ().countEntries (), 0);

	// A ".." with no segment before it is discarded, so the result cannot climb above the root.
	Url up = parse ("file:///../a");
	up.normalize (1);
	EXPECT_EQ (pathOf (up), "a");

	// A path whose only dots are a final ".." stays as it is, so callers cannot count on normalize
	// to remove it.
	Url noDots = parse ("file:///a/b/..");
	noDots.normalize (1);
	EXPECT_EQ (pathOf (noDots), "a/b/..");

	Url otherBits = parse ("file:///a/./b");
	otherBits.normalize (2);
	EXPECT_EQ (pathOf (otherBits), "a/./b");
}

TEST (Url, RootPathsAndRelativePaths)
{
	// A drive is a root with or without its slash. "C:x" is not, because a name follows the colon.
	struct Case
	{
		const char* path;
		bool root;
	} cases[] = {{"", true}, {"/", true}, {"C:", true}, {"C:/", true}, {"C:x", false}, {"a", false}, {"C:/x", false}};
	for (const Case& c : cases)
		EXPECT_EQ (Url ("file", "", c.path).isRootPath (), c.root) << c.path;

	for (const char* relative : {"", ".", "..", "./a", "../a"})
		EXPECT_TRUE (Url ("file", "", relative).isRelative ()) << relative;
	// Stored paths have no leading slash, so a plain "a" is absolute. Names that merely begin with
	// dots, and dots further inside, do not make a path relative.
	for (const char* absolute : {"a", ".a", "..a", "a/./b"})
		EXPECT_TRUE (Url ("file", "", absolute).isAbsolute ()) << absolute;
}

TEST (Url, ContainsLocationsBelowIt)
{
	Url folder ("file", "", "a/b", Url::kFolder);
	EXPECT_TRUE (folder.contains (*AutoPtr<Url> (new Url ("file", "", "a/b/c"))));
	// "a/b" is a textual prefix of "a/bc", but the match must end at a segment border.
	EXPECT_FALSE (folder.contains (*AutoPtr<Url> (new Url ("file", "", "a/bc"))));
	EXPECT_FALSE (folder.contains (*AutoPtr<Url> (new Url ("package", "", "a/b/c"))));
	// An empty host in the outer location accepts the host h, while a given host must match.
	EXPECT_TRUE (Url ("file", "", "").contains (*AutoPtr<Url> (new Url ("file", "h", "x"))));
	EXPECT_FALSE (Url ("file", "h", "").contains (*AutoPtr<Url> (new Url ("file", "g", "x"))));
}

TEST (Url, NativePaths)
{
	Url url ("file", "", "a/b");
	String out ("prefix:");
	EXPECT_TRUE (url.getNativePathString (out));
	EXPECT_EQ (utf8 (out), "prefix:/a/b");

	// "/a/b" needs four characters and a terminator, so five units are the minimum: 8 is enough, 4
	// is not.
	char bytes[8];
	EXPECT_TRUE (url.getNativePathUTF8 (bytes, sizeof (bytes)));
	EXPECT_STREQ (bytes, "/a/b");
	// Too small a buffer fails rather than naming a cut path.
	EXPECT_FALSE (url.getNativePathUTF8 (bytes, 4));
	uchar units[4];
	EXPECT_FALSE (url.getNativePath (units, 4));
	uchar enough[8];
	EXPECT_TRUE (url.getNativePath (enough, 8));
	EXPECT_EQ (utf8 (String (enough)), "/a/b");

	// A relative path gets no leading slash, which would turn it into an absolute one.
	Url up ("file", "", "../x");
	EXPECT_TRUE (up.getNativePathUTF8 (bytes, sizeof (bytes)));
	EXPECT_STREQ (bytes, "../x");

	Url set;
	// The String form turns backslashes into slashes, and the last one marks a folder. The UTF-8
	// form below keeps a backslash as part of the name.
	set.setNativePathString (String ("/dir\\sub\\"), Url::kDetectType);
	EXPECT_EQ (text (set), "file:///dir/sub/");
	set.setNativePathUTF8 ("/x\\y", Url::kFile);
	EXPECT_EQ (pathOf (set), "x\\y");
}

TEST (Url, PathOf3000BytesStaysWholeAndReachesItsFile)
{
	TestSupport::TestFolder folder;
	ASSERT_FALSE (folder.getPath ().empty ());
	Url url;
	url.setNativePathUTF8 (folder.getPath ().c_str (), Url::kFolder);
	std::string segment (200, 'n');
	// Each round adds a slash and 200 bytes, so at most 15 rounds reach 3000. A single segment
	// stays below the 255-byte name limit common to file systems.
	while (utf8 (url.getPath ()).size () < 3000)
		url.descend (fromUtf8 (segment), Url::kFolder);
	String native;
	url.getNativePathString (native);
	std::string expected = "/" + utf8 (url.getPath ());
	ASSERT_GE (expected.size (), 3000u);
	EXPECT_EQ (utf8 (native), expected);

	ASSERT_TRUE (GetFileSystem ().createFolder (url));
	url.descend (String ("f.txt"), Url::kFile);
	{
		// The inner block releases the stream before the file is read back, so no written bytes
		// are still held by it.
		AutoPtr<IStream> stream (GetFileSystem ().openStream (url, IFileSystem::kWriteMode));
		ASSERT_TRUE (stream);
		EXPECT_EQ (stream->write ("deep", 4), 4);
	}
	// getNativePathString appends, so the folder's path must be cleared first or it would precede
	// the file's path.
	native.empty ();
	url.getNativePathString (native);
	EXPECT_EQ (TestSupport::readFile (utf8 (native)), "deep");
}

TEST (Url, CloneAssignAndKinds)
{
	Url source = parse ("file:///a/b.txt?k=v");
	IUrl* copy = nullptr;
	// cloneUrl gives the same object through its result and its argument. Only held takes
	// ownership; copy is a plain view of it.
	AutoPtr<IUrl> held (source.cloneUrl (copy));
	EXPECT_EQ (copy, held.get ());
	EXPECT_TRUE (source.isEqualUrl (*copy, true));

	PackageUrl item (String ("pkg"), String ("dir/item.json"), Url::kDetectType);
	EXPECT_EQ (text (item), "package://pkg/dir/item.json");
	String program;
	GetModuleIdentifier (program, GetMainModule ());
	ResourceUrl resource (String ("skin/"));
	EXPECT_EQ (utf8 (resource.getProtocol ()), "resource");
	EXPECT_EQ (utf8 (resource.getHost ()), utf8 (program));
	EXPECT_EQ (resource.getType (), Url::kFolder);
	EXPECT_EQ (pathOf (resource), "skin");

	UrlWithTitle titled (source, String ("Title"));
	String shown;
	titled.toString (shown);
	EXPECT_EQ (utf8 (shown), "Title");
	// With an empty title toString falls back to the path with a leading slash, without protocol
	// or parameters.
	UrlWithTitle untitled (source, String ());
	untitled.toString (shown);
	EXPECT_EQ (utf8 (shown), "/a/b.txt");
	AutoPtr<Object> clone (titled.clone ());
	EXPECT_TRUE (clone->equals (source)); // the title takes no part
	EXPECT_EQ (utf8 (static_cast<UrlWithTitle*> (clone.get ())->getTitle ()), "Title");

	void* iface = nullptr;
	// A successful queryInterface hands over a reference, which the release below gives back.
	ASSERT_EQ (titled.queryInterface (IUrl::kIID, &iface), kResultOk);
	static_cast<IUrl*> (iface)->release ();
}

TEST (LocalizedUrl, TakesTheLanguageVariantWhenItExists)
{
	TestSupport::TestFolder folder;
	TestSupport::writeFile (folder / "index.html", "en");
	TestSupport::writeFile (folder / "index-de.html", "de");
	TestSupport::writeFile (folder / "a.b-de.html", "de");
	Url page;
	page.setNativePathUTF8 ((folder / "index.html").c_str (), Url::kFile);
	Url dotted;
	dotted.setNativePathUTF8 ((folder / "a.b.html").c_str (), Url::kFile);
	Url missing;
	missing.setNativePathUTF8 ((folder / "other.html").c_str (), Url::kFile);

	ILocaleManager* locale = GetLocaleManager ();
	MutableCString before (locale->getLanguage ());
	locale->setLanguage (CString ("en"));
	// The folder has no index-en.html, so the location stays as given.
	EXPECT_TRUE (LocalizedUrl (page).isEqualUrl (page, true));
	locale->setLanguage (CString ("de"));
	LocalizedUrl german (page);
	// "index.html" has 10 characters; cutting them leaves the folder's path with its final slash.
	EXPECT_EQ (utf8 (german.getPath ()),
	           utf8 (page.getPath ()).substr (0, utf8 (page.getPath ()).size () - 10) + "index-de.html");
	// The suffix goes before the last dot. a.b.html itself was not written, so only the variant
	// has to exist.
	LocalizedUrl germanDotted (dotted);
	EXPECT_TRUE (utf8 (germanDotted.getPath ()).ends_with ("/a.b-de.html"));
	EXPECT_TRUE (LocalizedUrl (missing, String ("key")).isEqualUrl (missing, true));
	locale->setLanguage (before);
}
