/*
 * Checks the behaviour that parameter types share through Parameter: storing and signalling
 * values, text conversion, cloning, creation by name, interface queries and resolving. An
 * assignment reaches a watched controller during the call, while observers get "changed" only once
 * pump runs; edit brackets, range changes and destruction reach observers at once. Several tests
 * are tables whose rows each use a fresh parameter, but the steps of the flags test build on one
 * another. Reference counts are compared with the known holders to show who owns curves,
 * formatters and resolvers. Resolver and ResolvingController supply the two routes by which
 * resolve can find an answer.
 */
#include "params/ConcaveCurve.h"
#include "params/FloatParam.h"
#include "params/IParamResolver.h"
#include "params/IServiceLookup.h"
#include "params/IntParam.h"
#include "params/Parameter.h"
#include "params/StringParam.h"

#include "ParamTestSupport.h"

#include "core/object/BaseRuntime.h"
#include "core/object/Message.h"

#include <gtest/gtest.h>

using namespace ParamTest;

namespace {

// One assignment to a toggle and what the controller should hear of it. The counters are cleared
// after the setup, so changes and updates belong to that assignment alone.
struct PolicyCase
{
	const char* rule;
	// IParameter flags switched on together in one setFlag call before the assignment; 0 switches
	// on none.
	uint32_t flags;
	bool editing;
	int64_t initial;
	Variant assigned;
	bool update;
	// The value after the toggle has brought the assigned one into its range of 0 to 1.
	int64_t stored;
	int changes;
	// Number of paramChanged calls: two when the controller is also told before the new value is
	// stored, with the old value still readable.
	int updates;
	int64_t firstSeen; ///< the value at the first paramChanged, when there is one
};

} // namespace

TEST (Parameter, AssignmentPolicyTable)
{
	// Without kSignalAlways, assigning the stored value is silent even when an update is asked
	// for. kUpdateBeforeChange adds an early paramChanged in any edit state,
	// kUpdateBeforeChangeIdle only outside an edit: going from 0 to 1, the idle row gives two
	// calls, the first seeing 0, and the editing row one call that sees 1. Neither flag has an
	// effect when no update is asked for.
	const PolicyCase cases[] = {
		{"the stored value again", 0, false, 1, Variant (int64_t (1)), true, 1, 0, 0, 0},
		{"the stored value again, signal always", IParameter::kSignalAlways, false, 1, Variant (int64_t (1)), true, 1,
	     1, 1, 1},
		{"signal always without update", IParameter::kSignalAlways, false, 1, Variant (int64_t (1)), false, 1, 1, 0, 0},
		{"a change with update", 0, false, 0, Variant (int64_t (1)), true, 1, 1, 1, 1},
		{"a change without update", 0, false, 0, Variant (int64_t (1)), false, 1, 1, 0, 0},
		{"update before change", IParameter::kUpdateBeforeChange, false, 0, Variant (int64_t (1)), true, 1, 1, 2, 0},
		{"update before change, no update", IParameter::kUpdateBeforeChange, false, 0, Variant (int64_t (1)), false, 1,
	     1, 0, 0},
		{"update before change when idle, idle", IParameter::kUpdateBeforeChangeIdle, false, 0, Variant (int64_t (1)),
	     true, 1, 1, 2, 0},
		{"update before change when idle, editing", IParameter::kUpdateBeforeChangeIdle, true, 0, Variant (int64_t (1)),
	     true, 1, 1, 1, 1},
		{"update before change, editing", IParameter::kUpdateBeforeChange, true, 0, Variant (int64_t (1)), true, 1, 1,
	     2, 0},
		{"toggle 2.7", 0, false, 0, Variant (2.7), true, 1, 1, 1, 1},
		{"toggle -0.5", 0, false, 1, Variant (-0.5), true, 0, 1, 1, 0},
		{"toggle 'abc'", 0, false, 1, text ("abc"), true, 0, 1, 1, 0},
		{"toggle -7", 0, false, 1, Variant (int64_t (-7)), false, 0, 1, 0, 0},
	};
	for (const PolicyCase& c : cases)
	{
		SCOPED_TRACE (c.rule);
		AutoPtr<RecordingController> controller (new RecordingController);
		AutoPtr<Parameter> param (new Parameter ("toggle"));
		// Stored before the flags are set, so that they act only on the assignment under test.
		param->setValue (Variant (c.initial), false);
		watch (*param, *controller);
		param->setFlag (c.flags, true);
		if (c.editing)
			param->beginEdit ();
		// Discards what connecting, setting flags and opening the edit may have recorded.
		controller->clear ();

		param->setValue (c.assigned, c.update);
		EXPECT_EQ (param->getValue ().getInt (), c.stored);
		EXPECT_EQ (controller->changes (), c.changes);
		// Has to stop the test on a mismatch, because seen is indexed below and could be empty.
		ASSERT_EQ (controller->updates (), c.updates);
		if (c.updates > 0)
		{
			EXPECT_EQ (controller->seen[0].getInt (), c.firstSeen);
			// Whatever came before it, the last call finds the new value in place.
			EXPECT_EQ (controller->seen.back ().getInt (), c.stored);
		}
		pump ();
	}
}

TEST (Parameter, FlagsStateCurveAndDefaultSignalOnlyWhereTheyShould)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<Parameter> param (new Parameter ("p"));
	watch (*param, *controller);
	AutoPtr<ConcaveCurve> curve (new ConcaveCurve);

	struct Step
	{
		const char* rule;
		// A plain function pointer takes only lambdas without captures, so the curve is passed in
		// as an argument.
		void (*apply) (Parameter&, IParamCurve*);
		int changes;
	};
	// The order matters, as each step starts from the state the one before it left. With kBipolar
	// already on, asking for both bits of the mask signals nothing, while clearing the pair
	// signals once, not once per bit. Repeating a state, a curve or an enable is silent.
	const Step steps[] = {
		{"kStorable", [] (Parameter& p, IParamCurve*) { p.setFlag (IParameter::kStorable, true); }, 0},
		{"kBipolar", [] (Parameter& p, IParamCurve*) { p.setFlag (IParameter::kBipolar, true); }, 1},
		{"a two-bit mask with one bit set",
	     [] (Parameter& p, IParamCurve*) { p.setFlag (IParameter::kBipolar | IParameter::kReverse, true); }, 0},
		{"clearing both",
	     [] (Parameter& p, IParamCurve*) { p.setFlag (IParameter::kBipolar | IParameter::kReverse, false); }, 1},
		{"bit 5", [] (Parameter& p, IParamCurve*) { p.setFlag (IParameter::kUnnamedBit5, true); }, 1},
		{"enable when enabled", [] (Parameter& p, IParamCurve*) { p.enable (true); }, 0},
		{"disable", [] (Parameter& p, IParamCurve*) { p.enable (false); }, 1},
		{"state", [] (Parameter& p, IParamCurve*) { p.setState (7); }, 1},
		{"the same state", [] (Parameter& p, IParamCurve*) { p.setState (7); }, 0},
		{"a curve", [] (Parameter& p, IParamCurve* c) { p.setCurve (c); }, 1},
		{"the held curve", [] (Parameter& p, IParamCurve* c) { p.setCurve (c); }, 0},
		{"a default", [] (Parameter& p, IParamCurve*) { p.setDefault (Variant (int64_t (1))); }, 0},
		{"a name", [] (Parameter& p, IParamCurve*) { p.setName ("q"); }, 0},
	};
	for (const Step& step : steps)
	{
		SCOPED_TRACE (step.rule);
		controller->clear ();
		int32_t curveCount = curve->getRefCount ();
		// Read before the step: installing the curve may raise its count, but a step that starts
		// with the curve already held must leave the count as it was.
		bool held = param->getCurve () == curve->asCurve ();
		step.apply (*param, curve->asCurve ());
		EXPECT_EQ (controller->changes (), step.changes);
		EXPECT_EQ (controller->updates (), 0);
		if (held)
		{
			EXPECT_EQ (curve->getRefCount (), curveCount);
		}
	}
	EXPECT_TRUE (param->hasFlag (IParameter::kStorable));
	EXPECT_FALSE (param->isEnabled ());
	EXPECT_EQ (param->getDefault ().getInt (), 1);
	// Setting the default to 1 has not moved the current value.
	EXPECT_EQ (param->getValue ().getInt (), 0);
	EXPECT_STREQ (param->getName ().str (), "q");
	// One reference is the test's and one the parameter's, although setCurve was called twice with
	// this curve.
	EXPECT_EQ (curve->getRefCount (), 2);
	param->setCurve (nullptr);
	EXPECT_EQ (curve->getRefCount (), 1);
	pump ();
}

TEST (Parameter, EditBracketsAreNotCountedAndSignalAtOnce)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<RecordingObserver> observer (new RecordingObserver);
	AutoPtr<Parameter> param (new Parameter ("p"));
	param->connect (controller, 5);
	param->addObserver (observer);

	param->beginEdit ();
	param->beginEdit ();
	EXPECT_TRUE (param->hasFlag (IParameter::kEditing));
	// One endEdit closes both beginEdit calls, because the edit state is a flag and not a depth.
	param->endEdit ();
	EXPECT_FALSE (param->hasFlag (IParameter::kEditing));
	EXPECT_EQ (controller->edits, (std::vector<bool> {true, true, false}));
	// No pump has run up to here, so these messages did not wait in the queue.
	EXPECT_EQ (observer->messages, (std::vector<std::string> {"beginEdit", "beginEdit", "endEdit"}));
	EXPECT_EQ (param->getTag (), 5u);

	// Detached while both objects are alive, so the parameter's destruction is not reported to
	// this observer.
	param->removeObserver (observer);
}

TEST (Parameter, ObserversLearnOfChangesThroughThePumpAndOtherSignalsAreDeferred)
{
	AutoPtr<RecordingObserver> observer (new RecordingObserver);
	AutoPtr<Parameter> param (new Parameter ("p"));
	param->addObserver (observer);

	param->setValue (Variant (int64_t (1)), false);
	AutoPtr<Message> custom (new Message ("custom"));
	param->signal (*custom);
	// Both the value change and the custom message are still queued; pump then delivers them in
	// the order they were signalled.
	EXPECT_TRUE (observer->messages.empty ());
	pump ();
	EXPECT_EQ (observer->messages, (std::vector<std::string> {"changed", "custom"}));

	// A range change goes at once, to the controller too with kNotifyController.
	AutoPtr<RecordingController> controller (new RecordingController);
	watch (*param, *controller);
	param->rangeChanged ();
	EXPECT_EQ (observer->count ("rangeChanged"), 1);
	EXPECT_EQ (controller->count ("rangeChanged"), 1);

	param->removeObserver (observer);
}

TEST (Parameter, DestructionSignalsDestroyedAtOnceAndDropsWhatIsPending)
{
	AutoPtr<RecordingObserver> observer (new RecordingObserver);
	// A raw pointer, because the test gives up the only reference itself with release.
	auto* param = new Parameter ("p");
	// Fetched while the parameter exists: the observer is still registered afterwards, and the
	// signal handler needs the subject to remove it.
	ISubject* subject = param->asSubject ();
	param->addObserver (observer);
	param->setValue (Variant (int64_t (1)), false);
	AutoPtr<Message> custom (new Message ("custom"));
	param->signal (*custom);
	int32_t pending = GetSignalHandler ()->countPending ();

	param->release ();
	EXPECT_EQ (observer->messages, (std::vector<std::string> {"destroyed"}));
	// The queued "changed" and "custom" are the two that disappear. The count is compared with the
	// earlier one because other subjects may have messages waiting.
	EXPECT_EQ (GetSignalHandler ()->countPending (), pending - 2);
	pump ();
	EXPECT_EQ (observer->messages, (std::vector<std::string> {"destroyed"}));
	GetSignalHandler ()->removeObserver (subject, observer);
}

TEST (Parameter, CloneCopiesThePartsButNotTheController)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<ConcaveCurve> curve (new ConcaveCurve);
	AutoPtr<Formatter> formatter (new ProbeFormatter (false));
	AutoPtr<Parameter> param (new Parameter ("p"));
	param->connect (controller, 9);
	param->setState (3);
	param->setFlag (IParameter::kStorable | IParameter::kReverse, true);
	param->setValue (Variant (int64_t (1)), false);
	param->setCurve (curve);
	param->setFormatter (formatter);

	AutoPtr<Object> copy (param->clone ());
	// A typed view of the object that copy owns; it takes no reference and must not be used once
	// copy is cleared.
	auto* clone = unknownCast<Parameter> (copy->asObject ());
	ASSERT_NE (clone, nullptr);
	EXPECT_TRUE (clone->isClass (Parameter::classRecord));
	EXPECT_EQ (clone->getController (), nullptr);
	// The tag given to connect is copied even though the controller is not.
	EXPECT_EQ (clone->getTag (), 9u);
	EXPECT_EQ (clone->getState (), 3u);
	EXPECT_TRUE (clone->hasFlag (IParameter::kStorable));
	EXPECT_TRUE (clone->hasFlag (IParameter::kReverse));
	EXPECT_EQ (clone->getValue ().getInt (), 1);
	EXPECT_STREQ (clone->getName ().str (), "p");
	EXPECT_EQ (clone->getCurve (), curve->asCurve ());
	EXPECT_EQ (clone->getFormatter (), static_cast<IFormatter*> (formatter.get ()));
	// The curve is shared rather than duplicated: the test, the original and the clone hold one
	// reference each. The same goes for the formatter.
	EXPECT_EQ (curve->getRefCount (), 3);
	EXPECT_EQ (formatter->getRefCount (), 3);
	copy = nullptr;
	EXPECT_EQ (curve->getRefCount (), 2);
	pump ();
}

TEST (Parameter, ToggleReadsTextsAsTheIntegerOneOnly)
{
	struct TextCase
	{
		const char* text;
		int64_t stored;
	};
	// The text must read as exactly 1 once its fraction is dropped, so "1.9" switches on. "2"
	// switches off, although the number 2.7 given to setValue is stored as 1.
	const TextCase cases[] = {{"1.0", 1}, {"true", 0}, {"1", 1}, {"1.9", 1}, {"2", 0}, {"", 0}, {"-1", 0}};
	for (const TextCase& c : cases)
	{
		SCOPED_TRACE (c.text);
		AutoPtr<Parameter> param (new Parameter);
		// Starts at the opposite value, so that each text has to change it.
		param->setValue (Variant (int64_t (1 - c.stored)), false);
		param->fromString (String (c.text), false);
		EXPECT_EQ (param->getValue ().getInt (), c.stored);
	}
	pump ();
}

TEST (Parameter, FormatterTakesNormalizedOrPlainValuesAndAFailedScanChangesNothing)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<FloatParam> param (new FloatParam ("f", 0, 200));
	watch (*param, *controller);
	param->setValue (Variant (50.), false);

	// This probe works on positions: 50 in a range of 0 to 200 is shown as 0.25, and the scanned
	// 0.5 is turned back into 100.
	AutoPtr<Formatter> normalized (new ProbeFormatter (true));
	param->setFormatter (normalized);
	EXPECT_EQ (textOf (*param), "<0.25>");
	param->fromString ("ok 0.5", false);
	EXPECT_EQ (param->getValue ().getFloat (), 100.);

	// This one gets the value itself, so 100 is shown and 150 is stored without conversion.
	AutoPtr<Formatter> plain (new ProbeFormatter (false));
	param->setFormatter (plain);
	EXPECT_EQ (textOf (*param), "<100>");
	param->fromString ("ok 150", false);
	EXPECT_EQ (param->getValue ().getFloat (), 150.);

	controller->clear ();
	// The probe accepts neither text, as both lack the leading "ok". The value stays, and the
	// controller hears nothing even though an update is asked for.
	param->fromString ("150", true);
	param->fromString ("nonsense", true);
	EXPECT_EQ (param->getValue ().getFloat (), 150.);
	EXPECT_EQ (controller->changes (), 0);
	EXPECT_EQ (controller->updates (), 0);
	pump ();
}

TEST (Parameter, TakeValueCarriesPlainValuesBetweenEqualRangesElseThePosition)
{
	AutoPtr<FloatParam> source (new FloatParam ("f", 0, 100));
	source->setValue (Variant (25.), false);
	AutoPtr<IntParam> narrow (new IntParam (0, 10));
	narrow->takeValue (source, false);
	// The ranges differ, so the position counts: 25 of 100 is 0.25, which is 2.5 on a range of 0
	// to 10 and rounds to 3.
	EXPECT_EQ (narrow->getValue ().getInt (), 3);

	AutoPtr<IntParam> same (new IntParam (0, 100));
	same->takeValue (source, false);
	EXPECT_EQ (same->getValue ().getInt (), 25);

	// Equal ranges carry the plain value (2.6 truncates to 2), where the
	// position would round to 3.
	AutoPtr<FloatParam> fine (new FloatParam ("g", 0, 3));
	fine->setValue (Variant (2.6), false);
	AutoPtr<IntParam> coarse (new IntParam (0, 3));
	coarse->takeValue (fine, false);
	EXPECT_EQ (coarse->getValue ().getInt (), 2);

	AutoPtr<StringParam> words (new StringParam ("s"));
	words->takeValue (source, false);
	// A text parameter takes nothing over from a numeric source and stays empty.
	EXPECT_EQ (ParamTest::textOf (*words), "");
	// A null source is accepted and ignored.
	words->takeValue (nullptr, false);
	pump ();
}

TEST (Parameter, SetParamValueReadsTextsByType)
{
	struct ScriptCase
	{
		const char* rule;
		Parameter* (*make) ();
		Variant value;
		const char* shown;
	};
	// The return type is spelled out because make points to functions returning Parameter*, and a
	// lambda returning a derived pointer would not convert.
	auto toggle = [] () -> Parameter* { return new Parameter; };
	auto integer = [] () -> Parameter* { return new IntParam (0, 100); };
	auto real = [] () -> Parameter* { return new FloatParam ("f", 0, 100); };
	auto words = [] () -> Parameter* { return new StringParam; };
	// A text is read by the target's own rules: the integer keeps the leading 42 of "42abc", and
	// the float takes a comma as the decimal sign. Doubles lose their fraction on the way into a
	// toggle or an integer, so 0.9 becomes 0 and 7.9 becomes 7. An empty Variant counts as 0.
	const ScriptCase cases[] = {
		{"toggle from text", toggle, text ("1"), "1"},
		{"toggle from a word", toggle, text ("abc"), "0"},
		{"toggle from a double", toggle, Variant (0.9), "0"},
		{"integer from text", integer, text ("42"), "42"},
		{"integer from a leading number", integer, text ("42abc"), "42"},
		{"integer from a double", integer, Variant (7.9), "7"},
		{"integer from nothing", integer, Variant (), "0"},
		{"float from text with a comma", real, text ("2,5"), "2.50"},
		{"float from an integer", real, Variant (int64_t (3)), "3.00"},
		{"string from an integer", words, Variant (int64_t (5)), "5"},
		{"string from a double", words, Variant (0.5), "0.5"},
	};
	for (const ScriptCase& c : cases)
	{
		SCOPED_TRACE (c.rule);
		AutoPtr<Parameter> param (c.make ());
		Parameter::setParamValue (param, c.value, false);
		EXPECT_EQ (textOf (*param), c.shown);
	}
	// A null parameter is tolerated, even with an update asked for.
	Parameter::setParamValue (nullptr, Variant (int64_t (1)), true);
	pump ();
}

TEST (Parameter, CreatedByClassNameOnlyForParameterClasses)
{
	AutoPtr<Parameter> real (Parameter::createByClassName ("FloatParam"));
	ASSERT_NE (real.get (), nullptr);
	EXPECT_EQ (real->getType (), IParameter::kFloat);
	EXPECT_EQ (real->getMax ().getFloat (), 100.);
	EXPECT_EQ (real->getStepCount (), 100);
	EXPECT_STREQ (real->getName ().str (), "");
	// The tag of a parameter that has not been connected has all bits set.
	EXPECT_EQ (real->getTag (), 0xFFFFFFFFu);

	for (const char* name : {"Parameter", "IntParam", "StringParam"})
	{
		AutoPtr<Parameter> made (Parameter::createByClassName (name));
		ASSERT_NE (made.get (), nullptr) << name;
		EXPECT_STREQ (made->getClassRecord ().getClassName (), name);
	}
	// Names that do not lead to a parameter class give null, including those of curves and the
	// empty name.
	for (const char* name : {"NoSuchParam", "Attributes", "ConcaveCurve", "InterpolatorCurve", ""})
		EXPECT_EQ (Parameter::createByClassName (name), nullptr) << name;

	ClassRegistry& registry = BaseRuntime::instance ().getClassRegistry ();
	// The registry also creates by class id; the result comes as a plain Object but is a full
	// IntParam underneath.
	AutoPtr<Object> byId (registry.createObject (IntParam::kClassUID));
	ASSERT_NE (byId.get (), nullptr);
	EXPECT_TRUE (byId->isClass (IntParam::classRecord));
	EXPECT_TRUE (byId->canCast (Parameter::classRecord));
	// The curve's class is not registered, yet its record still knows its parent, so type checks
	// work without registration.
	EXPECT_FALSE (ConcaveCurve::classRecord.isRegistered ());
	EXPECT_TRUE (ConcaveCurve::classRecord.inherits (ParamCurve::classRecord));
	pump ();
}

TEST (Parameter, AnswersIParameterThroughEveryInterface)
{
	AutoPtr<IntParam> param (new IntParam);
	void* answer = nullptr;
	// A query that starts from the observer interface must end at the same IParameter pointer as a
	// direct cast, and it adds a reference that the test has to give back.
	ASSERT_EQ (param->asObserver ()->queryInterface (IParameter::kIID, &answer), kResultOk);
	EXPECT_EQ (answer, static_cast<IParameter*> (param.get ()));
	EXPECT_EQ (param->getRefCount (), 2);
	static_cast<IParameter*> (answer)->release ();
	ASSERT_EQ (param->asParameter ()->queryInterface (ISubject::kIID, &answer), kResultOk);
	EXPECT_EQ (answer, param->asSubject ());
	// Gives back the reference from the ISubject query. This works through another interface
	// because they share the object's single count.
	param->asParameter ()->release ();
	EXPECT_EQ (param->queryInterface (IParamCurve::kIID, &answer), kNoInterface);
	EXPECT_EQ (param->getInterface (), param->asParameter ());
	EXPECT_TRUE (param->isNumeric ());
}

namespace {

// Answers 42 for a real parameter and -1 for null, so the result also shows that resolve passed
// the parameter along.
class Resolver: public Object,
				public IParamResolver
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IParamResolver> (this, iid, object);
	}
	// Both bases bring counting functions; forwarding them to Object keeps one count for the whole
	// object.
	DELEGATE_REFCOUNT (Object)
	int64_t resolveParam (IParameter* param) override { return param ? 42 : -1; }
};

/** A controller that is its own resolver, or one that looks it up. */
class ResolvingController: public RecordingController,
						   public IParamResolver,
						   public IServiceLookup
{
public:
	explicit ResolvingController (bool direct)
	: direct (direct)
	{}
	tresult queryInterface (UIDRef iid, void** object) override
	{
		// The class implements both interfaces, but an instance admits to just one of them, which
		// forces resolve onto the route being tested.
		if (direct)
			return queryInterfaceOf<RecordingController, IParamResolver> (this, iid, object);
		return queryInterfaceOf<RecordingController, IServiceLookup> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)
	int64_t resolveParam (IParameter*) override { return 7; }
	// The pointer is returned without an added reference, so the caller must not release it. Ids
	// other than "Resolver" get null.
	IUnknown* lookupService (const CString& id) override
	{
		asked.push_back (id.str ());
		return id == "Resolver" ? resolver->asUnknown () : nullptr;
	}

	bool direct;
	AutoPtr<Resolver> resolver {new Resolver};
	std::vector<std::string> asked;
};

} // namespace

TEST (Parameter, ResolveAsksTheControllerOrItsResolverService)
{
	AutoPtr<Parameter> param (new Parameter);
	// Without a controller, or with one that offers neither interface as below, the answer is 0.
	EXPECT_EQ (param->resolve (), 0);
	AutoPtr<RecordingController> plain (new RecordingController);
	param->connect (plain, 1);
	EXPECT_EQ (param->resolve (), 0);

	AutoPtr<ResolvingController> direct (new ResolvingController (true));
	param->connect (direct, 1);
	EXPECT_EQ (param->resolve (), 7);

	AutoPtr<ResolvingController> lookup (new ResolvingController (false));
	param->connect (lookup, 1);
	EXPECT_EQ (param->resolve (), 42);
	EXPECT_EQ (lookup->asked, (std::vector<std::string> {"Resolver"}));
	// The count is 1 although the parameter is connected: connect takes no reference to its
	// controller, and resolve leaves none behind on the controller or its resolver.
	EXPECT_EQ (lookup->getRefCount (), 1);
	EXPECT_EQ (lookup->resolver->getRefCount (), 1);
}

TEST (Parameter, StepsByOneWithinTheRangeAlwaysWithUpdate)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<IntParam> param (new IntParam (-1, 1));
	watch (*param, *controller);
	// Already at the minimum, so nothing changes and no update is sent.
	param->decrement ();
	EXPECT_EQ (param->getValue ().getInt (), -1);
	param->increment ();
	param->increment ();
	param->increment ();
	EXPECT_EQ (param->getValue ().getInt (), 1);
	// The three increments go from -1 to 0, to 1, and then stop at the maximum; only the two that
	// moved the value were reported.
	EXPECT_EQ (controller->updates (), 2);

	AutoPtr<Parameter> toggle (new Parameter);
	toggle->increment ();
	// A second increment leaves the toggle at 1 rather than switching it back to 0.
	toggle->increment ();
	EXPECT_EQ (toggle->getValue ().getInt (), 1);
	toggle->decrement ();
	EXPECT_EQ (toggle->getValue ().getInt (), 0);
	EXPECT_EQ (toggle->getStepCount (), 1);
	// A toggle has a single step: asking for that count succeeds, and a different one is refused.
	EXPECT_TRUE (toggle->setStepCount (1));
	EXPECT_FALSE (toggle->setStepCount (2));
	pump ();
}
