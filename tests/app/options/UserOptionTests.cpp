#include "app/UserOption.h"
#include "app/UserOptionList.h"
#include "app/UserOptionManager.h"

#include "storage/StorageTestSupport.h"
#include "storage/files/TestFolder.h"
#include "text/ExternalTools.h"

#include "platform/gui/OptionsDialog.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"
#include "storage/XmlSettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

std::string ascii (const String& text)
{
	return TestSupport::utf8 (text);
}

bool exists (const std::string& path)
{
	struct stat info;
	return ::stat (path.c_str (), &info) == 0;
}

/** A fresh settings file for each test, and a manager with no pages. */
class UserOptionTest: public ::testing::Test
{
protected:
	TestSupport::TestFolder folder;
	std::string settingsPath = folder / "User.settings";
	UserOptionManager& manager = UserOptionManager::instance ();

	void SetUp () override
	{
		OptionsDialogTestHooks::reset ();
		Url url = TestSupport::nativeUrl (settingsPath);
		Settings::instance ().setUrl (url);
		Settings::instance ().removeAllSections ();
		manager.getMainList ().removeAll ();
		manager.getMainList ().setLastSelected (String ());
	}

	void TearDown () override
	{
		OptionsDialogTestHooks::reset ();
		manager.getMainList ().removeAll ();
		Settings::instance ().removeAllSections ();
	}

	UserOption* addPage (UserOptionList& list, const char* name, const char* title = "")
	{
		auto* page = new UserOption (String (name), String (title));
		EXPECT_TRUE (list.addComponent (page));
		return page;
	}
};

} // namespace

TEST_F (UserOptionTest, AnEmptyMainListShowsNothingAndLeavesTheSettingsFileAlone)
{
	manager.runDialog (nullptr, nullptr);
	EXPECT_TRUE (OptionsDialogTestHooks::getRuns ().empty ());
	EXPECT_FALSE (exists (settingsPath));
}

TEST_F (UserOptionTest, TheDialogGetsTheMainListAndTheTargetAtTheRightIndex)
{
	addPage (manager.getMainList (), "General");
	AutoPtr<UserOptionList> other (new UserOptionList (String ("Shortcuts")));
	UserOption* keys = addPage (*other, "CommandEditorOption");

	manager.runDialog (other, keys);
	manager.runDialog (&manager.getMainList (), nullptr);
	manager.runDialog (nullptr, nullptr);

	const auto& runs = OptionsDialogTestHooks::getRuns ();
	ASSERT_EQ (runs.size (), 3u);
	EXPECT_EQ (runs[0].lists, (std::vector<std::string> {"UserOptions", "Shortcuts"}));
	EXPECT_EQ (runs[0].index, 1);
	EXPECT_EQ (runs[0].openedPage, "CommandEditorOption");
	EXPECT_EQ (ascii (other->getLastSelected ()), "CommandEditorOption");
	for (size_t i : {1u, 2u})
	{
		EXPECT_EQ (runs[i].lists, (std::vector<std::string> {"UserOptions"}));
		EXPECT_EQ (runs[i].index, 0);
	}
	// The settings save after the dialog has closed.
	EXPECT_TRUE (exists (settingsPath));
}

TEST_F (UserOptionTest, AnEmptyTargetStillShowsWhenTheMainListHasPages)
{
	addPage (manager.getMainList (), "General");
	AutoPtr<UserOptionList> other (new UserOptionList (String ("Empty")));
	manager.runDialog (other, nullptr);
	ASSERT_EQ (OptionsDialogTestHooks::getRuns ().size (), 1u);
	EXPECT_EQ (OptionsDialogTestHooks::getRuns ()[0].index, 1);
}

TEST_F (UserOptionTest, WithoutADialogNothingIsSaved)
{
	addPage (manager.getMainList (), "General");
	OptionsDialogTestHooks::setCreationEnabled (false);
	manager.runDialog (nullptr, nullptr);
	EXPECT_FALSE (exists (settingsPath));
}

TEST_F (UserOptionTest, ANonPageChildCountsButGivesNoPage)
{
	UserOptionList& list = manager.getMainList ();
	ASSERT_TRUE (list.addComponent (new Component (String ("plain"))));
	addPage (list, "General");
	EXPECT_EQ (list.countOptions (), 2);
	EXPECT_EQ (list.getOption (0), nullptr);
	ASSERT_NE (list.getOption (1), nullptr);
	EXPECT_EQ (ascii (list.getOption (1)->getName ()), "General");
	EXPECT_EQ (list.getOption (2), nullptr);
	EXPECT_EQ (list.getOption (-1), nullptr);
}

TEST_F (UserOptionTest, FindOptionIsCaseSensitive)
{
	UserOption* page = addPage (manager.getMainList (), "CommandEditorOption");
	UserOptionList* found = nullptr;
	EXPECT_EQ (manager.findOption (String ("commandEditorOption"), &found), nullptr);
	EXPECT_EQ (found, nullptr);
	EXPECT_EQ (manager.findOption (String ("CommandEditorOption"), &found), page);
	EXPECT_EQ (found, &manager.getMainList ());
}

TEST_F (UserOptionTest, TitlesAndApply)
{
	AutoPtr<UserOption> untitled (new UserOption (String ("Page")));
	EXPECT_EQ (ascii (untitled->getTitle ()), "");
	AutoPtr<UserOptionList> list (new UserOptionList (String ("Lists")));
	EXPECT_EQ (ascii (list->getTitle ()), "Lists");
	AutoPtr<UserOptionList> unnamed (new UserOptionList);
	EXPECT_EQ (ascii (unnamed->getName ()), "UserOptions");
	EXPECT_EQ (ascii (manager.getMainList ().getTitle ()), "Preferences");

	untitled->setModified (true);
	EXPECT_TRUE (untitled->needsApply ());
	EXPECT_TRUE (untitled->apply ());
	EXPECT_FALSE (untitled->needsApply ());
	EXPECT_EQ (untitled->getIcon (), nullptr); // no visual style loaded
}

TEST_F (UserOptionTest, TheExitStepKeepsTheLastPageInTheSettings)
{
	UserOptionManager::terminate (nullptr);
	EXPECT_EQ (Settings::instance ().findSection (String ("UserOptions")), nullptr);

	addPage (manager.getMainList (), "General");
	manager.getMainList ().setLastSelected (String ("General"));
	UserOptionManager::terminate (&manager);
	EXPECT_EQ (manager.getMainList ().countOptions (), 0);
	ASSERT_TRUE (Settings::instance ().flush ());

	std::string found = ExternalTools::runPython (
		"import sys, xml.etree.ElementTree as T\n"
		"r = T.parse(sys.argv[1]).getroot()\n"
		"for s in r.iter():\n"
		"    t = T.tostring(s, encoding='unicode')\n"
		"    if 'UserOptions' in s.attrib.values() and 'lastSelected' in t and 'General' in t:\n"
		"        print('found'); break\n",
		settingsPath);
	EXPECT_EQ (found, "found\n");

	// A list reads it back; a missing attribute leaves its value alone.
	AutoPtr<UserOptionList> reread (new UserOptionList);
	reread->setLastSelected (String ("kept"));
	AutoPtr<Attributes> empty (new Attributes);
	reread->load (Storage (*empty));
	EXPECT_EQ (ascii (reread->getLastSelected ()), "kept");
	reread->load (Storage (Settings::instance ().getAttributes (String ("UserOptions"))));
	EXPECT_EQ (ascii (reread->getLastSelected ()), "General");
}
