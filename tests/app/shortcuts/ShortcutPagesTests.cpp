/*
 * Drives the settings pages for keyboard shortcuts: one that edits single keys and one that
 * switches between whole schemes. A page reads the list of schemes from the resource folder when
 * it is constructed, so the fixture writes its files and redirects the system folders before a
 * test makes a page. Queued answers and file choices take the place of the user, and the tests
 * then look at the recorded dialogs, the command table, the settings and the files written. The
 * editing page changes its editor's bindings and keeps them on apply, while the scheme page loads
 * a scheme into the command table and remembers it in the settings.
 */
#include "app/CommandOption.h"
#include "app/UserCommands.h"

#include "storage/files/TestFolder.h"

#include "app/RuntimeEnvironment.h"
#include "core/boxes/StringDictionary.h"
#include "core/values/Variant.h"
#include "params/MenuParam.h"
#include "platform/files/SystemFolders.h"
#include "platform/gui/AlertBox.h"
#include "platform/gui/CommandTable.h"
#include "platform/gui/FileSelector.h"
#include "platform/gui/Menu.h"
#include "platform/gui/ShortcutEditor.h"
#include "platform/gui/SystemShell.h"
#include "platform/system/LocaleManager.h"
#include "platform/system/SignalHandler.h"
#include "storage/Attributes.h"
#include "storage/Settings.h"
#include "storage/UrlWithTitle.h"
#include "storage/XmlArchive.h"
#include "storage/XmlSettings.h"

#include <gtest/gtest.h>

#include <fstream>

using PlatformFiles::SystemFolders;

namespace {

std::string utf8 (const String& text)
{
	return TestSupport::utf8 (text);
}

// A command file that binds a single command. Category and name are the same in each, so the key
// tells which file was loaded. The arguments go into the XML as they are and must not contain
// markup characters.
std::string commandFile (const char* title, const char* key)
{
	return std::string ("<Commands title=\"") + title + "\"><Command category=\"File\" name=\"Open\" key=\"" + key +
	       "\"/></Commands>";
}

/** Resources with the program's commands and two listed schemes, one of them missing. */
class ShortcutPagesTest: public ::testing::Test
{
protected:
	TestSupport::TestFolder folder;
	ICommandTable* table = GetCommandTable ();

	void SetUp () override
	{
		SystemFolders::setRoot (folder.getPath ());
		SystemFolders::setProgramFolderName ("Program");
		SystemFolders::setResourceFolder (folder.getPath ());
		std::ofstream (folder / "commands.xml") << commandFile ("Standard", "Ctrl+O");
		std::ofstream (folder / "other.xml") << commandFile ("Other", "F2");
		AutoPtr<StringDictionary> schemes (new StringDictionary);
		schemes->appendEntry (String ("Other"), String ("other.xml"));
		// This file is never created: the entry is there to be left out of the page's list.
		schemes->appendEntry (String ("Missing"), String ("missing.xml"));
		Url listUrl = TestSupport::nativeUrl (folder / "commandschemes.xml");
		// A failure here ends SetUp and keeps the test body from running without a scheme list.
		ASSERT_TRUE (XmlArchive::saveObjectToFile (*schemes, listUrl));
		table->reset ();
		AlertTestHooks::reset ();
		FileSelectorTestHooks::reset ();
		ShortcutEditorTestHooks::reset ();
		// A scheme remembered by another test would otherwise be loaded as soon as a page is made.
		Settings::instance ().removeAllSections ();
	}

	void TearDown () override
	{
		table->reset ();
		AlertTestHooks::reset ();
		FileSelectorTestHooks::reset ();
		ShortcutEditorTestHooks::reset ();
		Settings::instance ().removeAllSections ();
		SystemFolders::setRoot ("");
		SystemFolders::setProgramFolderName ("ZeltControl");
		SystemFolders::setResourceFolder ("");
	}

	static std::vector<std::string> schemeTitles (CommandOption& page)
	{
		std::vector<std::string> titles;
		// An entry without a scheme shows up as "?", so the positions in the result stay those of
		// the parameter.
		for (int32_t i = 0; i < page.getSchemeParam ()->countEntries (); i++)
			titles.push_back (page.getSchemeEntry (i) ? utf8 (page.getSchemeEntry (i)->getTitle ()) : "?");
		return titles;
	}
};

} // namespace

TEST_F (ShortcutPagesTest, SchemesAreTheDefaultAndTheListedFilesThatExist)
{
	AutoPtr<CommandOption> page (new CommandOption (String ("Keys")));
	// The first entry is the program's own command file, listed under the root's title and not
	// under the "Standard" in the file.
	std::string root = utf8 (RuntimeEnvironment::instance ().getTitle ());
	EXPECT_EQ (schemeTitles (*page), (std::vector<std::string> {root, "Other"}));

	// The list is read at construction, so each change to the file needs a new page to be seen.
	std::remove ((folder / "commandschemes.xml").c_str ());
	AutoPtr<CommandOption> alone (new CommandOption (String ("Keys")));
	EXPECT_EQ (schemeTitles (*alone), (std::vector<std::string> {root}));

	// A list that cannot be parsed counts as none: the default scheme remains and the page is
	// still made.
	std::ofstream (folder / "commandschemes.xml") << "<not a dictionary";
	AutoPtr<CommandOption> broken (new CommandOption (String ("Keys")));
	EXPECT_EQ (schemeTitles (*broken), (std::vector<std::string> {root}));
}

TEST_F (ShortcutPagesTest, LanguageFollowsTheInputLanguage)
{
	AutoPtr<CommandOption> page (new CommandOption (String ("Keys")));
	CString before = GetLocaleManager ()->getInputLanguage ();
	GetLocaleManager ()->setInputLanguage ("de");
	// Handling a signal can raise further ones, so this repeats until a pass has nothing to do.
	// The limit of 10 keeps signals that raise each other from hanging the test.
	for (int pass = 0; pass < 10 && GetSignalHandler ()->processPending () > 0; pass++)
		;
	String language;
	IParameter* param = page->findParameter ("language");
	param->toString (language, param->getValue ());
	EXPECT_EQ (utf8 (language), "de");
	GetLocaleManager ()->setInputLanguage (MutableCString (before));
	// Delivers the signal for the restored language while the page still exists, and leaves
	// nothing queued for the next test.
	for (int pass = 0; pass < 10 && GetSignalHandler ()->processPending () > 0; pass++)
		;
}

TEST_F (ShortcutPagesTest, ChoosingTheSelectedSchemeAsksAgainAndYesLoadsIt)
{
	AutoPtr<CommandEditorOption> page (new CommandEditorOption);
	// The editor exists only while the page is open: open () adds it as a child, and after close
	// () the lookup gives null. The name is matched with its case.
	page->open ();
	ASSERT_NE (page->findChildNode (String ("CommandEditor")), nullptr);
	EXPECT_EQ (page->findChildNode (String ("commandEditor")), nullptr);

	AlertTestHooks::queueAnswer (0);
	// Entry 0 is already selected, so the value does not change; the question is asked all the
	// same, which lets the user go back to the unedited scheme.
	page->getSchemeParam ()->setValue (Variant (int64_t (0)), true);
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 1u);
	std::string root = utf8 (RuntimeEnvironment::instance ().getTitle ());
	EXPECT_EQ (AlertTestHooks::getRuns ()[0].text,
	           "Do you want to revert the keyboard mapping scheme to \"" + root + "\"?");
	void* made = nullptr;
	// The query hands out a reference of its own, given back further down before the page closes.
	page->findChildNode (String ("CommandEditor"))->queryInterface (IShortcutEditorRecorder::kIID, &made);
	auto* editor = static_cast<IShortcutEditorRecorder*> (made);
	ASSERT_NE (editor, nullptr);
	ASSERT_EQ (editor->getEditedBindings ().size (), 1u);
	// The answer 0 was yes, so the editor now holds the one binding from commands.xml.
	EXPECT_STREQ (editor->getEditedBindings ()[0].key.str (), "Ctrl+O");

	// No: the selection returns to the table's set title.
	table->setCommandSetTitle (String ("Other"));
	// No answer is queued this time, and that counts as no. The table's set title is "Other", the
	// second of the two entries, so the selection moves to 1 and not back to 0.
	page->getSchemeParam ()->setValue (Variant (int64_t (0)), true);
	EXPECT_EQ (AlertTestHooks::getRuns ().size (), 2u);
	EXPECT_EQ (page->getSchemeParam ()->getValue ().getInt (), 1);

	// An edit marks the page; apply commits and keeps the user file.
	editor->editKey ("Edit", "Copy", "Ctrl+C");
	EXPECT_TRUE (page->needsApply ());
	EXPECT_TRUE (page->apply ());
	EXPECT_FALSE (page->needsApply ());
	// The user file lies in the config folder of the program name set by the fixture, below the
	// test folder.
	EXPECT_TRUE (std::ifstream (folder / "config/Program/user.zckeys").good ());
	editor->release ();
	page->close ();
	EXPECT_EQ (page->findChildNode (String ("CommandEditor")), nullptr);
}

TEST_F (ShortcutPagesTest, ImportAsksAboutTheCapitalizedFileName)
{
	AutoPtr<CommandEditorOption> page (new CommandEditorOption);
	page->open ();
	std::string chosen = folder / "my custom keys.zckeys";
	std::ofstream (chosen) << commandFile ("Mine", "F9");
	FileSelectorTestHooks::queueChoice (chosen);
	CommandMsg import {"Commands", "Import", nullptr, false};
	EXPECT_TRUE (page->interpretCommand (import));
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 1u);
	// The title in the question is made from the file name, without its extension and with each
	// word capitalized; the "Mine" inside the file is not used.
	EXPECT_EQ (AlertTestHooks::getRuns ()[0].text,
	           "Do you want to revert the keyboard mapping scheme to \"My Custom Keys\"?");
	ASSERT_EQ (FileSelectorTestHooks::getRuns ().size (), 1u);
	EXPECT_EQ (FileSelectorTestHooks::getRuns ()[0].mode, 0);

	// Cancelled, or without a selector: nothing happens, and the command is handled.
	EXPECT_TRUE (page->interpretCommand (import));
	FileSelectorTestHooks::setCreationEnabled (false);
	EXPECT_TRUE (page->interpretCommand (import));
	// Still the one question from the first import: neither the cancelled selector nor the missing
	// one led to another.
	EXPECT_EQ (AlertTestHooks::getRuns ().size (), 1u);
	CommandMsg check {"Commands", "Export Text", nullptr, true};
	EXPECT_TRUE (page->interpretCommand (check));
	page->close ();
}

TEST_F (ShortcutPagesTest, TheSchemeMenuGetsTheImportAndExportItems)
{
	AutoPtr<CommandEditorOption> page (new CommandEditorOption);
	AutoPtr<RecordingMenu> menu (new RecordingMenu);
	// The page has not been opened, so the menu items do not depend on the editor being there.
	page->getSchemeParam ()->extendMenu (static_cast<IMenu*> (menu.get ()));
	// The recorder notes a separator as "-" and an item as its title followed by the command it
	// sends.
	EXPECT_EQ (menu->getItems (),
	           (std::vector<std::string> {"-", "Import... -> Commands/Import", "Export... -> Commands/Export",
	                                      "Export as Text... -> Commands/Export Text"}));
}

TEST_F (ShortcutPagesTest, TheSchemePageAppliesAndRemembersSchemes)
{
	AutoPtr<CommandSchemeOption> page (new CommandSchemeOption);
	EXPECT_EQ (page->getAppliedScheme (), 0);
	page->getSchemeParam ()->setValue (Variant (int64_t (1)), true);
	EXPECT_TRUE (page->needsApply ());
	// Choosing the applied scheme again clears the mark: the selection is compared with what is
	// applied, and having been touched does not count.
	page->getSchemeParam ()->setValue (Variant (int64_t (0)), true);
	EXPECT_FALSE (page->needsApply ());

	// Scheme 0 counts as applied from the start, so applying it does nothing: no entry in the
	// settings, and no bindings loaded into the table.
	page->applyScheme (0);
	Variant remembered;
	EXPECT_FALSE (Settings::instance ().getAttributes (String ("Commands")).getAttribute (remembered, "scheme"));
	EXPECT_TRUE (table->getKeyBindings ().empty ());

	// Applying index 1 below needs the second entry to be there.
	ASSERT_EQ (schemeTitles (*page).size (), 2u);
	page->applyScheme (1);
	ASSERT_EQ (table->getKeyBindings ().size (), 1u);
	EXPECT_STREQ (table->getKeyBindings ()[0].key.str (), "F2");
	ASSERT_TRUE (Settings::instance ().getAttributes (String ("Commands")).getAttribute (remembered, "scheme"));
	// The scheme is remembered by its title, not by its position in the list.
	EXPECT_EQ (utf8 (String (remembered.getStringObject ())), "Other");

	table->reset ();
	// Making a page is enough to restore the scheme: it finds the remembered title at index 1 and
	// loads that file into the table just emptied.
	AutoPtr<CommandSchemeOption> next (new CommandSchemeOption);
	EXPECT_EQ (next->getAppliedScheme (), 1);
	EXPECT_EQ (table->getKeyBindings ().size (), 1u);
}

TEST_F (ShortcutPagesTest, ExportAsTextWritesTheOverviewAndOpensIt)
{
	GetSystemShell ()->reset ();
	CommandDescription description;
	description.category = "File";
	description.name = "Open";
	description.categoryTitle = String ("File");
	description.nameTitle = String ("Open");
	// The overview lists described commands only, so a binding by itself would not appear in it.
	table->addDescription (description);
	table->setKeyBindings ({{"File", "Open", "Ctrl+O"}});

	AutoPtr<CommandEditorOption> page (new CommandEditorOption);
	// Opened after the table is filled, so that the editor starts out with the binding.
	page->open ();
	std::string chosen = folder / "keys.html";
	FileSelectorTestHooks::queueChoice (chosen);
	EXPECT_TRUE (page->interpretCommand (CommandMsg {"Commands", "Export Text", nullptr, false}));
	ASSERT_EQ (FileSelectorTestHooks::getRuns ().size (), 1u);
	EXPECT_EQ (FileSelectorTestHooks::getRuns ()[0].mode, 2);
	EXPECT_EQ (FileSelectorTestHooks::getRuns ()[0].extensions, (std::vector<std::string> {"html"}));
	// The shell is asked to open the very file that was chosen, once.
	ASSERT_EQ (GetSystemShell ()->getOpened (), (std::vector<std::string> {chosen}));
	std::ifstream written (chosen);
	// The extra parentheses around the first argument keep this from being read as the declaration
	// of a function.
	std::string content ((std::istreambuf_iterator<char> (written)), std::istreambuf_iterator<char> ());
	EXPECT_NE (content.find ("Ctrl+O"), std::string::npos);

	// Export writes the editor's assignments in the command-file format.
	std::string exported = folder / "mine.zckeys";
	FileSelectorTestHooks::queueChoice (exported);
	EXPECT_TRUE (page->interpretCommand (CommandMsg {"Commands", "Export", nullptr, false}));
	Url exportedUrl = TestSupport::nativeUrl (exported);
	// Empties the table, so that the one binding counted below can only come from the exported
	// file.
	table->reset ();
	EXPECT_TRUE (table->loadCommands (exportedUrl, ICommandTable::kLoadReplace));
	EXPECT_EQ (table->getKeyBindings ().size (), 1u);
	page->close ();
	// The fixture does not reset the shell, so this test clears the list of opened files itself,
	// at its start and here.
	GetSystemShell ()->reset ();
}
