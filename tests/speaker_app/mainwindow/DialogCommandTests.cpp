// The dialogs as the menus open them: Help/About runs the theme's about box
// with the program's name and version, Speakers/Wi-Fi Setup... the Wi-Fi
// setup, and Speakers/Firmware Update... the firmware update of the speaker
// in the inspector, each as a dialog whose view is looked at while it runs.

#include "../RoomViewSupport.h"

#include "speaker/app/AboutApplicationView.h"
#include "speaker/app/SpeakerApp.h"
#include "speaker/app/SpeakerDialogs.h"
#include "speaker/app/SpeakerInspector.h"

#include "app/DialogRunner.h"
#include "app/RuntimeEnvironment.h"
#include "core/object/BaseRuntime.h"
#include "platform/files/SystemFolders.h"
#include "platform/gui/Dialog.h"

using namespace AppTest;

namespace {

/** Shows nothing: notes each dialog's title, its description while it
    runs and the options it ran with. */
struct DialogLog final: IDialogScreen
{
	struct Run
	{
		std::string title;
		std::string description;
		int32_t options;
	};
	std::vector<Run> runs;

	int32_t runDialog (IView* view, int32_t options) override
	{
		DialogView* dialog = DialogView::of (view);
		runs.push_back (
			{dialog ? ascii (dialog->getViewBox ().getTitle ()) : "", dialog ? dialog->describe () : "", options});
		return 0;
	}
	bool closeDialog (IView*, int32_t) override { return false; }
	std::vector<IView*> getDialogViews () override { return {}; }
};

class DialogCommands: public SimFixture
{
protected:
	static void SetUpTestSuite ()
	{
		SimFixture::SetUpTestSuite ();
		// The firmware block's class goes into the extension table at start-up.
		ASSERT_TRUE (BaseRuntime::instance ().runInitializers (101));
	}
	void SetUp () override
	{
		SimFixture::SetUp ();
		PlatformFiles::SystemFolders::setRoot (folder + "/home");
		createApplication ();
		theme = std::make_unique<RoomViewTest::ThemeScope> ();
		Dialogs::setScreen (&log);
	}
	void TearDown () override
	{
		Dialogs::setScreen (nullptr);
		theme.reset ();
		RuntimeEnvironment::terminateRuntime ();
		PlatformFiles::SystemFolders::setRoot ("");
		SimFixture::TearDown ();
	}

	bool run (const char* category, const char* name, bool checkOnly = false)
	{
		CommandMsg command;
		command.category = category;
		command.name = name;
		command.checkOnly = checkOnly;
		return RuntimeEnvironment::instance ().interpretCommand (command);
	}

	DialogLog log;
	std::unique_ptr<RoomViewTest::ThemeScope> theme;
};

bool holds (const std::string& text, const std::string& part)
{
	return text.find (part) != std::string::npos;
}

} // namespace

TEST_F (DialogCommands, HelpAboutRunsTheThemesAboutBoxWithTheNameAndVersion)
{
	EXPECT_TRUE (run ("Help", "About"));
	ASSERT_EQ (log.runs.size (), 1u);
	EXPECT_EQ (log.runs[0].options, DialogRunner::kAboutBoxOptions);
	EXPECT_EQ (log.runs[0].title, "About Zelt Control");
	std::string version = textOf (SpeakerApp::getInstance ()->findParameter ("appNameAndVersion"));
	EXPECT_TRUE (holds (log.runs[0].description, "{\"text\": \"Zelt Control\", ")) << log.runs[0].description;
	EXPECT_TRUE (holds (log.runs[0].description, "{\"text\": \"" + version + "\", ")) << log.runs[0].description;
	EXPECT_TRUE (holds (log.runs[0].description, "{\"name\": \"OK\", \"kind\": \"button\""));
}

TEST_F (DialogCommands, TheSpeakersMenuRunsTheWifiSetupAndTheInspectedSpeakersFirmwareUpdate)
{
	EXPECT_TRUE (run (SpeakerDialogs::kCategory, SpeakerDialogs::kWifiSetup, true));
	EXPECT_FALSE (run (SpeakerDialogs::kCategory, SpeakerDialogs::kFirmwareUpdate, true)) << "no speaker inspected";
	EXPECT_TRUE (run (SpeakerDialogs::kCategory, SpeakerDialogs::kWifiSetup));
	ASSERT_EQ (log.runs.size (), 1u);
	EXPECT_EQ (log.runs[0].title, "Wi-Fi Setup");
	EXPECT_TRUE (holds (log.runs[0].description, "No speaker has reported a Wi-Fi network yet."));

	SpeakerNetworkItem* item = list ("SIM-0001");
	ASSERT_NE (item, nullptr);
	SpeakerInspector::instance ().setFocusItem (item);
	EXPECT_TRUE (run (SpeakerDialogs::kCategory, SpeakerDialogs::kFirmwareUpdate, true));
	EXPECT_TRUE (run (SpeakerDialogs::kCategory, SpeakerDialogs::kFirmwareUpdate));
	ASSERT_EQ (log.runs.size (), 2u);
	EXPECT_EQ (log.runs[1].title, "Firmware Update \xE2\x80\x93 ZeltJ5 SIM-0001");
	EXPECT_TRUE (holds (log.runs[1].description, "{\"name\": \"Packages\", \"kind\": \"list\""));
	SpeakerInspector::instance ().setFocusItem (nullptr);
}
