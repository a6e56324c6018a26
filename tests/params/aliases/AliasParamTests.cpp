/*
 * Checks a parameter that stands in for another one, its original. Values, ranges, most flags,
 * edits, interfaces and script calls go on to the original, while name, tag and a few flags stay
 * with the alias. Messages travel the other way: the alias observes its original and sends them
 * again with itself as the subject, first to its controller and then to its observers. The logging
 * helpers write into one shared list, so a single comparison checks both content and order. The
 * alias does not keep its original alive, and falls back to neutral answers when that is gone.
 */
#include "params/AliasParam.h"
#include "params/HiliteAliasParam.h"
#include "params/IListParam.h"
#include "params/ImageProvider.h"
#include "params/IntParam.h"
#include "params/ListParam.h"
#include "params/Parameter.h"

#include "../ParamTestSupport.h"

#include "core/object/BaseRuntime.h"
#include "core/object/Message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ParamTest;

namespace {

/** Writes "<who>:<message>[:<argument>]" into a shared log, with the subject it came from. */
class LoggingObserver: public Object
{
public:
	// Keeps a reference to the caller's vector, so the log must be declared before the observer
	// and outlive it.
	LoggingObserver (std::vector<std::string>& log, const char* who)
	: log (log),
	  who (who)
	{}

	void notify (ISubject* subject, IMessage& message) override
	{
		// Only a leading integer argument is appended. That separates "o:changed" for a new value
		// from "o:changed:" plus a number for a new original.
		std::string entry = who + ":" + message.getID ().str ();
		if (message.getArgCount () > 0 && message.getArg (0).isInt ())
			entry += ":" + std::to_string (message.getArg (0).getInt ());
		log.push_back (entry);
		subjects.push_back (subject);
	}

	// Plain pointers, kept for comparison only. Clearing the log does not clear this list, so the
	// tests look at its last entry.
	std::vector<ISubject*> subjects;

private:
	std::vector<std::string>& log;
	std::string who;
};

/** A controller that logs its edits and the messages its IObserver receives. */
class LoggingController: public LoggingObserver,
						 public IController
{
public:
	using LoggingObserver::LoggingObserver;

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IController> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	tresult paramChanged (IParameter*) override { return kResultOk; }
	void paramEdit (IParameter*, bool begin) override { edits.push_back (begin); }

	// One entry for each paramEdit call: true for a begin, false for an end.
	std::vector<bool> edits;
};

// The number as the log spells it, ready to be joined to "c:changed:" or "o:changed:".
const std::string kOrig = std::to_string (AliasParam::kOriginalChanged);

} // namespace

TEST (AliasParam, KeepsThreeFlagsOfItsOwnAndForwardsTheRest)
{
	AutoPtr<IntParam> target (new IntParam (0, 10, "target"));
	AutoPtr<AliasParam> alias (new AliasParam ("alias"));
	// With no original the alias answers by itself: 0x20 is on and 0x400 is off. Once the target
	// is set, 0x20 reads as off, because the answer then comes from the target.
	EXPECT_TRUE (alias->hasFlag (0x20)); // without a target
	EXPECT_FALSE (alias->hasFlag (0x400));
	EXPECT_FALSE (alias->hasFlag (0x40));
	alias->setOriginal (target);

	// Observing starts after setOriginal, so its signal is not logged, and the empty log further
	// down shows that flag changes send no messages.
	std::vector<std::string> log;
	AutoPtr<LoggingObserver> observer (new LoggingObserver (log, "o"));
	alias->addObserver (observer);
	// Set on the target first, so that a bit leaking through to the alias would be seen in the
	// loop below.
	target->setFlag (IParameter::kStorable | IParameter::kPublic | IParameter::kNotifyController, true);
	for (uint32_t own : {0x40u, 0x100u, 0x1000u})
	{
		EXPECT_FALSE (alias->hasFlag (own));
		alias->setFlag (own, true);
		EXPECT_TRUE (alias->hasFlag (own));
	}
	target->setFlag (IParameter::kStorable | IParameter::kPublic | IParameter::kNotifyController, false);
	EXPECT_TRUE (alias->hasFlag (0x40));
	alias->setFlag (0x400, true);
	EXPECT_TRUE (target->hasFlag (IParameter::kReadOnly));
	EXPECT_TRUE (alias->hasFlag (0x400));
	EXPECT_FALSE (alias->hasFlag (0x20));
	EXPECT_FALSE (target->hasFlag (0x40));
	pump ();
	EXPECT_TRUE (log.empty ());
	// Locals are destroyed in reverse order, so log and observer go before the alias, which still
	// signals its observers while it is being destroyed.
	alias->removeObserver (observer);
}

TEST (AliasParam, ForwardsValuesAndAnswersNeutrallyWithoutTarget)
{
	AutoPtr<AliasParam> alias (new AliasParam ("alias"));
	EXPECT_EQ (alias->getValue ().getInt (), 0);
	EXPECT_EQ (alias->getMax ().getInt (), -1);
	EXPECT_EQ (alias->getType (), 0);
	EXPECT_EQ (alias->getStepCount (), 1);
	EXPECT_TRUE (alias->normalizedToValue (0.5f).isVoid ());
	// Starts out filled, to show that getString clears the text and does not merely leave it
	// alone.
	String text ("not empty");
	alias->getString (text);
	EXPECT_TRUE (text.isEmpty ());
	alias->setValue (Variant (int64_t (3)), true); // nothing to forward to

	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<IntParam> target (new IntParam (0, 10, "target"));
	target->connect (controller, 5);
	// No controller, just a tag, so that 9 can be told apart from the target's 5 below.
	alias->connect (nullptr, 9);
	alias->setOriginal (target);
	alias->setValue (Variant (int64_t (7)), true);
	EXPECT_EQ (target->getValue ().getInt (), 7);
	// The true passed to the alias is forwarded as well, so the target's own controller is asked
	// for the update.
	EXPECT_EQ (controller->updates (), 1);
	EXPECT_EQ (alias->getMax ().getInt (), 10);
	EXPECT_EQ (alias->getType (), IParameter::kInteger);
	EXPECT_EQ (textOf (*alias), "7");
	EXPECT_STREQ (alias->getName ().str (), "alias");
	EXPECT_EQ (alias->getTag (), 9u);
	EXPECT_EQ (alias->getInterface (), target->asParameter ());
	pump ();
}

TEST (AliasParam, SetOriginalSignalsOnlyARealChange)
{
	std::vector<std::string> log;
	AutoPtr<LoggingController> controller (new LoggingController (log, "c"));
	AutoPtr<LoggingObserver> observer (new LoggingObserver (log, "o"));
	AutoPtr<IntParam> target (new IntParam (0, 10, "target"));
	AutoPtr<AliasParam> alias (new AliasParam ("alias"));
	alias->connect (controller.get (), 1);
	alias->setFlag (IParameter::kNotifyController, true);
	alias->addObserver (observer);

	alias->setOriginal (target);
	EXPECT_EQ (log, (std::vector<std::string> {"c:changed:" + kOrig, "o:changed:" + kOrig}));
	log.clear ();
	alias->setOriginal (target);
	// Neither the same original again nor the alias itself changes anything, so nothing is sent.
	alias->setOriginal (alias->asParameter ());
	EXPECT_TRUE (log.empty ());
	EXPECT_EQ (alias->getOriginal (), target->asParameter ());

	// A chain that would close on itself is refused.
	AutoPtr<AliasParam> second (new AliasParam ("second"));
	second->setOriginal (alias->asParameter ());
	log.clear ();
	// second already leads to alias. Accepting it as the original would close a ring in which a
	// forwarded call never reaches a real parameter.
	alias->setOriginal (second->asParameter ());
	EXPECT_TRUE (log.empty ());
	EXPECT_EQ (alias->getOriginal (), target->asParameter ());
	EXPECT_EQ (second->getValue ().getInt (), 0);
	alias->removeObserver (observer);
}

TEST (AliasParam, LetsGoOfADestroyedTarget)
{
	std::vector<std::string> log;
	AutoPtr<LoggingObserver> observer (new LoggingObserver (log, "o"));
	AutoPtr<AliasParam> alias (new AliasParam ("alias"));
	{
		// The inner scope holds the only counted reference, so the target is destroyed at the
		// closing brace while the alias still points to it.
		AutoPtr<IntParam> target (new IntParam (0, 10, "target"));
		target->setValue (Variant (int64_t (4)), false);
		alias->setOriginal (target);
		alias->addObserver (observer);
		EXPECT_EQ (alias->getValue ().getInt (), 4);
	}
	// The observer was added after setOriginal, so both entries come from the destruction: first
	// the original changes to null, then the reason follows.
	EXPECT_EQ (log, (std::vector<std::string> {"o:changed:" + kOrig, "o:originalDestroyed"}));
	EXPECT_EQ (alias->getOriginal (), nullptr);
	EXPECT_EQ (alias->getValue ().getInt (), 0);
	EXPECT_EQ (alias->getMax ().getInt (), -1);
	pump ();
	alias->removeObserver (observer);
}

TEST (AliasParam, PassesTheTargetsMessagesOnAsItsOwn)
{
	std::vector<std::string> log;
	AutoPtr<LoggingController> targetController (new LoggingController (log, "t"));
	AutoPtr<LoggingController> controller (new LoggingController (log, "c"));
	AutoPtr<LoggingObserver> observer (new LoggingObserver (log, "o"));
	AutoPtr<IntParam> target (new IntParam (0, 10, "target"));
	target->connect (targetController.get (), 1);
	AutoPtr<AliasParam> alias (new AliasParam ("alias"));
	alias->setOriginal (target);
	alias->addObserver (observer);

	alias->beginEdit ();
	// The edit is forwarded, so the target's controller gets the paramEdit call. The target's
	// beginEdit message then comes back through the alias, whose observer sees the alias as the
	// subject.
	EXPECT_EQ (targetController->edits, std::vector<bool> {true});
	EXPECT_TRUE (controller->edits.empty ());
	EXPECT_EQ (log, std::vector<std::string> {"o:beginEdit"});
	EXPECT_EQ (observer->subjects.back (), alias->asSubject ());
	alias->endEdit ();

	alias->connect (controller.get (), 2);
	alias->setFlag (IParameter::kNotifyController, true);
	log.clear ();
	alias->setValue (Variant (int64_t (3)), false);
	pump ();
	target->rangeChanged ();
	// For each message the alias's controller is told before its observers.
	EXPECT_EQ (log, (std::vector<std::string> {"c:changed", "o:changed", "c:rangeChanged", "o:rangeChanged"}));
	EXPECT_EQ (controller->subjects.back (), alias->asSubject ());
	alias->removeObserver (observer);
}

TEST (AliasParam, AnswersTheTargetsInterfacesAndScripting)
{
	AutoPtr<ListParam> list (new ListParam ("list"));
	AutoPtr<AliasParam> alias (new AliasParam ("alias"));
	EXPECT_FALSE (queryAs<IListParam> (alias->asUnknown ()));
	alias->setOriginal (list);
	AutoPtr<IListParam> answered = queryAs<IListParam> (alias->asUnknown ());
	ASSERT_TRUE (answered);
	// The list itself is handed out and not a wrapper. Only what the alias implements, such as
	// IAliasParam and IParameter, leads back to the alias.
	EXPECT_EQ (answered.get (), static_cast<IListParam*> (list.get ()));
	EXPECT_TRUE (queryAs<IAliasParam> (alias->asUnknown ()));
	EXPECT_EQ (queryAs<IParameter> (alias->asUnknown ()).get (), alias->asParameter ());

	Variant value;
	EXPECT_TRUE (alias->getProperty (value, "name"));
	AutoPtr<Message> append (new Message ("appendString", text ("one")));
	Variant result;
	// The alias passes the call on, and the list reached through the earlier query is no longer
	// empty.
	EXPECT_TRUE (alias->invokeMethod (result, *append));
	EXPECT_FALSE (answered->isEmpty ());

	// An argument that is not an object clears the original. Afterwards even "name" finds no one
	// to answer it.
	AutoPtr<Message> drop (new Message ("setOriginal", Variant (int64_t (1))));
	EXPECT_TRUE (alias->invokeMethod (result, *drop));
	EXPECT_EQ (alias->getOriginal (), nullptr);
	EXPECT_FALSE (alias->getProperty (value, "name"));
	AutoPtr<Message> set (new Message ("setOriginal", Variant (list->asUnknown ())));
	EXPECT_TRUE (alias->invokeMethod (result, *set));
	EXPECT_EQ (alias->getOriginal (), list->asParameter ());
	pump ();
}

TEST (AliasParam, CloneObservesTheTargetAndDestructionSignals)
{
	std::vector<std::string> log;
	AutoPtr<LoggingObserver> observer (new LoggingObserver (log, "o"));
	AutoPtr<IntParam> target (new IntParam (0, 10, "target"));
	AutoPtr<AliasParam> alias (new AliasParam ("alias"));
	alias->connect (nullptr, 6);
	alias->setFlag (IParameter::kStorable, true);
	alias->setOriginal (target);
	AutoPtr<Object> copy (alias->clone ());
	auto* clone = static_cast<AliasParam*> (copy.get ());
	EXPECT_EQ (clone->getOriginal (), target->asParameter ());
	EXPECT_EQ (clone->getTag (), 6u);
	EXPECT_TRUE (clone->hasFlag (IParameter::kStorable));
	EXPECT_STREQ (clone->getName ().str (), "alias");
	clone->addObserver (observer);
	// The edit starts at the target, so the clone's observer hears of it only if the clone
	// registered with the target itself.
	target->beginEdit ();
	EXPECT_EQ (log, std::vector<std::string> {"o:beginEdit"});
	target->endEdit ();

	log.clear ();
	// Fetched while the clone is alive, because the registration has to be named by this pointer
	// after the clone is gone.
	ISubject* subject = clone->asSubject ();
	copy = nullptr; // the clone goes
	EXPECT_EQ (log, (std::vector<std::string> {"o:changed:" + kOrig, "o:destroyed"}));
	GetSignalHandler ()->removeObserver (subject, observer); // its registration outlives it
}

TEST (AliasParam, MethodTableListsWhatItCanPassOn)
{
	BaseRuntime::instance ().runInitializers (1);
	const ClassRecord::MethodRow* rows = AliasParam::classRecord.getMethods ();
	ASSERT_NE (rows, nullptr);
	std::vector<std::string> names;
	for (; rows->name; rows++)
		names.push_back (rows->name);
	// The alias's own method comes first, followed by the rows of each class it can pass calls on
	// to, in this order. Each table ends at a row with a null name, and a class may have no table
	// at all.
	std::vector<std::string> expected {"setOriginal"};
	for (const ClassRecord* record : {&Parameter::classRecord, &ListParam::classRecord, &ImageProvider::classRecord})
		for (const ClassRecord::MethodRow* row = record->getMethods (); row && row->name; row++)
			expected.push_back (row->name);
	EXPECT_EQ (names, expected);
	// Fixed names at both ends catch the case where a source table is empty and both lists are
	// short in the same way.
	EXPECT_EQ (names[1], "setValue");
	EXPECT_EQ (names.back (), "setImage");

	AutoPtr<Object> made (BaseRuntime::instance ().getClassRegistry ().createObject (AliasParam::kClassUID));
	ASSERT_TRUE (made);
	EXPECT_TRUE (made->isClass (AliasParam::classRecord));
}

TEST (HiliteAliasParam, TellsWhetherTheTargetIsOn)
{
	AutoPtr<HiliteAliasParam> hilite (new HiliteAliasParam ("hilite"));
	EXPECT_EQ (textOf (*hilite), "normal");
	AutoPtr<IntParam> target (new IntParam (-5, 5, "target"));
	hilite->setOriginal (target);
	target->setValue (Variant (int64_t (0)), false);
	EXPECT_EQ (textOf (*hilite), "normal");
	// A negative value counts as on too: the test is against zero, not for a value above it.
	target->setValue (Variant (int64_t (-1)), false);
	EXPECT_EQ (textOf (*hilite), "hilite");
	pump ();
}
