/*
 * Checks how FileFilter reads a filefilter.xml from a folder and then accepts or refuses file and
 * folder names. FilterFolder writes such a file from a mode and from item elements built by file
 * and folderItem; the filter loads it through the folder's Url, in its constructor or by
 * loadFromFolder. In exclude mode the excluded items are refused and other names pass, while in
 * include mode just the included items pass. Identity sets the variable that keyed items are
 * compared with; it is shared by all filters, and the tests set it before they load a filter.
 */
#include "storage/FileFilter.h"

#include "storage/Url.h"
#include "storage/files/TestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Url nativeUrl (const std::string& path, int32_t type)
{
	Url url;
	url.setNativePathUTF8 (path.c_str (), type);
	return url;
}

/** A folder holding a filter file of the given mode and items. */
class FilterFolder
{
public:
	FilterFolder (const char* mode, const std::string& items)
	{
		// A null mode leaves the attribute out altogether, which is a case of its own beside a
		// misspelled value.
		std::string modeAttribute = mode ? std::string (" filtermode=\"") + mode + "\"" : std::string ();
		TestSupport::writeFile (folder / "filefilter.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FileFilter" +
		                                                       modeAttribute + ">\n" + items + "</FileFilter>\n");
		// The location names the folder, not the XML file; the filter finds filefilter.xml in it
		// by itself.
		location.setNativePathUTF8 (folder.getPath ().c_str (), Url::kFolder);
	}
	Url& url () { return location; }

private:
	// Owns the folder on disk, so the file can be loaded only while this FilterFolder exists.
	TestSupport::TestFolder folder;
	Url location;
};

// more is pasted into the element as it is, so it must start with a space and hold complete,
// already escaped attributes, such as key="..." include="...".
std::string file (const char* name, const char* more = "")
{
	return std::string ("<FileFilter.File name=\"") + name + "\"" + more + "/>\n";
}

std::string folderItem (const char* name, const char* more = "")
{
	return std::string ("<FileFilter.Folder name=\"") + name + "\"" + more + "/>\n";
}

/** Sets the application identity for one test. */
class Identity
{
public:
	explicit Identity (const char* value) { FileFilter::getVariables ().setEntry ("Application.identity", value); }
	~Identity () { FileFilter::getVariables ().removeEntry ("Application.identity"); }
};

} // namespace

TEST (FileFilter, NewFilterAcceptsEverything)
{
	AutoPtr<FileFilter> filter (new FileFilter);
	EXPECT_TRUE (filter->matchesFileName ("a.txt"));
	EXPECT_TRUE (filter->matchesFolderName ("a"));
	Url file = nativeUrl ("/tmp/x.dll", Url::kFile);
	EXPECT_TRUE (filter->matches (file));
	void* found = nullptr;
	ASSERT_EQ (filter->queryInterface (IFileFilter::kIID, &found), kResultOk);
	// queryInterface hands out a counted reference that must be given back. The pointer has to be
	// cast to the very interface that was asked for, because with several base classes its address
	// can differ from that of the FileFilter.
	static_cast<IFileFilter*> (found)->release ();
	ASSERT_EQ (filter->queryInterface (IStorable::kIID, &found), kResultOk);
	static_cast<IStorable*> (found)->release ();
}

TEST (FileFilter, IncludeModeWithoutApplyingItemsRefusesEverything)
{
	// No items, or an item without key and texts: it never applies (the empty value is its exclude text).
	for (const std::string& items : {std::string (), file ("a.txt")})
	{
		FilterFolder folder ("include", items);
		AutoPtr<FileFilter> filter (new FileFilter);
		// A file whose items never apply still loads successfully and sets the mode, and include
		// mode with nothing included lets no name through.
		ASSERT_TRUE (filter->loadFromFolder (folder.url ()));
		EXPECT_EQ (filter->getMode (), uint32_t (FileFilter::kIncludeMode));
		EXPECT_FALSE (filter->matchesFileName ("a.txt"));
		EXPECT_FALSE (filter->matchesFolderName ("a"));
	}
}

TEST (FileFilter, ModeIsIncludeOnlyWhenSpelledExactly)
{
	for (const char* mode : {"Include", "exclude", "INCLUDE", static_cast<const char*> (nullptr)})
	{
		FilterFolder folder (mode, file ("x.dll"));
		AutoPtr<FileFilter> filter (new FileFilter (folder.url ()));
		EXPECT_EQ (filter->getMode (), uint32_t (FileFilter::kExcludeMode)) << (mode ? mode : "none");
		// An item without a key counts as excluded, so in exclude mode it does take effect, unlike
		// in include mode, where the same item changes nothing.
		EXPECT_FALSE (filter->matchesFileName ("x.dll"));
		EXPECT_TRUE (filter->matchesFileName ("y.dll"));
	}
}

// An item counts as excluded when its include text differs from the identity or its exclude text
// equals it, and as included when its include text equals the identity. Include mode consults the
// included items, exclude mode the excluded ones, so the same three items give different answers
// in the two halves.
TEST (FileFilter, ItemsApplyByTheApplicationIdentity)
{
	Identity identity ("com.zelt.control");
	const std::string items = file ("ours.dll", " key=\"Application.identity\" include=\"com.zelt.control\"") +
	                          file ("theirs.dll", " key=\"Application.identity\" include=\"com.other\"") +
	                          file ("notours.dll", " key=\"Application.identity\" exclude=\"com.zelt.control\"");
	FilterFolder includeFolder ("include", items);
	AutoPtr<FileFilter> include (new FileFilter (includeFolder.url ()));
	EXPECT_TRUE (include->matchesFileName ("ours.dll"));    // included
	EXPECT_FALSE (include->matchesFileName ("theirs.dll")); // ignored
	EXPECT_FALSE (include->matchesFileName ("notours.dll"));

	FilterFolder excludeFolder ("exclude", items);
	AutoPtr<FileFilter> exclude (new FileFilter (excludeFolder.url ()));
	EXPECT_TRUE (exclude->matchesFileName ("ours.dll"));    // ignored
	EXPECT_FALSE (exclude->matchesFileName ("theirs.dll")); // excluded
	EXPECT_FALSE (exclude->matchesFileName ("notours.dll"));
	// A name that no item mentions passes in exclude mode.
	EXPECT_TRUE (exclude->matchesFileName ("any.dll"));
}

TEST (FileFilter, FilesAndFoldersHaveSeparateLists)
{
	FilterFolder folder ("exclude", file ("Plugins") + folderItem ("Cache"));
	AutoPtr<FileFilter> filter (new FileFilter (folder.url ()));
	EXPECT_FALSE (filter->matchesFileName ("Plugins"));
	EXPECT_TRUE (filter->matchesFolderName ("Plugins"));
	EXPECT_FALSE (filter->matchesFolderName ("Cache"));
	EXPECT_TRUE (filter->matchesFileName ("Cache"));
	// matches takes the last part of the path and picks the list by the type of the Url: as a
	// folder, /tmp/Plugins passes although Plugins is in the file list.
	Url cache = nativeUrl ("/tmp/Cache", Url::kFolder);
	Url plugins = nativeUrl ("/tmp/Plugins", Url::kFolder);
	EXPECT_FALSE (filter->matches (cache));
	EXPECT_TRUE (filter->matches (plugins));
}

TEST (FileFilter, WildcardEntriesMatchByPatternOthersExactly)
{
	FilterFolder folder ("exclude", file ("*.vst3") + file ("Exact.dll"));
	AutoPtr<FileFilter> filter (new FileFilter (folder.url ()));
	EXPECT_FALSE (filter->matchesFileName ("Reverb.vst3"));
	// The pattern has to cover the whole name, so an ending after .vst3 prevents the match.
	EXPECT_TRUE (filter->matchesFileName ("Reverb.vst3.bak"));
	EXPECT_FALSE (filter->matchesFileName ("Exact.dll"));
	// An entry without a wildcard is compared as a whole and with case, so neither a lower-case e
	// nor a leading x matches Exact.dll.
	EXPECT_TRUE (filter->matchesFileName ("exact.dll"));
	EXPECT_TRUE (filter->matchesFileName ("xExact.dll"));
}

TEST (FileFilter, MalformedOrMissingFilesLeaveTheFilterAsItWas)
{
	FilterFolder good ("exclude", file ("x.dll"));
	AutoPtr<FileFilter> filter (new FileFilter (good.url ()));
	ASSERT_FALSE (filter->matchesFileName ("x.dll"));

	TestSupport::TestFolder broken;
	// The text breaks off after the mode attribute. A loader that took over the mode before the
	// parse had succeeded would switch the filter to include mode, which the checks below would
	// notice.
	TestSupport::writeFile (broken / "filefilter.xml", "<FileFilter filtermode=\"include\"><FileFilter.File name=");
	Url brokenUrl = nativeUrl (broken.getPath (), Url::kFolder);
	EXPECT_FALSE (filter->loadFromFolder (brokenUrl));
	TestSupport::TestFolder empty;
	Url emptyUrl = nativeUrl (empty.getPath (), Url::kFolder);
	EXPECT_FALSE (filter->loadFromFolder (emptyUrl));
	EXPECT_EQ (filter->getMode (), uint32_t (FileFilter::kExcludeMode));
	EXPECT_FALSE (filter->matchesFileName ("x.dll"));
	EXPECT_TRUE (filter->matchesFileName ("y.dll"));

	// Unknown elements and an item with nothing set are skipped or never apply.
	FilterFolder odd ("exclude", "<Unknown name=\"a\"/>\n" + file ("") + "<FileFilter.File/>\n");
	AutoPtr<FileFilter> oddFilter (new FileFilter (odd.url ()));
	// The unknown element carries the name a, so this fails if any element with a name were taken
	// for an item.
	EXPECT_TRUE (oddFilter->matchesFileName ("a"));
}

// The filter keeps an included and an excluded list side by side, and the mode of the file loaded
// last decides which of them is asked.
TEST (FileFilter, ASecondFileOfTheOtherModeKeepsTheEarlierLists)
{
	FilterFolder excludeFolder ("exclude", file ("x.dll"));
	Identity identity ("us");
	FilterFolder includeFolder ("include", file ("y.dll", " key=\"Application.identity\" include=\"us\""));
	AutoPtr<FileFilter> filter (new FileFilter (excludeFolder.url ()));
	ASSERT_TRUE (filter->loadFromFolder (includeFolder.url ()));
	EXPECT_TRUE (filter->matchesFileName ("y.dll"));
	// z.dll is in neither list; it is refused because the filter is now in include mode.
	EXPECT_FALSE (filter->matchesFileName ("z.dll"));
	ASSERT_TRUE (filter->loadFromFolder (excludeFolder.url ()));
	EXPECT_FALSE (filter->matchesFileName ("x.dll"));

	AutoPtr<FileFilter> copy (static_cast<FileFilter*> (filter->clone ()));
	EXPECT_FALSE (copy->matchesFileName ("x.dll"));
	// y.dll passes in the copy because the copied mode is exclude again and y.dll is not an
	// excluded name.
	EXPECT_TRUE (copy->matchesFileName ("y.dll"));
}
