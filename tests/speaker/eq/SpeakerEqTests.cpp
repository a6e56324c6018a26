/*
 * Drives the speaker EQ blocks directly, with no device behind them. A block gets its parameters
 * first, then a JSON definition that refers to them by name; the block under test is then
 * initialized, its parameters are changed and the result is read back. Some reactions come within
 * the setValue() call, others wait for deliver() or for onIdle(), and the tests call these by hand
 * to pin down which step does the work. The signal handler's time is the variable eqClock, which
 * moves only when a test adds to it.
 */
#include "speaker/eq/SpeakerEqComponents.h"

#include "EqTestSupport.h"

#include "params/ParamCurve.h"
#include "params/Parameter.h"
#include "storage/Storage.h"

#include <cmath>

using namespace eqtest;

namespace {

// At namespace scope because the clock lambda captures nothing and so can read only variables with
// static storage.
int64_t eqClock = 1000000;

class SpeakerEq: public ::testing::Test
{
protected:
	void SetUp () override
	{
		eqClock = 1000000;
		GetSignalHandler ()->setClock ([] { return eqClock; });
	}
	void TearDown () override
	{
		// Signals left in the queue are delivered here, while the hand-driven clock is still
		// installed, so none reaches the next test.
		deliver ();
		GetSignalHandler ()->setClock (nullptr);
	}

	/** Band parameters marked storable, as the device model marks them. */
	template<class T>
	AutoPtr<T> make (const char* name, int count, const std::vector<const char*>& types)
	{
		AutoPtr<T> eq (new T);
		eq->rename (String (name));
		addBandParams (*eq, count, types);
		ParamContainer& list = eq->getParams ();
		// Marks the band parameters, which have tag 0, and clears the flag on any parameter with
		// another tag. eqallon is added after the loop and so is left unmarked by it.
		for (int32_t i = 0; i < list.count (); i++)
			list.at (i)->setFlag (IParameter::kStorable, list.at (i)->getTag () == 0);
		list.addParam ("eqallon", 0);
		// bandsJson() leaves the object open after the bands array; the appended text adds the
		// rest and the closing brace.
		eq->loadDefinition (*parseJson (bandsJson (count, count) +
		                                ",\"biquads\":[\"Peaking\",\"LowShelf\",\"HighShelf\",\"Notch\"],"
		                                "\"active\":\"eqallon\"}"));
		return eq;
	}
	static IParameter* param (EQComponent& eq, const char* name) { return eq.getParams ().lookup (name); }
};

std::string textOf (IParameter* param)
{
	String text;
	param->getString (text);
	char buffer[64] = {};
	text.toASCII (buffer, sizeof (buffer));
	return buffer;
}

} // namespace

TEST_F (SpeakerEq, OnlyVoicingBlocksNamedDevMakeTheirSwitchLinkable)
{
	// The names show the rule: a prefix match on lowercase dev. Deveq fails on case, xdev on
	// position.
	for (auto [name, linkable] : {std::pair {"deveq", true}, {"dev", true}, {"Deveq", false}, {"xdev", false}})
	{
		AutoPtr<TolvaEqComponent> eq = make<TolvaEqComponent> (name, 1, {"Peaking"});
		eq->initialize (nullptr);
		EXPECT_EQ (param (*eq, "eqallon")->hasFlag (IParameter::kLinkable), linkable) << name;
		EXPECT_TRUE (eq->keepsSelection ());
		eq->terminate ();
	}
}

TEST_F (SpeakerEq, ResetEitherWayRestoresEveryStorableDefaultBelowTheBlock)
{
	AutoPtr<TolvaEqComponent> eq = make<TolvaEqComponent> ("eq", 2, {"Peaking"});
	// A nested component with a storable parameter of its own shows that the reset goes down the
	// tree and not just over the bands.
	auto* child = new UniversalComponent (String ("sub"));
	IParameter* inner = child->getParams ().addFloat ("level", 0, -10., 10.);
	inner->setFlag (IParameter::kStorable, true);
	ASSERT_TRUE (eq->addComponent (child));
	eq->initialize (nullptr);
	IParameter* reset = param (*eq, "reset");
	ASSERT_NE (reset, nullptr);
	param (*eq, "q2")->setDefault (Variant (0.5));
	EXPECT_EQ (reset->getTag (), fourCharCode ("rset"));
	// Writing 1 and writing 0 both have to reset, so the values are moved off their defaults again
	// before each write.
	for (int32_t direction : {1, 0})
	{
		param (*eq, "gain1")->setValue (Variant (6.), false);
		param (*eq, "q2")->setValue (Variant (3.), false);
		inner->setValue (Variant (4.), false);
		reset->setValue (Variant (direction), true);
		EXPECT_DOUBLE_EQ (param (*eq, "gain1")->getValue ().asFloat (), param (*eq, "gain1")->getDefault ().asFloat ());
		EXPECT_DOUBLE_EQ (param (*eq, "q2")->getValue ().asFloat (), param (*eq, "q2")->getDefault ().asFloat ());
		EXPECT_DOUBLE_EQ (inner->getValue ().asFloat (), inner->getDefault ().asFloat ());
	}
	eq->terminate ();
}

TEST_F (SpeakerEq, SelectingABandGivesItsQTheFormOfItsType)
{
	AutoPtr<ZeltEqComponent> eq = make<ZeltEqComponent> ("eq", 2, {"Peaking", "LowShelf"});
	eq->initialize (nullptr);
	ASSERT_NE (eq->getQFormatter (0), nullptr);
	param (*eq, "q2")->setValue (Variant (0.3), false);
	param (*eq, "eqtype2")->setValue (Variant (int32_t (1)), false);
	deliver ();
	// Bands count from 0 here while parameter names count from 1, so value 1 selects the band of
	// q2.
	param (*eq, "currentBand")->setValue (Variant (int32_t (1)), true);
	deliver ();
	EXPECT_EQ (param (*eq, "q2")->getFormatter (), eq->getQFormatter (1));
	// The text has the form of the type and is not the raw value: 0.3 on a low shelf reads 3.00,
	// and further down 0.7 on a peaking band reads 1.40.
	EXPECT_EQ (textOf (param (*eq, "q2")), "3.00");
	param (*eq, "q1")->setValue (Variant (0.7), false);
	deliver ();
	EXPECT_EQ (textOf (param (*eq, "q1")), "1.40"); // a change of the band's q installs it too
	eq->terminate ();
}

TEST_F (SpeakerEq, BandsWithoutATypeKeepTheirOwnQFormatting)
{
	AutoPtr<ZeltEqComponent> eq (new ZeltEqComponent);
	addBandParams (*eq, 1, {"Notch"});
	// The band names no type parameter, though eqtype1 exists, so there is no type to choose a
	// formatter by. Neither the selection nor the change of q1 may then install one.
	eq->loadDefinition (*parseJson ("{\"numBands\":1,\"bands\":[{\"q\":\"q1\",\"gain\":\"gain1\"}]}"));
	eq->initialize (nullptr);
	EXPECT_EQ (eq->getQFormatter (0), nullptr);
	eq->selectBand (0);
	param (*eq, "q1")->setValue (Variant (2.), false);
	deliver ();
	EXPECT_EQ (param (*eq, "q1")->getFormatter (), nullptr);
	eq->terminate ();
}

TEST_F (SpeakerEq, StoredSettingsRestoreTypesAtOnceAndTheRestAfterARangeChange)
{
	AutoPtr<ZeltEqComponent> eq = make<ZeltEqComponent> ("eq", 2, {"Peaking", "LowShelf", "HighShelf"});
	eq->initialize (nullptr);
	param (*eq, "eqtype1")->setValue (Variant (int32_t (2)), false);
	param (*eq, "gain1")->setValue (Variant (6.), false);
	param (*eq, "q2")->setValue (Variant (3.), false);
	AutoPtr<Attributes> stored (new Attributes);
	ASSERT_TRUE (eq->save (Storage (*stored)));

	auto scramble = [&] {
		// Moving the type away makes the next load() a real type change, which is what leaves the
		// other values waiting for a range change.
		param (*eq, "eqtype1")->setValue (Variant (int32_t (0)), false);
		param (*eq, "gain1")->setValue (Variant (-2.), false);
		param (*eq, "q2")->setValue (Variant (1.), false);
	};
	auto restored = [&] { return param (*eq, "gain1")->getValue ().asFloat () == 6.; };

	scramble ();
	EXPECT_TRUE (eq->load (Storage (*stored)));
	EXPECT_EQ (param (*eq, "eqtype1")->getValue ().asInt (), 2);
	EXPECT_DOUBLE_EQ (param (*eq, "gain1")->getValue ().asFloat (), -2.);
	eq->onIdle ();
	EXPECT_FALSE (restored ());

	// Two range changes before one idle pass restore once.
	eqClock += 1500;
	// 1500 ms after load() is still inside the 2000 ms limit. The changes come from q1 and gain2,
	// yet gain1 and q2 are restored: a range change is just the trigger for everything held back.
	unknownCast<Parameter> (param (*eq, "q1"))->rangeChanged ();
	unknownCast<Parameter> (param (*eq, "gain2"))->rangeChanged ();
	EXPECT_TRUE (eq->isRestorePending ());
	eq->onIdle ();
	EXPECT_TRUE (restored ());
	EXPECT_DOUBLE_EQ (param (*eq, "q2")->getValue ().asFloat (), 3.);
	// With the first restore done, a second idle pass has to leave this new value alone.
	param (*eq, "gain1")->setValue (Variant (-2.), false);
	eq->onIdle ();
	EXPECT_FALSE (restored ());

	// 2000 ms after loading the stash is gone.
	scramble ();
	EXPECT_TRUE (eq->load (Storage (*stored)));
	// One past the limit: the idle pass drops the stash, so the range change after it finds
	// nothing to restore.
	eqClock += 2001;
	eq->onIdle ();
	EXPECT_TRUE (eq->getStash ().isEmpty ());
	unknownCast<Parameter> (param (*eq, "q1"))->rangeChanged ();
	eq->onIdle ();
	EXPECT_FALSE (restored ());
	eq->terminate ();
}

// Band types that load unchanged bring no new ranges from the device, so
// nothing else would bring the stored gains, frequencies and Qs back.
TEST_F (SpeakerEq, StoredSettingsWithUnchangedTypesRestoreTheRestAtTheNextIdlePass)
{
	AutoPtr<ZeltEqComponent> eq = make<ZeltEqComponent> ("eq", 2, {"Peaking", "LowShelf", "HighShelf"});
	eq->initialize (nullptr);
	param (*eq, "gain1")->setValue (Variant (4.5), false);
	param (*eq, "q2")->setValue (Variant (3.), false);
	AutoPtr<Attributes> stored (new Attributes);
	ASSERT_TRUE (eq->save (Storage (*stored)));
	// The types are left as saved, so load() changes none of them and has to mark the restore
	// pending itself.
	param (*eq, "gain1")->setValue (Variant (0.), false);
	param (*eq, "q2")->setValue (Variant (1.), false);

	EXPECT_TRUE (eq->load (Storage (*stored)));
	EXPECT_TRUE (eq->isRestorePending ());
	eq->onIdle ();
	EXPECT_DOUBLE_EQ (param (*eq, "gain1")->getValue ().asFloat (), 4.5);
	EXPECT_DOUBLE_EQ (param (*eq, "q2")->getValue ().asFloat (), 3.);
	eq->terminate ();
}

TEST_F (SpeakerEq, GroupEqRangesFollowTheBandType)
{
	AutoPtr<ZeltGroupEqComponent> eq (new ZeltGroupEqComponent);
	ParamContainer& list = eq->getParams ();
	IParameter* type = list.addList ("eqtype1", 1000);
	IListParam* entries = nullptr;
	ASSERT_EQ (type->queryInterface (IListParam::kIID, reinterpret_cast<void**> (&entries)), kResultOk);
	for (const char* name :
	     {"Peaking", "Notch", "LowShelf", "HighShelf", "LowCut", "HighCut", "BandPass", "AllPass", "Other"})
		entries->addString (String (name), -1);
	entries->release ();
	type->setMax (Variant (int32_t (8)));
	IParameter* gain = list.addFloat ("gain1", 1001, -15., 15.);
	IParameter* q = list.addFloat ("q1", 1002, 0.1, 12.5);
	eq->loadDefinition (*parseJson (
		"{\"numBands\":1,\"bands\":[{\"type\":\"eqtype1\",\"gain\":\"gain1\",\"q\":\"q1\"}],\"biquads\":[]}"));
	eq->initialize (nullptr);
	q->setValue (Variant (2.), false);
	// A type change keeps the position on Q's curve and not the Q itself, which has to move when
	// its range goes from 0.1..12.5 to 5..40.
	const double position = toNormalizedCurve (q, q->getNormalized ());

	// Notch. The ranges follow within setValue(), with no deliver() or idle pass, and a gain range
	// of 0 to 0 leaves nothing to set.
	type->setValue (Variant (int32_t (1)), false);
	EXPECT_DOUBLE_EQ (gain->getMin ().asFloat (), 0.);
	EXPECT_DOUBLE_EQ (gain->getMax ().asFloat (), 0.);
	EXPECT_DOUBLE_EQ (q->getMin ().asFloat (), 5.);
	EXPECT_DOUBLE_EQ (q->getMax ().asFloat (), 40.);
	EXPECT_DOUBLE_EQ (q->getDefault ().asFloat (), 12.);
	EXPECT_NEAR (toNormalizedCurve (q, q->getNormalized ()), position, 1e-4);
	EXPECT_TRUE (eq->isRestorePending ()); // the new ranges were announced

	type->setValue (Variant (int32_t (0)), false);
	EXPECT_DOUBLE_EQ (gain->getMin ().asFloat (), -15.);
	EXPECT_DOUBLE_EQ (gain->getMax ().asFloat (), 15.);
	EXPECT_DOUBLE_EQ (gain->getDefault ().asFloat (), 0.);
	EXPECT_DOUBLE_EQ (q->getMin ().asFloat (), 0.1);
	EXPECT_DOUBLE_EQ (q->getMax ().asFloat (), 12.5);
	EXPECT_DOUBLE_EQ (q->getDefault ().asFloat (), 0.5);
	EXPECT_NEAR (toNormalizedCurve (q, q->getNormalized ()), position, 1e-4);

	type->setValue (Variant (int32_t (3)), false);
	EXPECT_DOUBLE_EQ (q->getMax ().asFloat (), 1.25);
	type->setValue (Variant (int32_t (8)), false); // above 7: Q stays, the gain range is set
	EXPECT_DOUBLE_EQ (q->getMax ().asFloat (), 1.25);
	EXPECT_DOUBLE_EQ (gain->getMax ().asFloat (), 15.);
	eq->terminate ();
}

TEST_F (SpeakerEq, TheCompositeListsTheBandsOfItsSourcesInOrder)
{
	AutoPtr<TolvaEqComponent> bands = make<TolvaEqComponent> ("eq", 5, {"Peaking"});
	AutoPtr<TolvaEqComponent> notch = make<TolvaEqComponent> ("notch", 2, {"Notch"});
	AutoPtr<EQComponent> plain (new EQComponent);
	AutoPtr<EqCompositeComponent> composite (new EqCompositeComponent);
	composite->loadDefinition (*parseJson ("{\"displayRange\":{\"minFreq\":1000,\"maxFreq\":2000}}"));
	composite->addSource (bands);
	composite->addSource (plain); // not of the speaker EQ kind
	composite->addSource (notch);
	composite->initialize (nullptr);
	EXPECT_EQ (composite->countSources (), 2);
	EXPECT_EQ (composite->getBandCount (), 7);

	notch->setBandActive (1, true);
	// Composite indexes run through the sources in order: the first has 5 bands, so 6 is band 6 -
	// 5 = 1 of the notch. 7 is past the last band and answers false.
	EXPECT_TRUE (composite->isBandActive (6));
	EXPECT_FALSE (composite->isBandActive (5));
	EXPECT_FALSE (composite->isBandActive (7));
	// NaN compares unequal to everything, so a buffer that was never filled fails the comparison
	// below.
	float values[2] = {NAN, NAN};
	float expected[2] = {};
	ASSERT_TRUE (composite->getBandResponse (values, 6, 2));
	ASSERT_TRUE (notch->getBandResponse (expected, 1, 2));
	EXPECT_EQ (values[0], expected[0]);
	EXPECT_FALSE (composite->getBandResponse (values, 7, 2));
	EXPECT_FALSE (composite->getBandResponse (values, -1, 2));

	AutoPtr<SignalLog> log (new SignalLog);
	addObserverTo (composite->asUnknown (), log->asObserver ());
	param (*notch, "gain1")->setValue (Variant (-6.), false);
	deliver ();
	EXPECT_TRUE (log->ids.empty ()); // no display
	composite->attachDisplay (nullptr);
	// Another value than before, so that it counts as a change. With the display attached it gives
	// exactly one message, for composite band 5 + 0 = 5.
	param (*notch, "gain1")->setValue (Variant (-9.), false);
	deliver ();
	EXPECT_EQ (log->ids, (std::vector<std::string> {"eqBandChanged"}));
	EXPECT_EQ (log->args, (std::vector<int64_t> {5}));
	removeObserverFrom (composite->asUnknown (), log->asObserver ());
	composite->terminate ();
}
