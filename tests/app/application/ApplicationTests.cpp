/*
 * Drives one application object through construction, start, settings, quit and restart requests,
 * commands and the debug menu, and checks what it leaves behind. Many tests build it with
 * makeApplication, which puts it under root, and then reach it by direct calls, by commands given
 * to root, or by messages on the application's channel. Tests of a whole run use runEntry instead,
 * whose callback sets the application up or defers the message that later ends the loop. Outcomes
 * are read from records such as journal, alertTexts, exits and relaunches, and from global
 * managers like GetGUI and GetDesktop. Since those managers are global, a test that loops over
 * cases has to undo a quit and empty root before the next case.
 */
#include "ApplicationTestSupport.h"

#include "app/Alert.h"
#include "app/ApplicationSpecifics.h"
#include "app/CommandOption.h"
#include "app/UserOptionManager.h"
#include "app/DebugMenuComponent.h"

#include "core/boxes/StringDictionary.h"
#include "core/object/BaseRuntime.h"
#include "core/object/Message.h"
#include "core/object/SignalChannels.h"
#include "core/values/TranslationTable.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "platform/gui/AlertService.h"
#include "platform/system/ObjectTable.h"
#include "platform/system/SystemIdentity.h"
#include "storage/Attributes.h"
#include "storage/FileFilter.h"
#include "storage/Registry.h"
#include "text/ExternalTools.h"

#include <fstream>

using namespace AppTest;

namespace {

/** Hears the channel "Vyr.Application" while it lives. */
class ChannelListener
{
public:
	ChannelListener ()
	: sink (CString (Application::kChannel))
	{
		// The constructor names only sink, but listener has its own initializer and is declared
		// first, so it already exists here.
		sink.setTarget (listener->asObserver ());
		sink.enable (true);
	}
	// Stops listening before the members go, so no signal reaches a listener that is being
	// destroyed.
	~ChannelListener () { sink.enable (false); }

	// The reference points into the listener and is valid only while this object lives.
	const std::vector<std::string>& ids () const { return listener->ids; }

private:
	// Must stay declared before sink: members are made in this order and destroyed in reverse, so
	// the sink goes before its target.
	AutoPtr<Listener> listener {new Listener};
	SignalSink sink;
};

// Delivers the message before it returns, so a test can check the effect on the next line. Tests
// that need delivery inside the event loop use deferSignal instead.
void sendOnChannel (Message& message)
{
	SignalSource source {CString (Application::kChannel)};
	source.signal (message);
}

/** Hears the result callback of "RequestQuit". */
class ResultRecorder: public Object,
					  public IResultCallback
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IResultCallback> (this, iid, object);
	}
	// Forwards to the count in Object, so references taken through either base keep the same
	// recorder alive.
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	// Keeps the results in the order they come, because the quit test compares the whole sequence
	// and not just the last value.
	void onResult (int32_t result) override { results.push_back (result); }
	std::vector<int32_t> results;
};

// The String is a temporary that ends with the return statement, while the receiver reads the text
// later. The Variant therefore has to hold the text object itself, which is what the true is for.
Variant textArg (const char* text)
{
	return Variant (String (text).getObject (), true);
}

// With checkOnly set, the message asks whether the command could run; without it, the command is
// carried out.
CommandMsg command (const char* category, const char* name, bool checkOnly)
{
	CommandMsg message;
	message.category = category;
	message.name = name;
	message.checkOnly = checkOnly;
	return message;
}

// Asks the settings for their file at the time of the call. The tests use it after the settings
// have been loaded or a run has ended, when the file belongs to the application under test.
std::string settingsPath ()
{
	String path;
	Settings::instance ().getUrl ().getNativePathString (path);
	return utf8 (path);
}

} // namespace

// Construction and start ---------------------------------------------------------

TEST_F (ApplicationTest, ConstructionSetsTheIdentityEverywhereAndAddsTheTwoChildren)
{
	// The pointer is not owned here: root holds the application, and root.removeAll ends its life.
	TestApplication* application = makeApplication ();
	EXPECT_EQ (Application::getInstance (), application);
	EXPECT_EQ (root.getChild (0), application->asNode ());
	EXPECT_EQ (std::string (root.getApplicationId ().str ()), "com.example.zelttest");
	ApplicationInfo info;
	root.getApplicationInfo (info);
	EXPECT_EQ (utf8 (info.title), "Zelt Test");
	EXPECT_EQ (utf8 (info.company), "Example Company");
	// The full version has four parts; the text variable $APPVERSION, checked in the settings test
	// below, gives just "1.5".
	EXPECT_EQ (utf8 (info.version), "1.5.0.58513");

	EXPECT_EQ (utf8 (GetAlertService ()->getDefaultCaption ()), "Zelt Test");
	// Root, not the application, is the global command handler, which is why the command tests
	// call root.interpretCommand.
	EXPECT_EQ (GetCommandTable ()->getGlobalHandler (), static_cast<ICommandHandler*> (&root));
	EXPECT_EQ (Object::fromUnknown (GetObjectTable ()->getObjectByName ("hostapp")), &root);
	EXPECT_EQ (utf8 (GetSystem ()->getCompany ()), "Example Company");
	EXPECT_EQ (utf8 (GetSystem ()->getTitle ()), "Zelt Test");
	EXPECT_EQ (GetSystem ()->getFlags (), 7u);
	EXPECT_EQ (utf8 (FileFilter::getVariables ().lookupValue (String ("Application.identity"))),
	           "com.example.zelttest");

	// The order matters as well as the count: the specifics come first and the debug menu second.
	// ASSERT is used because the next lines index the children.
	ASSERT_EQ (application->countChildren (), 2);
	auto* specifics = unknownCast<ApplicationSpecifics> (application->getChild (0));
	ASSERT_NE (specifics, nullptr);
	EXPECT_TRUE (specifics->isClass (ApplicationSpecifics::classRecord));
	EXPECT_EQ (utf8 (specifics->getName ()), "ApplicationSpecifics");
	EXPECT_EQ (utf8 (application->getChild (1)->getName ()), "DebugMenu");
	EXPECT_NE (unknownCast<DebugMenuComponent> (application->getChild (1)), nullptr);

	{
		// The block gives this extra reference back before root.removeAll below; otherwise the
		// application would still be held when the test checks that it is gone.
		AutoPtr<IApplication> asked = queryAs<IApplication> (application->asUnknown ());
		ASSERT_TRUE (asked);
		EXPECT_EQ (std::string (asked->getApplicationId ().str ()), "com.example.zelttest");
		EXPECT_EQ (utf8 (asked->getApplicationTitle ()), "Zelt Test");
		EXPECT_EQ (asked->applicationQueryA (), 0);
		EXPECT_EQ (asked->applicationQueryB (), 0);
	}

	// Removing the application must also take root out of the command table and the object table,
	// although root itself lives on.
	root.removeAll ();
	EXPECT_EQ (Application::getInstance (), nullptr);
	EXPECT_EQ (GetCommandTable ()->getGlobalHandler (), nullptr);
	EXPECT_EQ (GetObjectTable ()->getObjectByName ("hostapp"), nullptr);
}

// The variants for the different platforms are all registered under their class names, whichever
// platform the test runs on, so each can be made and checked here.
TEST_F (ApplicationTest, EverySpecificsVariantIsMadeByNameAndBehavesAsTheBase)
{
	for (const char* name :
	     {"ApplicationSpecifics", "Win32ApplicationSpecifics", "MacOSApplicationSpecifics", "IosApplicationSpecifics"})
	{
		SCOPED_TRACE (name);
		AutoPtr<Object> made (BaseRuntime::instance ().getClassRegistry ().createObject (name));
		ASSERT_TRUE (made);
		EXPECT_STREQ (made->getClassRecord ().getClassName (), name);
		auto* specifics = unknownCast<ApplicationSpecifics> (made->asUnknown ());
		ASSERT_NE (specifics, nullptr);
		// The class name differs from variant to variant, but the component name stays the same,
		// so a lookup by component name finds whichever variant was made.
		EXPECT_EQ (utf8 (specifics->getName ()), "ApplicationSpecifics");
		// A null context is accepted here, so a variant can be initialized without a parent.
		EXPECT_EQ (specifics->initialize (nullptr), kResultOk);
		EXPECT_TRUE (specifics->canTerminate ());
		EXPECT_EQ (specifics->terminate (), kResultOk);
		AutoPtr<Object> copy (specifics->clone ());
		// The copy must be of the variant's own class. A clone that fell back to the base class
		// would fail for the three derived names.
		EXPECT_TRUE (copy->isClass (made->getClassRecord ()));
	}
}

TEST_F (ApplicationTest, SettingsTextVariablesAndCommandsLoad)
{
	TestApplication* application = makeApplication ();
	// Runs this part of the start alone, without initialize, so the test needs no event loop.
	application->loadSettingsAndCommands ();

	EXPECT_EQ (utf8 (Settings::instance ().getName ()), "Zelt Test");
	EXPECT_EQ (Settings::instance ().getVersion (), 1);
	EXPECT_EQ (GetWindowManager ()->countRestores (), 1); // the window-state saver restores at once
	// The four variables are expanded inside one text, so a variable left unexpanded shows up as
	// its own name between the bars.
	EXPECT_EQ (utf8 (TranslationTable::translate ("Application", "$APPNAME|$APPCOMPANY|$APPVERSION|$COPYYEAR")),
	           "Zelt Test|Example Company|1.5|2020");

	ICommandTable* table = GetCommandTable ();
	EXPECT_EQ (utf8 (table->getCommandSetTitle (0)), "Test Standard");
	// Guards the index on the next line: an empty list ends the test here instead of reading past
	// its end.
	ASSERT_FALSE (table->getKeyBindings ().empty ());
	EXPECT_EQ (std::string (table->getKeyBindings ()[0].key.str ()), "Ctrl+Q");
}

TEST_F (ApplicationTest, TheRunEntryStartsInTheProgramsOrderAndQuitsWithZero)
{
	ChannelListener channel;
	// The last argument is not valid UTF-8, so the run also shows that such bytes do not stop the
	// start.
	const char* argv[] = {"zelt", "/open", "\xff\xfe bytes"};
	StringArray arguments (3, argv);
	GetClipboard ()->setText (String ("kept after the end"));
	// The clipboard is global and may have been flushed before, so the test compares with this
	// count rather than with zero.
	int32_t flushes = GetClipboard ()->countFlushes ();
	int32_t code = runEntry (arguments, [] (TestApplication&) {
		// Asked for before the loop, delivered in its first pass after the start-up.
		SignalSource source {CString (Application::kChannel)};
		source.deferSignal (new Message (CString (Application::kRequestQuit)));
	});

	EXPECT_EQ (code, 0);
	// The order is nested: the manager is initialized after "startup" and terminated before
	// "shutdown". The command line is handed over once the manager is ready, and prepareQuit comes
	// while it is still alive.
	EXPECT_EQ (journal, (std::vector<std::string> {"startup", "init Manager", "commandLine", "prepareQuit",
	                                               "term Manager", "shutdown"}));
	EXPECT_EQ (logTexts (), (std::vector<std::string> {"Welcome to Zelt Test!", "Scanning Plug-Ins..."}));
	EXPECT_TRUE (alertTexts ().empty ());

	// Searches the whole list, so the test does not depend on the order in which commands are
	// registered.
	bool quitRegistered = false;
	for (const CommandDescription& description : GetCommandTable ()->getDescriptions ())
		quitRegistered |=
			std::string (description.category.str ()) == "File" && std::string (description.name.str ()) == "Quit";
	EXPECT_TRUE (quitRegistered);
	EXPECT_EQ (GetWindowManager ()->getWindowMode (), 1);
	// Exactly one scan is expected, and the index below relies on that.
	ASSERT_EQ (GetPlugInManager ()->getScans ().size (), 1u);
	const PlugInScanRecord& scan = GetPlugInManager ()->getScans ()[0];
	EXPECT_EQ (scan.folder, folder / "resources/Plugins");
	EXPECT_EQ (scan.category, "Native");
	EXPECT_TRUE (scan.recursive);
	EXPECT_TRUE (scan.filtered);

	// The quit was deferred before the loop began, yet it is heard after "UIInitialized", so
	// listeners learn that the interface is ready before any request is served.
	EXPECT_EQ (channel.ids (), (std::vector<std::string> {"UIInitialized", "RequestQuit"}));
	EXPECT_EQ (GetScriptingManager ()->getQuitNotices (), (std::vector<int32_t> {1}));
	EXPECT_TRUE (relaunches.empty ());
	// One flush at the end of the run hands the text to the system, so it outlives the
	// application.
	EXPECT_EQ (GetClipboard ()->countFlushes (), flushes + 1);
	EXPECT_EQ (utf8 (GetClipboard ()->getSystemText ()), "kept after the end");

	// Starts at -1, so a call that never sets the status cannot pass for a success.
	int status = -1;
	// Reads the settings file with a parser independent of the program's own. If the XML is
	// malformed, Python raises an error and the status is not 0; if it is well formed, the root
	// tag is printed with the newline that print adds.
	std::string tag = ExternalTools::runPython ("import sys, xml.etree.ElementTree as T\n"
	                                            "print(T.parse(sys.argv[1]).getroot().tag)\n",
	                                            "'" + settingsPath () + "'", &status);
	EXPECT_EQ (status, 0);
	EXPECT_EQ (tag, "Settings\n");
}

TEST_F (ApplicationTest, TheCommandLineArrivesWhateverItsBytes)
{
	// Holds the 255 byte values from 1 to 255. Zero is left out because it would end the C string.
	std::string bytes;
	for (int c = 1; c < 256; c++)
		bytes.push_back (char (c));
	const char* argv[] = {"zelt", bytes.c_str (), "", "\xc3\xa9t\xc3\xa9", "\xc3"};
	StringArray arguments (5, argv);
	EXPECT_EQ (arguments.count (), 5);
	EXPECT_EQ (utf8 (arguments.at (3)), "\xc3\xa9t\xc3\xa9");
	// A lone lead byte becomes U+FFFD, the replacement character, whose UTF-8 form is these three
	// bytes.
	EXPECT_EQ (utf8 (arguments.at (4)), "\xef\xbf\xbd"); // not UTF-8
	EXPECT_EQ (arguments.at (2).length (), 0);
	// Indexes 0 to 126 hold the bytes 1 to 127. These are ASCII and come through unchanged; from
	// 128 on the bytes do not form valid UTF-8, so they are not compared.
	EXPECT_EQ (utf8 (arguments.at (1)).substr (0, 127), bytes.substr (0, 127));
	// Five arguments have the indexes 0 to 4. An index past the end or below zero gives an empty
	// text instead of failing.
	EXPECT_EQ (arguments.at (5).length (), 0);
	EXPECT_EQ (arguments.at (-1).length (), 0);

	for (int32_t count : {0, -1})
		EXPECT_EQ (StringArray (count, argv).count (), 0);
	// A null array gives an empty list even when the count claims two entries.
	EXPECT_EQ (StringArray (2, nullptr).count (), 0);

	// The same odd arguments then go through a full run, which must still reach the loop and end
	// with 0.
	int32_t code = runEntry (arguments, [] (TestApplication&) {
		SignalSource source {CString (Application::kChannel)};
		source.deferSignal (new Message (CString (Application::kRequestQuit)));
	});
	EXPECT_EQ (code, 0);
}

TEST_F (ApplicationTest, ATheThatCannotLoadStopsTheStartBeforeTheChildren)
{
	std::string theme = folder / "broken.zctheme";
	// The value cannot be read as a colour, so loading this theme fails.
	std::ofstream (theme) << "colour.back = not a colour\n";
	TestApplication* application = makeApplication ();
	application->theme.setNativePathUTF8 (theme.c_str (), Url::kFile);
	// Would add "init Child" to the journal if the start went on to the children.
	application->addComponent (new LoggingComponent ("Child", journal));

	// The theme is loaded after "startup" is noted and before the children are initialized. The
	// failure therefore leaves one journal entry and one alert, and no context is set.
	EXPECT_EQ (application->initialize (root.asComponent ()), kResultFalse);
	EXPECT_EQ (alertTexts (), (std::vector<std::string> {"Failed to load Application Theme!"}));
	EXPECT_EQ (journal, (std::vector<std::string> {"startup"}));
	EXPECT_EQ (application->getContext (), nullptr);

	// Cleared so that the "startup" found below can only come from the second attempt, which goes
	// through the runtime's static entry and fails in the same way.
	journal.clear ();
	EXPECT_FALSE (RuntimeEnvironment::initializeRuntime ());
	EXPECT_EQ (journal, (std::vector<std::string> {"startup"}));
}

TEST_F (ApplicationTest, AStartThatFailsEndsTheLoopWithOne)
{
	std::string theme = folder / "broken.zctheme";
	std::ofstream (theme) << "colour.back = not a colour\n";
	StringArray none;
	ChannelListener channel;
	// The callback runs before the start-up loads the theme, so the broken path set there is the
	// one used. The failed start shows as exit code 1.
	EXPECT_EQ (runEntry (none,
	                     [&theme] (TestApplication& application) {
							 application.theme.setNativePathUTF8 (theme.c_str (), Url::kFile);
						 }),
	           1);
	// Not even "UIInitialized" is sent when the start fails.
	EXPECT_TRUE (channel.ids ().empty ());
}

TEST_F (ApplicationTest, WithoutAPlugInFolderTheStartWarnsAndGoesOn)
{
	// std::filesystem::remove deletes a directory only when it is empty and throws otherwise, so
	// this relies on the Plugins folder having no content.
	std::filesystem::remove (folder / "resources/Plugins");
	TestApplication* application = makeApplication ();
	application->addComponent (new LoggingComponent ("Child", journal));

	EXPECT_EQ (application->initialize (root.asComponent ()), kResultOk);
	// The / binds tighter than the +, so the full folder path is built first and then joined to
	// the message.
	EXPECT_EQ (alertTexts (),
	           (std::vector<std::string> {"Plug-In folder not found at:\n" + folder / "resources/Plugins"}));
	EXPECT_EQ (journal, (std::vector<std::string> {"startup", "init Child"}));
	EXPECT_TRUE (GetPlugInManager ()->getScans ().empty ());
	// The test initialized the application by hand, so it also has to terminate it by hand;
	// runEntry does both for the tests that use it.
	EXPECT_EQ (application->terminate (), kResultOk);
}

// Three scans are made: without a folder, with an existing folder and with one that does not
// exist. The last falls back to the default Plugins folder.
TEST_F (ApplicationTest, WithoutAPlugInFilterTheScanTakesEveryFileAndAGivenFolderComesFirst)
{
	std::filesystem::remove (folder / "resources/pluginfilter.xml");
	std::filesystem::create_directories (folder / "extra");
	TestApplication* application = makeApplication ();
	EXPECT_FALSE (application->scanPlugIns ()); // the stand-in loads no code and finds none
	Url given;
	given.setNativePathUTF8 ((folder / "extra").c_str (), Url::kFolder);
	EXPECT_FALSE (application->scanPlugIns (given));
	Url missing;
	missing.setNativePathUTF8 ((folder / "missing").c_str (), Url::kFolder);
	EXPECT_FALSE (application->scanPlugIns (missing));

	const std::vector<PlugInScanRecord>& scans = GetPlugInManager ()->getScans ();
	// The scans are kept in call order, so index 0 is the call without a folder, 1 the "extra"
	// folder and 2 the folder that does not exist.
	ASSERT_EQ (scans.size (), 3u);
	EXPECT_FALSE (scans[0].filtered);
	EXPECT_EQ (scans[0].folder, folder / "resources/Plugins");
	EXPECT_EQ (scans[1].folder, folder / "extra");
	EXPECT_EQ (scans[2].folder, folder / "resources/Plugins");
	// Builds three copies of the text: each call logs its scan once, the one that falls back
	// included.
	EXPECT_EQ (logTexts (), std::vector<std::string> (3, "Scanning Plug-Ins..."));
	// A given folder that does not exist raises no warning as long as the default folder can be
	// used.
	EXPECT_TRUE (alertTexts ().empty ());
}

TEST_F (ApplicationTest, TheNameAndVersionTextIsAParameterOfItsOwn)
{
	TestApplication* application = makeApplication ();
	application->setAppNameAndVersion (String ("Zelt Test 1.5.0 (58513)"));
	IParameter* param = application->findParameter ("appNameAndVersion");
	// ASSERT stops the test on a null parameter, because the next lines use it.
	ASSERT_NE (param, nullptr);
	EXPECT_EQ (param->getTag (), 0u);
	String text;
	param->getValue ().toString (text);
	EXPECT_EQ (utf8 (text), "Zelt Test 1.5.0 (58513)");
}

// Quit and restart ------------------------------------------------------------------

TEST_F (ApplicationTest, QuitWhileTheGuiQuitsAsksNobody)
{
	TestApplication* application = makeApplication ();
	auto* refusing = new QuittingComponent (false);
	root.addComponent (refusing);
	// The GUI is already quitting with code 5 before the application is asked. quit then agrees at
	// once, without asking the component or setting the quit flag.
	GetGUI ()->quit (5);
	EXPECT_TRUE (application->quit ());
	EXPECT_EQ (refusing->asked, 0);
	EXPECT_FALSE (root.isQuitRequested ());
	// The code is still 5, so the second quit did not replace it with its own 0.
	EXPECT_EQ (GetGUI ()->runEventLoop (), 5);
}

TEST_F (ApplicationTest, AComponentThatRefusesKeepsTheApplicationRunningWithBothFlagsCleared)
{
	TestApplication* application = makeApplication ();
	auto* refusing = new QuittingComponent (false);
	root.addComponent (refusing);
	// Set beforehand to show that a refusal also drops a pending restart. Left set, it would turn
	// a later plain quit into a restart.
	root.setRestartRequested (true);
	EXPECT_FALSE (application->quit ());
	EXPECT_EQ (refusing->asked, 1);
	EXPECT_FALSE (root.isQuitRequested ());
	EXPECT_FALSE (root.isRestartRequested ());
	EXPECT_FALSE (GetGUI ()->isQuitting ());
	// The components are asked first: after a refusal neither prepareQuit nor the notice to the
	// scripts has happened, so nothing has to be undone.
	EXPECT_TRUE (GetScriptingManager ()->getQuitNotices ().empty ());
	EXPECT_TRUE (journal.empty ());
}

TEST_F (ApplicationTest, AnAgreedQuitPreparesTellsTheScriptsAndEndsTheLoopWithZero)
{
	TestApplication* application = makeApplication ();
	EXPECT_TRUE (application->quit ());
	// After an agreed quit the flag stays set, unlike after a refusal.
	EXPECT_TRUE (root.isQuitRequested ());
	EXPECT_EQ (journal, (std::vector<std::string> {"prepareQuit"}));
	EXPECT_EQ (GetScriptingManager ()->getQuitNotices (), (std::vector<int32_t> {1}));
	EXPECT_TRUE (GetGUI ()->isQuitting ());
	// A quit begun by the application ends the loop with 0.
	EXPECT_EQ (GetGUI ()->runEventLoop (), 0);
}

TEST_F (ApplicationTest, RestartRequestsAskTheirQuestionAndRestartOnlyWhenAgreed)
{
	struct Case
	{
		const char* label;
		std::vector<Variant> arguments;
		std::vector<int32_t> answers; ///< queued alert answers
		bool canClose;
		std::vector<std::string> asked;
		bool restarts;
	};
	const std::string question = "Do you want to restart Zelt Test now?";
	// A first argument is put before the question with a blank line between; one that is not a
	// text counts as empty, so Variant (3) leaves "\n\n" and the question. A second argument other
	// than zero skips the question, and 0.5 counts as such, so it is not cut down to 0. Answer 0
	// agrees and answer 1 refuses.
	const Case cases[] = {
		{"no arguments", {}, {0}, true, {question}, true},
		{"a message", {textArg ("Settings changed.")}, {0}, true, {"Settings changed.\n\n" + question}, true},
		{"not a text", {Variant (int32_t (3))}, {0}, true, {"\n\n" + question}, true},
		{"without asking", {textArg ("msg"), Variant (int32_t (1))}, {}, true, {}, true},
		{"without asking (float)", {textArg ("msg"), Variant (0.5)}, {}, true, {}, true},
		{"zero asks", {textArg ("msg"), Variant (int32_t (0))}, {0}, true, {"msg\n\n" + question}, true},
		{"refused", {}, {1}, true, {question}, false},
		{"desktop refuses", {textArg ("msg"), Variant (int32_t (1))}, {}, false, {}, false},
	};
	for (const Case& item : cases)
	{
		SCOPED_TRACE (item.label);
		TestApplication* application = makeApplication ();
		// Drops the alerts and queued answers of the case before, so that alertTexts holds only
		// what this case asked.
		AlertTestHooks::reset ();
		for (int32_t answer : item.answers)
			AlertTestHooks::queueAnswer (answer);
		// When the desktop refuses to close, the request ends there: no question is shown and no
		// restart flag stays set.
		GetDesktop ()->setCanClose (item.canClose);
		application->loadSettingsAndCommands ();

		// Pointer and count are passed separately, so an empty list is sent as a message with zero
		// arguments.
		Message request (CString (Application::kRequestRestart), item.arguments.data (),
		                 int32_t (item.arguments.size ()));
		sendOnChannel (request);

		EXPECT_EQ (alertTexts (), item.asked);
		EXPECT_EQ (root.isRestartRequested (), item.restarts);
		EXPECT_EQ (GetGUI ()->isQuitting (), item.restarts);
		// Running the loop uses up the quit. If it stayed pending, the next case would start with
		// a GUI that is already quitting, and quit would then agree without asking anyone.
		if (GetGUI ()->isQuitting ())
			GetGUI ()->runEventLoop ();
		root.setRestartRequested (false);
		root.setQuitRequested (false);
		// Ends this application, so that the next makeApplication starts from an empty root.
		root.removeAll ();
		root.releaseTextVariables ();
	}
}

TEST_F (ApplicationTest, AnAcceptedRestartRelaunchesWithRestartAfterTheLoop)
{
	StringArray none;
	int32_t code = runEntry (none, [] (TestApplication&) {
		SignalSource source {CString (Application::kChannel)};
		// The second argument is not zero, so the restart is accepted without a question and the
		// list of alerts stays empty.
		source.deferSignal (new Message (CString (Application::kRequestRestart), textArg ("Update"), Variant (1)));
	});
	EXPECT_EQ (code, 0);
	EXPECT_TRUE (alertTexts ().empty ());
	// One relaunch with the single argument "/restart".
	EXPECT_EQ (relaunches, (std::vector<std::vector<std::string>> {{"/restart"}}));
}

TEST_F (ApplicationTest, QuitRequestsTellTheirCallbackZeroFirstThenTheQuitsResult)
{
	struct Case
	{
		const char* label;
		bool canClose;
		bool componentAgrees;
		std::vector<int32_t> results;
	};
	// The first 0 comes in every case, even when the desktop refuses and quit is never tried. The
	// second value is what quit returned: 1 when the component agrees, 0 when it refuses.
	const Case cases[] = {
		{"desktop refuses", false, true, {0}},
		{"accepted", true, true, {0, 1}},
		{"a component refuses", true, false, {0, 0}},
	};
	for (const Case& item : cases)
	{
		SCOPED_TRACE (item.label);
		makeApplication ();
		root.addComponent (new QuittingComponent (item.componentAgrees));
		GetDesktop ()->setCanClose (item.canClose);
		// Holds the recorder through the loop body, so its results can be read after the message
		// was handled.
		AutoPtr<ResultRecorder> callback (new ResultRecorder);
		Message request (CString (Application::kRequestQuit), Variant (callback->asUnknown ()));
		sendOnChannel (request);
		EXPECT_EQ (callback->results, item.results);
		if (GetGUI ()->isQuitting ())
			GetGUI ()->runEventLoop ();
		root.setQuitRequested (false);
		root.removeAll ();
	}
}

TEST_F (ApplicationTest, ChannelMessagesOfAnyArgumentsAreTakenWithoutHarm)
{
	TestApplication* application = makeApplication ();
	AutoPtr<Object> plain (new Object);
	// Covers an empty value, a negative number, a float far beyond the integer range, an empty
	// text, invalid UTF-8, an object that is neither text nor callback, and a 64-bit zero.
	const std::vector<Variant> kinds = {Variant (),           Variant (int32_t (-1)), Variant (1e300),
	                                    textArg (""),         textArg ("\xff\xfe"),   Variant (plain->asUnknown ()),
	                                    Variant (int64_t (0))};
	GetDesktop ()->setCanClose (false); // so that nothing quits
	int32_t sent = 0;
	for (const CString& id : {Application::kRequestRestart, Application::kRequestQuit, Application::kUIInitialized,
	                          Application::kFeatureDisabled, CString ("unknown")})
		for (size_t count = 0; count <= 5; count++)
			for (const Variant& kind : kinds)
			{
				// Fills all the places with the same value, so each kind is tried as first, second
				// and later argument. With count 0 the message has no arguments at all.
				std::vector<Variant> arguments (count, kind);
				Message message (id, arguments.data (), int32_t (arguments.size ()));
				sendOnChannel (message);
				sent++;
			}
	// 5 ids, 6 counts from 0 to 5 and 7 kinds make 210 messages. This guards against a loop that
	// skips combinations unnoticed.
	EXPECT_EQ (sent, 5 * 6 * 7);
	EXPECT_FALSE (root.isRestartRequested ());
	EXPECT_FALSE (GetGUI ()->isQuitting ());
	EXPECT_EQ (Application::getInstance (), application);
}

// Commands --------------------------------------------------------------------------

TEST_F (ApplicationTest, CheckOnlyRequestsAnswerWithoutActing)
{
	TestApplication* application = makeApplication ();
	// With a website set, the "Website" command has something to open, so its check can succeed.
	application->setWebsite (String ("https://example.com/"));
	const char* const rows[][2] = {
		{"File", "Quit"},
		{"Help", "About"},
		{"Help", "Contents"},
		{"Help", "Context Help"},
		{"Help", "Keyboard Shortcuts"},
		{"Help", "Website"},
		{"Help", "Open Settings Folder"},
		{"Application", "Options"},
		{"Application", "Keyboard Shortcuts"},
		{"Debug", "Stop Debugging"},
		{"Debug", "Save Settings"},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE (std::string (row[0]) + "/" + row[1]);
		CommandMsg check = command (row[0], row[1], true);
		EXPECT_TRUE (root.checkCommandCategory (check));
		// Both steps are checked, the category and the command itself, since a command is offered
		// only if both accept it.
		EXPECT_TRUE (root.interpretCommand (check));
	}
	// From here on the records of everything the commands could have started are checked to be
	// empty.
	EXPECT_FALSE (GetGUI ()->isQuitting ());
	EXPECT_TRUE (AlertTestHooks::getRuns ().empty ());
	EXPECT_TRUE (DialogTestHooks::getRuns ().empty ());
	EXPECT_TRUE (GetSystemShell ()->getOpened ().empty ());
	EXPECT_TRUE (GetHelpManager ()->getOpenedTopics ().empty ());
	EXPECT_EQ (GetDesktop ()->countQuitCommands (), 0);
	EXPECT_TRUE (exits.empty ());
	EXPECT_TRUE (journal.empty ());
}

TEST_F (ApplicationTest, HelpCommandsOpenTheirPagesAndFolders)
{
	TestApplication* application = makeApplication ();
	application->setWebsite (String ("https://example.com/zelt"));
	for (const char* name : {"Contents", "Context Help", "Website", "Open Settings Folder"})
		EXPECT_TRUE (root.interpretCommand (command ("Help", name, false))) << name;
	// "Context Help" is noted as "(context)" because it asks for help on the current place and not
	// for a named topic.
	EXPECT_EQ (GetHelpManager ()->getOpenedTopics (), (std::vector<std::string> {"Contents", "(context)"}));
	// The loop runs "Website" before "Open Settings Folder", which fixes the order of the two
	// entries.
	std::vector<std::string> opened = GetSystemShell ()->getOpened ();
	ASSERT_EQ (opened.size (), 2u);
	EXPECT_EQ (opened[0], "/zelt"); // the stand-in shell notes the path of what it opens
	EXPECT_EQ (opened[1], folder / "home/config/ZeltControl");
}

TEST_F (ApplicationTest, KeyboardShortcutsGoToTheHelpPageOnlyWhenASchemePageExists)
{
	makeApplication ();
	// Without a scheme option in the list, the Help command opens an HTML page through the shell,
	// and the help manager is not used.
	EXPECT_TRUE (root.interpretCommand (command ("Help", "Keyboard Shortcuts", false)));
	EXPECT_TRUE (GetHelpManager ()->getOpenedTopics ().empty ());
	ASSERT_EQ (GetSystemShell ()->getOpened ().size (), 1u);
	EXPECT_TRUE (GetSystemShell ()->getOpened ()[0].ends_with (".html")) << GetSystemShell ()->getOpened ()[0];
	EXPECT_TRUE (root.interpretCommand (command ("Application", "Keyboard Shortcuts", true)));

	UserOptionManager& options = UserOptionManager::instance ();
	// With this option in the main list the Help command goes to the help topic instead. The
	// command of the same name under "Application" is then refused, for a check as well as for a
	// real call.
	options.getMainList ().addComponent (new CommandSchemeOption);
	EXPECT_FALSE (root.interpretCommand (command ("Application", "Keyboard Shortcuts", true)));
	EXPECT_FALSE (root.interpretCommand (command ("Application", "Keyboard Shortcuts", false)));
	EXPECT_TRUE (root.interpretCommand (command ("Help", "Keyboard Shortcuts", false)));
	EXPECT_EQ (GetHelpManager ()->getOpenedTopics (), (std::vector<std::string> {"Keyboard Shortcuts"}));
	// The option manager is a singleton, so the option has to be taken out again or it would
	// change how later tests behave.
	options.getMainList ().removeAll ();
}

TEST_F (ApplicationTest, TheAboutBoxRunsWithItsOptionsUnlessSilent)
{
	std::string theme = folder / "about.zctheme";
	// The about box is built from the form with this name, so a theme holding just that form is
	// enough.
	std::ofstream (theme) << "form AboutApplication = View\n";
	TestApplication* application = makeApplication ();
	Url location;
	location.setNativePathUTF8 (theme.c_str (), Url::kFile);
	ASSERT_TRUE (application->loadTheme (location));

	// The true asks for silence, so no dialog may run; the command below takes the normal path.
	application->showAbout (true);
	EXPECT_TRUE (DialogTestHooks::getRuns ().empty ());
	EXPECT_TRUE (root.interpretCommand (command ("Help", "About", false)));
	ASSERT_EQ (DialogTestHooks::getRuns ().size (), 1u);
	EXPECT_EQ (DialogTestHooks::getRuns ()[0].options, 66);
	EXPECT_NE (DialogTestHooks::getRuns ()[0].view, nullptr);
	// The dialog has ended by the time the command returns, so the flag must be down again.
	EXPECT_FALSE (application->isAboutShowing ());
}

TEST_F (ApplicationTest, TheMenuBarLoadsItsFileWithTheApplicationsExtension)
{
	TestApplication* application = makeApplication ();
	AutoPtr<IUnknown> menuBar (application->createMenuBar ());
	ASSERT_TRUE (menuBar);
	EXPECT_EQ (MenuBarTestHooks::getLoadedFiles (), (std::vector<std::string> {"resource:///menubar.xml"}));
	// The cast matters because the address of a base part can differ from that of the whole
	// object.
	EXPECT_EQ (MenuBarTestHooks::getLastExtension (), static_cast<IMenuBarExtension*> (application));

	// When no menu bar can be created, the caller gets null and has to handle it.
	MenuBarTestHooks::setCreationEnabled (false);
	EXPECT_EQ (application->createMenuBar (), nullptr);
}

TEST_F (ApplicationTest, TheQuitCommandGoesToTheDesktopFirst)
{
	TestApplication* application = makeApplication ();
	// The desktop takes the command over: it still counts as handled, but the application does not
	// quit.
	GetDesktop ()->setQuitCommandHandled (true);
	EXPECT_TRUE (root.interpretCommand (command ("File", "Quit", false)));
	EXPECT_EQ (GetDesktop ()->countQuitCommands (), 1);
	EXPECT_FALSE (GetGUI ()->isQuitting ());

	GetDesktop ()->setQuitCommandHandled (false);
	// Now the desktop declines, so the same command falls through to the application, which quits.
	EXPECT_TRUE (root.interpretCommand (command ("File", "Quit", false)));
	EXPECT_TRUE (GetGUI ()->isQuitting ());
	// "Zelt Test" has 9 characters; the application can still be asked for its title after
	// agreeing to quit.
	EXPECT_EQ (application->getTitle ().length (), 9);
}

TEST_F (ApplicationTest, AQuitAskedWhileAnAlertIsUpIsAnsweredAfterItAndMessagesWaitTheirTurn)
{
	makeApplication ();
	auto* asking = new QuittingComponent (true);
	root.addComponent (asking);
	// While the first message is up: a quit (twice), another message and
	// the same message again.
	AlertTestHooks::setDuringRun ([this] (const AlertRecord& record) {
		// The hook also runs for the second message. Without this check it would give the commands
		// and warnings once more from there.
		if (record.text != "Saving failed")
			return;
		EXPECT_TRUE (root.interpretCommand (command ("File", "Quit", false)));
		EXPECT_TRUE (root.interpretCommand (command ("File", "Quit", false)));
		Alert::warn (String ("Preset not written"));
		Alert::warn (String ("Preset not written"));
		EXPECT_EQ (AlertTestHooks::getRuns ().size (), 1u) << "nothing over the message up";
	});
	// Returns after the waiting message was shown too, so both texts are already recorded on the
	// next line.
	Alert::warn (String ("Saving failed"));
	std::vector<std::string> shown;
	for (const AlertRecord& run : AlertTestHooks::getRuns ())
		shown.push_back (run.text);
	// The second "Preset not written" equals one that is already waiting and is dropped, so two
	// warnings raised in the hook lead to one alert.
	EXPECT_EQ (shown, (std::vector<std::string> {"Saving failed", "Preset not written"}));
	EXPECT_EQ (asking->asked, 0) << "the quit waits for the alerts";
	EXPECT_TRUE (GetDesktop ()->isQuitPending ());
	EXPECT_FALSE (GetGUI ()->isQuitting ());

	// The first pass after the last alert closed answers the quit, once.
	AlertTestHooks::setDuringRun (nullptr);
	GetGUI ()->runPass ();
	EXPECT_EQ (asking->asked, 1);
	EXPECT_FALSE (GetDesktop ()->isQuitPending ());
	EXPECT_TRUE (GetGUI ()->isQuitting ());
	// The two quit commands were merged into one pending quit, so a further pass asks nobody
	// again.
	GetGUI ()->runPass ();
	EXPECT_EQ (asking->asked, 1);
	EXPECT_EQ (GetGUI ()->runEventLoop (), 0);
}

TEST_F (ApplicationTest, TheConfigurationPropertyIsTheRegistry)
{
	TestApplication* application = makeApplication ();
	Variant value;
	ASSERT_TRUE (application->getProperty (value, "Configuration"));
	// Compares identity, not content: the property hands out the registry singleton itself.
	EXPECT_EQ (Object::fromUnknown (value.getObject ()), &Registry::instance ());
	ASSERT_TRUE (application->getProperty (value, "title"));
}

// Debug menu ------------------------------------------------------------------------

namespace {

/** Stores a value of its own into the settings when asked. */
class ValueSaver: public Object,
				  public SettingsSaver
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, SettingsSaver> (this, iid, object);
	}
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	void restore (Settings&) override {}
	// Called when the settings are saved. The marker goes into a group of its own, where the test
	// finds it again in the file.
	void store (Settings& settings) override
	{
		settings.getAttributes (String ("Debugging")).setAttribute ("marker", Variant (value.getObject (), true));
	}
	String value;
};

} // namespace

TEST_F (ApplicationTest, DebugCommandsStopSaveOrAreDisabled)
{
	TestApplication* application = makeApplication ();
	application->loadSettingsAndCommands ();

	EXPECT_TRUE (root.interpretCommand (command ("Debug", "Stop Debugging", true)));
	EXPECT_TRUE (exits.empty ());
	// The exit is recorded with code 0, and the test goes on after it.
	EXPECT_TRUE (root.interpretCommand (command ("Debug", "Stop Debugging", false)));
	EXPECT_EQ (exits, (std::vector<int32_t> {0}));
	EXPECT_TRUE (journal.empty ()); // no shutdown

	// Each name is tried as a check and as a real call. Both must say no, so a disabled command is
	// neither offered nor run.
	for (const char* name : {"Crash", "Debug Paint", "Dump Memory Files", "Not A Debug Command"})
		for (bool checkOnly : {true, false})
			EXPECT_FALSE (root.interpretCommand (command ("Debug", name, checkOnly))) << name;

	auto* saver = new ValueSaver;
	saver->value = String ("saved-by-debug-menu");
	Settings::instance ().addSaver (saver);
	// The file is written before the command returns, since the test reads it right after.
	EXPECT_TRUE (root.interpretCommand (command ("Debug", "Save Settings", false)));
	std::ifstream file (settingsPath ());
	// The extra brackets around the first iterator are needed: without them C++ would read this
	// line as the declaration of a function.
	std::string text ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char> ());
	EXPECT_NE (text.find ("saved-by-debug-menu"), std::string::npos) << text;
	saver->value = String ("later");
	// The settings singleton outlives this test, so the saver is taken out first, and only then is
	// the reference from new given back.
	Settings::instance ().removeSaver (saver);
	saver->release ();
}
