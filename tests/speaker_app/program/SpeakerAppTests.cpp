// The application object as createApplication builds it: the component
// classes, the managers, the launch commands and their menu, and the
// answers to the application being suspended and resumed.

#include "../AppTestSupport.h"
#include "NullNetworkManager.h"

#include "speaker/app/GroupInspector.h"
#include "speaker/app/SpeakerApp.h"
#include "speaker/app/SpeakerInspector.h"
#include "speaker/app/VenueManager.h"

#include "app/ExtensionTable.h"
#include "app/RuntimeEnvironment.h"
#include "core/object/Message.h"
#include "platform/files/SystemFolders.h"
#include "platform/gui/AlertBox.h"
#include "platform/gui/Menu.h"
#include "platform/system/ProcessControl.h"
#include "storage/FileUtilities.h"

#include <string>
#include <string_view>

using namespace AppTest;

namespace {

// One recorded start of a program: argv[0] is kept apart from the arguments after it, so a test
// can compare the path and the model separately.
struct Launch
{
	std::string path;
	std::vector<std::string> arguments;
};

/** The device network's calls that a suspend or resume makes. */
class SuspendNetwork: public NullNetworkManager
{
public:
	// The calls in the order they were made, each as text with its argument, so one vector
	// comparison checks which calls came, in what order and with which flush time.
	std::vector<std::string> calls;
	// The comma expression records the call first and then yields 0 as the result.
	int32_t processTick () override { return calls.push_back ("processTick"), 0; }
	int32_t flush (int32_t milliseconds) override
	{
		return calls.push_back ("flush " + std::to_string (milliseconds)), 0;
	}
	int32_t resetDiscovery () override { return calls.push_back ("resetDiscovery"), 0; }
};

/** createApplication in folders of the test's own, its speaker list on a
    network that records what a suspend or resume asks; launches recorded. */
class SpeakerAppTest: public AppFixture
{
protected:
	void SetUp () override
	{
		AppFixture::SetUp ();
		PlatformFiles::SystemFolders::setRoot (folder + "/home");
		AlertTestHooks::reset ();
		// The hook splits argv, so it needs at least the program path in it. It captures this
		// fixture, which is why TearDown takes it off again before the fixture is destroyed.
		ProcessControl::setSpawnHook ([this] (const std::vector<std::string>& argv) {
			launches.push_back ({argv[0], std::vector<std::string> (argv.begin () + 1, argv.end ())});
			return false; // as when the test program is not installed
		});
		// Made before createApplication, so that the list on the recording network is already in
		// place while the application is built.
		speakers = new SpeakerNetworkManager (&network); // the program's list from here on
		createApplication ();
		app = SpeakerApp::getInstance ();
		ASSERT_NE (app, nullptr);
	}
	void TearDown () override
	{
		// The runtime ends first, while the speaker list and the spawn hook are still there. The
		// list goes next, before the network whose address it was given.
		RuntimeEnvironment::terminateRuntime ();
		speakers = nullptr;
		ProcessControl::setSpawnHook (nullptr);
		PlatformFiles::SystemFolders::setRoot ("");
		AppFixture::TearDown ();
	}

	// Hands the command straight to the application and returns its answer. With checkOnly set,
	// the command asks whether it would be taken and must start nothing.
	bool run (const char* category, const char* name, bool checkOnly = false)
	{
		CommandMsg command;
		command.category = category;
		command.name = name;
		command.checkOnly = checkOnly;
		return app->interpretCommand (command);
	}

	// Declared before speakers: members are destroyed in reverse order, so the network outlives
	// the list that was built with its address.
	SuspendNetwork network;
	AutoPtr<SpeakerNetworkManager> speakers;
	// Borrowed from getInstance in SetUp and not released here; it must not be used once TearDown
	// has ended the runtime.
	SpeakerApp* app = nullptr;
	std::vector<Launch> launches;
};

// Gives the position of the first child of the root with this class name, or -1 when there is
// none. A child that fromUnknown turns into null is passed over.
int32_t childIndex (const char* name)
{
	RuntimeEnvironment& root = RuntimeEnvironment::instance ();
	for (int32_t i = 0; i < root.countChildren (); i++)
		if (Object* child = Object::fromUnknown (root.getChild (i));
		    child && std::string (child->getClassRecord ().getClassName ()) == name)
			return i;
	return -1;
}

} // namespace

TEST_F (SpeakerAppTest, TheExtensionTableMakesTheElevenBlockClasses)
{
	for (const char* name : {"XOverComponent", "LimiterComponent", "ZeltEqComponent", "ZeltGroupEqComponent",
	                         "DynamicsComponent", "InputComponent", "OutputComponent", "MultiLimiterComponent",
	                         "TolvaEqComponent", "EqCompositeComponent", "EQComponent"})
	{
		SCOPED_TRACE (name);
		AutoPtr<IUnknown> made (ExtensionTable::instance ().invoke (name, nullptr, 0));
		ASSERT_NE (made, nullptr);
		Object* object = Object::fromUnknown (made);
		ASSERT_NE (object, nullptr);
		EXPECT_STREQ (object->getClassRecord ().getClassName (), name);
	}
}

TEST_F (SpeakerAppTest, TheApplicationAndItsManagersAreTheRootsChildrenInOrder)
{
	// A missing class shows up without a check of its own: its index is -1, which fails the
	// comparison with 0 for the application and the "greater than the one before" for the others.
	// Further children may stand between these five.
	int32_t order[] = {childIndex ("SpeakerApp"), childIndex ("SpeakerInspector"), childIndex ("GroupInspector"),
	                   childIndex ("VenueManager"), childIndex ("SpeakerLinkManager")};
	EXPECT_EQ (order[0], 0);
	for (int32_t i = 1; i < 5; i++)
		EXPECT_GT (order[i], order[i - 1]) << i;
	EXPECT_EQ (&SpeakerInspector::instance (), SpeakerInspector::peek ());
	EXPECT_NE (SpeakerLinkManager::peek (), nullptr);
}

namespace {

/** Ends in " (Built on Mmm dd yyyy)": a capitalised three-letter month, the
    day padded to two places with a space, four digits of year. */
bool endsWithBuildDate (const std::string& text)
{
	// The leading space belongs to the marker. The marker has 11 characters, the date 11 and the
	// closing parenthesis 1, so the ending looked at is 23 characters long.
	static constexpr std::string_view kOpen = " (Built on ";
	constexpr size_t kDate = 11; // "May 19 2020"
	// The length is tested first for two reasons: back() needs a text that is not empty, and the
	// unsigned subtraction below would wrap round for one shorter than 23 characters.
	if (text.size () < kOpen.size () + kDate + 1 || text.back () != ')')
		return false;
	std::string_view tail = std::string_view (text).substr (text.size () - kOpen.size () - kDate - 1);
	if (!tail.starts_with (kOpen))
		return false;
	std::string_view date = tail.substr (kOpen.size (), kDate);
	auto upper = [] (char c) { return c >= 'A' && c <= 'Z'; };
	auto lower = [] (char c) { return c >= 'a' && c <= 'z'; };
	auto digit = [] (char c) { return c >= '0' && c <= '9'; };
	// The shape of the date is checked, not whether it exists. In "May 19 2020" places 4 and 5
	// hold '1' and '9'; in "May  5 2020" they hold the padding space and '5'.
	return upper (date[0]) && lower (date[1]) && lower (date[2]) && date[3] == ' ' &&
	       (date[4] == ' ' || (date[4] >= '1' && date[4] <= '3')) && digit (date[5]) && date[6] == ' ' &&
	       digit (date[7]) && digit (date[8]) && digit (date[9]) && digit (date[10]);
}

} // namespace

TEST_F (SpeakerAppTest, TheApplicationTellsItsNameAndVersion)
{
	IParameter* param = app->findParameter ("appNameAndVersion");
	ASSERT_NE (param, nullptr);
	std::string text = textOf (param);
	// Searching backwards from position 0 can match at position 0 alone, so this tests how the
	// text starts. The date after it changes with the build and is therefore checked by its shape.
	EXPECT_EQ (text.rfind ("Zelt Control 1.5.0.58513 Linux ", 0), 0u) << text;
	// "(Built on May 19 2020)": the month's name, the day and the year.
	EXPECT_TRUE (endsWithBuildDate (text)) << text;
	EXPECT_EQ (ascii (app->getTitle ()), "Zelt Control");
	EXPECT_STREQ (RuntimeEnvironment::instance ().getApplicationId ().str (), "speakerapp");
}

TEST_F (SpeakerAppTest, OnlyTheSpeakerProbeMenuGetsTheFiveLaunchItemsEachTimeItIsBuilt)
{
	// "SpeakerProbe" stands twice because each round brings a new menu: the items must come again
	// and not just the first time. The lower-case name gets none, so the menu's name is matched
	// with its case.
	struct MenuCase
	{
		const char* name;
		size_t items;
	} cases[] = {{"SpeakerProbe", 5}, {"SpeakerProbe", 5}, {"speakerprobe", 0}, {"File", 0}, {"", 0}};
	for (const MenuCase& menuCase : cases)
	{
		SCOPED_TRACE (menuCase.name);
		AutoPtr<RecordingMenu> menu (new RecordingMenu);
		app->extendMenu (static_cast<IMenu*> (menu.get ()), String (menuCase.name));
		// Stops the test on a wrong count, so that the indexing below stays inside the recorded
		// items. For a model KV2 the item reads "Launch KV2 -> Application/Launch KV2".
		ASSERT_EQ (menu->getItems ().size (), menuCase.items);
		for (size_t i = 0; i < menuCase.items; i++)
		{
			std::string name = std::string ("Launch ") + SpeakerApp::getProbeModels ()[i];
			EXPECT_EQ (menu->getItems ()[i], name + " -> Application/" + name);
		}
	}
}

TEST_F (SpeakerAppTest, ALaunchCommandStartsTheProbeWithItsModelAndCountsAsHandled)
{
	for (const char* model : SpeakerApp::getProbeModels ())
		EXPECT_TRUE (run ("Application", (std::string ("Launch ") + model).c_str (), true)) << model;
	EXPECT_TRUE (launches.empty ()); // asking starts nothing

	// The hook answers false, as for a failed start, and the command must still return true: being
	// handled does not depend on the program having started.
	EXPECT_TRUE (run ("Application", "Launch KV2"));
	ASSERT_EQ (launches.size (), 1u);
	Url support;
	ASSERT_TRUE (FileUtilities::getSystemFolder (support, PlatformFiles::SystemFolders::kAppSupport));
	String supportPath;
	support.getNativePathString (supportPath);
	EXPECT_EQ (launches[0].path, ascii (supportPath) + "/speakerprobe");
	EXPECT_EQ (launches[0].arguments, std::vector<std::string> {"KV2"});
}

// The test program is not shipped: the system's loader finds nothing to
// start, and the command is handled all the same, without a word.
TEST_F (SpeakerAppTest, ALaunchWithoutTheTestProgramFailsSilently)
{
	// Without the hook the launch goes to the system itself. SetUp has reset the alert record, so
	// an entry in it could come from nowhere but this test.
	ProcessControl::setSpawnHook (nullptr);
	EXPECT_TRUE (run ("Application", "Launch ZeltJ5"));
	EXPECT_TRUE (AlertTestHooks::getRuns ().empty ());
}

TEST_F (SpeakerAppTest, OtherCommandsGoToTheApplicationsOwnTable)
{
	EXPECT_TRUE (run ("Application", "Keyboard Shortcuts", true)); // the base application's row
	// The three refusals differ from a good launch in one thing each: an unknown model, the case
	// of the first letter, and an empty category.
	EXPECT_FALSE (run ("Application", "Launch Nothing"));
	EXPECT_FALSE (run ("Application", "launch KV2"));
	EXPECT_FALSE (run ("", "Launch KV2"));
	EXPECT_TRUE (launches.empty ());
}

TEST_F (SpeakerAppTest, SuspendTicksAndFlushesTheNetworkAndResumeRestartsDiscovery)
{
	// The application must be working with the list on the recording network; otherwise an empty
	// record, as expected for appActivated, would prove nothing.
	ASSERT_EQ (SpeakerNetworkManager::peek (), speakers.get ());
	struct NoticeCase
	{
		const char* message;
		std::vector<std::string> calls;
	} cases[] = {{"appSuspended", {"processTick", "flush 1000"}},
	             {"appInactive", {"processTick", "flush 1000"}},
	             {"appResumed", {"resetDiscovery"}},
	             {"appActivated", {}}};
	for (const NoticeCase& notice : cases)
	{
		SCOPED_TRACE (notice.message);
		// Cleared for each notice, so that calls from building the application or from the notice
		// before do not count.
		network.calls.clear ();
		Message message (notice.message);
		app->notify (nullptr, message);
		EXPECT_EQ (network.calls, notice.calls);
	}
}

class SpeakerAppSimTest: public SimFixture
{};

TEST_F (SpeakerAppSimTest, SuspendDeselectsEverySpeaker)
{
	SpeakerNetworkItem* first = list ("SIM-0001");
	SpeakerNetworkItem* second = list ("SIM-0002");
	ASSERT_TRUE (first && second);
	first->setSelected (true, false);
	second->setSelected (true, false);
	// Built after both speakers are listed and selected, so the suspend must reach items older
	// than the application. This test makes the application itself and so ends the runtime itself
	// on its last line.
	createApplication ();
	Message message ("appSuspended");
	SpeakerApp::getInstance ()->notify (nullptr, message);
	EXPECT_FALSE (first->isSelected ());
	EXPECT_FALSE (second->isSelected ());
	RuntimeEnvironment::terminateRuntime ();
}
