/*
 * Checks a component tree from start to end: starting and stopping children, routing commands,
 * answering properties by name, storing parameters and identity, and copying. Most checks build a
 * parent with raw child pointers that the tree takes over, act on the parent, and then read a
 * journal, a counter or a reference count to see what reached the children. Contexts and shared
 * parameters are followed by reference count, since a kept or lost reference would not show in any
 * returned value.
 */
#include "app/Component.h"

#include "../AppTestSupport.h"
#include "storage/StorageTestSupport.h"

#include "core/boxes/Boxed.h"
#include "core/object/Message.h"
#include "params/IParameter.h"
#include "storage/Archive.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"
#include "storage/Storage.h"

#include <gtest/gtest.h>

using namespace AppTest;

namespace {

/** Counts references by retaining and releasing once. */
int32_t referencesOf (IUnknown* object)
{
	// The count answered by release is the one left after it, so the pair gives the current count
	// and leaves it unchanged.
	object->retain ();
	return object->release ();
}

} // namespace

// Life ---------------------------------------------------------------------------

TEST (ComponentLife, WithoutChildrenInitializeKeepsTheContextAndTerminateDropsIt)
{
	AutoPtr<Component> component (new Component (String ("c")));
	AutoPtr<Object> context (new Object);
	int32_t before = referencesOf (context->asUnknown ());
	EXPECT_EQ (component->initialize (context->asUnknown ()), kResultOk);
	EXPECT_EQ (component->getContext (), context->asUnknown ());
	// The component holds exactly one reference to its context; terminate must give it back, or
	// the context would outlive its owner.
	EXPECT_EQ (referencesOf (context->asUnknown ()), before + 1);
	EXPECT_EQ (component->terminate (), kResultOk);
	EXPECT_EQ (component->getContext (), nullptr);
	EXPECT_EQ (referencesOf (context->asUnknown ()), before);
}

TEST (ComponentLife, AFailingChildRollsBackItsEarlierSiblingsAndStopsTheLaterOnes)
{
	std::vector<std::string> journal;
	AutoPtr<Component> parent (new Component (String ("p")));
	parent->addComponent (new LoggingComponent ("A", journal));
	// The 7 is what B answers from initialize.
	parent->addComponent (new LoggingComponent ("B", journal, 7));
	parent->addComponent (new LoggingComponent ("C", journal));
	AutoPtr<Object> context (new Object);
	int32_t before = referencesOf (context->asUnknown ());

	// The child's own code is handed on unchanged. A had started and is terminated again, B failed
	// and gets no terminate, and C is never touched. The parent also lets go of the context, so
	// the count returns to its old value.
	EXPECT_EQ (parent->initialize (context->asUnknown ()), 7);
	EXPECT_EQ (journal, (std::vector<std::string> {"init A", "init B", "term A"}));
	EXPECT_EQ (parent->getContext (), nullptr);
	EXPECT_EQ (referencesOf (context->asUnknown ()), before);
}

TEST (ComponentLife, TerminateRunsFromTheLastChildToTheFirst)
{
	std::vector<std::string> journal;
	AutoPtr<Component> parent (new Component (String ("p")));
	parent->addComponent (new LoggingComponent ("A", journal));
	parent->addComponent (new LoggingComponent ("B", journal));
	ASSERT_EQ (parent->initialize (nullptr), kResultOk);
	parent->terminate ();
	// Stopping in reverse lets a later child still rely on an earlier one while it shuts down.
	EXPECT_EQ (journal, (std::vector<std::string> {"init A", "init B", "term B", "term A"}));
}

// Commands ---------------------------------------------------------------------------

TEST (ComponentCommands, OnlyTheFirstChildThatTakesTheCategoryRuns)
{
	std::vector<std::string> journal;
	AutoPtr<Component> parent (new Component (String ("p")));
	auto* skipped = new LoggingComponent ("X", journal);
	skipped->category = "Edit";
	auto* first = new LoggingComponent ("A", journal);
	first->category = "File";
	auto* second = new LoggingComponent ("B", journal);
	second->category = "File";
	parent->addComponent (skipped);
	parent->addComponent (first);
	parent->addComponent (second);

	CommandMsg command {"File", "Open"};
	EXPECT_TRUE (parent->interpretCommand (command));
	// X is passed over because of its category, so it logs nothing, and B is not asked once A has
	// answered true.
	EXPECT_EQ (journal, (std::vector<std::string> {"run A"}));

	// A child that takes the category but declines lets the next one try.
	journal.clear ();
	// From here on A still logs its run, but its false answer passes the command to B.
	first->commandAnswer = false;
	EXPECT_TRUE (parent->interpretCommand (command));
	EXPECT_EQ (journal, (std::vector<std::string> {"run A", "run B"}));

	// With neither children nor a category of its own, a component refuses both the category
	// question and the command.
	AutoPtr<Component> lonely (new Component);
	EXPECT_FALSE (lonely->checkCommandCategory (command));
	EXPECT_FALSE (lonely->interpretCommand (command));
}

TEST (ComponentCommands, ScriptedInterpretCommandReadsItsArguments)
{
	std::vector<std::string> journal;
	struct Checking: LoggingComponent
	{
		using LoggingComponent::LoggingComponent;
		// Starts as true so that the first case, which expects false, can pass only if the
		// override really ran.
		bool sawCheckOnly = true;
		bool interpretCommand (const CommandMsg& command) override
		{
			sawCheckOnly = command.checkOnly;
			return true;
		}
	};
	AutoPtr<Component> parent (new Component (String ("p")));
	auto* child = new Checking ("A", journal);
	child->category = "File";
	parent->addComponent (child);

	struct Case
	{
		Variant third;
		bool checkOnly;
	};
	// Numbers count as a cut to a whole number would make them: 0.5 reads as false, 1.5 and 2 as
	// true. The text "1" is not converted and reads as false.
	const Case cases[] = {
		{Variant (0.5), false}, {Variant (1.5), true}, {Variant (int64_t (2)), true}, {StorageTest::text ("1"), false}};
	for (const Case& c : cases)
	{
		Variant result;
		AutoPtr<Message> message (
			new Message ("interpretCommand", StorageTest::text ("File"), StorageTest::text ("Open"), c.third));
		// The returned bool tells that the method exists; whether a child ran the command is in
		// result.
		ASSERT_TRUE (parent->invokeMethod (result, *message));
		EXPECT_EQ (result.getInt (), 1);
		EXPECT_EQ (child->sawCheckOnly, c.checkOnly);
	}
	// A category that is not text reads as empty: nobody takes it.
	Variant result;
	// The name and the check flag are left out as well, so this also covers a message shorter than
	// the method's argument list.
	AutoPtr<Message> message (new Message ("interpretCommand", Variant (int64_t (3))));
	ASSERT_TRUE (parent->invokeMethod (result, *message));
	EXPECT_EQ (result.getInt (), 0);
}

// Properties ---------------------------------------------------------------------------

class ComponentProperties: public ::testing::Test
{
protected:
	AutoPtr<Component> root {new Component (String ("root"))};
	// Raw pointers, because SetUp hands both to the tree at once and root then keeps them alive
	// for the whole test.
	Component* a = new Component (String ("a"), String ("Alpha"));
	Component* b = new Component (String ("b"));
	IParameter* editable = nullptr;
	IParameter* readOnly = nullptr;
	AutoPtr<Object> first {new Object};
	AutoPtr<Object> second {new Object};

	void SetUp () override
	{
		root->addComponent (a);
		a->addComponent (b);
		// Minimum 2, maximum 9 and value 4 all differ, so an answer taken from the wrong one of
		// them shows up.
		editable = a->getParams ().addInteger (2, 9, "p", 1);
		editable->setValue (Variant (int64_t (4)), false);
		readOnly = a->getParams ().addInteger (0, 5, "ro", 2);
		readOnly->setFlag (IParameter::kReadOnly, true);
		a->addObject ("thing", first->asUnknown ());
		// A second object under a name already in use is accepted, which lets a test see which of
		// the two is found.
		a->addObject ("thing", second->asUnknown ());
	}

	/** The property as text: "unanswered", "null", "int N", "text T" or "object". */
	std::string ask (Component* component, const char* name)
	{
		Variant value;
		// A property that is not known is told apart from one that is known but has no value,
		// which gives "null".
		if (!component->getProperty (value, name))
			return "unanswered";
		String text;
		if (value.isInt ())
			return "int " + std::to_string (value.getInt ());
		if (value.isString () && value.toString (text))
			return "text " + std::string (MutableCString (text, TextEncoding::kUTF8).str ());
		// An object variant may hold a null pointer, as for a child that was not found; it reads
		// as "null", just like a void value.
		if (value.isObject ())
			return value.getObject () ? "object" : "null";
		return value.isVoid () ? "null" : "other";
	}
};

TEST_F (ComponentProperties, TheTableAnswersAsSkinsExpect)
{
	struct Case
	{
		Component* component;
		const char* name;
		const char* answer;
	};
	// Names must match whole and with case, so "titles", "selfish" and "Name" stay unanswered, as
	// does a bracket left open. For a missing parameter, value, enabled and editable answer 0, but
	// minimum and maximum give no answer. Paths are relative to the asked component: from b,
	// "../../a" climbs to root and finds a. A component without a title, such as b, answers its
	// name.
	const Case cases[] = {
		{b, "title", "text b"},
		{a, "title", "text Alpha"},
		{a, "name", "text a"},
		{a, "numChildren", "int 1"},
		{a, "children[b]", "object"},
		{a, "children[zz]", "null"},
		{a, "children[b", "unanswered"},
		{a, "hasChild[b", "unanswered"},
		{a, "hasParam[p", "unanswered"},
		{root, "hasChild[a/b]", "int 1"},
		{root, "hasChild[a/x]", "int 0"},
		{b, "hasChild[../../a]", "int 1"},
		{root, "hasChild[..]", "int 0"},
		{a, "hasParam[p]", "int 1"},
		{a, "hasParam[q]", "int 0"},
		{a, "paramValue[p]", "int 4"},
		{a, "paramValue[missing]", "int 0"},
		{a, "paramEnabled[p]", "int 1"},
		{a, "paramEnabled[missing]", "int 0"},
		{a, "paramMin[p]", "int 2"},
		{a, "paramMax[p]", "int 9"},
		{a, "paramMin[missing]", "unanswered"},
		{a, "paramMax[missing]", "unanswered"},
		{a, "paramEditable[p]", "int 1"},
		{a, "paramEditable[ro]", "int 0"},
		{a, "paramEditable[missing]", "int 0"},
		{a, "hasObject[thing]", "int 1"},
		{a, "hasObject[other]", "int 0"},
		{a, "Name", "unanswered"},
		{a, "titles", "unanswered"},
		{a, "selfish", "unanswered"},
		{root, "parent", "null"},
		{b, "parent", "object"},
		{a, "self", "object"},
	};
	for (const Case& c : cases)
		EXPECT_EQ (ask (c.component, c.name), c.answer) << c.name;
}

TEST_F (ComponentProperties, NamedObjectsAnswerTheFirstOfOneName)
{
	// Two objects share the name "thing"; the one added first wins, and an unknown name gives
	// null.
	EXPECT_EQ (a->getObject ("thing", IUnknown::kIID), first->asUnknown ());
	EXPECT_EQ (a->getObject ("none", IUnknown::kIID), nullptr);
}

TEST_F (ComponentProperties, FindParameterMethodHandsTheParameterOrNull)
{
	Variant result;
	AutoPtr<Message> found (new Message ("findParameter", StorageTest::text ("p")));
	ASSERT_TRUE (a->invokeMethod (result, *found));
	EXPECT_EQ (result.getObject (), static_cast<IUnknown*> (editable));
	// A number instead of a text still counts as a handled call, with null as its result.
	AutoPtr<Message> wrongKind (new Message ("findParameter", Variant (int64_t (1))));
	ASSERT_TRUE (a->invokeMethod (result, *wrongKind));
	EXPECT_EQ (result.getObject (), nullptr);
}

TEST_F (ComponentProperties, PropertyChangedReachesObserversNowOrLater)
{
	AutoPtr<Listener> listener (new Listener);
	a->addObserver (listener->asObserver ());
	// Sent at once, with the child's name built into the property name, as a skin would ask for
	// it.
	a->signalHasChild (b);
	EXPECT_EQ (listener->firstArgs, (std::vector<std::string> {"hasChild[b]"}));
	// The true defers the signal: the listener still has one entry until the pending signals are
	// processed.
	a->signalPropertyChanged ("title", true);
	EXPECT_EQ (listener->ids.size (), 1u);
	GetSignalHandler ()->processPending ();
	EXPECT_EQ (listener->firstArgs, (std::vector<std::string> {"hasChild[b]", "title"}));
	// Ends the link while both sides exist, since the listener is destroyed before the fixture's
	// tree.
	a->removeObserver (listener->asObserver ());
}

// Storage ---------------------------------------------------------------------------

namespace {

// The child is returned without an owner, so the caller has to add it to a parent.
Component* storingChild (const char* name, uint32_t flags, bool withParam)
{
	auto* child = new Component (String (name));
	child->setFlags (flags);
	if (withParam)
	{
		IParameter* param = child->getParams ().addInteger (0, 100, "level", 1);
		param->setFlag (IParameter::kStorable, true);
		// 42 lies away from the range's minimum of 0, so a stored default could not be mistaken
		// for it.
		param->setValue (Variant (int64_t (42)), false);
	}
	return child;
}

/** Loads record how often they ran and what they were given. */
struct CountingComponent: Component
{
	using Component::Component;
	int loads = 0;
	// -1 means that load never ran, which 0, a load with an empty list, must not be confused with.
	int lastCount = -1;
	bool load (const Storage& storage) override
	{
		loads++;
		// Counted before the base class gets the storage, so the number is what the parent handed
		// over.
		lastCount = storage.getAttributes ().countAttributes ();
		return Component::load (storage);
	}
};

} // namespace

TEST (ComponentStorage, FlaggedChildrenAreNestedUnderTheirNamesAndPythonReadsThem)
{
	AutoPtr<Component> parent (new Component (String ("parent")));
	parent->addComponent (storingChild ("kept", Component::kStoreWithParent, true));
	parent->addComponent (storingChild ("unflagged", 0, true));
	parent->addComponent (storingChild ("empty", Component::kStoreWithParent, false));

	AutoPtr<Attributes> flagged (new Attributes);
	// With true, only children flagged kStoreWithParent are considered. "unflagged" drops out for
	// its flag and "empty" because it has nothing to store, which leaves "kept" alone.
	ASSERT_TRUE (parent->storeChildParams (Storage (*flagged), true));
	std::string json = StorageTest::json (*flagged);
	int status = 0;
	ExternalTools::TempFile file (json);
	// A separate JSON reader proves the nesting: the parameter has to be found under
	// d['kept']['level'], not beside the child's name.
	std::string read = StorageTest::runPython ("import json,sys\n"
	                                           "d=json.load(open(sys.argv[1]))\n"
	                                           "print(sorted(d.keys()), d['kept']['level'])\n",
	                                           file.path, &status);
	EXPECT_EQ (status, 0);
	EXPECT_EQ (read, "['kept'] 42\n");

	AutoPtr<Attributes> all (new Attributes);
	parent->storeChildParams (Storage (*all), false);
	// With false the flag is ignored, so "kept" and "unflagged" are both written. A child with
	// nothing to store still leaves no entry.
	EXPECT_EQ (all->countAttributes (), 2);
	EXPECT_FALSE (all->contains ("empty"));
}

TEST (ComponentStorage, RestoreStillLoadsAChildWithNothingStored)
{
	AutoPtr<Component> parent (new Component (String ("parent")));
	auto* stored = new CountingComponent (String ("stored"));
	auto* missing = new CountingComponent (String ("missing"));
	parent->addComponent (stored);
	parent->addComponent (missing);
	AutoPtr<Attributes> list (new Attributes);
	AutoPtr<Attributes> nested (new Attributes);
	nested->setAttribute ("x", Variant (int64_t (1)));
	list->setAttribute ("stored", Variant (nested->asUnknown ()), IAttributeList::kShare);

	EXPECT_TRUE (parent->restoreChildParams (Storage (*list), false));
	EXPECT_EQ (stored->loads, 1);
	EXPECT_EQ (stored->lastCount, 1);
	// There is no entry called "missing", yet the child is loaded once with an empty list. A
	// component can therefore count on load to reset itself on each restore.
	EXPECT_EQ (missing->loads, 1);
	EXPECT_EQ (missing->lastCount, 0);
}

TEST (ComponentStorage, IdentityIsKeptUnderCopyAndUnderUndoOnceMade)
{
	AutoPtr<Component> source (new Component (String ("source")));
	// The id is made when first asked for. Without this call, source would have none and
	// saveIdentity would write nothing.
	source->getUID ();
	AutoPtr<Attributes> identity (new Attributes);
	source->saveIdentity (Storage (*identity));
	ASSERT_TRUE (identity->contains ("name"));
	ASSERT_TRUE (identity->contains ("uniqueID"));

	AutoPtr<Component> fresh (new Component);
	AutoPtr<Attributes> noId (new Attributes);
	fresh->saveIdentity (Storage (*noId));
	// Asking for no id before saving leaves the list empty: not even the name is written.
	EXPECT_TRUE (noId->isEmpty ());

	struct Case
	{
		const char* type;
		bool madeId;
		bool changes;
	};
	// A "copy" archive never changes the target. An "undo" archive leaves it alone only if it
	// already has an id; without one, it takes over name and id. Any other load, here the empty
	// type, replaces both even when the target had an id.
	const Case cases[] = {{"copy", false, false}, {"copy", true, false}, {"undo", true, false},
	                      {"undo", false, true},  {"", true, true},      {"", false, true}};
	for (const Case& c : cases)
	{
		// getUID would itself create an id, so it is called only in the cases that want one.
		AutoPtr<Component> target (new Component (String ("target")));
		::UID before = c.madeId ? ::UID (target->getUID ()) : ::UID ();
		auto stream = StorageTest::streamOf ("");
		JsonArchive archive (stream, nullptr, c.type);
		// Keeping the old identity is not a failure, so the answer is true in each case.
		EXPECT_TRUE (target->loadIdentity (Storage (*identity, &archive)));
		std::string name = MutableCString (target->getName ()).str ();
		EXPECT_EQ (name, c.changes ? "source" : "target") << c.type;
		// Three outcomes are told apart: the source's id was taken over, the target's own id
		// stayed, or the target still has none. The last is read through hasUID, which does not
		// make one.
		if (c.changes)
			EXPECT_EQ (::UID (target->getUID ()), ::UID (source->getUID ())) << c.type;
		else if (c.madeId)
			EXPECT_EQ (::UID (target->getUID ()), before) << c.type;
		else
			EXPECT_FALSE (target->hasUID ()) << c.type;
	}
}

// Copies ---------------------------------------------------------------------------

namespace {

/** Counts paramChanged, to see which component a shared parameter reports to. */
struct ReportedComponent: Component
{
	using Component::Component;
	int changes = 0;
	tresult paramChanged (IParameter*) override
	{
		changes++;
		return kResultOk;
	}
	// The override keeps the copy a ReportedComponent, which the cast in the test below relies on.
	// The copy constructor also copies the counter, so a clone made after some changes would not
	// start at zero.
	Object* clone () const override { return new ReportedComponent (*this); }
};

} // namespace

TEST (ComponentCopy, ListsTheSameParametersAndStartsWithoutContext)
{
	AutoPtr<ReportedComponent> prototype (new ReportedComponent (String ("proto"), String ("Title")));
	prototype->setFlags (3);
	IParameter* shared = prototype->getParams ().addInteger (0, 10, "gain", 5);
	AutoPtr<Object> thing (new Object);
	prototype->addObject ("thing", thing->asUnknown ());
	// Gives the prototype a context, so that the copy's null context below is a real difference.
	ASSERT_EQ (prototype->initialize (thing->asUnknown ()), kResultOk);
	int32_t before = referencesOf (shared);

	AutoPtr<Component> copy (static_cast<Component*> (prototype->clone ()));
	// The copy lists the very same parameter object, not a duplicate, and holds one more reference
	// to it.
	EXPECT_EQ (copy->getParameterAt (0), shared);
	EXPECT_EQ (referencesOf (shared), before + 1);
	EXPECT_EQ (std::string (MutableCString (copy->getTitle ()).str ()), "Title");
	EXPECT_EQ (copy->getFlags (), 3u);
	// Title and flags are carried over, but the context and the named objects are not: the copy
	// has to be initialized and given its objects anew.
	EXPECT_EQ (copy->getContext (), nullptr);
	EXPECT_EQ (copy->getObject ("thing", IUnknown::kIID), nullptr);

	// A parameter added to the copy reports to the copy.
	auto* reported = static_cast<ReportedComponent*> (copy.get ());
	IParameter* added = copy->getParams ().addInteger (0, 10, "added", 6);
	added->setValue (Variant (int64_t (3)), true);
	// Only the copy's count moves, so its parameter list reports to the copy and not to the
	// component it was cloned from.
	EXPECT_EQ (reported->changes, 1);
	EXPECT_EQ (prototype->changes, 0);
	prototype->terminate ();
}

TEST (ComponentCopy, DestroyingEitherFirstLeavesNoControllerToCall)
{
	// Both orders of destruction are tried, because the component that goes first must not stay
	// behind as the shared parameter's controller.
	for (bool prototypeFirst : {true, false})
	{
		AutoPtr<ReportedComponent> prototype (new ReportedComponent (String ("proto")));
		IParameter* shared = prototype->getParams ().addInteger (0, 10, "gain", 5);
		// This extra reference keeps the parameter alive after both components are gone; the
		// release at the end of the loop matches it.
		shared->retain ();
		AutoPtr<Component> copy (static_cast<Component*> (prototype->clone ()));
		if (prototypeFirst)
			prototype = nullptr;
		else
			copy = nullptr;
		// Under ASan a call into a freed controller fails here.
		shared->setValue (Variant (int64_t (7)), true);
		if (!prototypeFirst)
		{
			// Once the copy is gone the prototype is still the controller and hears of the change.
			// The other order makes no claim about a count.
			EXPECT_EQ (prototype->changes, 1);
		}
		prototype = nullptr;
		copy = nullptr;
		// Nobody is left to report to, but the value is still set.
		shared->setValue (Variant (int64_t (8)), true);
		EXPECT_EQ (shared->getValue ().getInt (), 8);
		shared->release ();
	}
}

TEST (ComponentClass, IsCreatableByNameAndDescribesItsScripting)
{
	// Entries are picked by position, so inserting or reordering rows in the class tables breaks
	// these checks.
	EXPECT_STREQ (Component::classRecord.getProperties ()[1].name, "title");
	EXPECT_EQ (Component::classRecord.getProperties ()[2].typeCode, 2);
	EXPECT_STREQ (Component::classRecord.getMethods ()[1].arguments, "category, name, checkOnly, invoker");
	AutoPtr<Component> made (new Component);
	String text;
	// A component made without a name still answers toString, with an empty text.
	EXPECT_TRUE (made->toString (text));
	EXPECT_TRUE (text.isEmpty ());
	AutoPtr<IComponent> component = queryAs<IComponent> (made->asUnknown ());
	AutoPtr<IObjectNode> node = queryAs<IObjectNode> (made->asUnknown ());
	AutoPtr<IController> controller = queryAs<IController> (made->asUnknown ());
	EXPECT_TRUE (component && node && controller);
	// The base class takes no part in context menus, which it tells by this code and not by an
	// error, even for a null menu.
	EXPECT_EQ (made->appendContextMenu (nullptr), kNotImplemented);
}
