/*
 * Drives the list model from its three sides: script methods called by name, mouse and key input
 * through an item view's driver, and direct calls. A fixture makes a model of five titled rows,
 * attaches it to a view and records what the model signals, so tests compare the order of signals
 * as well as the rows. Input goes from the driver to the view and on to the model, which changes
 * its items and signals its observers. Tests that select rows first clear the recorded signals
 * where only later ones count.
 */
#include "app/ListViewModel.h"

#include "../AppTestSupport.h"
#include "../itemviews/ItemViewTestSupport.h"

#include "app/DragHandler.h"
#include "core/object/BaseRuntime.h"
#include "core/object/Message.h"
#include "core/object/ObjectArray.h"
#include "core/values/Variant.h"
#include "platform/gui/ColumnList.h"
#include "storage/Attributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace ItemViewTest;
using AppTest::text;
using Call = GraphicsRecordingPort::Call;

namespace {

/** Notes each signal with the object of its first argument. */
class Signals: public Object
{
public:
	struct Entry
	{
		std::string id;
		// A bare pointer for comparing identity; no reference is held, so the item must still be
		// in the list when it is compared.
		IUnknown* first;
		int32_t argCount;
	};
	std::vector<Entry> entries;
	AutoPtr<IMessage> lastEdit;

	void notify (ISubject*, IMessage& message) override
	{
		entries.push_back ({message.getID ().str (), message.getArg (0).getObject (), message.getArgCount ()});
		// The message belongs to the sender and need not outlast this call, so the edit message is
		// copied for the tests that read its arguments later.
		if (message.getID () == "editItemCell")
			lastEdit = static_cast<IMessage*> (new Message (message));
	}
	std::vector<std::string> ids () const
	{
		std::vector<std::string> out;
		for (const Entry& entry : entries)
			out.push_back (entry.id);
		return out;
	}
};

// Calls a script method by name and expects the model to know it. The answer says nothing of
// whether the arguments made sense; that shows in the result and in the model.
Variant call (ListViewModel& model, const char* method, std::vector<Variant> args = {})
{
	Message message (CString (method), args.data (), int32_t (args.size ()));
	Variant result;
	EXPECT_TRUE (model.invokeMethod (result, message)) << method;
	result.share ();
	return result;
}

Variant textValue (const char* utf8)
{
	// The string object comes from a temporary, so the value has to share it to keep it beyond
	// this line.
	Variant value (text (utf8).getObject (), true);
	return value;
}

/** What the model hands scripts and observers for an item. */
IUnknown* scriptOf (ListViewItem& item)
{
	return item.asObject ();
}

// Gives "<null>" for a value that holds no list item, so a lookup that finds nothing can be
// compared like a title.
std::string titleOf (const Variant& value)
{
	auto* item = unknownCast<ListViewItem> (value.getObject ());
	return item ? MutableCString (item->getTitle (), TextEncoding::kUTF8).str () : std::string ("<null>");
}

/** A model of check, title and edit columns, shown in an item view with
    rows 20 high: row r spans y 20r..20r+19; columns x 0..17, 18..217, 218..247. */
class ListModelFixture: public ::testing::Test
{
protected:
	void SetUp () override
	{
		model = new ListViewModel;
		IColumnList* columns = model->getColumns ();
		columns->addColumn (18, String (), CString ("check"), 0, 0);
		columns->addColumn (200, String ("Name"), CString ("title"), 0, 0);
		columns->addColumn (30, String (), CString ("edit"), 0, 0);
		// A detail column at x 248..307: its id is the name of an attribute in the items' details.
		columns->addColumn (60, String ("Level"), CString ("level"), 0, 0);
		for (const char* title : {"zero", "one", "two", "three", "four"})
			model->addItem (new ListViewItem (title));
		view = makeItemView ();
		driver = driverOf (view);
		view->setModel (model);
		// Comes last, so nothing signalled while the model is filled and attached is recorded, and
		// each test begins with an empty log.
		model->addObserver (signals.asObserver ());
	}
	void TearDown () override
	{
		// The observer is a member and goes with the fixture, so the model has to forget it first.
		model->removeObserver (signals.asObserver ());
		view->setModel (nullptr);
	}

	ListViewItem& item (int32_t row) { return *model->getItem (row); }
	std::vector<bool> checks ()
	{
		std::vector<bool> out;
		for (int32_t row = 0; row < model->countItems (); row++)
			out.push_back (item (row).checked);
		return out;
	}
	// A point inside the check column of a row: row 3 gives {5, 65}, within y 60..79.
	static Point checkBoxOf (int32_t row) { return {5, row * 20 + 5}; }

	AutoPtr<ListViewModel> model;
	AutoPtr<IItemView> view;
	AutoPtr<IItemViewDriver> driver;
	Signals signals;
};

} // namespace

TEST_F (ListModelFixture, ScriptsReadRowsOfAnyNumberAndAddItemsOrTitles)
{
	// Fractions are cut towards zero, so 1.9 is row 1 and -0.5 is row 0; text, nothing and NaN
	// count as row 0. Large numbers must not wrap: 2^40 + 2 cut to 32 bits would be 2 and would
	// find "two".
	struct Case
	{
		const char* what;
		Variant row;
		const char* title;
	} rows[] = {
		{"-1", Variant (int64_t (-1)), "<null>"},
		{"the count", Variant (int64_t (5)), "<null>"},
		{"1.9", Variant (1.9), "one"},
		{"-0.5", Variant (-0.5), "zero"},
		{"a string", textValue ("3"), "zero"},
		{"nothing", Variant (), "zero"},
		{"NaN", Variant (std::nan ("")), "zero"},
		{"1e300", Variant (1e300), "<null>"},
		{"2^40 + 2", Variant (int64_t (1099511627778)), "<null>"},
	};
	for (const Case& c : rows)
		EXPECT_EQ (titleOf (call (*model, "getItem", {c.row})), c.title) << c.what;

	// A number is no title, but an item is added all the same, with an empty one.
	call (*model, "addItem", {Variant (int64_t (12))});
	EXPECT_EQ (model->countItems (), 6);
	EXPECT_EQ (item (5).getTitle (), String ());

	AutoPtr<ListViewItem> own (new ListViewItem ("own"));
	call (*model, "addItem", {Variant (own->asUnknown ())});
	EXPECT_EQ (model->getItem (6), own.get ());
	// One reference is the test's, the other the list's.
	EXPECT_EQ (own->getRefCount (), 2);

	// Seven items are there by now. Index 99 is past the end and appends, 0.7 is cut to 0 and goes
	// in front, and -3 appends as well. The item "own" thereby moves from row 6 to 7, "last" from
	// 7 to 8.
	call (*model, "insertItem", {Variant (int64_t (99)), textValue ("last")});
	call (*model, "insertItem", {Variant (0.7), textValue ("first")});
	call (*model, "insertItem", {Variant (int64_t (-3)), textValue ("negative")});
	EXPECT_EQ (item (0).getTitle (), String ("first"));
	EXPECT_EQ (item (8).getTitle (), String ("last"));
	EXPECT_EQ (item (9).getTitle (), String ("negative"));

	EXPECT_EQ (call (*model, "getIndex", {Variant (own->asUnknown ())}).getInt (), 7);
	// Items are looked up by identity: a text equal to a title finds nothing.
	EXPECT_EQ (call (*model, "getIndex", {textValue ("own")}).getInt (), -1);
	EXPECT_EQ (titleOf (call (*model, "newItem", {textValue ("fresh")})), "fresh");
	EXPECT_EQ (titleOf (call (*model, "newItem", {Variant (int64_t (4))})), "");
	// Still 10: newItem makes items without adding them to the list.
	EXPECT_EQ (model->countItems (), 10);

	Variant count;
	EXPECT_TRUE (model->getProperty (count, CString ("itemCount")));
	EXPECT_EQ (count.getInt (), 10);
	// Adding and inserting by script is silent, so a script that wants the view to follow has to
	// call "changed" itself.
	EXPECT_TRUE (signals.entries.empty ());
}

TEST_F (ListModelFixture, ScriptsRemoveOnlyItemsTheListHolds)
{
	AutoPtr<ListViewItem> stranger (new ListViewItem ("zero"));
	AutoPtr<Object> plain (new Object);
	// None of these may remove anything, not even the stranger titled like row 0. Text and void
	// are not read as row 0 here, as they are by getItem.
	for (Variant argument : {Variant (stranger->asUnknown ()), Variant (plain->asUnknown ()), Variant (int64_t (5)),
	                         Variant (int64_t (-1)), textValue ("zero"), Variant ()})
		call (*model, "removeItem", {argument});
	EXPECT_EQ (model->countItems (), 5);
	EXPECT_EQ (stranger->getRefCount (), 1);

	ListViewItem* two = model->getItem (2);
	// Holds the item beyond its removal; the count of 1 then shows that the list gave up its own
	// reference.
	two->retain ();
	call (*model, "removeItem", {Variant (two->asUnknown ())});
	EXPECT_EQ (two->getRefCount (), 1);
	two->release ();
	// 0.2 is cut to row 0, so "zero" goes and three items remain.
	call (*model, "removeItem", {Variant (0.2)});
	EXPECT_EQ (item (0).getTitle (), String ("one"));
	EXPECT_EQ (model->countItems (), 3);

	call (*model, "removeAll");
	EXPECT_TRUE (model->isEmpty ());
	call (*model, "changed");
	// The removals sent nothing; the one signal comes from the call just above.
	EXPECT_EQ (signals.ids (), (std::vector<std::string> {"changed"}));
}

TEST_F (ListModelFixture, ColumnAlignmentIsRightOnlyForTheLowerCaseWord)
{
	item (0).getDetails ().setAttribute (CString ("level"), Variant (int64_t (-6)));
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	// Sets a column's alignment, draws the first row from x 248 on, and returns the alignment with
	// which the detail "-6" was drawn, or 0 if it was not drawn.
	auto alignmentAfter = [&] (const char* column, const char* alignment) {
		call (*model, "setColumnAlignment", {textValue (column), textValue (alignment)});
		port->clear ();
		driver->draw (port, {218 + 30, 0, 400, 20});
		for (const Call& drawn : port->getCalls ())
			if (drawn.kind == Call::kDrawText && drawn.text == String ("-6"))
				return drawn.alignment;
		return 0;
	};
	EXPECT_EQ (alignmentAfter ("level", "garbage"), 1);
	EXPECT_EQ (alignmentAfter ("level", "alignright"), 2);
	// Case counts: "Right" gives 1 like any unknown word here, whereas "right" and "alignright"
	// give 2.
	EXPECT_EQ (alignmentAfter ("level", "Right"), 1);
	EXPECT_EQ (alignmentAfter ("level", "right"), 2);
	// An unknown or empty column id changes nothing, so the 2 set just before has to remain.
	EXPECT_EQ (alignmentAfter ("nosuch", "left"), 2);
	EXPECT_EQ (alignmentAfter ("", "left"), 2);
	call (*model, "setColumnAlignment", {Variant (int64_t (3)), Variant ()});
	EXPECT_EQ (alignmentAfter ("level", "left"), 1);
}

TEST (ListViewModel, WithoutColumnListColumnZeroIsTheTitleAndOthersDetails)
{
	AutoPtr<ListViewModel> model (new ListViewModel);
	auto* item = new ListViewItem ("Title");
	// Without a column list a detail column has no id, so columns 1 and 2 both look up the
	// attribute with the empty name, set here to 5.
	item->getDetails ().setAttribute (CString (""), Variant (int64_t (5)));
	model->addItem (item);
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	CellDrawInfo info;
	info.port = port;
	info.rect = {0, 0, 100, 20};

	MutableCString id;
	EXPECT_EQ (model->getColumnKind (id, 0), ListViewModel::kTitleColumn);
	EXPECT_EQ (model->getColumnKind (id, 1), ListViewModel::kDetailColumn);
	EXPECT_TRUE (model->drawCell (ItemIndex::row (0), 0, info));
	EXPECT_TRUE (model->drawCell (ItemIndex::row (0), 1, info));
	EXPECT_TRUE (model->drawCell (ItemIndex::row (0), 2, info));
	// The model has one item, so row 1 is past the end; like an index that names nothing, it draws
	// nothing and answers false.
	EXPECT_FALSE (model->drawCell (ItemIndex::row (1), 0, info));
	EXPECT_FALSE (model->drawCell (ItemIndex (), 0, info));
	ASSERT_EQ (port->countCalls (), 3);
	EXPECT_EQ (port->getCall (0).text, String ("Title"));
	EXPECT_EQ (port->getCall (1).text, String ("5"));
	EXPECT_FALSE (model->passColumns (nullptr, 0));

	// A click on the title without a column list names the empty column.
	Signals signals;
	model->addObserver (signals.asObserver ());
	EditInfo edit;
	EXPECT_FALSE (model->editCell (ItemIndex::row (0), 0, edit));
	ASSERT_NE (signals.lastEdit, nullptr);
	String column;
	signals.lastEdit->getArg (1).toString (column);
	EXPECT_TRUE (column.isEmpty ());
	model->removeObserver (signals.asObserver ());
}

TEST_F (ListModelFixture, CheckClicksRefuseDisabledRowsAndKeysToggle)
{
	item (1).enabled = false;
	// The click counts as handled although the row is disabled, but it neither changes the mark
	// nor signals.
	EXPECT_TRUE (driver->mouseDown (mouseAt (checkBoxOf (1))));
	driver->mouseUp (mouseAt (checkBoxOf (1)));
	EXPECT_FALSE (item (1).checked);
	EXPECT_TRUE (signals.entries.empty ());

	// The key goes to the focused row, so the focus is set before it is pressed.
	view->setFocusItem (ItemIndex::row (2), false);
	KeyEvent space;
	space.eventClass = 1;
	EXPECT_TRUE (driver->keyDown (space, 0));
	EXPECT_TRUE (item (2).checked);
	ASSERT_EQ (signals.ids (), (std::vector<std::string> {"itemChecked"}));
	EXPECT_EQ (signals.entries[0].first, scriptOf (item (2)));
	// One toggle should redraw its row once, not twice.
	EXPECT_EQ (driver->countRowInvalidates (2), 1);
}

TEST_F (ListModelFixture, ModifiersSetAllRowsOrCheckExclusively)
{
	item (0).checked = true;
	item (3).enabled = false;

	// 0x20 on an unchecked row: every enabled row becomes checked.
	EXPECT_TRUE (driver->mouseDown (mouseAt (checkBoxOf (1), 1 | 0x20)));
	// Row 3 is left out because it is disabled.
	EXPECT_EQ (checks (), (std::vector<bool> {true, true, true, false, true}));
	ASSERT_EQ (signals.ids (), (std::vector<std::string> {"itemChecked"}));
	// One signal stands for the whole change; with no single item to name, its first argument is
	// null.
	EXPECT_EQ (signals.entries[0].first, nullptr);

	// 0x20 on a checked row: every enabled row becomes unchecked.
	item (3).checked = true;
	// The clicked row decides for all: row 1 is checked, so the enabled rows are cleared. Row 3
	// was marked by hand and, being disabled, keeps its mark.
	driver->mouseDown (mouseAt (checkBoxOf (1), 0x20));
	EXPECT_EQ (checks (), (std::vector<bool> {false, false, false, true, false}));

	// 0x10: the clicked row alone, and a second time none; disabled rows stay.
	signals.entries.clear ();
	driver->mouseDown (mouseAt (checkBoxOf (4), 0x10));
	EXPECT_EQ (checks (), (std::vector<bool> {false, false, false, true, true}));
	driver->mouseDown (mouseAt (checkBoxOf (4), 0x10));
	EXPECT_EQ (checks (), (std::vector<bool> {false, false, false, true, false}));
	// The first click also moves the selection and the focus to row 4, after its check is
	// reported; the second finds them there and reports the check alone.
	EXPECT_EQ (signals.ids (), (std::vector<std::string> {"itemChecked", "selectionChanged", "itemChecked"}));
	ItemIndex focus;
	EXPECT_TRUE (view->getFocusItem (focus));
	EXPECT_EQ (focus.getRow (), 4);
}

TEST_F (ListModelFixture, DraggingAcrossCheckBoxesSetsEveryRowOnTheWayDisabledOnesToo)
{
	item (2).enabled = false;
	item (1).checked = true;

	EXPECT_TRUE (driver->mouseDown (mouseAt (checkBoxOf (3))));
	EXPECT_EQ (checks (), (std::vector<bool> {false, true, false, true, false}));
	// The pointer jumps from row 3 to y 23 in row 1 and never touches row 2, yet the rows between
	// are filled in. They take the state that the first click gave, so row 2 is checked even
	// though it is disabled.
	EXPECT_TRUE (driver->mouseMove (mouseAt ({9, 1 * 20 + 3})));
	EXPECT_EQ (checks (), (std::vector<bool> {false, true, true, true, false}));
	// Below the last row: nothing; back above: the rows stay set.
	EXPECT_TRUE (driver->mouseMove (mouseAt ({9, 400})));
	EXPECT_TRUE (driver->mouseMove (mouseAt ({9, -5})));
	EXPECT_TRUE (driver->mouseUp (mouseAt ({9, 3 * 20})));
	// The release ended the drag, so a further move is no longer handled.
	EXPECT_FALSE (driver->mouseMove (mouseAt ({9, 0})));
	EXPECT_EQ (checks (), (std::vector<bool> {false, true, true, true, false}));

	std::vector<IUnknown*> reported;
	for (const Signals::Entry& entry : signals.entries)
		reported.push_back (entry.first);
	// Only rows whose state changed are reported, in the order of the change: row 1 was checked
	// before the drag and is missing here.
	EXPECT_EQ (reported, (std::vector<IUnknown*> {scriptOf (item (3)), scriptOf (item (2))}));
}

TEST_F (ListModelFixture, EditMarksToggleSilentlyAndOtherCellsAskScripts)
{
	// Column 2 is the edit column: a click there toggles checked and redraws the row, but sends no
	// "itemChecked" as the check column does.
	EXPECT_TRUE (model->editCell (ItemIndex::row (2), 2, EditInfo {view, {}, EditEvent::of (mouseAt ({}))}));
	EXPECT_TRUE (item (2).checked);
	// There is no row 9, but the edit column takes the click all the same.
	EXPECT_TRUE (model->editCell (ItemIndex::row (9), 2, EditInfo {view, {}, {}}));
	EXPECT_TRUE (signals.entries.empty ());
	EXPECT_EQ (driver->countRowInvalidates (2), 1);

	// x 20 lies in the title column and y 61 in row 3, so the model asks its observers to edit the
	// cell instead of changing anything itself.
	driver->mouseDown (mouseAt ({20, 3 * 20 + 1}));
	ASSERT_EQ (signals.ids (), (std::vector<std::string> {"editItemCell"}));
	IMessage& edit = *signals.lastEdit;
	EXPECT_EQ (edit.getArgCount (), 3);
	EXPECT_EQ (edit.getArg (0).getObject (), scriptOf (item (3)));
	String column;
	edit.getArg (1).toString (column);
	EXPECT_EQ (column, String ("title"));
	auto* box = unknownCast<ItemModel::BoxedEditInfo> (edit.getArg (2).getObject ());
	ASSERT_NE (box, nullptr);
	// The title column spans x 18 to 218 and row 3 spans y 60 to 80.
	EXPECT_EQ (box->get ().rect, (Rect {18, 60, 218, 80}));
	// Row 5 is one past the last; outside the edit column a missing row is refused.
	EXPECT_FALSE (model->editCell (ItemIndex::row (5), 1, EditInfo {}));
}

TEST_F (ListModelFixture, RemovalNeedsRemovableItemsAndTakesTheSelectedEnabledOnes)
{
	view->selectItem (ItemIndex::row (1), true);
	view->selectItem (ItemIndex::row (3), true);
	view->selectItem (ItemIndex::row (4), true);
	item (3).enabled = false;
	// Drops the signals of the three selections, so that the removals are counted from zero.
	signals.entries.clear ();

	// While itemsRemovable is not set, the driver, the single removal and the removal of the
	// selection all refuse.
	EXPECT_FALSE (driver->deleteSelected ());
	EXPECT_FALSE (model->removeItem (ItemIndex::row (0)));
	EXPECT_FALSE (model->canRemoveItem (ItemIndex::row (0)));
	EXPECT_FALSE (model->removeSelectedItems (ItemIndex (), nullptr));
	EXPECT_EQ (model->countItems (), 5);

	model->itemsRemovable = true;
	CommandMsg check;
	check.category = "Edit";
	check.name = "Delete";
	check.checkOnly = true;
	// A command that only asks must not delete; the rows go with the next call.
	EXPECT_FALSE (model->interpretCommand (check, ItemIndex (), &view->getSelection ()));
	EXPECT_TRUE (driver->deleteSelected ());
	std::vector<std::string> titles;
	for (int32_t row = 0; row < model->countItems (); row++)
		titles.push_back (MutableCString (item (row).getTitle ()).str ());
	// Rows 1 and 4 are removed and signalled together; row 3 was selected too, but it is disabled
	// and stays.
	EXPECT_EQ (titles, (std::vector<std::string> {"zero", "two", "three"}));
	EXPECT_EQ (signals.ids (), (std::vector<std::string> {"changed"}));

	// Row 2 is now "three", the disabled item, so it cannot be removed on its own either.
	EXPECT_FALSE (model->canRemoveItem (ItemIndex::row (2)));
	EXPECT_FALSE (model->removeItem (ItemIndex::row (2)));
	EXPECT_FALSE (model->removeItem (ItemIndex::row (-1)));
	EXPECT_TRUE (model->removeItem (ItemIndex::row (0)));
	EXPECT_EQ (item (0).getTitle (), String ("two"));
	// With neither an index nor a selection the call still answers true and signals; this is the
	// third "changed", after the delete and the removal of row 0.
	EXPECT_TRUE (model->removeSelectedItems (ItemIndex (), nullptr));
	EXPECT_EQ (signals.ids (), (std::vector<std::string> {"changed", "changed", "changed"}));
}

namespace {

// Compares in the manner of qsort: each argument points to a slot that holds an item pointer,
// hence the double indirection. Shorter titles come first, and equal lengths give 0.
int byTitleLength (const void* a, const void* b)
{
	auto* first = *static_cast<ListViewItem* const*> (a);
	auto* second = *static_cast<ListViewItem* const*> (b);
	return first->getTitle ().length () - second->getTitle ().length ();
}

} // namespace

TEST_F (ListModelFixture, SortersOrderTheItemsWhenTheViewChoosesTheirColumn)
{
	model->addSorter (new ListViewSorter (CString ("title"), String ("Name"), byTitleLength));
	auto titles = [&] {
		std::string out;
		for (int32_t row = 0; row < model->countItems (); row++)
			out += std::string (MutableCString (item (row).getTitle ()).str ()) + " ";
		return out;
	};

	// No sorter is registered for this column, so the order stays and nothing is signalled.
	driver->clickSortColumn (CString ("level"), false);
	EXPECT_TRUE (signals.entries.empty ());
	EXPECT_EQ (titles (), "zero one two three four ");

	driver->clickSortColumn (CString ("title"), false);
	EXPECT_EQ (signals.ids (), (std::vector<std::string> {"changed", "sortColumnChanged"}));
	EXPECT_EQ (titles ().substr (0, 8), "one two ");
	// "one" and "two" have three letters, "zero" and "four" four, "three" five. With its blanks
	// the middle pair takes characters 8 to 17, and the order within that pair is not checked.
	EXPECT_EQ (titles ().substr (18), "three ");
	MutableCString id;
	// Begins as true, so that the false below must have been written by the call.
	bool reverse = true;
	EXPECT_TRUE (model->getSortColumn (id, reverse));
	EXPECT_EQ (id, CString ("title"));
	EXPECT_FALSE (reverse);

	// The same again changes nothing; reversed turns the order round.
	driver->clickSortColumn (CString ("title"), false);
	// Still the two signals from the first click.
	EXPECT_EQ (signals.entries.size (), 2u);
	driver->clickSortColumn (CString ("title"), true);
	EXPECT_EQ (titles ().substr (0, 6), "three ");
	EXPECT_EQ (titles ().substr (20), "one ");

	// Without a sorter the items' own order: by title.
	model->setSorter (nullptr);
	EXPECT_EQ (titles (), "four one three two zero ");
	EXPECT_FALSE (model->getSortColumn (id, reverse));

	// Messages with arguments of other kinds.
	Message odd (CString ("sortColumnChanged"), Variant (int64_t (1)), textValue ("yes"));
	// A number in place of the column id, text in place of the flag, or no arguments at all must
	// leave the order as it was.
	model->notify (nullptr, odd);
	Message bare (CString ("sortColumnChanged"));
	model->notify (nullptr, bare);
	EXPECT_EQ (titles (), "four one three two zero ");
}

TEST_F (ListModelFixture, ViewMessagesReachTheHooksAndSelectionIsRestored)
{
	view->selectItem (ItemIndex::row (2), true);
	EXPECT_EQ (signals.ids (), (std::vector<std::string> {"selectionChanged"}));
	EXPECT_EQ (model->getFirstSelectedIndex (), 2);
	EXPECT_EQ (model->getFirstSelectedItem (), &item (2));

	Variant result = call (*model, "getSelectedItems");
	auto* selected = unknownCast<ObjectArray> (result.getObject ());
	ASSERT_NE (selected, nullptr);
	EXPECT_EQ (selected->count (), 1);
	// Moves the focus to row 4 while row 2 stays the selected one, so getFocusItem must not answer
	// from the selection.
	view->setFocusItem (ItemIndex::row (4), false);
	EXPECT_EQ (titleOf (call (*model, "getFocusItem")), "four");

	Variant attached;
	EXPECT_TRUE (model->getProperty (attached, CString ("itemView")));
	EXPECT_EQ (attached.getObject (), static_cast<IUnknown*> (view.get ()));

	// restoreSelection remembers the first selected item across a detach.
	model->restoreSelection = true;
	view->setModel (nullptr);
	EXPECT_TRUE (model->getProperty (attached, CString ("itemView")));
	EXPECT_TRUE (attached.isVoid ());
	// Without a view there is no focus to ask for, and the script gets null.
	EXPECT_EQ (titleOf (call (*model, "getFocusItem")), "<null>");
	AutoPtr<IItemView> second = makeItemView ();
	call (*model, "insertItem", {Variant (int64_t (0)), textValue ("new")});
	second->setModel (model);
	ItemIndex index;
	ASSERT_TRUE (second->getSelection ().getIndex (index, 0));
	// "two" was selected at row 2, and the item inserted at the front pushed it to 3: the
	// selection is remembered by item, not by row number.
	EXPECT_EQ (index.getRow (), 3);
	second->setModel (nullptr);
	// Attaches the first view again, which has to get the remembered selection too.
	view->setModel (model);
	EXPECT_TRUE (view->getSelection ().containsIndex (ItemIndex::row (3)));
}

TEST_F (ListModelFixture, CloneHoldsCopiesOfItemsAndSharesTheColumns)
{
	item (1).checked = true;
	AutoPtr<ListViewModel> copy (static_cast<ListViewModel*> (model->clone ()));
	ASSERT_EQ (copy->countItems (), 5);
	// The items are copies, so a mark set in one model does not show in the other; the column list
	// below is one object for both.
	EXPECT_NE (copy->getItem (1), model->getItem (1));
	EXPECT_TRUE (copy->getItem (1)->checked);
	EXPECT_EQ (copy->getColumns (), model->getColumns ());
	EXPECT_EQ (copy->getItemView (), model->getItemView ());
	// The copy took over the view of the model it was cloned from, so that link is undone by hand
	// before the copy goes.
	copy->detachView (copy->getItemView ());
}

TEST_F (ListModelFixture, AFrameOfCheckTitleAndEditColumnsDrawsAsRecorded)
{
	Theme theme ("colour.itemSelectBackColor = #3060C0FF\n");
	theme.applyTo (view);
	item (1).checked = true;
	item (2).enabled = false;
	view->selectItem (ItemIndex::row (2), true);
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);

	// Covers three rows and the columns up to x 248, where the "level" column begins, so no detail
	// is drawn.
	driver->draw (port, {0, 0, 248, 60});

	// The font comes from the first title, call 2 after the box's fill and frame, so the test
	// fixes the same font for all titles without naming it.
	GraphicsFont font = port->getCall (2).font;
	const Brush black {Brush::kSolid, {0, 0, 0, 255}};
	// Row 2 is disabled and selected, so its text stays black and only its alpha drops to 127.
	const Brush fadedSelected {Brush::kSolid, {0, 0, 0, 127}};
	const Brush selectBack {Brush::kSolid, {0x30, 0x60, 0xC0, 0xFF}};
	const Brush white {Brush::kSolid, {255, 255, 255, 255}};
	const Pen frame {Pen::kSolid, {64, 64, 64, 255}, 1.f};
	const Pen grey {Pen::kSolid, {160, 160, 160, 255}, 1.f};
	// The 16-unit box is centred in its 18 by 20 cell, at (18 - 16) / 2 = 1 and (20 - 16) / 2 = 2.
	// The mark of checked row 1 lies 4 units inside its box, from 5 to 13, and disabled row 2 gets
	// the grey frame. The edit column is filled in the select colour in every row, whether
	// selected or not.
	std::vector<Call> expected = {
		Call::fillRect ({1, 2, 17, 18}, white),
		Call::frameRect ({1, 2, 17, 18}, frame),
		Call::drawText ({18, 0, 218, 20}, "zero", font, black, 1),
		Call::fillRect ({218, 0, 248, 20}, selectBack),
		Call::fillRect ({1, 22, 17, 38}, white),
		Call::frameRect ({1, 22, 17, 38}, frame),
		Call::fillRect ({5, 26, 13, 34}, {Brush::kSolid, frame.colour}),
		Call::drawText ({18, 20, 218, 40}, "one", font, black, 1),
		Call::fillRect ({218, 20, 248, 40}, selectBack),
		Call::fillRect ({1, 42, 17, 58}, white),
		Call::frameRect ({1, 42, 17, 58}, grey),
		Call::drawText ({18, 40, 218, 60}, "two", font, fadedSelected, 1),
		Call::fillRect ({218, 40, 248, 60}, selectBack),
	};
	EXPECT_EQ (port->getCalls (), expected);
}

TEST (ListViewModel, ClassesByNameAsTheyAreRegistered)
{
	ClassRegistry& registry = BaseRuntime::instance ().getClassRegistry ();
	// Three outcomes are told apart: a class that reports its own record, one that can be made by
	// name but reports the record of Object, and one that cannot be made by name.
	struct Case
	{
		const char* name;
		const ClassRecord* made; ///< null: not creatable by name
	} cases[] = {
		{"ListViewModel", &ListViewModel::classRecord},
		{"DragHandler", &DragHandler::classRecord},
		{"NullDragHandler", &NullDragHandler::classRecord},
		{"ItemModel::BoxedEditInfo", &Object::classRecord},
		{"StandardSpriteDrawable", &Object::classRecord},
		{"ListViewItem", nullptr},
		{"ListViewSorter", nullptr},
		{"ListViewModelBase", nullptr},
		{"ItemModel", nullptr},
	};
	for (const Case& c : cases)
	{
		AutoPtr<Object> object (registry.createObject (c.name));
		const ClassRecord* made = object ? &object->getClassRecord () : nullptr;
		EXPECT_EQ (made, c.made) << c.name;
	}
	const ClassRecord* byId =
		registry.findClass (UID (0xE647E233, 0xE915, 0x4A6A, 0x88, 0xD1, 0xC1, 0x1C, 0x8A, 0x2A, 0x02, 0xE7));
	// The id has to lead to the same record as the name.
	EXPECT_EQ (byId, &ListViewModel::classRecord);
	EXPECT_STREQ (ListViewModel::classRecord.getCategory (), "Host");
}

TEST_F (ListModelFixture, MessagesFromOtherSubjectsOrWithoutViewDoNoHarm)
{
	AutoPtr<ListViewModel> loose (new ListViewModel);
	loose->restoreSelection = true;
	AutoPtr<Object> stranger (new Object);
	for (const char* id : {"viewAttached", "viewRemoved", "selectionChanged", "columnRectsChanged", "other"})
	{
		// The braces matter: in round brackets this line would declare a function taking a CString
		// named id.
		Message message {CString (id)};
		loose->notify (stranger->asSubject (), message);
		loose->notify (nullptr, message);
	}
	EXPECT_EQ (loose->getFirstSelectedIndex (), -1);
	EXPECT_EQ (loose->getFirstSelectedItem (), nullptr);
	// These methods need a view and this model has none; call checks that they are still known and
	// answer.
	for (const char* method : {"getFocusItem", "getSelectedItems", "invalidate"})
		call (*loose, method);
	EXPECT_FALSE (loose->openItem (ItemIndex::row (0)));

	EXPECT_TRUE (model->openItem (ItemIndex::row (1)));
	ASSERT_EQ (signals.ids (), (std::vector<std::string> {"itemOpened"}));
	EXPECT_EQ (signals.entries[0].first, scriptOf (item (1)));
	Variant result;
	Message unknown (CString ("noSuchMethod"));
	EXPECT_FALSE (model->invokeMethod (result, unknown));
}

TEST_F (ListModelFixture, EveryScriptMethodTakesArgumentsOfEveryKind)
{
	AutoPtr<ListViewItem> held (new ListViewItem ("held"));
	model->addItem (held);
	// addItem takes over a reference, as it does for the new items in SetUp, so the list needs one
	// besides the test's own.
	held->retain ();
	AutoPtr<ListViewItem> loose (new ListViewItem ("loose"));
	AutoPtr<Object> plain (new Object);
	// Fifteen values: void, numbers at and beyond the integer range, texts, a null object, a
	// foreign object, an item outside the list and one inside it.
	const Variant kinds[] = {Variant (),
	                         Variant (int64_t (0)),
	                         Variant (int64_t (-1)),
	                         Variant (int64_t (INT64_MAX)),
	                         Variant (int64_t (INT64_MIN)),
	                         Variant (std::nan ("")),
	                         Variant (-1e300),
	                         Variant (std::numeric_limits<double>::infinity ()),
	                         Variant (2.5),
	                         textValue (""),
	                         textValue ("right"),
	                         Variant (static_cast<IUnknown*> (nullptr)),
	                         Variant (plain->asUnknown ()),
	                         Variant (loose->asUnknown ()),
	                         Variant (held->asUnknown ())};
	const ClassRecord::MethodRow* methods = ListViewModel::classRecord.getMethods ();
	int32_t calls = 0;
	// The method table ends with a row whose name is null.
	for (const ClassRecord::MethodRow* method = methods; method->name; method++)
	{
		// Would empty the list and so fail the check that an item remains after each call.
		if (std::string (method->name) == "removeAll")
			continue;
		for (const Variant& first : kinds)
			for (const Variant& second : kinds)
			{
				call (*model, method->name, {first, second});
				calls++;
				ASSERT_GE (model->countItems (), 1) << method->name;
			}
	}
	// Eleven methods besides removeAll, each with 15 * 15 pairs of arguments, are 2475 calls; a
	// new script method has to be counted in here.
	EXPECT_EQ (calls, 11 * 15 * 15);
	// Every reference the list took of an item is one of its slots.
	int32_t slots = 0;
	// The same item may have been added many times. Each slot that holds it accounts for one
	// reference, and the test holds one more, so any other count means a reference was leaked or
	// released twice.
	for (int32_t row = 0; row < model->countItems (); row++)
		slots += model->getItem (row) == loose.get () ? 1 : 0;
	EXPECT_EQ (loose->getRefCount (), 1 + slots);
	for (const char* name : {"itemCount", "columns", "itemView"})
	{
		Variant value;
		EXPECT_TRUE (model->getProperty (value, CString (name))) << name;
	}
}
