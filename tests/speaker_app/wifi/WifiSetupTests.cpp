// The Wi-Fi setup end to end: the speakers' scan lists merged into
// "wifiList", the rescan schedule, choosing a network, joining with the
// hand-off to every speaker with Wi-Fi, and the list's cells.

#include "speaker/app/NetworkSetupManager.h"
#include "speaker/app/WifiHandOff.h"
#include "speaker/app/WifiSetupDialog.h"

#include "speaker_app/AppTestSupport.h"
#include "Sha256.h"
#include "TestSpeakerAppServices.h"
#include "app/itemviews/ItemViewTestSupport.h"

#include "speaker/SpeakerLinkManager.h"

#include "app/RuntimeEnvironment.h"
#include "params/IListParam.h"
#include "platform/files/SystemFolders.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "platform/gui/Image.h"
#include "platform/gui/ThemePainter.h"
#include "platform/gui/View.h"

#include <cmath>
#include <fstream>
#include <sstream>

using namespace AppTest;
using Call = GraphicsRecordingPort::Call;

namespace {

// A setup manager on simulated speakers. The tests play the user through an item view on its list,
// and two recorders keep the setup's messages apart from those sent by the speaker list.
class WifiSetup: public SimFixture
{
protected:
	void SetUp () override
	{
		SimFixture::SetUp ();
		// Set before the manager is made, so that whatever is stored goes below the test's folder,
		// where the password test searches for it.
		PlatformFiles::SystemFolders::setRoot (folder);
		setup = new NetworkSetupManager;
		ASSERT_EQ (NetworkSetupManager::peek (), setup.get ());
		setup->initialize (nullptr);
		setup->addObserver (heard->asObserver ());
		// Requests to change the network are sent by the speaker list and not by the setup, so
		// they get a recorder of their own.
		manager->addObserver (requests->asObserver ());
		view = ItemViewTest::makeItemView ();
		view->setModel (&setup->getList ());
	}
	void TearDown () override
	{
		// Taken apart roughly backwards: the view lets go of the list, and the recorders stop
		// observing, while the manager behind them still exists. Only then is the manager ended
		// and released.
		view->setModel (nullptr);
		manager->removeObserver (requests->asObserver ());
		setup->removeObserver (heard->asObserver ());
		setup->terminate ();
		setup = nullptr;
		PlatformFiles::SystemFolders::setRoot ("");
		// The speaker model's link manager keeps the speaker list it observes:
		// it is handed another, so that this test's list goes with the test.
		{
			TestSpeakerAppServices other;
			SpeakerLinkManager::instance ();
		}
		// Put back after the block above has ended the other services, so that the fixture's own
		// are installed again for the rest of the teardown.
		SpeakerAppServices::install (&services);
		SimFixture::TearDown ();
	}

	AutoPtr<NetworkSetupManager> setup;
	AutoPtr<Recorder> heard {new Recorder};
	AutoPtr<Recorder> requests {new Recorder};
	AutoPtr<IItemView> view;

	/** A speaker listed with the scan entries ("|" between them). */
	SpeakerNetworkItem* listWith (const char* pid, const std::string& entries, const char* type = "ZeltJ5/1.4")
	{
		SpeakerNetworkItem* item = list (pid, type);
		// With empty entries the speaker is listed but sends no scan list.
		if (item && !entries.empty ())
		{
			// The list is sent with one entry a line, so "Home*80*locked|Cafe*60" becomes two
			// lines. An entry is a name, a strength and the word "locked", with "*" between them.
			std::string items = entries;
			for (char& c : items)
				if (c == '|')
					c = '\n';
			// The speaker just listed is the last one in the simulation, hence size - 1. The short
			// idle lets its list arrive before the caller goes on.
			sim->speaker (sim->speakers.size () - 1).sendList (scanPath (type), 0.f, items);
			idle (50);
		}
		return item;
	}
	// The type is not looked at: every model gets the same path.
	static std::string scanPath (const char*) { return "Speaker/wifi_networks"; }
	/** The scan parameter of a listed speaker, as a list. */
	static AutoPtr<IListParam> scanOf (SpeakerNetworkItem* item)
	{
		return queryAs<IListParam> (item->getSpeakerComponent ()->getWifiSettings ());
	}

	// The titles in the order of the list, so that comparing them checks the sorting as well as
	// the content.
	std::vector<std::string> rows () const
	{
		std::vector<std::string> out;
		for (int32_t row = 0; row < setup->getList ().countItems (); row++)
			out.push_back (ascii (setup->getList ().getItem (row)->getTitle ()));
		return out;
	}
	// Finds a network by its exact name, with null when there is none. The tests look a network up
	// again after each rescan instead of keeping the pointer.
	NetworkSetupManager::Wifi* network (const char* name) const
	{
		for (int32_t i = 0; i < setup->getNetworks ().count (); i++)
		{
			// The cast is unchecked and relies on the collection holding nothing but Wifi objects.
			auto* wifi = static_cast<NetworkSetupManager::Wifi*> (setup->getNetworks ().at (i));
			if (ascii (wifi->name) == name)
				return wifi;
		}
		return nullptr;
	}
	void choose (const char* name)
	{
		ItemIndex index;
		// Deselecting the entry at place 0 brings the next one there, so the loop asks for place 0
		// until nothing is left selected.
		while (view->getSelection ().getIndex (index, 0))
			view->selectItem (index, false);
		// The row is picked through the view, as a user would, and not by a call to the manager. A
		// name that is not listed leaves the selection empty.
		for (int32_t row = 0; row < setup->getList ().countItems (); row++)
			if (ascii (setup->getList ().getItem (row)->getTitle ()) == name)
				view->selectItem (ItemIndex::row (row), true);
	}
	IParameter* param (uint32_t tag) const { return setup->getParameterByTag (tag); }
	void command (const char* name)
	{
		CommandMsg message;
		message.category = "NetworkSetupManager";
		message.name = name;
		EXPECT_TRUE (setup->interpretCommand (message));
	}
	void setPassword (const char* text)
	{
		String value (text);
		param (NetworkSetupManager::kPasswordTag)->setValue (Variant (value.getObject (), true), true);
	}
};

/** Every file below the folder whose bytes hold the text. */
std::vector<std::string> filesHolding (const std::string& folder, const std::string& text)
{
	std::vector<std::string> found;
	// -F takes the text literally and "--" keeps one that starts with a dash from being read as an
	// option. The single quotes protect spaces and "&" from the shell, so the text itself must
	// hold no single quote.
	std::string command = "grep -rlF -- '" + text + "' '" + folder + "' 2>/dev/null";
	if (FILE* pipe = popen (command.c_str (), "r"))
	{
		char line[4096];
		// Each entry keeps the newline that grep printed. The caller asks just whether the list is
		// empty, so this does no harm.
		while (fgets (line, sizeof (line), pipe))
			found.push_back (line);
		pclose (pipe);
	}
	return found;
}

} // namespace

TEST_F (WifiSetup, TheSpeakersNetworksMergeIntoOneListWithTheCommonOnesMarked)
{
	listWith ("SIM-A", "Home*80*locked|Cafe*60");
	listWith ("SIM-B", "Home*40*locked", "KV2/1.0");
	// 9 s pass without a rescan and another 1.5 s bring the total to 10.5 s, past the 10 s delay.
	idle (9000);
	EXPECT_TRUE (rows ().empty ()) << "the rescan waits 10 s after the first change";
	idle (1500);

	EXPECT_EQ (rows (), (std::vector<std::string> {"Cafe", "Home"}));
	NetworkSetupManager::Wifi* home = network ("Home");
	ASSERT_NE (home, nullptr);
	// Both listed speakers see Home, so its count of 2 equals the number of speakers and it is
	// common; Cafe is seen by one. The merged strength is the weaker of 80 and 40.
	EXPECT_TRUE (home->common);
	EXPECT_FLOAT_EQ (home->strength, 40.f);
	EXPECT_TRUE (home->locked);
	EXPECT_EQ (home->count, 2);
	EXPECT_FALSE (network ("Cafe")->common);
	EXPECT_EQ (propertyOf (*setup, "hasWifi"), 1);
	EXPECT_EQ (propertyOf (*setup, "anyCommonWifi"), 1);
	EXPECT_GE (heard->count ("propertyChanged"), 1);
}

// A speaker that sees networks before the program subscribes reports them in
// the Synchronize that answers the subscription: they are listed without a
// later change of its list.
TEST_F (WifiSetup, TheNetworksASpeakerReportsAtSubscriptionAreListed)
{
	struct Speaker
	{
		const char* pid;
		const char* type;
		std::vector<std::string> networks;
	} speakers[] = {{"SIM-A", "ZeltJ5/1.4", {"Home*80*locked", "Cafe*60"}}, {"SIM-B", "KV2/1.0", {"Home*40*locked"}}};
	for (const Speaker& s : speakers)
	{
		std::string family (s.type);
		// The image is chosen by the part of the type before the slash: "ZeltJ5/1.4" gives
		// "ZeltJ5".
		DeviceImage image = familyImage (family.substr (0, family.find ('/')));
		int32_t scan = image.find (scanPath (s.type));
		ASSERT_GE (scan, 0);
		// The networks go into the image before the speaker is added, so they are part of its
		// state from the start and no change of the list is sent later.
		image.parameter (scan).items = s.networks;
		// Read before add, when the size is still the index the new speaker will get. The count of
		// listed items below is read ahead for the same reason.
		size_t index = sim->speakers.size ();
		ASSERT_NE (sim->add (s.type, s.pid, image), nullptr);
		int32_t before = manager->getCollection ().countChildren ();
		ServerRecord record {sizeof (ServerRecord), s.type, "SPK", "", s.pid, 0};
		// The speaker is announced by hand. The item is looked for after the pass that follows,
		// and the subscription is waited for after the route to it is set.
		manager->serverAdded (sim->serverId (index), &record);
		pass ();
		ASSERT_EQ (manager->getCollection ().countChildren (), before + 1);
		SpeakerNetworkItem* item = manager->getSpeakerItemAt (before);
		route (index, item);
		ASSERT_TRUE (sim->run ([&] { return sim->speaker (index).hasClients (); }));
		idle (200);
		ASSERT_NE (scanOf (item), nullptr);
	}
	idle (10500);
	EXPECT_EQ (rows (), (std::vector<std::string> {"Cafe", "Home"}));
	ASSERT_NE (network ("Home"), nullptr);
	EXPECT_TRUE (network ("Home")->common);
	EXPECT_FLOAT_EQ (network ("Home")->strength, 40.f);
}

TEST_F (WifiSetup, EntriesAreReadFieldByFieldAndNamesMergeByExactCase)
{
	// "!(^v^)!" inside a name stands for a "*" that is no separator: "Caf!(^v^)!e*30" is the
	// network "Caf*e" with strength 30, and two in a row name "**". "Solo" has no further fields
	// and gets strength 0 and no lock. The lone "*" has an empty name and is not listed.
	SpeakerNetworkItem* a = listWith ("SIM-A", "home*10|Home*20*locked|Caf!(^v^)!e*30|Solo|*|!(^v^)!!(^v^)!*50");
	SpeakerNetworkItem* b = listWith ("SIM-B", "Home*70");
	ASSERT_NE (a, nullptr);
	ASSERT_NE (b, nullptr);
	setup->rescan ();
	// "home" and "Home" stay two networks although they sort next to each other: letters are
	// ordered without regard to case but merged with it.
	EXPECT_EQ (rows (), (std::vector<std::string> {"**", "Caf*e", "home", "Home", "Solo"}));
	EXPECT_FLOAT_EQ (network ("Solo")->strength, 0.f);
	EXPECT_FALSE (network ("Solo")->locked);
	EXPECT_TRUE (network ("Home")->locked) << "the lock state stays as first seen";
	EXPECT_EQ (network ("Home")->count, 2);
	EXPECT_TRUE (network ("Home")->common);

	// A speaker whose scan list is empty (maximum -1) still counts.
	SpeakerNetworkItem* c = list ("SIM-C");
	ASSERT_NE (c, nullptr);
	// Home is now seen by two of three speakers. A speaker without entries must raise the number a
	// common network is measured against, so no network is common any more.
	scanOf (c)->removeAll ();
	ASSERT_LT (c->getSpeakerComponent ()->getWifiSettings ()->getMax ().asInt (), 0);
	setup->rescan ();
	EXPECT_FALSE (network ("Home")->common);
	EXPECT_EQ (propertyOf (*setup, "anyCommonWifi"), 0);
	EXPECT_EQ (propertyOf (*setup, "hasWifi"), 1);
}

TEST_F (WifiSetup, ManyChangesWithinTenSecondsGiveOneRescanDueTenSecondsAfterTheFirst)
{
	SpeakerNetworkItem* a = listWith ("SIM-A", "");
	// Lets the rescan caused by listing the speaker pass first, so that the count taken next
	// starts from a quiet manager.
	idle (10500);
	int before = heard->count ("propertyChanged");
	int64_t first = sim->clock.now ();
	int64_t due = 0;
	// 40 changes 200 ms apart take 8 s and so fall inside the 10 s that the first one started.
	for (int i = 0; i < 40; i++)
	{
		sim->speaker (0).sendList ("Speaker/wifi_networks", 0.f, "Net" + std::to_string (i) + "*50");
		idle (200);
		if (i == 0)
		{
			due = setup->getRescanTime ();
			EXPECT_GE (due, first + NetworkSetupManager::kRescanDelay);
			// The extra 200 ms allow for the time the first list needs to arrive, since the delay
			// runs from when the manager hears of it.
			EXPECT_LE (due, first + NetworkSetupManager::kRescanDelay + 200);
		}
		EXPECT_EQ (setup->getRescanTime (), due) << "a scheduled rescan is never moved";
	}
	ASSERT_NE (a, nullptr);
	// 8 s of changes and these 2.5 s make 10.5 s after the first change, just past the time the
	// rescan was due.
	idle (2500);
	EXPECT_EQ (heard->count ("propertyChanged") - before, 1);
	// 0 means that no rescan is scheduled.
	EXPECT_EQ (setup->getRescanTime (), 0);
	// Net39 was sent last: the rescan reads the lists as they are when it runs, not as they were
	// when it was scheduled.
	EXPECT_EQ (rows (), (std::vector<std::string> {"Net39"}));
}

TEST_F (WifiSetup, TheDialogOpenedEarlyListsWhatTheSpeakersReportedAndFollowsTenSecondsAfterAChange)
{
	listWith ("SIM-A", "Home*80*locked|Cafe*60");
	listWith ("SIM-B", "Home*40*locked", "KV2/1.0");
	ASSERT_NE (setup->getRescanTime (), 0) << "the rescan is still to come";
	ASSERT_TRUE (rows ().empty ());
	int64_t opened = sim->clock.now ();
	auto* dialog = new WifiSetupDialog (*setup);
	AutoPtr<IView> shown (dialog->getView ());
	ASSERT_TRUE (shown);
	IStandardControl* networks = dialog->findControl ("Networks");
	ASSERT_NE (networks, nullptr);
	// Reads the control's state anew at each call, because the rows change while the dialog is
	// open. A row without cells counts as an empty name instead of being indexed.
	auto names = [networks] {
		std::vector<std::string> out;
		for (const StandardListRow& row : networks->getState ().rows)
			out.push_back (row.cells.empty () ? std::string () : ascii (row.cells[0]));
		return out;
	};
	EXPECT_EQ (names (), (std::vector<std::string> {"Cafe", "Home"}));
	EXPECT_EQ (dialog->describe ().find ("No speaker has reported"), std::string::npos) << dialog->describe ();
	// Opening the dialog rescans at once and takes the pending one off the schedule, so it does
	// not follow a second time.
	EXPECT_EQ (setup->getRescanTime (), 0) << "the rescan scheduled before is done";

	// A network reported while the dialog is open shows 10 s after the
	// change that asked for it, not before.
	idle (10500);
	// A speaker sends its whole list, so Home is repeated and Stage is what is new.
	sim->speaker (1).sendList ("Speaker/wifi_networks", 0.f, "Home*40*locked\nStage*70");
	idle (50);
	int64_t changed = sim->clock.now ();
	EXPECT_GE (changed, opened + 10000);
	idle (9000);
	EXPECT_EQ (names (), (std::vector<std::string> {"Cafe", "Home"}));
	idle (1500);
	EXPECT_EQ (names (), (std::vector<std::string> {"Cafe", "Home", "Stage"}));
}

TEST_F (WifiSetup, ChoosingAndJoiningHandsTheNetworkToEverySpeakerWithWifi)
{
	listWith ("SIM-A", "Home*80*locked|Cafe*60");
	listWith ("SIM-B", "Home*40*locked", "KV2/1.0");
	setup->rescan ();
	AutoPtr<Recorder> focus (new Recorder);
	// The wish for the keyboard focus is sent by the password parameter itself, so the recorder
	// observes that and not the manager.
	addObserverTo (param (NetworkSetupManager::kPasswordTag), focus->asObserver ());

	choose ("Cafe");
	idle (10); // a parameter's signals are delivered by the next pass
	EXPECT_EQ (textOf (param (NetworkSetupManager::kSsidTag)), "Cafe");
	// Cafe has no lock: the password entry is shown all the same, but no password is needed and
	// the focus is not asked for. Home, chosen next, is locked and asks for it once.
	EXPECT_EQ (valueOf (param (NetworkSetupManager::kNeedsPasswordTag)), 0);
	EXPECT_EQ (valueOf (param (NetworkSetupManager::kShowPasswordTag)), 1);
	EXPECT_EQ (focus->count ("requestFocus"), 0);

	choose ("Home");
	idle (10);
	EXPECT_EQ (textOf (param (NetworkSetupManager::kSsidTag)), "Home");
	EXPECT_EQ (valueOf (param (NetworkSetupManager::kNeedsPasswordTag)), 1);
	EXPECT_EQ (valueOf (param (NetworkSetupManager::kShowPasswordTag)), 1);
	EXPECT_EQ (textOf (param (NetworkSetupManager::kPasswordTag)), "");
	EXPECT_EQ (focus->count ("requestFocus"), 1);
	removeObserverFrom (param (NetworkSetupManager::kPasswordTag), focus->asObserver ());

	// The space and the "&" are there on purpose, to show that the text reaches the speakers
	// unchanged.
	const std::string password = "Tr0ub4dor&3 pa55";
	setPassword (password.c_str ());
	command ("Join");
	EXPECT_EQ (requests->count ("requestNetworkChange"), 1);
	EXPECT_EQ (textOf (param (NetworkSetupManager::kJoinNetworkMessageTag)), "Speakers joining network: Home ...");
	EXPECT_EQ (propertyOf (*setup, "networkChanging"), 1);
	EXPECT_EQ (valueOf (param (NetworkSetupManager::kShowPasswordTag)), 0);
	EXPECT_EQ (textOf (param (NetworkSetupManager::kPasswordTag)), "") << "the password is not kept";

	idle (500);
	for (size_t i = 0; i < 2; i++)
	{
		ASSERT_EQ (sim->speaker (i).getWifiJoins ().size (), 1u) << i;
		const SimulatedSpeaker::WifiJoin& join = sim->speaker (i).getWifiJoins ()[0];
		EXPECT_EQ (join.ssid, "Home");
		// The record of a join is compared by length and SHA-256 digest, which shows that the
		// whole password arrived without its plain text standing in the record.
		EXPECT_EQ (join.passwordLength, password.size ());
		EXPECT_EQ (join.passwordSha256, sha256Hex (password));
	}
	// A second Join keeps the progress up until 10 s after it.
	idle (6000);
	// The first Join was 6.5 s ago. After 8 s more that one is 14.5 s old, past its 10 s, yet the
	// progress is still up because the second is 8 s old. The last 2.5 s take the second to 10.5 s
	// and end it.
	command ("Join");
	idle (8000);
	EXPECT_EQ (propertyOf (*setup, "networkChanging"), 1);
	idle (2500);
	EXPECT_EQ (propertyOf (*setup, "networkChanging"), 0);

	// The speakers' logs are searched as well, so the password must not have been written there on
	// its way in.
	for (size_t i = 0; i < 2; i++)
		for (const std::string& line : sim->speaker (i).getLog ())
			EXPECT_EQ (line.find (password), std::string::npos) << line;
	EXPECT_TRUE (filesHolding (folder, password).empty ()) << "no document or setting holds the password";
}

TEST_F (WifiSetup, AJoinWithoutANetworkSaysSoAndAFinishedPasswordEditJoinsOnlyWithText)
{
	command ("Join");
	// Without a chosen network the request still goes out, and the empty name leaves two spaces in
	// front of the dots in the message.
	EXPECT_EQ (requests->count ("requestNetworkChange"), 1);
	EXPECT_EQ (textOf (param (NetworkSetupManager::kJoinNetworkMessageTag)), "Speakers joining network:  ...");

	IEditNotification::EditEvent finished;
	finished.type = IEditNotification::kEditFinished;
	IParameter* password = param (NetworkSetupManager::kPasswordTag);
	EXPECT_FALSE (setup->onParamEdit (finished, password)) << "an empty password does nothing";
	// From here the password has text, so each refusal below has another reason: an event that is
	// not the end of an edit, a different parameter, and no parameter at all.
	setPassword ("x");
	IEditNotification::EditEvent other;
	other.type = 3;
	EXPECT_FALSE (setup->onParamEdit (other, password));
	EXPECT_FALSE (setup->onParamEdit (finished, param (NetworkSetupManager::kSsidTag)));
	EXPECT_FALSE (setup->onParamEdit (finished, nullptr));
	// Still the one request from the Join at the start: none of the refused edits has sent
	// another.
	EXPECT_EQ (requests->count ("requestNetworkChange"), 1);
	EXPECT_TRUE (setup->onParamEdit (finished, password));
	EXPECT_EQ (requests->count ("requestNetworkChange"), 2);
	EXPECT_EQ (textOf (password), "");

	setPassword ("y");
	command ("Cancel");
	EXPECT_EQ (textOf (password), "") << "Cancel clears the password";
	EXPECT_EQ (valueOf (param (NetworkSetupManager::kShowPasswordTag)), 0);

	CommandMsg check;
	check.category = "NetworkSetupManager";
	check.name = "Join";
	check.checkOnly = true;
	EXPECT_TRUE (setup->interpretCommand (check));
	EXPECT_EQ (requests->count ("requestNetworkChange"), 2) << "asking does not join";
}

TEST_F (WifiSetup, NoSetupParameterIsStorable)
{
	// The loop runs over the manager's parameters by index instead of naming them, so one added
	// later is checked too.
	for (int32_t i = 0; i < setup->countParameters (); i++)
		EXPECT_FALSE (setup->getParameterAt (i)->hasFlag (IParameter::kStorable)) << i;
	SpeakerNetworkItem* item = list ("SIM-A");
	ASSERT_NE (item, nullptr);
	// The password passes through parameters of the speaker as well, so the three used for the
	// hand-off must also be without the flag.
	for (const char* name : {WifiHandOff::kSsidName, WifiHandOff::kPasswordName, WifiHandOff::kJoinName})
	{
		IParameter* handOff = item->getSpeakerComponent ()->findParameter (CString (name));
		ASSERT_NE (handOff, nullptr) << name;
		EXPECT_FALSE (handOff->hasFlag (IParameter::kStorable)) << name;
	}
}

TEST_F (WifiSetup, CellsDrawTheNameLockStrengthAndArrowByTheCommonFlag)
{
	// Home is seen by both speakers at full strength and is common; Cafe is seen by one at
	// strength 0 and is not. The two rows thus cover both ways of drawing and both ends of the
	// strength scale.
	listWith ("SIM-A", "Home*100*locked|Cafe*0*locked");
	listWith ("SIM-B", "Home*100");
	setup->rescan ();
	ASSERT_EQ (rows (), (std::vector<std::string> {"Cafe", "Home"}));

	// The three images differ in size, so an image drawn in the wrong column or not centred gives
	// other calls than expected.
	AutoPtr<Image> lock (new Image (12, 14));
	AutoPtr<Image> strength (new Image (16, 16));
	for (const char* frame : {"s0", "s1", "s2", "s3", "s4"})
		strength->addFrame (frame);
	AutoPtr<Image> arrow (new Image (8, 10));
	setup->getList ().setImages (lock, strength, arrow);
	ASSERT_EQ (strength->countFrames (), 5);

	// Draws one cell into a fresh port, so the recorded calls belong to that cell alone. The cell
	// is 40 wide and 20 high.
	auto draw = [&] (int32_t row, int32_t column) {
		AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
		CellDrawInfo info;
		info.view = view;
		info.port = port;
		info.rect = {100, 20, 140, 40};
		setup->getList ().drawCell (ItemIndex::row (row), column, info);
		return port;
	};
	auto expected = [&] (IImage* image, int32_t frame, float alpha) {
		AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
		// The image is centred in the cell. The lock of 12 by 14 gets left 100 + (40 - 12) / 2 =
		// 114 and top 20 + (20 - 14) / 2 = 23.
		Rect rect {100 + (40 - image->getWidth ()) / 2, 20 + (20 - image->getHeight ()) / 2, 0, 0};
		rect.right = rect.left + image->getWidth ();
		rect.bottom = rect.top + image->getHeight ();
		ImageDrawOptions options;
		options.alpha = alpha;
		// At full opacity no options are passed, just as the cell is expected to draw; the
		// comparison is of recorded calls, so the expected image has to be drawn the same way.
		GetThemePainter ()->drawImage (port, image, frame, rect, alpha < 1.f ? &options : nullptr, 0);
		return port->getCalls ();
	};

	// Home: common, strength 100 of 5 frames draws frame 4.
	EXPECT_EQ (draw (1, 3)->getCalls (), expected (strength, 4, 1.f));
	EXPECT_EQ (draw (1, 4)->getCalls (), expected (arrow, arrow->getFrameIndex ("normal"), 1.f));
	EXPECT_EQ (draw (1, 2)->getCalls (), expected (lock, lock->getFrameIndex ("normal"), 1.f));
	// Cafe: not common: strength 0 draws frame 0 at half opacity, the lock at 0.4, no arrow.
	EXPECT_EQ (draw (0, 3)->getCalls (), expected (strength, 0, 0.5f));
	EXPECT_EQ (draw (0, 2)->getCalls (), expected (lock, lock->getFrameIndex ("normal"), 0.4f));
	EXPECT_EQ (draw (0, 4)->countCalls (), 0);
	EXPECT_EQ (draw (0, 0)->countCalls (), 0);
	// The columns run from 0 to 4, so 5 is outside and must draw nothing. Column 0 lies inside but
	// is empty.
	EXPECT_EQ (draw (0, 5)->countCalls (), 0);
	std::vector<Call> name = draw (0, 1)->getCalls ();
	// The count is asserted before the first call is read, since an empty record has no element 0.
	ASSERT_EQ (name.size (), 1u);
	EXPECT_EQ (name[0].kind, Call::kDrawText);
	EXPECT_EQ (name[0].text, String ("Cafe"));
	EXPECT_TRUE (name[0].font.style & 2) << "a network not common is named in the dimmed style";
	std::vector<Call> common = draw (1, 1)->getCalls ();
	ASSERT_EQ (common.size (), 1u);
	EXPECT_FALSE (common[0].font.style & 2);

	// Columns 20, 476, 40, 40, 40.
	IColumnList* columns = setup->getList ().getColumns ();
	ASSERT_NE (columns, nullptr);
	ASSERT_EQ (columns->countColumns (), 5);
	for (int32_t i = 0; i < 5; i++)
		EXPECT_EQ (columns->getColumnWidth (i), NetworkSetupManager::WifiList::kColumnWidths[i]) << i;
}

TEST (WifiStrength, FrameByStrength)
{
	// The values fit strength * frames / 100, rounded with halves upwards and held between 0 and
	// the last frame. With 5 frames, 10 gives 0.5 and so frame 1, 9.9 gives 0.495 and so 0, 50
	// gives 2.5 and so 3, and 100 gives 5, held to 4. Not a number, a negative strength and an
	// image without frames all give 0.
	struct Case
	{
		float strength;
		int32_t frames;
		int32_t frame;
	} cases[] = {{100, 5, 4},  {0, 5, 0},   {50, 5, 3},    {10, 5, 1},
	             {9.9f, 5, 0}, {-20, 5, 0}, {1e30f, 5, 4}, {std::nanf (""), 5, 0},
	             {80, 1, 0},   {80, 0, 0}};
	for (const Case& c : cases)
		EXPECT_EQ (NetworkSetupManager::WifiList::strengthFrame (c.strength, c.frames), c.frame) << c.strength;
}

// Scan entries of any bytes and length: thousands a speaker, "*" alone, runs
// of "!(^v^)!", 10,000-character names, bytes 1 to 255; speakers leaving
// between the change and the rescan.
TEST_F (WifiSetup, ScanListsOfAnyBytesAndSpeakersLeavingAreTakenSafely)
{
	SpeakerNetworkItem* a = list ("SIM-A");
	SpeakerNetworkItem* b = list ("SIM-B", "KV2/1.0");
	ASSERT_NE (a, nullptr);
	ASSERT_NE (b, nullptr);
	// The entries are put straight into the speaker's parameter, so they reach the manager exactly
	// as written here and not through the text a speaker sends.
	AutoPtr<IListParam> scan = scanOf (a);
	scan->removeAll ();
	std::string run;
	for (int i = 0; i < 200; i++)
		run += "!(^v^)!";
	std::string binary;
	// Starts at 1; the zero byte is covered by "Nul\0Byte" below. These 255 bytes include "*" and
	// line breaks, and taken together they are not valid UTF-8.
	for (int c = 1; c < 256; c++)
		binary += char (c);
	std::vector<std::string> odd = {"*",
	                                "**",
	                                "***locked",
	                                run,
	                                run + "*" + run,
	                                std::string (10000, 'N'),
	                                binary,
	                                "Name*1e400*locked",
	                                "Name*nan",
	                                "Name*-50",
	                                std::string ("Nul\0Byte", 8)};
	for (const std::string& entry : odd)
	{
		String text;
		// The length is given with the bytes, because "Nul\0Byte" is 8 bytes long and would
		// otherwise end after three.
		text.appendCString (TextEncoding::kUTF8, entry.data (), int32_t (entry.size ()));
		scan->addString (text, -1);
	}
	// i % 1500 gives each name from Net0 to Net1499 twice, so merging must leave 1500 networks of
	// the 3000 entries. The check below asks for at least that many because the odd entries may
	// add their own.
	for (int i = 0; i < 3000; i++)
		scan->addString (String ("Net").appendIntValue (i % 1500).appendASCII ("*").appendIntValue (i % 101), -1);
	setup->rescan ();
	EXPECT_GE (setup->getList ().countItems (), 1500);

	sim->speaker (1).sendList ("Speaker/wifi_networks", 0.f, "Home*50");
	idle (100);
	// The speaker leaves about 100 ms after its list changed, so the rescan asked for by that
	// change runs when the speaker is already gone.
	withdraw (1);
	idle (10500);
	EXPECT_FALSE (network ("Home")) << "a speaker that left is not listed";
	withdraw (0);
	setup->rescan ();
	EXPECT_TRUE (rows ().empty ());
	EXPECT_EQ (propertyOf (*setup, "hasWifi"), 0);
}

// A manager that ends while speakers are still listed stops observing their
// scan lists, which outlive it; a listed speaker's list that goes first is
// forgotten.
TEST_F (WifiSetup, AnEndedManagerNoLongerObservesTheScanListsOfListedSpeakers)
{
	SpeakerNetworkItem* a = listWith ("SIM-A", "Home*80");
	ASSERT_NE (a, nullptr);
	AutoPtr<ISubject> scan = queryAs<ISubject> (a->getSpeakerComponent ()->getWifiSettings ());
	ASSERT_TRUE (scan);
	// Others may observe the list too, so the test remembers the number and expects it to fall by
	// one, not to zero.
	const int32_t observers = GetSignalHandler ()->countObservers (scan);
	ASSERT_GE (observers, 1);
	setup->terminate ();
	EXPECT_EQ (GetSignalHandler ()->countObservers (scan), observers - 1);
	// Started again because TearDown ends the manager once more, and it should find it initialized
	// as in the other tests.
	setup->initialize (nullptr);
}

namespace {

/** No Wi-Fi setup until a user asks for it, after speakers were listed. */
class LateWifiSetup: public SimFixture
{
protected:
	void TearDown () override
	{
		// The manager is made by the test body through instance, so it is looked up here. A test
		// that stopped before making one gives null, and there is nothing to end.
		if (NetworkSetupManager* made = NetworkSetupManager::peek ())
		{
			// This reference keeps the manager alive until the block ends, so that terminate and
			// removeChild both work on a living object.
			AutoPtr<NetworkSetupManager> held (made);
			made->terminate ();
			RuntimeEnvironment::instance ().removeChild (made);
		}
		{
			TestSpeakerAppServices other;
			SpeakerLinkManager::instance ();
		}
		SpeakerAppServices::install (&services);
		SimFixture::TearDown ();
	}

	void sendScan (size_t index, const std::string& entries)
	{
		sim->speaker (index).sendList ("Speaker/wifi_networks", 0.f, entries);
		idle (50);
	}
};

} // namespace

// The first user made after the program started gets a manager that is
// initialized: it follows the speakers listed before it and after it, its
// timer rescans, and Join reaches every speaker.
TEST_F (LateWifiSetup, TheManagerMadeOnFirstUseFollowsTheSpeakerListAndJoins)
{
	ASSERT_NE (list ("SIM-A"), nullptr);
	sendScan (0, "Home*80*locked\nCafe*60");
	// Makes sure that the speaker and its scan list really came before the manager; otherwise the
	// next checks would not show that earlier speakers are picked up.
	ASSERT_EQ (NetworkSetupManager::peek (), nullptr);

	NetworkSetupManager& setup = NetworkSetupManager::instance ();
	EXPECT_EQ (setup.getParent (), &RuntimeEnvironment::instance ());
	idle (10500);
	ASSERT_EQ (setup.getList ().countItems (), 2) << "the speaker listed before the manager is followed";

	ASSERT_NE (list ("SIM-B", "KV2/1.0"), nullptr);
	sendScan (1, "Home*40*locked");
	idle (10500);
	// The networks are in the same order as the rows, Cafe and then Home, so Home is at 1.
	auto* home = static_cast<NetworkSetupManager::Wifi*> (setup.getNetworks ().at (1));
	EXPECT_EQ (ascii (home->name), "Home");
	EXPECT_TRUE (home->common) << "the speaker listed after it is followed";

	AutoPtr<IItemView> view = ItemViewTest::makeItemView ();
	view->setModel (&setup.getList ());
	view->selectItem (ItemIndex::row (1), true);
	String password ("late user");
	setup.getParameterByTag (NetworkSetupManager::kPasswordTag)->setValue (Variant (password.getObject (), true), true);
	CommandMsg join;
	join.category = "NetworkSetupManager";
	join.name = "Join";
	// The command goes to the root and not to the manager. It gets there because the manager made
	// on first use is a child of the root.
	EXPECT_TRUE (RuntimeEnvironment::instance ().interpretCommand (join));
	idle (500);
	// The view lets go of the list before TearDown ends the manager that owns it.
	view->setModel (nullptr);
	for (size_t i = 0; i < 2; i++)
	{
		ASSERT_EQ (sim->speaker (i).getWifiJoins ().size (), 1u) << i;
		EXPECT_EQ (sim->speaker (i).getWifiJoins ()[0].ssid, "Home");
	}
}

// The dialog shows the merged list as rows (the networks every speaker sees
// plain, the others greyed), the password entry for a locked network, whose
// text it shows as bullets only, and the joining text after Join.
TEST_F (WifiSetup, TheDialogListsTheNetworksAndJoinsWithAPasswordItNeverShows)
{
	listWith ("SIM-A", "Home*80*locked|Cafe*60");
	listWith ("SIM-B", "Home*40*locked", "KV2/1.0");
	setup->rescan ();
	auto* dialog = new WifiSetupDialog (*setup);
	AutoPtr<IView> shown (dialog->getView ());
	ASSERT_TRUE (shown);
	IStandardControl* networks = dialog->findControl ("Networks");
	IStandardControl* entry = dialog->findControl ("Password");
	ASSERT_TRUE (networks && entry);
	const std::vector<StandardListRow>& rows = networks->getState ().rows;
	ASSERT_EQ (rows.size (), 2u);
	// The cells are the name, the lock, the strength and whether every speaker sees the network.
	// The flag after them greys the row, so it is set for Cafe and not for Home.
	EXPECT_EQ (rows[0], (StandardListRow {{String ("Cafe"), String (""), String ("60 %"), String ("No")}, true}));
	EXPECT_EQ (rows[1],
	           (StandardListRow {{String ("Home"), String ("Locked"), String ("40 %"), String ("Yes")}, false}));
	// The entry is hidden by giving it an empty size, so its size tells whether it is shown.
	EXPECT_TRUE (entry->getControlView ()->getSize ().isEmpty ()) << "no entry before a network is chosen";

	networks->chooseItem (1);
	// The parameter's signals arrive with the next pass, so the dialog shows the choice and the
	// entry after this idle and not before.
	idle (10);
	EXPECT_EQ (textOf (param (NetworkSetupManager::kSsidTag)), "Home");
	EXPECT_EQ (networks->getState ().selected, 1);
	EXPECT_FALSE (entry->getControlView ()->getSize ().isEmpty ()) << "the locked network asks for its password";
	EXPECT_TRUE (entry->getState ().secret);
	EXPECT_EQ (entry->getState ().focusRequests, 1) << "the entry takes the keyboard focus";

	const std::string password = "s3cret phrase";
	entry->editText (String (password.c_str ()));
	// The parameter holds the real text; it is the control's own description that must show
	// bullets in its place.
	EXPECT_EQ (textOf (param (NetworkSetupManager::kPasswordTag)), password);
	std::string description = dialog->describe ();
	EXPECT_EQ (description.find (password), std::string::npos) << description;
	// E2 80 A2 is the bullet in UTF-8, so the text shown must begin with at least two of them.
	EXPECT_NE (description.find ("\"text\": \"\xE2\x80\xA2\xE2\x80\xA2"), std::string::npos) << description;

	dialog->findControl ("Join")->push ();
	idle (500);
	for (size_t i = 0; i < 2; i++)
	{
		ASSERT_EQ (sim->speaker (i).getWifiJoins ().size (), 1u) << i;
		EXPECT_EQ (sim->speaker (i).getWifiJoins ()[0].passwordSha256, sha256Hex (password));
	}
	description = dialog->describe ();
	EXPECT_NE (description.find ("Speakers joining network: Home ..."), std::string::npos) << description;
	EXPECT_TRUE (entry->getControlView ()->getSize ().isEmpty ()) << "the entry goes after Join";
	EXPECT_EQ (networks->getState ().selected, -1) << "the choice goes with the list made anew";
	EXPECT_FALSE (dialog->closeDialog (0)) << "no dialog on screen here";

	// A password typed and never used goes with the dialog.
	networks->chooseItem (1);
	entry->editText (String ("left behind"));
	// Letting go of the view ends the dialog, which must clear the typed password and hide the
	// entry without a Cancel.
	shown = nullptr;
	EXPECT_EQ (textOf (param (NetworkSetupManager::kPasswordTag)), "");
	EXPECT_EQ (valueOf (param (NetworkSetupManager::kShowPasswordTag)), 0);
}
