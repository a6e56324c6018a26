/*
 * Exercises saving, loading and editing of key bindings against a real settings file in a
 * temporary folder. Bindings go into the shared command table, reach user.zckeys through
 * saveUserCommands or a confirmed editor run, and come back through loadUserCommands, usually
 * after a table reset so that only the file can supply them. The command table, the system folders
 * and the editor hooks are global state, so the fixture sets them up before each test and puts
 * them back after it.
 */
#include "app/UserCommands.h"

#include "storage/files/TestFolder.h"

#include "platform/files/SystemFolders.h"
#include "platform/gui/CommandTable.h"
#include "platform/gui/ShortcutEditor.h"
#include "storage/Url.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using PlatformFiles::SystemFolders;

namespace {

// Opens in binary mode so that line ends and other bytes arrive unconverted; a file that cannot be
// opened gives an empty string.
std::string readFile (const std::string& path)
{
	std::ifstream in (path, std::ios::binary);
	std::stringstream content;
	content << in.rdbuf ();
	return content.str ();
}

// Tests by opening for reading, so a file that cannot be read counts as absent.
bool exists (const std::string& path)
{
	return std::ifstream (path).good ();
}

KeyBinding binding (const char* category, const char* name, const char* key)
{
	return {MutableCString (category), MutableCString (name), MutableCString (key)};
}

/** The settings folder in a test folder, and an empty command table. */
class UserCommandsTest: public ::testing::Test
{
protected:
	TestSupport::TestFolder folder;
	// Must match the path that the loading code builds from the root and program folder name set
	// in SetUp, because some tests write this file by hand.
	std::string userFile = folder / "config/Program/user.zckeys";
	ICommandTable* table = GetCommandTable ();

	void SetUp () override
	{
		SystemFolders::setRoot (folder.getPath ());
		SystemFolders::setProgramFolderName ("Program");
		table->reset ();
		ShortcutEditorTestHooks::reset ();
	}

	void TearDown () override
	{
		// The table and the hooks outlive the fixture, so bindings or queued steps left here would
		// show up in the next test.
		table->reset ();
		ShortcutEditorTestHooks::reset ();
		SystemFolders::setRoot ("");
		SystemFolders::setProgramFolderName ("ZeltControl");
	}
};

} // namespace

TEST_F (UserCommandsTest, WithoutAUserFileLoadingSucceedsAndChangesNothing)
{
	// A binding is put in first, so a load that cleared the table for lack of a file would fail
	// the size check below.
	table->setKeyBindings ({binding ("File", "Open", "Ctrl+O")});
	EXPECT_TRUE (loadUserCommands ());
	ASSERT_EQ (table->getKeyBindings ().size (), 1u);
	EXPECT_FALSE (exists (userFile));
}

TEST_F (UserCommandsTest, TheEditorWritesTheUserFileOnlyWhenConfirmed)
{
	ShortcutEditorTestHooks::queueStep (
		[] (IShortcutEditorRecorder& editor) { editor.editKey ("Edit", "Copy", "Ctrl+C"); });
	// The queued answer makes the first run end unconfirmed: the edit is dropped from both the
	// table and the disk. The second run queues no answer and does save.
	ShortcutEditorTestHooks::queueAnswer (1);
	runShortcutEditor ();
	EXPECT_EQ (ShortcutEditorTestHooks::countRuns (), 1);
	EXPECT_FALSE (exists (userFile));
	EXPECT_TRUE (table->getKeyBindings ().empty ());

	ShortcutEditorTestHooks::queueStep (
		[] (IShortcutEditorRecorder& editor) { editor.editKey ("Edit", "Copy", "Ctrl+C"); });
	runShortcutEditor ();
	ASSERT_TRUE (exists (userFile));

	// Emptied so that the Ctrl+C found afterwards can only have come from the file.
	table->reset ();
	EXPECT_TRUE (loadUserCommands ());
	ASSERT_EQ (table->getKeyBindings ().size (), 1u);
	EXPECT_STREQ (table->getKeyBindings ()[0].key.str (), "Ctrl+C");

	// A run without an editor is not counted, so the total stays at the two earlier runs.
	ShortcutEditorTestHooks::setCreationEnabled (false);
	runShortcutEditor ();
	EXPECT_EQ (ShortcutEditorTestHooks::countRuns (), 2);
}

TEST_F (UserCommandsTest, MarkupCharactersInTitlesAndKeysComeBackUnchanged)
{
	// Mixes tags, quotes, an entity and backslash control words, so a missed escape or a double
	// unescape changes the text.
	const char* awkward = "<a href=\"x\">&amp; {\\rtf1} \\par</a>";
	std::vector<KeyBinding> stored {binding ("File", awkward, "Ctrl+<"), binding ("Edit", "Copy", "Ctrl+&")};
	table->setKeyBindings (stored);
	table->setCommandSetTitle (String (awkward));
	ASSERT_TRUE (saveUserCommands ());
	// The opening bracket has to be escaped in the file; written raw, it would be parsed as an
	// element when loading.
	EXPECT_EQ (readFile (userFile).find ("<a href"), std::string::npos);

	table->reset ();
	ASSERT_TRUE (loadUserCommands ());
	ASSERT_EQ (table->getKeyBindings ().size (), 2u);
	EXPECT_STREQ (table->getKeyBindings ()[0].name.str (), awkward);
	EXPECT_STREQ (table->getKeyBindings ()[0].key.str (), "Ctrl+<");
	EXPECT_STREQ (table->getKeyBindings ()[1].key.str (), "Ctrl+&");
	EXPECT_EQ (MutableCString (table->getCommandSetTitle (0)).str (), std::string (awkward));
	EXPECT_TRUE (table->getCommandSetTitle (1).isEmpty ());
}

TEST_F (UserCommandsTest, BadCommandFilesLoadFalseAndLeaveTheTableAlone)
{
	// The text is 107 characters long, so the truncated case keeps 53 and breaks off inside the
	// Command tag.
	std::string good = "<?xml version=\"1.0\"?>\n<Commands title=\"T\">\n"
					   "<Command category=\"File\" name=\"Open\" key=\"Ctrl+O\"/>\n</Commands>\n";
	std::string huge = "<Commands>";
	// Appends whole elements until the text alone is past the limit, so the file is well formed
	// and still too large.
	while (huge.size () <= size_t (ICommandTable::kMaxCommandFileSize))
		huge += "<Command category=\"File\" name=\"Open\" key=\"Ctrl+O\"/>";
	huge += "</Commands>";
	std::string many = "<Commands>";
	// The comparison is <=, which gives one element more than the allowed number of bindings.
	for (size_t i = 0; i <= ICommandTable::kMaxKeyBindings; i++)
		many += "<Command category=\"F\" name=\"N\"/>";
	many += "</Commands>";

	struct Case
	{
		const char* what;
		std::string content;
	} cases[] = {
		{"empty", ""},
		{"truncated", good.substr (0, good.size () / 2)},
		{"not XML", "Ctrl+O = File/Open\n"},
		{"another root", "<Settings><Command category=\"File\" name=\"Open\"/></Settings>"},
		{"nested", "<Commands><Command category=\"File\" name=\"Open\"><Command category=\"A\" name=\"B\"/>"
	               "</Command></Commands>"},
		{"unknown element", "<Commands><Key category=\"File\" name=\"Open\"/></Commands>"},
		{"without a name", "<Commands><Command category=\"File\" key=\"Ctrl+O\"/></Commands>"},
		{"without a category", "<Commands><Command name=\"Open\"/></Commands>"},
		{"entity bomb", "<!DOCTYPE c [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
	                    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><Commands title=\"&c;&c;&c;\"/>"},
		{"too large", huge},
		{"too many", many},
	};
	// An output stream creates a file but not its folders, and the test folder starts out without
	// these.
	std::filesystem::create_directories (folder / "config/Program");
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.what);
		// Table and title are set anew for each case, so the checks below compare with a known
		// state whatever the case before did.
		table->setKeyBindings ({binding ("Edit", "Copy", "Ctrl+C")});
		table->setCommandSetTitle (String ("Before"));
		// The temporary stream closes at the end of this statement, so the content is on disk
		// before the load reads it.
		std::ofstream (userFile, std::ios::binary) << c.content;
		bool loaded = loadUserCommands ();
		// Full expansion is small: a is 10 characters, b 100 and c 1000, which makes a title of
		// 3000. A successful load has replaced the table, so the checks for an untouched one are
		// skipped.
		if (std::string (c.what) == "entity bomb" && loaded)
			continue; // a parser that expands a bounded entity is fine
		EXPECT_FALSE (loaded);
		ASSERT_EQ (table->getKeyBindings ().size (), 1u);
		EXPECT_STREQ (table->getKeyBindings ()[0].name.str (), "Copy");
		EXPECT_EQ (MutableCString (table->getCommandSetTitle (0)).str (), std::string ("Before"));
	}
	// The uncut text does load and replaces Copy with Open, which shows that the failures above
	// come from the content and not from the path or the setup.
	std::ofstream (userFile, std::ios::binary) << good;
	EXPECT_TRUE (loadUserCommands ());
	EXPECT_EQ (table->getKeyBindings ().size (), 1u);
	EXPECT_STREQ (table->getKeyBindings ()[0].name.str (), "Open");
}
