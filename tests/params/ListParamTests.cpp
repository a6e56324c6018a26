/*
 * Covers the list parameter, whose integer value is the index of the selected entry, and the menu
 * parameter built on it. Entries are boxed texts, plain or named values, or other objects, and
 * their kind decides how they are shown, compared and overwritten. The tests follow entries
 * through insertion, stepping, selection, replacement, removal, formatting, script calls and
 * cloning, and count the messages that a RecordingController receives. The helpers build a text
 * list, flatten entries to one string and call methods by name.
 */
#include "params/ListParam.h"
#include "params/MenuParam.h"
#include "params/PaletteParam.h"

#include "ParamTestSupport.h"

#include "core/boxes/Boxed.h"
#include "core/object/Message.h"

#include <gtest/gtest.h>

#include <string>

using namespace ParamTest;

namespace {

// Gives the display text of a variant as a std::string for comparison; a void variant and an empty
// text can look alike here, so tests that care use isVoid ().
std::string asText (const Variant& value)
{
	String text;
	value.toString (text);
	char buffer[256] = {};
	text.toASCII (buffer, sizeof (buffer));
	return buffer;
}

// Builds a list whose entries have the indices of the given texts, since -1 appends. Index 0 is
// selected, as in a new list.
AutoPtr<ListParam> listOf (std::initializer_list<const char*> texts)
{
	AutoPtr<ListParam> list (new ListParam ("list"));
	for (const char* t : texts)
		list->addString (String (t), -1);
	return list;
}

/** Every entry's text, joined by spaces. */
std::string entriesOf (const ListParam& list)
{
	std::string all;
	for (int32_t i = 0; i < list.countEntries (); i++)
	{
		String text;
		// Passing the index as the value asks for the text the list would show if that entry were
		// selected. An entry with an empty text still gets its joining space, so it shows up as
		// two spaces in a row.
		list.toString (text, Variant (int64_t (i)));
		char buffer[64] = {};
		text.toASCII (buffer, sizeof (buffer));
		all += (i ? " " : "") + std::string (buffer);
	}
	return all;
}

// Calls a method by name, the way a script does. The arguments are copied into a vector because
// the elements of an initializer_list are const, and the vector is declared before the message so
// that it outlives it. A method the object does not know fails the test but still returns the
// result variant.
Variant invoke (Object& object, const char* method, std::initializer_list<Variant> args)
{
	std::vector<Variant> list (args);
	AutoPtr<Message> message (new Message (method, list.data (), int32_t (list.size ())));
	Variant result;
	EXPECT_TRUE (object.invokeMethod (result, *message)) << method;
	return result;
}

} // namespace

TEST (ListParam, NewAndFilled)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<ListParam> list (new ListParam);
	watch (*list, *controller);
	// The maximum is the last valid index, the entry count less one, so an empty list has -1 while
	// its value stays 0.
	EXPECT_EQ (list->getMax ().getInt (), -1);
	EXPECT_EQ (list->getValue ().getInt (), 0);
	EXPECT_TRUE (list->getSelectedValue ().isVoid ());
	EXPECT_EQ (textOf (*list), "");
	EXPECT_TRUE (list->isEmpty ());
	EXPECT_EQ (list->getSelectedObject (), nullptr);

	for (const char* t : {"A", "B", "C"})
		list->addString (String (t), -1);
	EXPECT_EQ (list->getMax ().getInt (), 2);
	// One message per added entry, as each one raises the maximum.
	EXPECT_EQ (controller->changes (), 3);
	EXPECT_EQ (list->getValue ().getInt (), 0);
	EXPECT_EQ (textOf (*list), "A");

	list->insertValueAt (new Boxed::String (String ("first")), 0);
	// Five is past the end of the four entries present at this point, so the entry is appended.
	// The later insertion at 2 then lands between A and B and pushes the rest back.
	list->insertValueAt (new Boxed::String (String ("last")), 5);
	list->insertValueAt (new Boxed::String (String ("appended")), -1);
	list->insertValueAt (new Boxed::String (String ("inside")), 2);
	EXPECT_EQ (entriesOf (*list), "first A inside B C last appended");
	EXPECT_EQ (list->getMax ().getInt (), 6);
	pump ();
}

TEST (ListParam, SteppingSkipsSeparators)
{
	struct Case
	{
		const char* rule;
		std::initializer_list<const char*> entries;
		int64_t start;
		bool up;
		int64_t after;
	};
	// Only an entry whose text is exactly "-" separates. A step passes over a run of separators to
	// the next real entry; if there is none in that direction, the value stays where it was
	// instead of stopping on a separator.
	const Case cases[] = {
		{"up over a separator", {"A", "-", "B"}, 0, true, 2},
		{"down over a separator", {"A", "-", "B"}, 2, false, 0},
		{"up at the end", {"A", "-", "B"}, 2, true, 2},
		{"down onto a separator only", {"-", "A"}, 1, false, 1},
		{"up onto separators only", {"A", "-", "-"}, 0, true, 0},
		{"plain up", {"A", "B"}, 0, true, 1},
		{"a dash in other case still separates", {"A", "-", "b"}, 0, true, 2},
		{"two dashes do not", {"A", "--"}, 0, true, 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.rule);
		AutoPtr<ListParam> list = listOf (c.entries);
		list->setValue (Variant (c.start), false);
		if (c.up)
			list->increment ();
		else
			list->decrement ();
		EXPECT_EQ (list->getValue ().getInt (), c.after);
		pump ();
	}
}

TEST (ListParam, SelectionByTextAndValue)
{
	AutoPtr<ListParam> list = listOf ({"A", "B"});
	list->fromString (String ("b"), false);
	EXPECT_EQ (list->getValue ().getInt (), 1);
	list->fromString (String ("c"), false);
	EXPECT_EQ (list->getValue ().getInt (), 1) << "no match changes nothing";

	EXPECT_FALSE (list->selectValue (text ("Z"), false));
	EXPECT_EQ (list->getValue ().getInt (), 1);
	EXPECT_TRUE (list->selectValue (text ("A"), false));
	EXPECT_EQ (list->getValue ().getInt (), 0);
	EXPECT_TRUE (list->selectValue (text ("b"), false)) << "text entries compare ignoring case";
	EXPECT_EQ (list->getValue ().getInt (), 1);
	EXPECT_EQ (list->indexOf (text ("a")), 0);

	// The entries are now A, B, 48 and 96 shown as High. selectValue compares with the stored
	// value, so 96.0 finds index 3, whereas fromString compares with the shown text and finds the
	// same entry by "HIGH".
	list->addValue (Variant (int64_t (48)), -1);
	list->addNamedValue (Variant (int64_t (96)), String ("High"), -1);
	EXPECT_TRUE (list->selectValue (Variant (96.0), false));
	EXPECT_EQ (list->getValue ().getInt (), 3);
	EXPECT_EQ (textOf (*list), "High");
	EXPECT_EQ (list->getValueAt (3).getInt (), 96);
	EXPECT_EQ (list->getSelectedValue ().getInt (), 96);
	EXPECT_EQ (asText (list->getValueAt (1)), "B");
	list->fromString (String ("48"), false);
	EXPECT_EQ (list->getValue ().getInt (), 2);
	list->fromString (String ("HIGH"), false);
	EXPECT_EQ (list->getValue ().getInt (), 3);

	// Any other object is found by identity and shows its own text.
	AutoPtr<Boxed::UID> other (new Boxed::UID);
	// insertValueAt takes over a reference. The extra retain pays for it, so that the AutoPtr
	// keeps its own.
	other->retain ();
	list->insertValueAt (other, -1);
	EXPECT_EQ (list->indexOfObject (other), 4);
	EXPECT_EQ (list->getValueAt (4).getObject (), other->asUnknown ());
	EXPECT_TRUE (list->selectObject (other, false));
	EXPECT_EQ (list->getSelectedObject (), other.get ());
	// A second new object equals the first in content but is not the same object: the identity
	// search misses it, the equality search finds entry 4. The failed selection leaves the value
	// at 4.
	AutoPtr<Boxed::UID> stranger (new Boxed::UID);
	EXPECT_FALSE (list->selectObject (stranger, false));
	EXPECT_EQ (list->indexOfEqualObject (stranger), 4) << "equal ids";
	EXPECT_EQ (list->getValue ().getInt (), 4);
	pump ();
}

TEST (ListParam, EntryEquality)
{
	AutoPtr<Boxed::String> object (new Boxed::String (String ("obj")));
	struct Case
	{
		const char* rule;
		Object* entry; ///< taken over by the list
		Variant probe;
		bool equal;
	};
	// The kind of the entry sets the rule. A text entry ignores case and takes a probe that is no
	// string as an empty text, so "1" does not equal the number 1 but an empty text does. A value
	// entry compares numbers across integer and double, yet strings by exact case. A named value
	// ignores its name, and held objects are compared by content.
	const Case cases[] = {
		{"text and the same text", new Boxed::String (String ("Abc")), text ("Abc"), true},
		{"text and the text in other case", new Boxed::String (String ("Abc")), text ("aBC"), true},
		{"text and a longer text", new Boxed::String (String ("Abc")), text ("abcd"), false},
		{"text and a number", new Boxed::String (String ("1")), Variant (int64_t (1)), false},
		{"empty text and a number", new Boxed::String (String ()), Variant (int64_t (1)), true},
		{"value and an equal number of the other kind", new Boxed::Variant (Variant (int64_t (3))), Variant (3.0),
	     true},
		{"value and another number", new Boxed::Variant (Variant (int64_t (3))), Variant (int64_t (4)), false},
		{"string value and the same text", new Boxed::Variant (text ("x")), text ("x"), true},
		{"string value and other case", new Boxed::Variant (text ("x")), text ("X"), false},
		{"named value by its value, not its name", new Boxed::NamedVariant (Variant (int64_t (7)), String ("seven")),
	     Variant (int64_t (7)), true},
		{"named value and its name", new Boxed::NamedVariant (Variant (int64_t (7)), String ("seven")), text ("seven"),
	     false},
		{"value holding an object and an equal object", new Boxed::Variant (Variant (object->asUnknown (), true)),
	     Variant (AutoPtr<Boxed::String> (new Boxed::String (String ("obj")))->asUnknown (), true), true},
		{"void value and void", new Boxed::Variant (Variant ()), Variant (), true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.rule);
		AutoPtr<ListParam> list (new ListParam);
		// The list takes over the entry's only reference and goes away at the end of the pass, so
		// a row can be inserted just once.
		list->insertValueAt (c.entry, -1);
		EXPECT_EQ (list->indexOf (c.probe), c.equal ? 0 : -1);
	}
}

TEST (ListParam, ChangingAndRemovingEntries)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<ListParam> list = listOf ({"A", "B", "C"});
	list->addValue (Variant (int64_t (5)), -1);
	AutoPtr<Boxed::UID> other (new Boxed::UID);
	other->retain ();
	list->insertValueAt (other, -1);
	watch (*list, *controller);

	// Replacing keeps the kind of the entry. The text at 1 becomes empty because 9 is no string,
	// the value at 3 accepts a text, and the object at 4 refuses. Index 5 is one past the end.
	EXPECT_TRUE (list->setValueAt (0, text ("Z")));
	EXPECT_TRUE (list->setValueAt (1, Variant (int64_t (9))));
	EXPECT_TRUE (list->setValueAt (3, text ("five")));
	EXPECT_FALSE (list->setValueAt (4, text ("no")));
	EXPECT_FALSE (list->setValueAt (5, text ("no")));
	EXPECT_FALSE (list->setValueAt (-1, text ("no")));
	// Two spaces mark the emptied entry 1. The comparison stops at the opening brace of the
	// object's own text.
	EXPECT_EQ (entriesOf (*list).substr (0, 11), "Z  C five {");
	EXPECT_EQ (controller->changes (), 3);

	controller->clear ();
	list->setValue (Variant (int64_t (2)), false);
	// Drops what setValue recorded, so the counts below cover the removals alone.
	controller->clear ();
	list->removeAt (99);
	list->removeAt (-1);
	EXPECT_EQ (controller->changes (), 0) << "outside the entries nothing happens";
	list->removeAt (4);
	// Removal gives back the list's reference, leaving the one held by the AutoPtr.
	EXPECT_EQ (other->getRefCount (), 1);
	EXPECT_EQ (list->getMax ().getInt (), 3);
	EXPECT_EQ (controller->changes (), 2);

	controller->clear ();
	list->removeAll ();
	EXPECT_EQ (list->getMax ().getInt (), -1);
	EXPECT_EQ (list->getValue ().getInt (), 0);
	EXPECT_EQ (controller->changes (), 2) << "one for the value, one for the negative maximum";
	EXPECT_TRUE (list->getValueAt (0).isVoid ());
	pump ();
}

TEST (ListParam, Formatter)
{
	AutoPtr<ProbeFormatter> formatter (new ProbeFormatter (false));
	AutoPtr<ListParam> list (new ListParam);
	list->setFormatter (formatter);
	EXPECT_EQ (textOf (*list), "<0>") << "no entries: the plain integer";

	list->addValue (Variant (int64_t (40)), -1);
	list->addValue (Variant (int64_t (80)), -1);
	list->setValue (Variant (int64_t (1)), false);
	EXPECT_EQ (textOf (*list), "<80>");
	// A string goes to the formatter first, which scans a number here. That number is looked up
	// among the entries' values, and only if none equals it is it used as an index. So "ok 40"
	// selects entry 0, while "ok 1" selects index 1, the entry 80.
	list->fromString (String ("ok 40"), false);
	EXPECT_EQ (list->getValue ().getInt (), 0) << "the scanned value's entry";
	list->fromString (String ("ok 1"), false);
	EXPECT_EQ (list->getValue ().getInt (), 1) << "no entry: the scanned value itself";
	list->fromString (String ("<40>"), false);
	EXPECT_EQ (list->getValue ().getInt (), 1) << "a failed scan matches texts; the entries' own texts are 40, 80";
	list->fromString (String ("40"), false);
	EXPECT_EQ (list->getValue ().getInt (), 0);
	pump ();
}

TEST (ListParam, ScriptMethods)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<ListParam> list (new ListParam);
	list->connect (controller, 1);
	invoke (*list, "appendString", {text ("one")});
	// appendString given a number adds an empty text, and appendValue without arguments adds a
	// void value; both still take up an index.
	invoke (*list, "appendString", {Variant (int64_t (2))});
	invoke (*list, "appendValue", {Variant (3.5)});
	invoke (*list, "appendValue", {});
	EXPECT_EQ (list->countEntries (), 4);
	EXPECT_EQ (asText (invoke (*list, "getValueAt", {Variant (0.9)})), "one");
	EXPECT_EQ (asText (invoke (*list, "getValueAt", {Variant (int64_t (1))})), "");
	EXPECT_EQ (invoke (*list, "getValueAt", {Variant (int64_t (2))}).getFloat (), 3.5);
	EXPECT_TRUE (invoke (*list, "getValueAt", {Variant (int64_t (3))}).isVoid ());
	// An index beyond 32 bits is out of range and is not cut to its low bits, which would give
	// entry 2.
	EXPECT_TRUE (invoke (*list, "getValueAt", {Variant (int64_t (4294967296 + 2))}).isVoid ());
	EXPECT_TRUE (invoke (*list, "getValueAt", {Variant (1e300)}).isVoid ());
	EXPECT_EQ (asText (invoke (*list, "getValueAt", {text ("2")})), "one") << "a text reads as 0";

	invoke (*list, "selectValue", {Variant (3.5)});
	EXPECT_EQ (list->getValue ().getInt (), 1) << "the empty text entry equals every value that is no string";
	// With the empty text gone, 3.5 moves from index 2 to 1, and the same call now finds the real
	// value.
	list->removeAt (1);
	invoke (*list, "selectValue", {Variant (3.5)});
	EXPECT_EQ (list->getValue ().getInt (), 1);
	// Without a second argument, selectValue sends no update; the 1 passed below asks for one.
	EXPECT_EQ (controller->updates (), 0);
	invoke (*list, "selectValue", {text ("one"), Variant (int64_t (1))});
	EXPECT_EQ (list->getValue ().getInt (), 0);
	EXPECT_EQ (controller->updates (), 1);
	EXPECT_EQ (asText (invoke (*list, "getSelectedValue", {})), "one");
	invoke (*list, "removeAll", {});
	EXPECT_TRUE (list->isEmpty ());
	Variant value;
	EXPECT_TRUE (list->getProperty (value, "max"));
	EXPECT_EQ (value.getInt (), -1);
	pump ();
}

TEST (ListParam, CloneKeepsItsOwnEntries)
{
	AutoPtr<ListParam> list = listOf ({"A", "B", "C"});
	list->setValue (Variant (int64_t (2)), false);
	AutoPtr<ListParam> copy (static_cast<ListParam*> (list->clone ()));
	// Emptying the source first shows that the copy does not share its entries.
	list->removeAll ();
	EXPECT_EQ (entriesOf (*copy), "A B C");
	EXPECT_EQ (copy->getValue ().getInt (), 2);
	EXPECT_EQ (copy->getMax ().getInt (), 2);

	AutoPtr<MenuParam> menu (new MenuParam);
	menu->addString (String ("X"), -1);
	// static_cast does not check the type, so isClass confirms that cloning gave a MenuParam and
	// not a plain list.
	AutoPtr<MenuParam> menuCopy (static_cast<MenuParam*> (menu->clone ()));
	EXPECT_TRUE (menuCopy->isClass (MenuParam::classRecord));
	EXPECT_EQ (entriesOf (*menuCopy), "X");
	pump ();
}

TEST (MenuParam, ExtendMenuReachesTheControllersObserver)
{
	AutoPtr<MenuParam> menu (new MenuParam ("menu"));
	AutoPtr<Object> menuObject (new Object);
	menu->extendMenu (menuObject->asUnknown ()); // without a controller: nothing

	class MenuController: public RecordingController
	{
	public:
		// Holds the first argument of the latest message. The base class is still called, because
		// it does the recording that count () and messages rely on.
		Variant menuSeen;
		void notify (ISubject* subject, IMessage& message) override
		{
			RecordingController::notify (subject, message);
			menuSeen = message.getArg (0);
		}
	};
	AutoPtr<MenuController> controller (new MenuController);
	menu->connect (controller, 1);
	// The call goes through the interface obtained from the object, as a caller that does not know
	// MenuParam would make it.
	AutoPtr<IMenuExtension> extension = queryAs<IMenuExtension> (menu->asUnknown ());
	ASSERT_TRUE (extension);
	extension->extendMenu (menuObject->asUnknown ());
	EXPECT_EQ (controller->count ("extendMenu"), 1);
	// Exactly one message in total, so menuSeen must come from extendMenu.
	EXPECT_EQ (controller->messages.size (), 1u);
	EXPECT_EQ (controller->menuSeen.getObject (), menuObject->asUnknown ());
	pump ();
}
