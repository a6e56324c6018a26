// The headless user: its script read line by line (bad lines named by
// number), and the runner played against a small component tree published
// in the object table, on a clock driven by hand: values set and waited
// for, list items picked by what they show, commands, a picture of a list,
// and every way a step fails ending the run with a message and exit code 3.

#include "speaker/app/ScenarioRunner.h"

#include "app/Component.h"
#include "app/ListViewItem.h"
#include "app/ListViewModel.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsText.h"
#include "platform/gui/Gui.h"
#include "platform/system/ObjectTable.h"
#include "platform/system/SignalHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Kept outside the fixture because handClock is a plain function with no object to read from. It
// outlives each test, so SetUp puts it back to 5000.
int64_t handTime = 0;
int64_t handClock ()
{
	return handTime;
}

/** A component that takes the command "Test/Ping" and counts it. */
class PingComponent: public Component
{
public:
	explicit PingComponent (const char* name)
	: Component (String (name))
	{}
	int pings = 0;
	// Judges the category alone; whether the name is known is left to interpretCommand.
	bool checkCommandCategory (const CommandMsg& command) override { return command.category == "Test"; }
	bool interpretCommand (const CommandMsg& command) override
	{
		// Refused before checkOnly is looked at, so that asking and doing get the same answer.
		// "Test/Pong" ends here, which the runner reports as not enabled.
		if (command.category != "Test" || command.name != "Ping")
			return false;
		// Asking leaves the counter alone, so one command step gives exactly one ping even if the
		// command is checked before it is carried out.
		if (!command.checkOnly)
			pings++;
		return true;
	}
};

/** "object://scenariohost": a component with a box of a gain and a label,
    two items named by ids that show "A" and "B", and a list "things" of
    the rows "One" and "Two". */
class ScenarioRun: public ::testing::Test
{
protected:
	AutoPtr<PingComponent> host {new PingComponent ("Host")};
	AutoPtr<ListViewModel> things {new ListViewModel};
	// Borrowed from the parameters of the box, which the host holds; both pointers are good while
	// the host lives.
	IParameter* gain = nullptr;
	IParameter* label = nullptr;
	std::string folder;

	void SetUp () override
	{
		auto* box = new Component (String ("Box"));
		// A new gain reads 0, and the message expected from the wait that times out on it relies
		// on this.
		gain = box->getParams ().addFloat ("gain", 100, -80, 10);
		label = box->getParams ().addString ("label", 101);
		host->addComponent (box);
		for (const char* shown : {"A", "B"})
		{
			// The component's name is the id in braces, while its "id" parameter shows "A" or "B".
			// A path with [id=B] can therefore match by the shown value and not by the name.
			auto* item = new Component (String (shown[0] == 'A' ? "{1D0A}" : "{7F3C}"));
			item->getParams ().addString ("id", 0)->setValue (Variant (String (shown).getObject (), true), false);
			host->addComponent (item);
		}
		for (const char* title : {"One", "Two"})
			things->addItem (new ListViewItem (String (title)));
		host->addObject ("things", things->asUnknown ());
		ASSERT_TRUE (GetObjectTable ()->registerObject (host->asUnknown (), "scenariohost", 0));
		handTime = 5000;
		GetSignalHandler ()->setClock (handClock);
		// mkdtemp writes the name it chose over the six X, so it needs an array it may change and
		// not a string literal.
		char name[] = "/tmp/scenario-XXXXXX";
		ASSERT_NE (mkdtemp (name), nullptr);
		folder = name;
	}
	void TearDown () override
	{
		GetSignalHandler ()->setClock (nullptr);
		// The host leaves the object table here, before the fixture's members release it.
		GetObjectTable ()->unregisterObject (host->asUnknown ());
		// The folder must name the directory made in SetUp at this point; the test that points it
		// elsewhere for a while puts it back.
		std::string command = "rm -rf '" + folder + "'";
		(void)!system (command.c_str ());
	}

	/** The script played, the clock moved on by the step each pass, until
	    the runner ends (at most 200 passes); its exit code as the GUI's loop
	    hands it back. */
	int32_t play (const std::string& text, std::string* error = nullptr, int64_t step = 100)
	{
		Scenario::Script script = Scenario::parse (text);
		EXPECT_EQ (script.error, "");
		ScenarioRunner runner (script, folder);
		// With the usual step of 100 ms, 200 passes are 20 s on the hand clock, ten times the
		// longest wait played here. The limit keeps a runner that never finishes from hanging the
		// tests.
		for (int pass = 0; pass < 200 && !runner.isFinished (); pass++)
		{
			runner.onIdle ();
			// The clock moves after the pass, not during it, so a step sees one fixed time for as
			// long as a call of onIdle lasts.
			handTime += step;
		}
		EXPECT_TRUE (runner.isFinished ());
		// Copied out now, because the runner goes when this method returns.
		if (error)
			*error = runner.getError ();
		// The loop returns at once with the code the runner quit with.
		return GetGUI ()->runEventLoop ();
	}

	/** Writes the script file. */
	static void writeScript (const std::string& path, const char* text)
	{
		FILE* file = std::fopen (path.c_str (), "w");
		// A failed ASSERT leaves just this helper, not the test that called it, so callers wrap
		// the call in ASSERT_NO_FATAL_FAILURE.
		ASSERT_NE (file, nullptr) << path;
		std::fputs (text, file);
		std::fclose (file);
	}
};

} // namespace

TEST (ScenarioScript, EveryStepParsesWithItsWordsAndCommentsAndBlankLinesAreSkipped)
{
	Scenario::Script script = Scenario::parse ("# the demo\n"
	                                           "\n"
	                                           "command File New object://hostapp/VenueManager\n"
	                                           "set object://hostapp/VenueManager/inspector/name \"My Demo\"\n"
	                                           "wait object://hostapp/x/[id=SIM-0001]/groups \"1 Group\" 3000\n"
	                                           "find object://hostapp/x 5000\n"
	                                           "idle 250\r\n"
	                                           "drop object://hostapp/i object://hostapp/v RoomEditView 600 400 60 20\n"
	                                           "render object://hostapp/v MeterDisplay 40 200 meter.png\n"
	                                           "quit 4\n");
	ASSERT_EQ (script.error, "");
	ASSERT_EQ (script.steps.size (), 8u);
	using Step = Scenario::Step;
	EXPECT_EQ (script.steps[0].kind, Step::kCommand);
	EXPECT_EQ (script.steps[0].line, 3);
	EXPECT_EQ (script.steps[0].category, "File");
	EXPECT_EQ (script.steps[0].name, "New");
	EXPECT_EQ (script.steps[1].name, "My Demo");
	EXPECT_EQ (script.steps[2].target, "object://hostapp/x/[id=SIM-0001]/groups");
	EXPECT_EQ (script.steps[2].name, "1 Group");
	EXPECT_EQ (script.steps[2].milliseconds, 3000);
	// This line of the script ends in "\r\n". That it parses as 250 without an error shows the
	// carriage return is not taken as part of the number.
	EXPECT_EQ (script.steps[4].kind, Step::kIdle);
	EXPECT_EQ (script.steps[4].milliseconds, 250);
	const Step& drop = script.steps[5];
	EXPECT_EQ (drop.item, "object://hostapp/i");
	EXPECT_EQ (drop.target, "object://hostapp/v");
	EXPECT_EQ (drop.name, "RoomEditView");
	// The script gives the size before the position, so 600 400 60 20 is a width, a height, an x
	// and a y. Comparing them as one vector catches any two that are swapped.
	EXPECT_EQ (std::vector<int32_t> ({drop.width, drop.height, drop.x, drop.y}),
	           std::vector<int32_t> ({600, 400, 60, 20}));
	EXPECT_EQ (script.steps[6].file, "meter.png");
	EXPECT_EQ (script.steps[7].exitCode, 4);
}

TEST (ScenarioScript, ABadLineIsNamedByNumberAndNoStepIsKept)
{
	struct Case
	{
		const char* text;
		const char* error;
	};
	const Case cases[] = {
		{"jump object://hostapp/a", "line 1: unknown step jump"},
		{"# fine\nset object://hostapp/a", "line 2: set PARAMETER VALUE"},
		{"set hostapp/a 1", "line 1: set PARAMETER VALUE"},
		{"set object:// 1", "line 1: set PARAMETER VALUE"},
		{"wait object://hostapp/a 1 soon", "line 1: wait PARAMETER VALUE MS"},
		{"wait object://hostapp/a 1 -5", "line 1: wait PARAMETER VALUE MS"},
		{"wait object://hostapp/a 1 99999999999999999999", "line 1: wait PARAMETER VALUE MS"},
		{"find object://hostapp/a", "line 1: find OBJECT MS"},
		{"idle 1e3", "line 1: idle MS"},
		{"drop object://hostapp/i object://hostapp/v V 0 400 1 1", "line 1: drop ITEM OBJECT VIEW W H X Y"},
		{"render object://hostapp/v V 10 10 ../escape.png",
	     "line 1: the file name must stay inside the output folder: ../escape.png"},
		{"render object://hostapp/v V 10 10 /tmp/x.png",
	     "line 1: the file name must stay inside the output folder: /tmp/x.png"},
		{"render object://hostapp/v V 10 10 \"\"", "line 1: the file name must stay inside the output folder: "},
		{"render object://hostapp/v V 99999 10 x.png", "line 1: render OBJECT VIEW W H FILE"},
		{"quit 256", "line 1: quit CODE (0 to 255)"},
		{"quit", "line 1: quit CODE (0 to 255)"},
		{"set object://hostapp/a \"open", "line 1: a quote is not closed"},
		{"idle 5\nquit 0 now", "line 2: quit CODE (0 to 255)"},
		{"select object://hostapp/a wifiList", "line 1: select OBJECT LIST TITLE [MS]"},
		{"select object://hostapp/a wifiList Home soon", "line 1: select OBJECT LIST TITLE [MS]"},
		{"select hostapp/a wifiList Home", "line 1: select OBJECT LIST TITLE [MS]"},
	};
	for (const Case& test : cases)
	{
		Scenario::Script script = Scenario::parse (test.text);
		EXPECT_EQ (script.error, test.error) << test.text;
		// The script "idle 5\nquit 0 now" matters here: its first line is good, so an empty list
		// shows that steps already read are dropped when a later line is bad.
		EXPECT_TRUE (script.steps.empty ()) << test.text;
	}
	// The length is passed because a string made from the pointer alone would end at the zero
	// byte: 7 characters for the first line, then "quit", the zero and " 0\n" make 15. The space
	// after \0 also ends the octal escape.
	EXPECT_EQ (Scenario::parse (std::string ("idle 5\nquit\0 0\n", 15)).error, "line 2: a zero byte");
}

TEST_F (ScenarioRun, ValuesAreSetAndWaitedForItemsFoundByWhatTheyShowAndTheQuitCodeIsTheExitCode)
{
	// The waits with 0 ms pass because the step before has already set the value they ask for. The
	// last line would turn the gain into 3, so finding -6 afterwards shows that quit stopped the
	// script there.
	int32_t code = play ("set object://scenariohost/Box/gain -6\n"
	                     "wait object://scenariohost/Box/gain -6 0\n"
	                     "set object://scenariohost/Box/label \"two words\"\n"
	                     "wait object://scenariohost/Box/label \"two words\" 0\n"
	                     "find object://scenariohost/[id=B] 0\n"
	                     "wait object://scenariohost/[id=A]/id A 0\n"
	                     "command Test Ping object://scenariohost\n"
	                     "idle 1000\n"
	                     "render object://scenariohost rows:id 120 60 list.png\n"
	                     "quit 7\n"
	                     "set object://scenariohost/Box/gain 3\n");
	EXPECT_EQ (code, 7);
	EXPECT_DOUBLE_EQ (gain->getValue ().asFloat (), -6.0) << "nothing runs after quit";
	EXPECT_EQ (host->pings, 1);
	AutoPtr<GraphicsImagePort> picture = GraphicsImagePort::readPng ((folder + "/list.png").c_str ());
	ASSERT_TRUE (picture);
	EXPECT_EQ (picture->getWidth (), 120);
	// A row per child with its rule: the box shows no id, the items "A" and "B".
	auto inked = [&picture] (int32_t row) {
		for (int32_t x = 0; x < 60; x++)
			for (int32_t y = row * 20; y < row * 20 + 18; y++)
				if (picture->getPixel (x, y).red < 128)
					return true;
		return false;
	};
	EXPECT_FALSE (inked (0));
	EXPECT_TRUE (inked (1));
	EXPECT_TRUE (inked (2));
	EXPECT_LT (picture->getPixel (60, 19).red, 255) << "the first row's rule";
}

TEST (ScenarioScript, TheSelectStepNamesTheObjectItsListTheRowAndAWait)
{
	Scenario::Script script = Scenario::parse ("select object://hostapp/NetworkSetupManager wifiList \"My Net\"\n"
	                                           "select object://hostapp/DFUInspector dfuList fw-2.0 4000\n");
	ASSERT_EQ (script.error, "");
	ASSERT_EQ (script.steps.size (), 2u);
	EXPECT_EQ (script.steps[0].kind, Scenario::Step::kSelect);
	EXPECT_EQ (script.steps[0].target, "object://hostapp/NetworkSetupManager");
	EXPECT_EQ (script.steps[0].list, "wifiList");
	EXPECT_EQ (script.steps[0].name, "My Net");
	// The wait is optional, and a select step without one gets 0 ms.
	EXPECT_EQ (script.steps[0].milliseconds, 0);
	EXPECT_EQ (script.steps[1].milliseconds, 4000);
}

// A chosen row is the list's selection, as a click makes it, and choosing it
// again is a fresh choice that its list hears; a row that is not there is
// waited for as long as the step allows.
TEST_F (ScenarioRun, ARowOfANamedListIsChosenByItsTitle)
{
	struct Choices: Object
	{
		// The comparison adds 1 for a "selectionChanged" and 0 for any other message.
		int heard = 0;
		void notify (ISubject*, IMessage& message) override { heard += message.getID () == "selectionChanged"; }
	};
	AutoPtr<Choices> choices (new Choices);
	things->addObserver (choices->asObserver ());
	std::string error;
	// The first two lines choose the same row, which must be heard twice. The third names a row
	// that is missing, and with 100 ms a pass its 300 ms run out after a few passes.
	EXPECT_EQ (play ("select object://scenariohost things Two\n"
	                 "select object://scenariohost things Two 0\n"
	                 "select object://scenariohost things Three 300\n",
	                 &error),
	           ScenarioRunner::kStepFailed);
	// The observer is taken off before choices is released at the end of the test.
	things->removeObserver (choices->asObserver ());
	EXPECT_EQ (error, "scenario: line 3: things of object://scenariohost has no row Three within 300 ms "
	                  "(its rows: One, Two)");
	// At least two and not exactly two, because the observer is still on the list when the run
	// ends and lets the selection go.
	EXPECT_GE (choices->heard, 2) << "each choice is heard";
	EXPECT_EQ (things->getItemView (), nullptr) << "the run lets the list's selection go when it ends";

	// A list that is missing altogether has a message of its own, different from that of a row
	// missing in a list that is there.
	EXPECT_EQ (play ("select object://scenariohost nothing One\n", &error), ScenarioRunner::kStepFailed);
	EXPECT_EQ (error, "scenario: line 1: object://scenariohost has no list nothing");
}

TEST_F (ScenarioRun, TheChosenRowStaysTheListsSelectionWhileTheRunGoesOn)
{
	// The idle step keeps the run going after the choice, so the selection can be looked at before
	// the end of the run lets it go.
	Scenario::Script script = Scenario::parse ("select object://scenariohost things Two\nidle 1000\n");
	ScenarioRunner runner (script, folder);
	runner.onIdle ();
	ASSERT_NE (things->getFirstSelectedItem (), nullptr);
	EXPECT_EQ (things->getFirstSelectedIndex (), 1);
	// 50 passes of 100 ms leave ample room for the 1000 ms of the idle step. Playing the run to
	// its end also lets the loop below return with its code.
	for (int pass = 0; pass < 50 && !runner.isFinished (); pass++)
	{
		runner.onIdle ();
		handTime += 100;
	}
	EXPECT_EQ (GetGUI ()->runEventLoop (), 0);
}

TEST_F (ScenarioRun, ARowPictureDrawsAColumnWiderThanItsShareWhole)
{
	// The program measures with the metrics the image port draws with.
	struct CairoMetrics
	{
		// The initializer saves the metrics before the constructor body changes them. The
		// destructor puts them back however the test ends, also when an ASSERT returns early.
		int32_t before = GetGraphicsText ()->getMetrics ();
		CairoMetrics () { GetGraphicsText ()->setMetrics (IGraphicsText::kCairoMetrics); }
		~CairoMetrics () { GetGraphicsText ()->setMetrics (before); }
	} cairoMetrics;
	const char* text = "simspeaker (10.250.0.1)";
	std::string script = std::string ("set object://scenariohost/Box/label \"") + text +
	                     "\"\nrender object://scenariohost rows:label,id 240 60 rows.png\nquit 0\n";
	ASSERT_EQ (play (script), 0);
	AutoPtr<GraphicsImagePort> picture = GraphicsImagePort::readPng ((folder + "/rows.png").c_str ());
	ASSERT_TRUE (picture);
	int32_t textWidth =
		GetGraphicsText ()->measureText (String (text), GetGraphicsText ()->getDefaultFont ()).getWidth ();
	// The picture is 240 wide and has two columns, so an even share is 120. A narrower text would
	// fit its share and the test would show nothing.
	ASSERT_GT (textWidth + 4, 120) << "the text is wider than an even share of the picture";
	auto inked = [&picture] (int32_t row, int32_t from, int32_t to) {
		for (int32_t x = from; x < to; x++)
			for (int32_t y = row * 20; y < row * 20 + 18; y++)
				if (picture->getPixel (x, y).red < 160)
					return true;
		return false;
	};
	// The text is taken to begin 4 pixels in, so this is the x where it stops.
	int32_t end = 4 + textWidth;
	// Ink in the last 4 pixels shows that the text is not cut off. The box's row must then be
	// empty to the right of it, so ink there in the next row can come from nothing but that item's
	// id.
	EXPECT_TRUE (inked (0, end - 4, end)) << "the closing parenthesis";
	EXPECT_FALSE (inked (0, end + 1, 240)) << "the box has no id";
	EXPECT_TRUE (inked (1, end + 1, 240)) << "the items' ids in the second column, right of the text";
}

TEST_F (ScenarioRun, AStepThatCannotBeDoneEndsTheRunWithItsLineAndExitCode3)
{
	struct Case
	{
		const char* script;
		const char* message;
	};
	const Case cases[] = {
		{"set object://scenariohost/Box/volume 1", "scenario: line 1: no parameter object://scenariohost/Box/volume"},
		{"set object://nobody/Box/gain 1", "scenario: line 1: no parameter object://nobody/Box/gain"},
		{"set object://scenariohost/Box/gain loud",
	     "scenario: line 1: object://scenariohost/Box/gain takes a number, not loud"},
		{"idle 10\nwait object://scenariohost/Box/gain 5 2000",
	     "scenario: line 2: object://scenariohost/Box/gain did not show 5 within 2000 ms (it shows 0)"},
		{"find object://scenariohost/[id=C] 300",
	     "scenario: line 1: object://scenariohost/[id=C] not found within 300 ms"},
		{"command Test Pong object://scenariohost",
	     "scenario: line 1: Test/Pong is not enabled at object://scenariohost"},
		{"command Test Ping object://scenariohost/Box",
	     "scenario: line 1: Test/Ping is not enabled at object://scenariohost/Box"},
		{"render object://scenariohost/Box CurveDisplay 10 10 x.png",
	     "scenario: line 1: object://scenariohost/Box makes no view CurveDisplay"},
		{"drop object://scenariohost/Box object://scenariohost RoomEditView 10 10 1 1",
	     "scenario: line 1: object://scenariohost makes no view RoomEditView"},
	};
	for (const Case& test : cases)
	{
		std::string error;
		// The cases share one host. The wait expects the gain to show 0, so the set with "loud"
		// before it must have left the value as it was.
		EXPECT_EQ (play (test.script, &error), ScenarioRunner::kStepFailed) << test.script;
		EXPECT_EQ (error, test.message);
	}
	// The output folder is gone: the picture cannot be written.
	std::string error;
	// play hands the fixture's folder to the runner, so pointing it at a directory that does not
	// exist makes writing the picture fail. The real name is kept here for TearDown.
	std::string missing = folder;
	folder += "/missing";
	EXPECT_EQ (play ("render object://scenariohost rows:id 10 10 x.png", &error), ScenarioRunner::kStepFailed);
	EXPECT_EQ (error, "scenario: line 1: cannot write " + folder + "/x.png");
	folder = missing;
	EXPECT_EQ (play ("idle 0\n"), 0) << "the end of the script ends the run";
}

TEST_F (ScenarioRun, TheOptionsStartNothingWhenTheyAreMissingBadOrTheScriptIsWrong)
{
	std::string bad = folder + "/bad.scenario";
	ASSERT_NO_FATAL_FAILURE (writeScript (bad, "idle 5\nfly away\n"));
	std::string missing = folder + "/none.scenario";
	struct Case
	{
		std::vector<const char*> arguments;
		int32_t code;
	};
	const Case cases[] = {
		{{"zelt-control"}, ScenarioRunner::kNoScenario},
		{{"zelt-control", "/restart"}, ScenarioRunner::kNoScenario},
		{{"zelt-control", "--scenario"}, ScenarioRunner::kBadScript},
		{{"zelt-control", "--output", folder.c_str ()}, ScenarioRunner::kBadScript},
		{{"zelt-control", "--scenario", missing.c_str ()}, ScenarioRunner::kBadScript},
		{{"zelt-control", "--scenario", bad.c_str (), "--output", folder.c_str ()}, ScenarioRunner::kBadScript},
		{{"zelt-control", "--scenario", folder.c_str ()}, ScenarioRunner::kBadScript},
	};
	// A runner that starts adds an idle task to the GUI, so an unchanged count shows that none of
	// these arguments started one.
	int32_t tasks = GetGUI ()->countIdleTasks ();
	for (const Case& test : cases)
		EXPECT_EQ (ScenarioRunner::startFromArguments (int (test.arguments.size ()), test.arguments.data ()), test.code)
			<< test.arguments.size ();
	EXPECT_EQ (GetGUI ()->countIdleTasks (), tasks);
	EXPECT_FALSE (std::filesystem::exists (folder + "/none")) << "no output folder for a script that is not run";
}

TEST_F (ScenarioRun, AnOutputFolderThatDoesNotExistIsMade)
{
	std::string script = folder + "/quit.scenario";
	ASSERT_NO_FATAL_FAILURE (writeScript (script, "quit 0\n"));
	// Two levels are missing, "run" and "pictures", and both must be made.
	std::string output = folder + "/run/pictures";
	std::vector<const char*> arguments = {"zelt-control", "--scenario", script.c_str (), "--output", output.c_str ()};
	int32_t tasks = GetGUI ()->countIdleTasks ();
	ASSERT_EQ (ScenarioRunner::startFromArguments (int (arguments.size ()), arguments.data ()), 0);
	EXPECT_TRUE (std::filesystem::is_directory (output));
	// Here the GUI's own passes drive the runner instead of play. The count falls back when the
	// runner has ended; the limit of 10 keeps the test from looping if it does not.
	for (int pass = 0; pass < 10 && GetGUI ()->countIdleTasks () > tasks; pass++)
		GetGUI ()->runPass ();
	EXPECT_EQ (GetGUI ()->runEventLoop (), 0);

	// A file where the folder would be: the options are refused.
	std::string blocked = folder + "/quit.scenario/pictures";
	// The vector holds bare pointers, so blocked has to live until the call is over. The last
	// argument is the output folder, the one thing changed from the good start above.
	arguments.back () = blocked.c_str ();
	EXPECT_EQ (ScenarioRunner::startFromArguments (int (arguments.size ()), arguments.data ()),
	           ScenarioRunner::kBadScript);
	// The refused start must leave no task behind, and the first run's task must be gone as well.
	EXPECT_EQ (GetGUI ()->countIdleTasks (), tasks);
}
