/*
 * Pins down how a parameter list finds, orders, shares and releases its entries. A list has its
 * own ordered entries and, beside them, named collections whose members are reached by texts such
 * as "@c[1]". Some rules run through several tests: the first match in order wins, a lookup sees a
 * rename at once, and a search by tag tries own entries before collections. Ownership is followed
 * by counting references: add takes over the caller's, the retained variants take one more, and
 * remove leaves the list's reference to the caller, so an AutoPtr or a release has to follow it.
 */
#include "params/AliasParam.h"
#include "params/CommandParam.h"
#include "params/IAliasParam.h"
#include "params/IImageProvider.h"
#include "params/IScrollParam.h"
#include "params/IntParam.h"
#include "params/ParamContainer.h"
#include "params/ParamList.h"
#include "params/Parameter.h"

#include "../ParamTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>

using namespace ParamTest;

namespace {

/** A new plain parameter of that name; the caller (or the list) holds it. */
IParameter* fresh (const char* name, uint32_t tag = 0xFFFFFFFF)
{
	// The result carries the object's first reference, which the list takes over on adding.
	// Connecting without a controller sets just the tag; adding to a list then replaces it with
	// the tag given there.
	Parameter* param = new Parameter (name);
	param->connect (nullptr, tag);
	return param;
}

/** A list whose own entries are "a", "closeRoom" and "b", with the collection
    "closeRoom" of three, "c" of three and "" of one. */
struct LookupFixture
{
	ParamContainer list;
	// Borrowed pointers, valid as long as the list above holds its entries.
	IParameter* closeRoom[3] = {};
	IParameter* c[3] = {};
	IParameter* unnamed = nullptr;

	LookupFixture ()
	{
		// The order matters: the lookup table refers to "@c]x[", "@c" and "closeRoom" by their
		// positions 2, 3 and 4. "@nosuch[0]" exists as a literal name, so that a null result for
		// it proves that names were not searched.
		list.add (fresh ("a"), 1);
		list.add (fresh ("@nosuch[0]"), 2);
		list.add (fresh ("@c]x["), 3);
		list.add (fresh ("@c"), 4);
		list.add (fresh ("closeRoom"), 5);
		for (int i = 0; i < 3; i++)
		{
			closeRoom[i] = list.addToCollection ("closeRoom", fresh ("room"), 10 + i);
			c[i] = list.addToCollection ("c", fresh ("c"), 20 + i);
		}
		unnamed = list.addToCollection ("", fresh ("u"), 30);
	}
};

} // namespace

TEST (ParamList, LookupTable)
{
	LookupFixture f;
	struct Case
	{
		std::string text;
		IParameter* expected;
	};
	// The index is read as a leading number: blanks and a sign may come first, reading stops at
	// the first other character, and no digits at all count as 0. So "[ 2x]" gives 2 and "[abc]"
	// gives 0. 4294967297 is 2 to the power of 32 plus 1, which leaves 1 in the low 32 bits.
	// "@c]x[" has its brackets in the wrong order and "@c" has none, so both are looked up as
	// plain names.
	const Case cases[] = {
		{"@closeRoom[1]", f.closeRoom[1]},
		{"@closeRoom[5]", nullptr},
		{"@nosuch[0]", nullptr}, // a collection reference never falls back to names
		{"@c[]", f.c[0]},
		{"@c[abc]", f.c[0]},
		{"@c[ 2x]", f.c[2]},
		{"@c[+1]", f.c[1]},
		{"@c[-1]", nullptr},
		{"@c[99999999999999999999]", nullptr}, // saturates, low 32 bits are -1
		{"@c[4294967297]", f.c[1]},            // low 32 bits
		{"@c[1]]", f.c[1]},
		{"@c[1][2]", f.c[1]},
		{"@c]x[", f.list.at (2)},
		{"@c", f.list.at (3)},
		{"@[0]", f.unnamed},
		{"@[1]", nullptr},
		{"@C[0]", nullptr},
		{"closeRoom", f.list.at (4)},
		{"closeroom", nullptr},
		{"a", f.list.at (0)},
		{"a ", nullptr},
		{"", nullptr},
		{"room", nullptr}, // plain names do not search collections
		{"c[0]", nullptr},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.text);
		EXPECT_EQ (f.list.lookup (c.text.c_str ()), c.expected);
	}
	// A missing text counts as empty, and finds the first entry named "".
	EXPECT_EQ (f.list.lookup (CString ()), nullptr);
	IParameter* empty = f.list.add (fresh (""), 9);
	EXPECT_EQ (f.list.lookup (CString ()), empty);
}

TEST (ParamList, FirstOfEqualNamesWinsAndRenamesAreSeen)
{
	// Short lists are read in order, long ones through an index: both alike.
	for (int filler : {0, 40})
	{
		SCOPED_TRACE (filler);
		AutoPtr<ParamContainer> list (new ParamContainer);
		for (int i = 0; i < filler; i++)
			list->add (fresh (("f" + std::to_string (i)).c_str ()), 0);
		IParameter* first = list->add (fresh ("x"), 1);
		IParameter* second = list->add (fresh ("x"), 2);
		EXPECT_EQ (list->lookup ("x"), first);
		// Renaming happens behind the list's back, on the parameter itself. The second "x" must
		// now surface, although the earlier lookup had already settled on the first.
		first->setName ("y");
		EXPECT_EQ (list->lookup ("x"), second);
		EXPECT_EQ (list->lookup ("y"), first);
		second->setName ("z");
		EXPECT_EQ (list->lookup ("x"), nullptr);
		// Both entries are called "z" now. The one added first wins, even though it got the name
		// later.
		first->setName ("z");
		EXPECT_EQ (list->lookup ("z"), first);

		// A script renames through the property "name".
		AutoPtr<Parameter> scripted (new Parameter ("s"));
		// The list takes its own reference here, and the AutoPtr keeps the test's.
		list->addRetained (scripted);
		EXPECT_EQ (list->lookup ("s"), scripted->asParameter ());
		EXPECT_TRUE (scripted->setProperty ("name", text ("z")));
		EXPECT_EQ (list->lookup ("s"), nullptr);
		// Three entries share the name "z" at this point, and the order in the list decides
		// between them.
		EXPECT_EQ (list->lookup ("z"), first);
		list->remove (first);
		// Removing left the list's reference to the test; the AutoPtr releases it at the end of
		// the round.
		AutoPtr<IParameter> removed (first);
		EXPECT_EQ (list->lookup ("z"), second);
		// Moving an entry changes which of the equal names comes first, so an index must follow
		// the order as well as the names.
		EXPECT_TRUE (list->moveToFront (scripted));
		EXPECT_EQ (list->lookup ("z"), scripted->asParameter ());
		// An alias is found by its own name and renamed as the others.
		IParameter* alias = queryAs<IParameter> (list->addAlias ("z", 3)).get ();
		// The alias, also named "z", was added last and therefore stays hidden until it gets a
		// name of its own.
		EXPECT_EQ (list->lookup ("z"), scripted->asParameter ());
		alias->setName ("w");
		EXPECT_EQ (list->lookup ("w"), alias);
		if (filler)
		{
			// The scripted entry now stands at position 0 and pushes the fillers back by one, so
			// "f39" is found at 40 instead of 39.
			EXPECT_EQ (list->lookup ("f39"), list->at (filler));
		}
	}
}

TEST (ParamList, EachLongListHearsOfTheRenamesOfItsOwnEntriesOnly)
{
	auto filled = [] (const char* prefix) {
		AutoPtr<ParamContainer> list (new ParamContainer);
		for (int i = 0; i < 40; i++)
			list->add (fresh ((prefix + std::to_string (i)).c_str ()), 0);
		return list;
	};
	AutoPtr<ParamContainer> list = filled ("p");
	AutoPtr<ParamContainer> other = filled ("q");
	// These first lookups also let both lists set up their indexes. Without them, that work would
	// fall into the counted scope below and spoil the expected zero.
	EXPECT_EQ (list->lookup ("p3"), list->at (3));
	EXPECT_EQ (other->lookup ("q3"), other->at (3));

	// A rename in another list, or of a parameter in none, leaves this
	// list's index as it is: its lookups make nothing anew.
	AutoPtr<Parameter> loose (new Parameter ("loose"));
	other->at (0)->setName ("renamed");
	loose->setName ("moved");
	// Counting needs support from the build; without it, this part is skipped and the other checks
	// still run.
	if (AllocationCounter::isAvailable ())
	{
		AllocationCounter::Scope blocks;
		EXPECT_EQ (list->lookup ("p39"), list->at (39));
		EXPECT_EQ (list->lookup ("renamed"), nullptr);
		EXPECT_EQ (blocks.count (), 0);
	}
	EXPECT_EQ (other->lookup ("renamed"), other->at (0));

	// A parameter held by two lists and a copy is renamed in all three.
	IParameter* shared = list->at (5);
	other->addRetained (shared);
	// Copying a list copies its references, not the parameters, so the copy finds the very same
	// object.
	AutoPtr<ParamContainer> copy (new ParamContainer (*list));
	EXPECT_EQ (copy->lookup ("p5"), shared);
	shared->setName ("both");
	for (ParamContainer* each : {list.get (), other.get (), copy.get ()})
	{
		EXPECT_EQ (each->lookup ("both"), shared);
		EXPECT_EQ (each->lookup ("p5"), nullptr);
	}
	// Taken out of one list, it is still seen by the others.
	list->remove (shared);
	// Takes over the reference that the list gave up. It keeps the parameter alive after the other
	// two lists let go of theirs.
	AutoPtr<IParameter> held (shared);
	shared->setName ("again");
	EXPECT_EQ (list->lookup ("again"), nullptr);
	EXPECT_EQ (other->lookup ("again"), shared);
	EXPECT_EQ (copy->lookup ("again"), shared);
	other->removeAll ();
	copy->removeAll ();
	// No list holds the parameter any more. The rename must neither reach a list that dropped it
	// nor make it findable there.
	shared->setName ("alone");
	EXPECT_EQ (list->lookup ("alone"), nullptr);
}

TEST (ParamList, AddConnectsAndAddRetainedOnlyHolds)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<RecordingController> other (new RecordingController);
	ParamContainer list;
	list.setController (controller.get ());
	// Null is passed through without making an entry, so the result of a failed creation can be
	// handed straight to either call.
	EXPECT_EQ (list.add (nullptr, 3), nullptr);
	EXPECT_EQ (list.addRetained (nullptr), nullptr);
	EXPECT_EQ (list.count (), 0);

	AutoPtr<Parameter> held (new Parameter ("held"));
	held->connect (other, 42);
	IParameter* added = list.add (fresh ("added"), 7);
	EXPECT_EQ (added->getController (), static_cast<IController*> (controller));
	EXPECT_EQ (added->getTag (), 7u);
	int32_t before = held->getRefCount ();
	// One more reference, but controller and tag stay those of the earlier connect, unlike with
	// add, which sets both.
	EXPECT_EQ (list.addRetained (held), held.get ());
	EXPECT_EQ (held->getRefCount (), before + 1);
	EXPECT_EQ (held->getController (), static_cast<IController*> (other));
	EXPECT_EQ (held->getTag (), 42u);
	EXPECT_EQ (list.count (), 2);
	EXPECT_TRUE (list.contains (held));
	list.removeAll ();
	EXPECT_EQ (held->getRefCount (), before);
}

namespace {

/** A list that can make no parameter. */
class BareList: public ParamList
{
public:
	// The adding operations get their parameters from this method, so returning null makes them
	// fail at the first step.
	IParameter* createParameter (UIDRef) override { return nullptr; }
};

} // namespace

TEST (ParamList, AddingOperationsFollowTheirSteps)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	ParamContainer list;
	list.setController (controller.get ());

	IParameter* integer = list.addInteger (-5, 5, "int", 11);
	EXPECT_EQ (integer->getType (), IParameter::kInteger);
	EXPECT_EQ (integer->getMin ().getInt (), -5);
	EXPECT_EQ (integer->getMax ().getInt (), 5);
	IParameter* real = list.addFloat ("float", 12, -1.5, 2.5);
	EXPECT_EQ (real->getType (), IParameter::kFloat);
	EXPECT_DOUBLE_EQ (real->getMin ().getFloat (), -1.5);
	EXPECT_DOUBLE_EQ (real->getMax ().getFloat (), 2.5);
	IParameter* command = list.addCommand ("File", "Open", "open", 13);
	AutoPtr<ICommandParam> commandParam = queryAs<ICommandParam> (command);
	ASSERT_TRUE (commandParam);
	EXPECT_STREQ (commandParam->getCategory ().str (), "File");
	EXPECT_STREQ (commandParam->getCommandName ().str (), "Open");

	// Menus and palettes report the list type and a scroll the integer type, so the type alone
	// does not tell these classes apart.
	struct Made
	{
		IParameter* param;
		const char* name;
		int32_t type;
	} made[] = {
		{list.addParam ("toggle", 14), "toggle", IParameter::kToggle},
		{list.addString ("string", 15), "string", IParameter::kString},
		{list.addList ("list", 16), "list", IParameter::kList},
		{list.addMenu ("menu", 17), "menu", IParameter::kList},
		{list.addPalette ("palette", 18), "palette", IParameter::kList},
		{list.addScroll ("scroll", 19), "scroll", IParameter::kInteger},
		{list.addColor ("color", 20), "color", IParameter::kColor},
	};
	for (const Made& m : made)
	{
		SCOPED_TRACE (m.name);
		ASSERT_NE (m.param, nullptr);
		EXPECT_STREQ (m.param->getName ().str (), m.name);
		EXPECT_EQ (m.param->getType (), m.type);
		EXPECT_EQ (m.param->getController (), static_cast<IController*> (controller));
	}

	IImageProvider* image = list.addImage ("image", 21);
	ASSERT_NE (image, nullptr);
	// addImage returns the provider interface, not the parameter, so the new entry is checked
	// through the last position. addAlias below is treated the same way.
	EXPECT_EQ (queryAs<IParameter> (image).get (), list.at (list.count () - 1));
	IAliasParam* alias = list.addAlias ("alias", 22);
	ASSERT_NE (alias, nullptr);
	IParameter* aliasParam = list.at (list.count () - 1);
	EXPECT_EQ (queryAs<IAliasParam> (aliasParam).get (), alias);
	EXPECT_STREQ (aliasParam->getName ().str (), "alias");
	EXPECT_EQ (aliasParam->getTag (), 22u);
	// Three made singly, seven in the table, one image and one alias.
	EXPECT_EQ (list.count (), 12);
	EXPECT_EQ (list.byTag (17), made[3].param);
}

TEST (ParamList, FailingCreationChangesNothing)
{
	BareList list;
	// The temporary AutoPtr gives up its reference at the end of the statement, which leaves the
	// list as the sole holder.
	list.addRetained (AutoPtr<Parameter> (new Parameter ("kept")));
	EXPECT_EQ (list.addInteger (0, 1, "x", 1), nullptr);
	EXPECT_EQ (list.addCommand ("a", "b", "x", 1), nullptr);
	EXPECT_EQ (list.addImage ("x", 1), nullptr);
	EXPECT_EQ (list.addAlias ("x", 1), nullptr);
	// The entry from before is still alone: a failed creation must not leave an empty slot behind.
	EXPECT_EQ (list.count (), 1);
}

TEST (ParamList, PlainListMakesTheLayersClassesThroughThePlugInManager)
{
	ParamList list;
	IParameter* scroll = list.addScroll ("s", 1);
	ASSERT_NE (scroll, nullptr);
	EXPECT_TRUE (queryAs<IScrollParam> (scroll));
	EXPECT_TRUE (list.addAlias ("a", 2));
	// The null class id asks for the IParameter id as a class: nothing has it.
	EXPECT_EQ (list.createParameter (UID ()), nullptr);
}

TEST (ParamList, ByTagSearchesEntriesBeforeCollectionsAndFindsCommands)
{
	ParamContainer list;
	// Added before the own entry with the same tag 5, so the result below shows that own entries
	// win whatever the order of adding.
	IParameter* inCollection = list.addToCollection ("c", fresh ("x"), 5);
	IParameter* own = list.add (fresh ("y"), 5);
	list.addToCollection ("d", fresh ("z"), 6);
	EXPECT_EQ (list.byTag (5), own);
	EXPECT_EQ (list.byTag (6), list.collectionParamAt ("d", 0));
	EXPECT_EQ (list.byTag (7), nullptr);
	list.remove (own);
	// Once the own entry is gone, the member of the collection with tag 5 is no longer hidden.
	AutoPtr<IParameter> released (own);
	EXPECT_EQ (list.byTag (5), inCollection);

	// Two entries stand for the same command, and the first one is found. Category and command
	// name are compared exactly, so "copy" does not match "Copy".
	IParameter* first = list.addCommand ("Edit", "Copy", "copy", 0);
	list.addCommand ("Edit", "Copy", "copy2", 0);
	list.addToCollection ("c", new CommandParam ("p", "Edit", "Paste"), 0);
	EXPECT_EQ (list.findCommandParam ("Edit", "Copy"), first);
	EXPECT_EQ (list.findCommandParam ("Edit", "copy"), nullptr);
	EXPECT_EQ (list.findCommandParam ("Edit", "Paste"), nullptr); // collections are not searched
}

TEST (ParamList, RemoveHandsTheReferenceToTheCaller)
{
	ParamContainer list;
	AutoPtr<Parameter> shared (new Parameter ("shared"));
	list.addToCollectionRetained ("one", shared);
	list.addToCollectionRetained ("two", shared);
	// Counts the test's own reference and one for each of the two collections.
	int32_t held = shared->getRefCount ();

	// Only in collections: out of the first that holds it, count unchanged.
	list.remove (shared);
	// The count stays because the reference of collection "one" was handed over, not released. The
	// explicit release further down pays it back and brings the count to held - 1.
	EXPECT_EQ (shared->getRefCount (), held);
	EXPECT_EQ (list.collectionCount ("one"), 0);
	EXPECT_EQ (list.collectionCount ("two"), 1);
	EXPECT_EQ (list.countCollections (), 2); // an emptied collection stays
	shared->release ();                      // the caller's now

	// An index past the end and an unknown collection are both ignored, so the count does not
	// move.
	list.removeFromCollection ("two", 5);
	list.removeFromCollection ("nosuch", 0);
	EXPECT_EQ (shared->getRefCount (), held - 1);
	// Unlike remove, this releases the reference itself, and nothing is left for the caller to pay
	// back.
	list.removeFromCollection ("two", 0);
	EXPECT_EQ (shared->getRefCount (), held - 2);

	list.remove (shared); // nowhere: ignored
	// The same parameter may stand in a collection twice, with a reference for each place.
	// Removing the collection releases both.
	list.addToCollectionRetained ("three", shared);
	list.addToCollectionRetained ("three", shared);
	list.removeCollection ("three");
	EXPECT_EQ (shared->getRefCount (), held - 2);
	EXPECT_EQ (list.findCollection ("three"), nullptr);
}

TEST (ParamList, NotifyControllerMoveToFrontAndIterators)
{
	ParamContainer list;
	IParameter* a = list.add (fresh ("a"), 0);
	IParameter* b = list.add (fresh ("b"), 0);
	IParameter* c = list.addToCollection ("c", fresh ("c"), 0);
	// Reaches the own entries only; the member of the collection stays without the flag.
	list.setNotifyController (true);
	EXPECT_TRUE (a->hasFlag (IParameter::kNotifyController));
	EXPECT_TRUE (b->hasFlag (IParameter::kNotifyController));
	EXPECT_FALSE (c->hasFlag (IParameter::kNotifyController));

	// Moving the entry that is already in front changes nothing but still succeeds.
	EXPECT_TRUE (list.moveToFront (a));
	EXPECT_EQ (list.at (0), a);
	EXPECT_TRUE (list.moveToFront (b));
	EXPECT_EQ (list.at (0), b);
	EXPECT_EQ (list.at (1), a);
	// A parameter known only through a collection has no place in the order, so the move is
	// refused.
	EXPECT_FALSE (list.moveToFront (c));
	EXPECT_EQ (list.at (2), nullptr);
	EXPECT_EQ (list.at (-1), nullptr);

	// The iterator is done once the single member has been returned, and asking again gives null.
	// For an unknown name or position there is no iterator at all.
	auto iterator = list.newCollectionIterator ("c");
	ASSERT_TRUE (iterator);
	EXPECT_EQ (iterator->next (), c);
	EXPECT_TRUE (iterator->done ());
	EXPECT_EQ (iterator->next (), nullptr);
	EXPECT_TRUE (list.newCollectionIteratorAt (0));
	EXPECT_FALSE (list.newCollectionIteratorAt (1));
	EXPECT_FALSE (list.newCollectionIterator ("d"));
}

TEST (ParamList, ACopyReleasesWhatItHoldsOnce)
{
	AutoPtr<Parameter> own (new Parameter ("own"));
	AutoPtr<Parameter> grouped (new Parameter ("grouped"));
	int32_t ownCount = own->getRefCount ();
	int32_t groupedCount = grouped->getRefCount ();
	{
		AutoPtr<ParamContainer> original (new ParamContainer);
		original->addRetained (own);
		original->addToCollectionRetained ("g", grouped);
		// The clone shares the parameters and takes its own references, so each count rises by
		// two: one for the original and one for the copy.
		AutoPtr<Object> copy (original->clone ());
		auto* copied = static_cast<ParamContainer*> (copy.get ());
		EXPECT_EQ (copied->at (0), own.get ());
		EXPECT_EQ (copied->collectionParamAt ("g", 0), grouped.get ());
		EXPECT_EQ (own->getRefCount (), ownCount + 2);
		EXPECT_EQ (grouped->getRefCount (), groupedCount + 2);
		// The collections themselves are separate: dropping "g" from the original must not empty
		// the one in the copy.
		original->removeCollection ("g");
		EXPECT_EQ (copied->collectionCount ("g"), 1);
	}
	// Both lists are gone, and the counts are back where they began. A lower count would mean that
	// a reference was released twice, a higher one that it leaked.
	EXPECT_EQ (own->getRefCount (), ownCount);
	EXPECT_EQ (grouped->getRefCount (), groupedCount);
}
