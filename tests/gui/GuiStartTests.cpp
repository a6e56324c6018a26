/*
 * Runs the GUI from start to shut-down and checks what the application hears on the way. The stub
 * provider and its application write to one journal, so the order of calls can be compared as a
 * list. Starting only takes the provider in; its start-up and the announcement of the user
 * interface follow in the first pass. The GUI, the logger and the process hooks are shared by all
 * tests, so a test that starts the GUI also shuts it down, and hooks are cleared after use. Log
 * captures, trace lines and termination signals are checked as well.
 */
#include "platform/gui/Gui.h"

#include "platform/guiapi/IApplication.h"
#include "core/object/IMessage.h"
#include "core/object/IObserver.h"
#include "core/portable/RefCounted.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "platform/system/Logger.h"
#include "platform/system/ProcessControl.h"
#include "platform/system/ServiceTrace.h"

#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

/** An application that notes what the GUI asks and tells it. */
class StubApplication: public RefCounted,
					   public IApplication,
					   public IObserver
{
public:
	// The journal is kept by reference and must outlive the stub. The tests declare it before the
	// provider, so it is destroyed after it.
	explicit StubApplication (std::vector<std::string>& journal)
	: journal (journal)
	{}
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IApplication, IObserver> (this, iid, object);
	}
	// More than one base declares retain and release. Overriding them here sends a call through
	// any of these bases to the one count in RefCounted.
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	void notify (ISubject* subject, IMessage& message) override
	{
		// A message that comes with a subject gets a prefix. The expected lists hold bare ids, so
		// they also check that the GUI passes no subject.
		journal.push_back (std::string (subject ? "signal " : "") + message.getID ().str ());
	}

	const CString& getApplicationId () override { return id; }
	const String& getApplicationTitle () override { return title; }
	IUnknown* getApplicationStyle () override { return nullptr; }
	IUnknown* createMenuBar () override { return nullptr; }
	void processCommandLine (const StringArray&) override {}
	int32_t applicationQueryA () override { return 0; }
	void onUIInitialized () override { journal.push_back ("ui"); }
	int32_t applicationQueryB () override { return 0; }
	bool quit () override { return true; }

private:
	std::vector<std::string>& journal;
	CString id;
	String title;
};

// A provider whose start-up succeeds or fails as the test chooses. It makes its application at
// construction and holds it, so the plain pointer from getApplication is good for as long as the
// provider lives.
class StubProvider: public RefCounted,
					public ApplicationProvider
{
public:
	StubProvider (std::vector<std::string>& journal, bool answer)
	: journal (journal),
	  answer (answer),
	  application (new StubApplication (journal))
	{}
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, ApplicationProvider> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	bool startup () override
	{
		// Noted before the answer is given, so a start-up that fails shows in the journal too.
		journal.push_back ("startup");
		return answer;
	}
	void shutdown () override { journal.push_back ("shutdown"); }
	IApplication* getApplication () override { return application.get (); }

private:
	std::vector<std::string>& journal;
	bool answer;
	AutoPtr<StubApplication> application;
};

// Only the address counts: it is given to start as the module and compared with what getModule
// returns.
const int moduleMarker = 0;

} // namespace

TEST (GuiStart, TheProvidersStartUpRunsInTheFirstPassThenTheUserInterfaceIsAnnounced)
{
	std::vector<std::string> journal;
	AutoPtr<StubProvider> provider (new StubProvider (journal, true));
	ASSERT_TRUE (GetGUI ()->start (&moduleMarker, provider));
	// A second start is refused while the first one is still in force.
	EXPECT_FALSE (GetGUI ()->start (&moduleMarker, provider));
	EXPECT_EQ (GetGUI ()->getModule (), &moduleMarker);
	EXPECT_TRUE (journal.empty ());

	GetGUI ()->runPass ();
	EXPECT_EQ (journal, (std::vector<std::string> {"startup", "ui"}));
	// Start-up and announcement happen once per start, so another pass adds nothing to the
	// journal.
	GetGUI ()->runPass ();
	EXPECT_EQ (journal.size (), 2u);
	EXPECT_FALSE (GetGUI ()->isQuitting ());

	GetGUI ()->shutdown ();
	EXPECT_EQ (GetGUI ()->getModule (), nullptr);
	// The GUI has let go of the provider; the one reference left is the AutoPtr's.
	EXPECT_EQ (provider->getRefCount (), 1);
	EXPECT_FALSE (GetGUI ()->start (&moduleMarker, nullptr));
}

TEST (GuiStart, TheApplicationHearsWhenItLosesTheFocusOrTheSystemSleepsAndWhenItIsBack)
{
	std::vector<std::string> journal;
	AutoPtr<StubProvider> provider (new StubProvider (journal, true));
	IGui* gui = GetGUI ();
	ASSERT_TRUE (gui->start (nullptr, provider));
	// Before its start-up it is told nothing.
	gui->setApplicationActive (false);
	// Makes the GUI active again, so the steps below begin from active and awake.
	gui->setApplicationActive (true);
	gui->runPass ();
	ASSERT_EQ (journal, (std::vector<std::string> {"startup", "ui"}));
	journal.clear ();

	// Each row builds on the state left by the rows before it, so their order matters. Setting a
	// state that already holds tells nothing. A focus lost during sleep is silent but remembered:
	// waking gives one "appResumed", and getting the focus back gives another, whereas the first
	// row, with the focus already there, gives none.
	struct Step
	{
		bool suspend; ///< else a change of the focus
		bool state;
		std::vector<std::string> told;
	} steps[] = {
		{false, true, {}},
		{false, false, {"appInactive"}},
		{false, false, {}},
		{false, true, {"appResumed"}},
		{true, true, {"appSuspended"}},
		{false, false, {}}, // asleep: nothing more
		{true, true, {}},
		{true, false, {"appResumed"}},
		{false, true, {"appResumed"}},
		{true, true, {"appSuspended"}},
		{true, false, {"appResumed"}},
	};
	for (const Step& step : steps)
	{
		journal.clear ();
		if (step.suspend)
			gui->setSystemSuspended (step.state);
		else
			gui->setApplicationActive (step.state);
		EXPECT_EQ (journal, step.told) << (step.suspend ? "suspended " : "active ") << step.state;
	}
	gui->shutdown ();
	EXPECT_TRUE (gui->isApplicationActive ());
	EXPECT_FALSE (gui->isSystemSuspended ());
}

TEST (GuiStart, AStartUpThatFailsEndsTheLoopWithOne)
{
	std::vector<std::string> journal;
	AutoPtr<StubProvider> provider (new StubProvider (journal, false));
	ASSERT_TRUE (GetGUI ()->start (nullptr, provider));
	// No quit is asked for here: the provider's false is enough to end the loop with 1. The
	// journal lacks "ui", so the announcement is left out after a failed start-up.
	EXPECT_EQ (GetGUI ()->runEventLoop (), 1);
	EXPECT_EQ (journal, (std::vector<std::string> {"startup"}));
	GetGUI ()->shutdown ();
}

TEST (SystemLogger, EventsGoToTheNewestCaptureWithTheirSeverity)
{
	LogCapture outer;
	{
		LogCapture inner;
		GetLogger ()->logEvent (ILogger::kWarning, String ("inner"));
		ASSERT_EQ (inner.getRecords ().size (), 1u);
		EXPECT_EQ (inner.getRecords ()[0].severity, ILogger::kWarning);
		EXPECT_EQ (inner.getRecords ()[0].text, "inner");
	}
	// The inner capture ended with its block, so events reach the outer one again. Its single
	// record shows that the event taken by the inner capture was not passed on to it.
	GetLogger ()->logEvent (ILogger::kInformation, String ("outer"));
	ASSERT_EQ (outer.getRecords ().size (), 1u);
	EXPECT_EQ (outer.getRecords ()[0].text, "outer");
}

TEST (ProcessControl, RelaunchAndDebugExitGoThroughTheirHooks)
{
	std::vector<std::string> relaunched;
	std::vector<int32_t> exits;
	// The hook's false becomes the result of relaunchExecutable. Both hooks refer to local
	// vectors, so they have to be cleared before the test ends.
	ProcessControl::setRelaunchHook ([&relaunched] (const std::vector<std::string>& arguments) {
		relaunched = arguments;
		return false;
	});
	ProcessControl::setExitHook ([&exits] (int32_t code) { exits.push_back (code); });
	// The space and the semicolon show that an argument arrives whole and is not split on the way.
	EXPECT_FALSE (ProcessControl::relaunchExecutable ({"/restart", "a b;c"}));
	EXPECT_EQ (relaunched, (std::vector<std::string> {"/restart", "a b;c"}));
	// Comes back here because the hook merely notes the code.
	DebugExitProcess (3);
	EXPECT_EQ (exits, (std::vector<int32_t> {3}));
	ProcessControl::setRelaunchHook (nullptr);
	ProcessControl::setExitHook (nullptr);
}

TEST (GuiStart, StartAndShutDownAreTracedAndAStartWithoutProviderOrWhenToldIsRefused)
{
	std::vector<std::string> journal;
	AutoPtr<StubProvider> provider (new StubProvider (journal, true));
	ServiceTrace::Recording trace;
	EXPECT_FALSE (GetGUI ()->start (&moduleMarker, nullptr));
	// Refuses even a start with a valid provider, and a refused start leaves no module behind. In
	// the trace it reads the same as the refusal for a null provider.
	GetGUI ()->setRefuseStart (true);
	EXPECT_FALSE (GetGUI ()->start (&moduleMarker, provider));
	EXPECT_EQ (GetGUI ()->getModule (), nullptr);
	GetGUI ()->setRefuseStart (false);
	ASSERT_TRUE (GetGUI ()->start (&moduleMarker, provider));
	GetGUI ()->shutdown ();
	// The GUI's own shut-down asks the provider nothing.
	EXPECT_TRUE (journal.empty ());
	EXPECT_EQ (trace.getLines (),
	           (std::vector<std::string> {"GUI::start refused", "GUI::start refused", "GUI::start", "GUI::shutdown"}));
}

TEST (GuiTermination, AFirstSignalQuitsTheLoopBeforeTheApplicationStarts)
{
	std::vector<std::string> journal;
	AutoPtr<StubProvider> provider (new StubProvider (journal, true));
	// Must come before the raise, as the default action of SIGTERM would end the test process.
	GetGUI ()->handleTerminationSignals (true);
	ASSERT_TRUE (GetGUI ()->start (&moduleMarker, provider));
	std::string said = TestSupport::captureStderr ([] { std::raise (SIGTERM); });
	EXPECT_EQ (said, "Terminated: quitting\n");
	// The result is 128 plus the signal's number, so 143 for SIGTERM, which is 15. The quit is
	// seen before the first pass, which is why the provider's start-up does not run.
	EXPECT_EQ (GetGUI ()->runEventLoop (), 128 + SIGTERM);
	EXPECT_TRUE (journal.empty ());

	// Once handled, the loop runs on as usual.
	GetGUI ()->quit (5);
	EXPECT_EQ (GetGUI ()->runEventLoop (), 5);
	GetGUI ()->shutdown ();
	GetGUI ()->handleTerminationSignals (false);
}

TEST (GuiTermination, AFirstSignalInARunningLoopEndsItAfterThePass)
{
	std::vector<std::string> journal;
	AutoPtr<StubProvider> provider (new StubProvider (journal, true));
	GetGUI ()->handleTerminationSignals (true);
	ASSERT_TRUE (GetGUI ()->start (&moduleMarker, provider));
	GetGUI ()->runPass ();
	EXPECT_EQ (journal, (std::vector<std::string> {"startup", "ui"}));
	TestSupport::captureStderr ([] { std::raise (SIGINT); });
	// SIGINT is 2, so the loop gives 130.
	EXPECT_EQ (GetGUI ()->runEventLoop (), 128 + SIGINT);
	GetGUI ()->shutdown ();
	GetGUI ()->handleTerminationSignals (false);
}

TEST (GuiTerminationDeathTest, ASecondSignalEndsTheProcessAtOnce)
{
	// In this style the child runs the test program afresh, so it does not carry on from the state
	// that earlier tests left in memory.
	GTEST_FLAG_SET (death_test_style, "threadsafe");
	// The first signal only asks for a quit, and no loop is running to act on it. The second has
	// to end the process with 143; if it did not, _Exit would give 0 and the check would fail.
	EXPECT_EXIT (
		{
			GetGUI ()->handleTerminationSignals (true);
			std::raise (SIGTERM);
			std::raise (SIGTERM);
			std::_Exit (0);
		},
		testing::ExitedWithCode (128 + SIGTERM), "Terminated again: exiting now");
}
