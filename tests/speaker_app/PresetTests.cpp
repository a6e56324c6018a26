// Presets of simulated speakers: saved through the speaker inspector's name
// entry into Presets/spk, listed in name order, loaded into another speaker
// through the preset filter, and deleted through the list's delete cell.

#include "AppTestSupport.h"
#include "DocumentTestSupport.h"
#include "DocumentsScope.h"

#include "speaker/app/PresetEditState.h"
#include "speaker/app/PresetFilters.h"
#include "speaker/app/PresetList.h"
#include "speaker/app/SpeakerInspector.h"

#include "platform/guiapi/ICommandHandler.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "platform/gui/ItemView.h"
#include "platform/gui/AlertBox.h"
#include "platform/system/Logger.h"
#include "platform/system/PlugInManager.h"
#include "storage/SettingsFileWriter.h"

#include <algorithm>
#include <cerrno>

using namespace AppTest;

namespace {

CommandMsg fileCommand (const char* name)
{
	CommandMsg message;
	message.category = "File";
	message.name = name;
	return message;
}

void setText (IParameter* param, const char* text)
{
	param->setValue (Variant (String (text).getObject (), true), true);
}

/** A stand-in list view on the model; rows selected through it. */
struct ListView
{
	// The view shows a list that belongs to the inspector. The driver is the same view object seen
	// through its test interface, for drawing and mouse input.
	AutoPtr<IItemView> view;
	AutoPtr<IItemViewDriver> driver;

	explicit ListView (PresetList& list)
	: view (GetPlugInManager ()->createObject<IItemView> (ViewClasses::kItemView))
	{
		view->setModel (&list);
		driver = queryAs<IItemViewDriver> (view);
	}
	// Takes the model away before the view is released, so the view keeps no tie to a list it does
	// not own.
	~ListView () { view->setModel (nullptr); }
	void select (int32_t row) { view->setFocusItem (ItemIndex::row (row), true); }
	/** The texts the list draws in the row's delete cell. */
	std::vector<std::string> deleteCellTexts (int32_t row)
	{
		// Drawing goes into a recording port, and the texts are read back from its calls. Only "X"
		// and "Delete" are kept, so a preset of either name would be counted as a delete cell
		// text.
		AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
		driver->draw (port, driver->getCellRect (row, 1));
		std::vector<std::string> texts;
		// The whole row is drawn: its name too.
		for (const GraphicsRecordingPort::Call& call : port->getCalls ())
			if (ascii (call.text) == "X" || ascii (call.text) == "Delete")
				texts.push_back (ascii (call.text));
		return texts;
	}
	MouseEvent clickIn (int32_t row, int32_t column)
	{
		// The point lies two pixels inside the cell's top left corner. Column 0 is the name,
		// column 1 the delete cell.
		Rect cell = driver->getCellRect (row, column);
		MouseEvent event;
		event.where = {cell.left + 2, cell.top + 2};
		event.keys = MouseEvent::kPrimaryButton;
		return event;
	}
};

/** The speaker's settings as a document. */
std::string settingsText (SpeakerComponent& speaker)
{
	AutoPtr<Attributes> settings (new Attributes);
	// Tests compare this text before and after a load, so a change to any stored setting shows up,
	// not just one in the parameters a test names.
	SpeakerComponent::storeSettings (speaker, *settings);
	return saveText (*settings);
}

// Titles come in row order, so comparing the result also checks the sorting.
std::vector<std::string> titles (PresetList& list)
{
	std::vector<std::string> names;
	for (int32_t i = 0; i < list.countItemsInList (); i++)
		names.push_back (ascii (list.getItem (i)->getTitle ()));
	return names;
}

// Fixture with simulated speakers, a documents folder of its own and one inspector. Selecting a
// speaker gives the inspector its focus item, which the preset commands then work on.
class Presets: public SimFixture
{
protected:
	void SetUp () override
	{
		SimFixture::SetUp ();
		// The base class must be set up first, and the folder redirected before the inspector
		// exists, so that its preset list works in the test's folder.
		documents = std::make_unique<DocumentsScope> (folder);
		inspector = new SpeakerInspector;
		inspector->initialize (nullptr);
	}
	void TearDown () override
	{
		// Taken down in reverse: the inspector goes while the documents folder is still in place.
		inspector->terminate ();
		inspector = nullptr;
		documents.reset ();
		SimFixture::TearDown ();
	}

	std::unique_ptr<DocumentsScope> documents;
	AutoPtr<SpeakerInspector> inspector;

	/** The name entry as the user runs it: Save Preset, then the typed name. */
	void savePreset (const char* name)
	{
		EXPECT_TRUE (inspector->interpretCommand (fileCommand ("Save Preset")));
		EXPECT_EQ (valueOf (inspector->findParameter ("showPresetEdit")), 1);
		// Setting the name is the commit itself, with no "Ok Preset" needed. The entry closes at
		// once, which the next line checks, and it does so for a refused name too.
		setText (inspector->findParameter ("newPresetName"), name);
		EXPECT_EQ (valueOf (inspector->findParameter ("showPresetEdit")), 0);
	}
};

} // namespace

TEST_F (Presets, ASavedSpeakerPresetLeavesOutOutputAndLinkAndLoadsOnlyTheRestIntoAnotherSpeaker)
{
	useVenue ();
	SpeakerNetworkItem* a = list ("SIM-A");
	SpeakerNetworkItem* b = list ("SIM-B");
	ASSERT_TRUE (a && b);
	// The inspector follows the selection only after some idle time, so each test idles before it
	// relies on the focus item.
	a->setSelected (true, true);
	idle (10);
	ASSERT_EQ (inspector->getFocusItem (), a);
	SpeakerComponent* speakerA = a->getSpeakerComponent ();
	// One value the preset filter takes and one below "output" that it leaves out. Both are
	// changed on A, so that loading into B can tell them apart.
	speakerA->findParameterByPath (String ("line/ch1/eq/gain1"))->setValue (Variant (4.5), true);
	speakerA->findParameterByPath (String ("output/ch1/gain"))->setValue (Variant (-3.0), true);
	idle (100);

	savePreset ("Bright");
	// The same name again must not overwrite the first file: the second becomes "Bright 2".
	savePreset ("Bright");
	std::vector<std::string> files = DocumentsScope::names (documents->presets ("spk"));
	// Sorted here so that the folder's own order does not matter. With the extension "Bright
	// 2.spk" comes first, since a space sorts before a dot. The list compares names without it and
	// puts "Bright" first.
	std::sort (files.begin (), files.end ());
	EXPECT_EQ (files, (std::vector<std::string> {"Bright 2.spk", "Bright.spk"}));
	EXPECT_EQ (titles (inspector->getPresetList ()), (std::vector<std::string> {"Bright", "Bright 2"}));

	std::string text = DocumentsScope::read (documents->presets ("spk") + "/Bright.spk");
	EXPECT_NE (text.find ("\"gain1\""), std::string::npos) << text;
	// The quotes limit this search to the whole key "output". The searches for amplevel and
	// contour have none, so they catch longer names that contain them.
	EXPECT_EQ (text.find ("\"output\""), std::string::npos);
	EXPECT_EQ (text.find ("amplevel"), std::string::npos);
	EXPECT_EQ (text.find ("contour"), std::string::npos);
	EXPECT_EQ (text.find ("\"ctrl_id\""), std::string::npos);
	EXPECT_EQ (text.find ('\n'), std::string::npos) << "a compact document";

	b->setSelected (true, true);
	idle (10);
	ASSERT_EQ (inspector->getFocusItem (), b);
	// Clears what was logged up to now, so the lines checked below come from the load and not from
	// selecting B.
	clearLogs ();
	ListView view (inspector->getPresetList ());
	// Row 0 is "Bright", the first in name order.
	view.select (0);
	EXPECT_TRUE (inspector->interpretCommand (fileCommand ("Load Preset")));
	idle (100);
	// The space after gain1 ends the path, so a longer name such as gain10 would not match.
	EXPECT_FALSE (linesOf (1, "PV Speaker/line/ch1/eq/gain1 ").empty ()) << "the gain reached the speaker";
	EXPECT_FLOAT_EQ (
		b->getSpeakerComponent ()->findParameterByPath (String ("line/ch1/eq/gain1"))->getValue ().asFloat (), 4.5f);
	// Nothing may be sent for the parts left out, and B must keep its own output gain: -3 was set
	// on A only.
	EXPECT_TRUE (linesOf (1, "PV Speaker/output/").empty ());
	EXPECT_TRUE (linesOf (1, "PV Speaker/ctrl_id").empty ());
	EXPECT_NE (b->getSpeakerComponent ()->findParameterByPath (String ("output/ch1/gain"))->getValue ().asFloat (),
	           -3.f);
}

TEST_F (Presets, TheNameEntryCommitsOnTheSameTextAndMakesTypedNamesLegal)
{
	useVenue ();
	SpeakerNetworkItem* a = list ("SIM-A");
	ASSERT_TRUE (a);
	a->setSelected (true, true);
	idle (10);

	// The proposal is the default name; committing it unchanged still saves.
	EXPECT_TRUE (inspector->interpretCommand (fileCommand ("Save Preset")));
	IParameter* name = inspector->findParameter ("newPresetName");
	EXPECT_EQ (textOf (name), "My Speaker");
	// The text equals the proposal, so this checks that a commit does not depend on the value
	// having changed.
	setText (name, "My Speaker");
	EXPECT_TRUE (DocumentsScope::exists (documents->presets ("spk") + "/My Speaker.spk"));

	struct Case
	{
		const char* typed;
		// The file name expected for what was typed. Each slash becomes an underscore, so
		// "../../x" turns into ".._.._x" and stays inside the folder. Its dots remain, but a name
		// of nothing but dots has them replaced as well: ".." becomes "__".
		const char* file;
	} cases[] = {{"../../x", ".._.._x.spk"}, {"a/b", "a_b.spk"}, {"..", "__.spk"}};
	for (const Case& c : cases)
	{
		savePreset (c.typed);
		EXPECT_TRUE (DocumentsScope::exists (documents->presets ("spk") + "/" + c.file)) << c.typed;
	}
	// Empty: nothing saved, the entry closed.
	size_t before = DocumentsScope::names (documents->presets ("spk")).size ();
	// savePreset also checks that the entry closes, so an empty name ends the entry like any
	// other.
	savePreset ("");
	EXPECT_EQ (DocumentsScope::names (documents->presets ("spk")).size (), before);
	// A name longer than a file name can be: saved under its beginning.
	std::string huge (10000, 'n');
	// 10000 characters are far beyond the 255 bytes common file systems allow. The name is cut to
	// 226, which with ".spk" makes 230.
	savePreset (huge.c_str ());
	EXPECT_EQ (DocumentsScope::names (documents->presets ("spk")).size (), before + 1);
	EXPECT_TRUE (DocumentsScope::exists (documents->presets ("spk") + "/" + std::string (226, 'n') + ".spk"));
	// Outside a name entry "Ok Preset" commits nothing.
	EXPECT_FALSE (inspector->interpretCommand (fileCommand ("Ok Preset")));
	EXPECT_TRUE (inspector->interpretCommand (fileCommand ("Cancel Preset")));
}

TEST_F (Presets, ListsOnlyTheKindInNameOrderAndDeletesThroughTheConfirmedDeleteCell)
{
	std::string spk = documents->presets ("spk");
	// Written out of order to test the sorting. The extension must match whole and in lower case:
	// "BRIGHT.SPK" and "d.spk.tmp" are both left out.
	for (const char* file : {"b.spk", "a.spk", "BRIGHT.SPK", "c.group", "notes.txt", "d.spk.tmp"})
		DocumentsScope::write (spk + "/" + file, "{}");
	PresetList& list = inspector->getPresetList ();
	// The files were written past the list, which learns of them by scanning the folder.
	list.scan ();
	EXPECT_EQ (titles (list), (std::vector<std::string> {"a", "b"}));

	ListView view (list);
	// A click in the delete cell of a row that is not selected only selects.
	EXPECT_FALSE (list.editCell (ItemIndex::row (1), 1, EditInfo {}));
	EXPECT_EQ (list.getDeleteState (), PresetList::kIdle);
	view.select (1);
	// Only the selected row offers deletion; row 0 draws nothing in its delete cell.
	EXPECT_EQ (view.deleteCellTexts (1), (std::vector<std::string> {"X"}));
	EXPECT_TRUE (view.deleteCellTexts (0).empty ());

	// Deleting takes two clicks in the same cell. The first changes "X" to "Delete" and leaves the
	// file alone.
	view.driver->mouseDown (view.clickIn (1, 1));
	EXPECT_EQ (list.getDeleteState (), PresetList::kConfirming);
	EXPECT_EQ (view.deleteCellTexts (1), (std::vector<std::string> {"Delete"}));
	EXPECT_TRUE (DocumentsScope::exists (spk + "/b.spk"));

	// The second click removes the file, and the row goes without a scan by the test.
	view.driver->mouseDown (view.clickIn (1, 1));
	EXPECT_EQ (list.getDeleteState (), PresetList::kIdle);
	EXPECT_FALSE (DocumentsScope::exists (spk + "/b.spk"));
	EXPECT_EQ (titles (list), (std::vector<std::string> {"a"}));

	// The row's name clicked (the view selects it), then its delete cell;
	// a selection change takes the confirmation back.
	view.driver->mouseDown (view.clickIn (0, 0));
	view.select (0);
	view.driver->mouseDown (view.clickIn (0, 1));
	EXPECT_EQ (list.getDeleteState (), PresetList::kConfirming);
	// Deselecting the row while it asks for confirmation returns the list to idle, and the file
	// stays.
	view.view->selectItem (ItemIndex::row (0), false);
	EXPECT_EQ (list.getDeleteState (), PresetList::kIdle);
	EXPECT_TRUE (DocumentsScope::exists (spk + "/a.spk"));
}

TEST_F (Presets, PresetFilesOfAnyContentLoadNothingHarmful)
{
	useVenue ();
	SpeakerNetworkItem* a = list ("SIM-A");
	ASSERT_TRUE (a);
	a->setSelected (true, true);
	idle (10);
	std::string spk = documents->presets ("spk");
	// Broken texts, valid JSON of the wrong shape, such as a number where "eq" should hold an
	// object, and a mebibyte of opening braces that would nest as deep.
	const std::string contents[] = {"",
	                                "not json",
	                                "{\"line\":",
	                                "[1,2,3]",
	                                "{\"line\":{\"ch1\":{\"eq\":7}}}",
	                                std::string (1 << 20, '{'),
	                                "\x00\xff\x01"};
	PresetList& list = inspector->getPresetList ();
	ListView view (list);
	SpeakerComponent& speaker = *a->getSpeakerComponent ();
	const std::string before = settingsText (speaker);
	for (size_t i = 0; i < std::size (contents); i++)
	{
		// The same file is rewritten each round, so after the scan row 0 is always the content
		// under test.
		DocumentsScope::write (spk + "/bad.spk", contents[i]);
		list.scan ();
		view.select (0);
		inspector->interpretCommand (fileCommand ("Load Preset"));
		// Compares all stored settings, so a load that fails halfway must not have applied its
		// first part.
		EXPECT_EQ (settingsText (speaker), before) << "content " << i;
	}
	// Missing folder: an empty list, saving fails quietly.
	PlatformFiles::NativeFileSystem::removeFolder (spk, true);
	list.scan ();
	EXPECT_EQ (list.countItemsInList (), 0);
	Url saved;
	EXPECT_FALSE (list.save (*a->getSpeakerComponent (), String ("x"), saved));
}

TEST_F (Presets, LongNamesAreCutBlankNamesRefusedAndAFailedSaveIsTold)
{
	useVenue ();
	SpeakerNetworkItem* a = list ("SIM-A");
	ASSERT_TRUE (a);
	a->setSelected (true, true);
	idle (10);
	// Alerts are recorded across calls, so the count has to start from zero for the checks below.
	AlertTestHooks::reset ();
	std::string spk = documents->presets ("spk");
	IParameter* name = inspector->findParameter ("newPresetName");
	// Like savePreset, but decodes the text as UTF-8, which the two-byte characters below need.
	auto saveAs = [&] (const std::string& text) {
		EXPECT_TRUE (inspector->interpretCommand (fileCommand ("Save Preset")));
		name->setValue (Variant (String (TextEncoding::kUTF8, text.c_str ()).getObject (), true), true);
		EXPECT_EQ (valueOf (inspector->findParameter ("showPresetEdit")), 0);
	};

	saveAs ("   ");
	EXPECT_TRUE (DocumentsScope::names (spk).empty ()) << "only spaces is no name";

	// 300 characters of two bytes each make 600 bytes, so a limit counted in characters would not
	// be enough.
	std::string longName;
	for (int i = 0; i < 300; i++)
		longName += "\xC3\xA9";
	saveAs (longName);
	saveAs (longName);
	std::vector<std::string> files = DocumentsScope::names (spk);
	ASSERT_EQ (files.size (), 2u) << "the second is made unique";
	for (const std::string& file : files)
	{
		// Leaves 18 bytes of room under the 255 limit, so a file name may have at most 237 bytes,
		// extension included.
		EXPECT_LE (file.size () + 18, 255u) << file;
		// Takes the name up to the first space or dot, whichever comes first, since the second
		// file has a space and a number added. Searching backwards from position 0 can only match
		// there, which makes this a test for "begins with".
		EXPECT_EQ (
			longName.rfind (file.substr (0, file.find (' ') < file.find ('.') ? file.find (' ') : file.find ('.')), 0),
			0u)
			<< "the name's beginning, cut after a whole character";
	}
	EXPECT_EQ (inspector->getPresetList ().countItemsInList (), 2);
	// Neither the refused blank name nor the shortened names raise an alert. Only a save that
	// fails does.
	EXPECT_TRUE (AlertTestHooks::getRuns ().empty ());

	struct Refusing: SettingsFileWriter::Operations
	{
		// Fails as on a read-only file system: errno is set first, then -1 is returned.
		int createExclusive (const std::string&) override { return errno = EROFS, -1; }
	} refusing;
	SettingsFileWriter::setOperations (&refusing);
	saveAs ("Rock");
	// Puts the normal operations back at once, since the writer holds a pointer to a local object.
	SettingsFileWriter::setOperations (nullptr);
	EXPECT_EQ (DocumentsScope::names (spk).size (), 2u);
	// Asserted, because the next line reads the first alert, which must name the preset in quotes.
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 1u);
	EXPECT_NE (AlertTestHooks::getRuns ()[0].text.find ("\"Rock\""), std::string::npos);
	AlertTestHooks::reset ();
}

TEST_F (Presets, TextsOfAnotherKindInAPresetReadAsEmptyOrAsTheNumbersText)
{
	useVenue ();
	SpeakerNetworkItem* a = list ("SIM-A");
	ASSERT_TRUE (a);
	a->setSelected (true, true);
	idle (10);
	SpeakerComponent& speaker = *a->getSpeakerComponent ();
	// Set beforehand, so that the empty nickname after the load proves the array was read as empty
	// text and not skipped.
	setText (speaker.findParameter ("nickname"), "Left");
	// A list and a number where texts belong, beside a valid setting. The load goes through: 7
	// becomes the text "7" and mute is still applied.
	DocumentsScope::write (documents->presets ("spk") + "/odd.spk",
	                       R"({"nickname":[1,2],"name":7,"line":{"ch1":{"mute":1}}})");
	PresetList& list = inspector->getPresetList ();
	list.scan ();
	ListView view (list);
	view.select (0);
	EXPECT_TRUE (inspector->interpretCommand (fileCommand ("Load Preset")));
	EXPECT_EQ (textOf (speaker.findParameter ("nickname")), "");
	EXPECT_EQ (textOf (speaker.findParameter ("name")), "7");
	EXPECT_EQ (settingsText (speaker).find ("[OBJECT]"), std::string::npos);
	EXPECT_NE (settingsText (speaker).find (R"("mute": 1)"), std::string::npos) << "the rest is loaded";
}

TEST_F (Presets, APresetFileThatDoesNotLoadIsToldNamingItAndLeavesTheSpeaker)
{
	useVenue ();
	SpeakerNetworkItem* a = list ("SIM-A");
	ASSERT_TRUE (a);
	a->setSelected (true, true);
	idle (10);
	AlertTestHooks::reset ();
	std::string spk = documents->presets ("spk");
	// 100000 objects nested in each other and never closed, about 500000 characters. A reader that
	// recurses without a limit would run out of stack.
	std::string deep;
	for (int i = 0; i < 100000; i++)
		deep += "{\"a\":";
	// Empty or blank files, cut-off text, a byte order mark before valid JSON, nesting too deep,
	// and valid JSON whose top level is not an object. The array around a good preset must be
	// refused too, not unwrapped.
	const std::string contents[] = {"",
	                                "   \n",
	                                "{\"line\":{\"ch1\":",
	                                "\xEF\xBB\xBF{\"line\":{\"ch1\":{\"mute\":1}}}",
	                                deep,
	                                std::string (100000, '['),
	                                "[1,2,3]",
	                                "[{\"line\":{\"ch1\":{\"mute\":1}}}]",
	                                "5",
	                                "null",
	                                "\"line\""};
	PresetList& list = inspector->getPresetList ();
	ListView view (list);
	SpeakerComponent& speaker = *a->getSpeakerComponent ();
	const std::string before = settingsText (speaker);
	for (size_t i = 0; i < std::size (contents); i++)
	{
		SCOPED_TRACE (i);
		DocumentsScope::write (spk + "/Bad.spk", contents[i]);
		list.scan ();
		view.select (0);
		// Made anew each round, so the error record found below belongs to this load.
		LogCapture log;
		inspector->interpretCommand (fileCommand ("Load Preset"));
		EXPECT_EQ (settingsText (speaker), before);
		// Alerts add up over the rounds: after round i there are i + 1, and entry i is this
		// round's. Asserted because that entry is read next.
		ASSERT_EQ (AlertTestHooks::getRuns ().size (), i + 1);
		const std::string& text = AlertTestHooks::getRuns ()[i].text;
		EXPECT_NE (text.find ("\"Bad\" could not be loaded"), std::string::npos) << text;
		EXPECT_NE (text.find (spk + "/Bad.spk"), std::string::npos) << text;
		EXPECT_NE (text.find ("cannot be read or is damaged"), std::string::npos) << text;
		std::vector<LogRecord> records = log.getRecords ();
		EXPECT_TRUE (std::any_of (records.begin (), records.end (),
		                          [] (const LogRecord& record) { return record.severity == ILogger::kError; }));
	}

	// A preset that loads is not told; nothing selected, nothing told.
	DocumentsScope::write (spk + "/Bad.spk", "{\"line\":{\"ch1\":{\"mute\":1}}}");
	// No new scan or selection is needed: row 0 is still selected, and the file is read when it is
	// loaded.
	inspector->interpretCommand (fileCommand ("Load Preset"));
	EXPECT_NE (settingsText (speaker).find (R"("mute": 1)"), std::string::npos);
	view.view->selectItem (ItemIndex::row (0), false);
	inspector->interpretCommand (fileCommand ("Load Preset"));
	// Still one alert for each of the 11 bad contents, so neither the good load nor the one
	// without a selection added any.
	EXPECT_EQ (AlertTestHooks::getRuns ().size (), std::size (contents));

	// A named pipe of the kind is no preset: not listed, never opened.
	NamedPipes pipes ({spk + "/Pipe.spk"});
	ASSERT_TRUE (pipes.wereMade ());
	list.scan ();
	EXPECT_EQ (titles (list), (std::vector<std::string> {"Bad"}));
	Url pipe;
	pipe.setNativePathUTF8 ((spk + "/Pipe.spk").c_str (), IUrl::kFile);
	// Goes around the list with a direct path: loadFile itself must refuse what is not a regular
	// file.
	EXPECT_FALSE (list.loadFile (speaker, pipe));
	EXPECT_FALSE (pipes.finish ()) << "the pipe was opened";
	AlertTestHooks::reset ();
}
