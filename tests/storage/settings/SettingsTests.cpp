/*
 * These tests write settings to real files and check the result from outside: through Python's XML
 * parser, through the raw file text or through a second settings object that reads the same file.
 * Sections are reached by path and created on first use, and their attributes hold the values.
 * Tests that use the default location first build a SystemFolderRoot, because the location is
 * worked out from the folders it sets. Savers copy their values in when they are added and out
 * when the settings are flushed or the saver is removed.
 */
#include "storage/settings/SettingsTestSupport.h"

#include "core/object/Message.h"
#include "storage/Url.h"
#include "storage/XmlSettings.h"

#include "platform/files/NativeFileSystem.h"
#include "platform/system/LocaleManager.h"

#include <gtest/gtest.h>

using namespace SettingsTest;
using TestSupport::readFile;
using TestSupport::runCommand;
using TestSupport::shellQuote;
using TestSupport::writeFile;

namespace {

// Prints the root, its namespace declarations and attributes, then one line per section.
const char* kSettingsScript = R"PY(
import sys, xml.etree.ElementTree as ET
decls = [ns for event, ns in ET.iterparse(sys.argv[1], events=("start-ns",))]
root = ET.parse(sys.argv[1]).getroot()
print(root.tag, " ".join("xmlns:%s=%s" % d for d in decls), " ".join("%s=%s" % kv for kv in root.attrib.items()))
for section in root:
    print(section.tag, section.attrib, [child.tag for child in section])
)PY";

// The path is taken as UTF-8 and marked as a file, so that load and save work on the same file the
// test reads or writes by its plain path.
Url urlOf (const std::string& path)
{
	Url url;
	url.setNativePathUTF8 (path.c_str (), IUrl::kFile);
	return url;
}

} // namespace

TEST (Settings, FileHasTheSettingsRootHeaderAndSortedSectionsAsElementTreeReadsIt)
{
	TestSupport::TestFolder folder;
	// Both rounds write the same path, so the second save must also replace the file of the first.
	// Only the second round sets the language flag and expects the extra attribute.
	for (bool language : {false, true})
	{
		AutoPtr<XmlSettings> settings (new XmlSettings (String ("App"), 3));
		if (language)
			settings->setFlags (settings->getFlags () | Settings::kCheckLanguage);
		// "b" is created before "a" so that the order in the file proves the sorting. "a" gets no
		// attributes, which is why its element is expected without children.
		settings->getAttributes (String ("b")).setAttribute ("v", Variant (int32_t (1)));
		settings->getSection (String ("a"));
		std::string path = folder / "s.settings";
		Url url = urlOf (path);
		ASSERT_TRUE (settings->save (url));

		// Starting at -1 keeps the check below from passing if no exit status is ever written.
		int status = -1;
		std::string lines = runCommand ("/usr/bin/python3 -c " + shellQuote (kSettingsScript) + " " + path, &status);
		EXPECT_EQ (status, 0);
		std::string expected = "Settings xmlns:x=urn:zelt-control:xml-archive:1 name=App version=3";
		if (language)
			expected += std::string (" language=") + GetLocaleManager ()->getLanguage ().str ();
		expected += "\nSection {'path': 'a'} []\nSection {'path': 'b'} ['Attributes']\n";
		EXPECT_EQ (lines, expected);

		// The reader gets the flags of the writer, so that the second round loads with the
		// language check switched on as well.
		AutoPtr<XmlSettings> back (new XmlSettings (String ("App"), 3));
		back->setFlags (settings->getFlags ());
		ASSERT_TRUE (back->load (url));
		ASSERT_EQ (back->countSections (), 2);
		EXPECT_FALSE (back->isSectionEmpty (String ("b")));
		// "a" sorts first, so index 1 is "b", the section that was created first.
		EXPECT_EQ (back->getSectionAt (1)->getPath (), String ("b"));
	}
}

TEST (Settings, SectionsAreSortedByExactPathAndLoadKeepsFileOrder)
{
	AutoPtr<XmlSettings> settings (new XmlSettings (String ("App"), 1));
	// Sorting goes by character code and not by alphabet: "B" is 0x42, "a" is 0x61 and "b" is
	// 0x62, so the upper-case name comes first.
	settings->getSection (String ("b"));
	settings->getSection (String ("a"));
	settings->getSection (String ("B"));
	ASSERT_EQ (settings->countSections (), 3);
	EXPECT_EQ (settings->getSectionAt (0)->getPath (), String ("B"));
	EXPECT_EQ (settings->getSectionAt (1)->getPath (), String ("a"));
	EXPECT_EQ (settings->getSectionAt (2)->getPath (), String ("b"));
	// Three sections exist here, yet the settings count as empty because none of them holds an
	// attribute.
	EXPECT_TRUE (settings->isEmpty ());
	EXPECT_TRUE (settings->removeSection (String ("B")));
	// The first call took the section out, so the second finds nothing and reports false.
	EXPECT_FALSE (settings->removeSection (String ("B")));

	TestSupport::TestFolder folder;
	std::string path = folder / "s.settings";
	// The file is out of order on purpose, and holds an unknown element and a section without a
	// path. That last section has two attribute lists with the same key, to show which one is
	// used.
	writeFile (path, "<Settings name=\"App\" version=\"1\"><Section path=\"z\"/><Section path=\"m\"/>"
	                 "<Other/><Section><Attributes k=\"1\"/><Attributes k=\"2\"/></Section></Settings>");
	Url url = urlOf (path);
	ASSERT_TRUE (settings->load (url));
	// Three sections means that "a" and "b" from before the load are gone and that the unknown
	// element was passed over.
	ASSERT_EQ (settings->countSections (), 3);
	EXPECT_EQ (settings->getSectionAt (0)->getPath (), String ("z"));
	EXPECT_EQ (settings->getSectionAt (1)->getPath (), String ("m"));
	// A section without a path attribute is kept and can be reached under the empty path.
	EXPECT_EQ (settings->getSectionAt (2)->getPath (), String (""));
	Variant value;
	settings->getAttributes (String ("")).getAttribute (value, "k");
	// The first attribute list of a section counts: k is 1 from the first list, not 2 from the
	// second.
	EXPECT_EQ (value.getInt (), 1);
	// A later section goes before the first one that sorts after it.
	settings->getSection (String ("n"));
	// The list is now z, m and the empty path. "z" is the first entry that sorts after "n", so "n"
	// lands at index 0, although "m" further back sorts before it.
	EXPECT_EQ (settings->getSectionAt (0)->getPath (), String ("n"));
}

TEST (Settings, HeaderChecksDecideWhetherAFileLoadsAndAFailedLoadKeepsTheSections)
{
	TestSupport::TestFolder folder;
	struct Case
	{
		// The header is the attribute text of the root element. The name and version at the end
		// are those the settings must have after the attempt, whether or not it succeeded.
		const char* header;
		uint32_t flags;
		bool loads;
		const char* name;
		int32_t version;
	};
	// With flags 3 both name and version must match: "1.9" reads as 1 and passes, "one" does not,
	// and "app" fails because case counts. With flags 2 a different name is accepted and taken
	// over, and with flags 1 the same goes for version 7.
	const Case cases[] = {
		{"name=\"App\" version=\"1.9\"", 3, true, "App", 1},  {"name=\"App\" version=\"one\"", 3, false, "App", 1},
		{"name=\"Other\" version=\"1\"", 3, false, "App", 1}, {"name=\"Other\" version=\"1\"", 2, true, "Other", 1},
		{"name=\"app\" version=\"1\"", 3, false, "App", 1},   {"version=\"1\"", 3, false, "App", 1},
		{"name=\"App\" version=\"7\"", 1, true, "App", 7},    {"name=\"App\" version=\"7\"", 3, false, "App", 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.header);
		std::string path = folder / "s.settings";
		writeFile (path, std::string ("<Settings ") + c.header + "><Section path=\"new\"/></Settings>");
		AutoPtr<XmlSettings> settings (new XmlSettings (String ("App"), 1));
		settings->setFlags (c.flags);
		settings->getSection (String ("old"));
		Url url = urlOf (path);
		EXPECT_EQ (settings->load (url), c.loads);
		EXPECT_EQ (settings->getName (), String (c.name));
		EXPECT_EQ (settings->getVersion (), c.version);
		// One section is expected either way: a successful load replaces "old" with "new" instead
		// of adding to it, and a refused load leaves "old" alone.
		ASSERT_EQ (settings->countSections (), 1);
		EXPECT_EQ (settings->getSectionAt (0)->getPath (), String (c.loads ? "new" : "old"));
	}
	// An unnamed file loads only into unnamed settings when the name is checked.
	writeFile (folder / "s.settings", "<Settings version=\"1\"/>");
	// The file has no name attribute, which matches the empty name given here.
	AutoPtr<XmlSettings> unnamed (new XmlSettings (String (), 1));
	Url url = urlOf (folder / "s.settings");
	EXPECT_TRUE (unnamed->load (url));
	// Malformed, truncated and foreign files do not load and change nothing.
	for (const char* bad : {"<Settings name=\"App\" version=\"1\"><Section path=\"new\">", "", "<Other/>", "\x01\x02"})
	{
		// The URL from above still fits, since each round only rewrites the file at the same path.
		writeFile (folder / "s.settings", bad);
		AutoPtr<XmlSettings> settings (new XmlSettings (String ("App"), 1));
		settings->getSection (String ("old"));
		EXPECT_FALSE (settings->load (url));
		ASSERT_EQ (settings->countSections (), 1);
		EXPECT_EQ (settings->getSectionAt (0)->getPath (), String ("old"));
	}
}

TEST (Settings, SaversRestoreWhenAddedOrRestoredAndStoreWhenRemovedOrFlushed)
{
	SystemFolderRoot root;
	AutoPtr<XmlSettings> settings (new XmlSettings (String ("Saver Test"), 1));
	// The new saver starts with one reference, which addSaver takes over. The test therefore keeps
	// a plain pointer and does not release it.
	auto* saver = new CountingSaver;
	// Without a file, restore succeeds and calls no saver.
	settings->addSaver (saver);
	// Adding a saver calls its restore at once, even though no file has been read yet.
	EXPECT_EQ (saver->restored, 1);
	EXPECT_TRUE (settings->restore ());
	EXPECT_EQ (saver->restored, 1);
	EXPECT_TRUE (settings->hasSaver (saver));

	// flush first asks the saver to store, so the 5 reaches the attributes before the file is
	// written.
	saver->value = 5;
	ASSERT_TRUE (settings->flush ());
	EXPECT_EQ (saver->stored, 1);
	EXPECT_TRUE (PlatformFiles::NativeFileSystem::exists (root.apps () + "/Saver Test.settings"));

	// A second object with the same name resolves to the same file. It is restored before its
	// saver is added, so the saver finds the 5 already waiting in the attributes.
	AutoPtr<XmlSettings> again (new XmlSettings (String ("Saver Test"), 1));
	ASSERT_TRUE (again->restore ());
	AutoPtr<CountingSaver> second (new CountingSaver);
	second->retain (); // addSaver takes over one reference
	again->addSaver (second);
	EXPECT_EQ (second->value, 5);
	// removeSaver lets the saver store a last time before letting go of it. That is how the 9 gets
	// into the attributes without a flush.
	second->value = 9;
	again->removeSaver (second);
	EXPECT_EQ (second->stored, 1);
	EXPECT_FALSE (again->hasSaver (second));
	second->release (); // the reference removeSaver hands back
	Variant value;
	again->getAttributes (String ("saver")).getAttribute (value, "value");
	// The 9 is read from the settings in memory; the file was last written with 5.
	EXPECT_EQ (value.getInt (), 9);
}

TEST (Settings, AutoSaveFlushesConnectedSettingsWithinTheCall)
{
	SystemFolderRoot root;
	// The instance is connected from the start; its file goes to this test's folder.
	Settings::instance ().setLocation ();
	// Saving is done by the time autoSave returns, so the file can be looked for right away.
	Settings::autoSave ();
	EXPECT_TRUE (PlatformFiles::NativeFileSystem::exists (root.apps () + "/UserSettings.settings"));
	AutoPtr<XmlSettings> settings (new XmlSettings (String ("Auto"), 1));
	settings->getAttributes (String ("s")).setAttribute ("v", Variant (int32_t (1)));
	std::string path = root.apps () + "/Auto.settings";
	Settings::autoSave ();
	// New settings are not connected to the automatic saving, so their change has not been
	// written.
	EXPECT_FALSE (PlatformFiles::NativeFileSystem::exists (path));
	settings->setAutoSave (true);
	Settings::autoSave ();
	EXPECT_TRUE (PlatformFiles::NativeFileSystem::exists (path));
	settings->setAutoSave (false);
	// Once disconnected, the new value stays in memory. The file still holds the 1 from the
	// previous automatic save, so the text for 2 must not be found in it.
	settings->getAttributes (String ("s")).setAttribute ("v", Variant (int32_t (2)));
	Settings::autoSave ();
	EXPECT_EQ (readFile (path).find ("v=\"2\""), std::string::npos);
}

TEST (Settings, DefaultLocationDropsTheLastDottedPartAndUsesTheFolderNames)
{
	SystemFolderRoot root;
	struct Case
	{
		const char* folder1;
		const char* folder2;
		const char* name;
		uint32_t flags;
		std::string path;
	};
	// The expected paths are built from the root's folders, so the root has to exist before this
	// table. "My App 1.5" loses ".5", an empty name becomes "UserSettings" and a slash becomes
	// "_". The data flag swaps the "config" folder for "data", the first folder name takes the
	// place of "Program", and the second goes below it.
	const Case cases[] = {
		{"", "", "My App 1.5", 3, root.apps () + "/My App 1.settings"},
		{"", "", "", 3, root.apps () + "/UserSettings.settings"},
		{"", "", "a/b", 3, root.apps () + "/a_b.settings"},
		{"", "", "Data", 3 | Settings::kAppDataFolder, root.folder / "data/Program/Data.settings"},
		{"One", "", "N", 3, root.folder / "config/One/N.settings"},
		{"One", "Two", "N", 3, root.folder / "config/One/Two/N.settings"},
	};
	for (const Case& c : cases)
	{
		AutoPtr<XmlSettings> settings (new XmlSettings);
		// The flags are set after the identity, and the URL is asked for last, so it has to
		// reflect both.
		settings->setIdentity (String (c.folder1), String (c.folder2), String (c.name), 1);
		settings->setFlags (c.flags);
		String native;
		settings->getUrl ().getNativePathString (native);
		EXPECT_EQ (TestSupport::utf8 (native), c.path);
	}
	// The instance has no name and ends up in "UserSettings".
	Settings::instance ().setLocation ();
	String native;
	Settings::instance ().getUrl ().getNativePathString (native);
	EXPECT_EQ (TestSupport::utf8 (native), root.apps () + "/UserSettings.settings");
}

TEST (Settings, CopiesAndScriptAccessSeeTheSameSections)
{
	AutoPtr<XmlSettings> settings (new XmlSettings (String ("App"), 2));
	settings->getAttributes (String ("x")).setAttribute ("k", Variant (int32_t (4)));
	AutoPtr<Settings> copy (static_cast<Settings*> (settings->clone ()));
	EXPECT_EQ (copy->getName (), String ("App"));
	EXPECT_EQ (copy->getVersion (), 2);
	ASSERT_EQ (copy->countSections (), 1);
	// The copy must have a section object of its own. If both shared one, a change to the copy
	// would also change the original.
	EXPECT_NE (copy->findSection (String ("x")), settings->findSection (String ("x")));
	EXPECT_FALSE (copy->isSectionEmpty (String ("x")));

	// This is the call as a script would make it, with the method given by name and the path
	// passed as a string object.
	Message call ("getAttributes", Variant (String ("x").getObject (), true));
	Variant result;
	ASSERT_TRUE (settings->invokeMethod (result, call));
	// Comparing addresses proves that the script gets the live attributes, so what it writes there
	// ends up in these settings.
	EXPECT_EQ (unknownCast<Attributes> (result.getObject ()), &settings->getAttributes (String ("x")));
}

TEST (Settings, RemovingSettingsFilesTakesThePlainFileOrItsLanguageVariants)
{
	SystemFolderRoot root;
	ASSERT_TRUE (PlatformFiles::NativeFileSystem::createFolder (root.apps ()));
	// The names that must survive the first call differ in one point each: "Nx" has a letter
	// before the dash, and ".xml" is another extension.
	for (const char* name : {"N.settings", "N-de.settings", "N-fr.settings", "Nx-de.settings", "N-de.xml",
	                         "[N]-de.settings", "n-it.settings", "N-es.SETTINGS"})
		writeFile (root.apps () + "/" + name, "x");
	auto exists = [&] (const char* name) {
		return PlatformFiles::NativeFileSystem::exists (root.apps () + "/" + name);
	};

	// The second argument selects the language variants and the third the plain file, so here
	// "N.settings" has to stay.
	XmlSettings::removeSettingsFiles (String ("N"), true, false);
	EXPECT_TRUE (exists ("N.settings"));
	EXPECT_FALSE (exists ("N-de.settings"));
	EXPECT_FALSE (exists ("N-fr.settings"));
	// The name pattern matches ignoring case.
	EXPECT_FALSE (exists ("n-it.settings"));
	EXPECT_FALSE (exists ("N-es.SETTINGS"));
	EXPECT_TRUE (exists ("Nx-de.settings"));
	EXPECT_TRUE (exists ("N-de.xml"));
	XmlSettings::removeSettingsFiles (String ("N"), false, true);
	EXPECT_FALSE (exists ("N.settings"));
	// Brackets in the name must be taken literally. Read as a pattern, "[N]" would stand for the
	// single letter N and miss the file that has the brackets in its name.
	XmlSettings::removeSettingsFiles (String ("[N]"), true, false);
	EXPECT_FALSE (exists ("[N]-de.settings"));

	String expected ("N-");
	expected.appendASCII (GetLocaleManager ()->getLanguage ().str ());
	EXPECT_EQ (XmlSettings::getLanguageName (String ("N")), expected);
}

TEST (Settings, ValuesWithCharactersXmlCannotHoldStillRestoreEverySection)
{
	TestSupport::TestFolder folder;
	std::string path = folder / "chars.settings";
	Url url = urlOf (path);
	const std::u16string values[] = {u"Speaker\uFFFF", std::u16string (u"a\xD800z", 3), u"a\u0001b", u"\uFFFEx"};
	AutoPtr<XmlSettings> settings (new XmlSettings (String ("App"), 1));
	for (size_t i = 0; i < std::size (values); i++)
	{
		String value;
		// The UTF-16 units are appended as they are, with an explicit count, so the lone surrogate
		// gets into the string unconverted.
		value.appendChars (reinterpret_cast<const uchar*> (values[i].data ()), int32_t (values[i].size ()));
		String section ("s");
		section.appendIntValue (int64_t (i));
		settings->getAttributes (section).setAttribute ("name", Variant (value.getObject (), true),
		                                                IAttributeList::kClone);
	}
	ASSERT_TRUE (settings->save (url));

	int status = -1;
	// The printed text does not matter here. A zero status shows that a strict XML parser accepts
	// the whole file.
	runCommand ("/usr/bin/python3 -c " + shellQuote (kSettingsScript) + " " + path, &status);
	EXPECT_EQ (status, 0);

	AutoPtr<XmlSettings> back (new XmlSettings (String ("App"), 1));
	// This goes through setUrl and restore, not load, so the file is found through the location
	// held by the settings.
	back->setUrl (url);
	ASSERT_TRUE (back->restore ());
	ASSERT_EQ (back->countSections (), int32_t (std::size (values)));
	// Each character the file cannot hold reads back as one U+FFFD.
	const char* expected[] = {"Speaker\xEF\xBF\xBD", "a\xEF\xBF\xBDz",
	                          ("a\xEF\xBF\xBD"
	                           "b"),
	                          "\xEF\xBF\xBDx"};
	// The third expected text is split before its "b", because "b" is a hex digit and would
	// otherwise be read as part of the \xBD escape.
	for (size_t i = 0; i < std::size (values); i++)
	{
		String section ("s");
		section.appendIntValue (int64_t (i));
		Variant name;
		ASSERT_TRUE (back->getAttributes (section).getAttribute (name, "name"));
		String text;
		name.toString (text);
		EXPECT_EQ (TestSupport::utf8 (text), expected[i]);
	}
}
