/*
 * Checks the equalizer component from its JSON definition to the signals and curves a display
 * receives. Each test adds the band parameters, loads a definition that refers to them by name,
 * and then reads or changes bands through the component. Selection, aliases and filters are tested
 * between initialize and terminate. Changes made with a false second argument to setValue are
 * announced later, so deliver has to run before the signal log is read.
 */
#include "EqTestSupport.h"

#include "audioviews/displays/DisplaySignals.h"
#include "params/AliasParam.h"

#include <cmath>

using namespace eqtest;

namespace {

class EqBlock: public ::testing::Test
{
protected:
	AutoPtr<EQComponent> eq {new EQComponent};
	AutoPtr<SignalLog> log {new SignalLog};

	// The parameters come first because loading looks up the names in the definition among those
	// that exist by then.
	void build (int params, const std::string& json, const std::vector<const char*>& types = {"Peaking", "LowShelf"})
	{
		addBandParams (*eq, params, types);
		eq->loadDefinition (*parseJson (json));
	}
	// Kept apart from build, so a test decides from which point on signals are logged.
	void watch () { addObserverTo (eq->asUnknown (), log->asObserver ()); }
	// Runs for tests that never called watch as well, so removing an observer that was not added
	// has to be harmless. It runs before the fixture's members are released.
	void TearDown () override { removeObserverFrom (eq->asUnknown (), log->asObserver ()); }
	IParameter* param (const char* name) { return eq->getParams ().lookup (name); }
	IParameter* aliasTarget (const char* name)
	{
		auto* alias = unknownCast<AliasParam> (param (name));
		// Null stands for two cases here: the parameter is no alias, or the alias points at
		// nothing.
		return alias ? alias->getOriginal () : nullptr;
	}
};

} // namespace

TEST_F (EqBlock, BandListsFillAtMostTheCountAndMissingOnesAnswerTheDefaults)
{
	// bandsJson leaves its object open, so each caller adds further entries and the closing brace.
	// Five bands are listed here for a count of three.
	build (5, bandsJson (3, 5) + ",\"biquads\":[\"peaking\",\"Bell\",\"HighShelf\"]}");
	ASSERT_EQ (eq->getBandCount (), 3);
	EXPECT_EQ (eq->getBand (2).gain, param ("gain3"));
	// "Bell" is no known type name and becomes 8, the low shelf. It keeps its place in the list,
	// so later indexes do not shift.
	EXPECT_EQ (eq->getTypeList (), (std::vector<int32_t> {6, 8, 9}));
	// The parameter holds a band index, so three bands give a maximum of 2.
	EXPECT_EQ (param ("currentBand")->getMax ().asInt (), 2);

	AutoPtr<EQComponent> shorter (new EQComponent);
	addBandParams (*shorter, 2, {"Peaking"});
	// The reverse case: three bands are announced but only two are described, so band 2 has no
	// parameters to read.
	shorter->loadDefinition (*parseJson (bandsJson (3, 2) + ",\"bands2\":0}"));
	EXPECT_EQ (shorter->getBand (2).type, nullptr);
	EXPECT_EQ (shorter->getBandType (2), 8);
	EXPECT_FLOAT_EQ (shorter->getBandQ (2), 0.7f);
	EXPECT_FLOAT_EQ (shorter->getBandFrequency (2), 20.f);
	EXPECT_FLOAT_EQ (shorter->getBandGain (2), 0.f);
	EXPECT_FALSE (shorter->isBandActive (2));
	// Out of range reads the empty record.
	EXPECT_EQ (shorter->getBandType (-1), 8);
	EXPECT_FLOAT_EQ (shorter->getBandQ (7), 0.7f);
}

TEST_F (EqBlock, DefinitionsWithBrokenListsFallBack)
{
	// 7 and "x" are no lists and take no band index, so the third entry becomes band 0 and the
	// fourth band 1.
	build (2, "{\"numBands\":2,\"bands\":[7,\"x\",{\"type\":\"nothing\",\"gain\":\"gain2\"},{\"freq\":\"freq1\"}],"
	          "\"defaults\":{\"q\":2,\"freq\":1000},\"biquads\":[5,\"Notch\"],\"active\":\"../none\","
	          "\"numFilters\":3,\"filters\":[{\"type\":\"HighCut\",\"freq\":\"freq2\"}],"
	          "\"displayRange\":{\"minFreq\":10,\"maxLevel\":24.5}}");
	// Each name is looked up separately: the unknown type leaves a null, while the gain of the
	// same band is still found.
	EXPECT_EQ (eq->getBand (0).type, nullptr);
	EXPECT_EQ (eq->getBand (0).gain, param ("gain2"));
	EXPECT_EQ (eq->getBand (1).freq, param ("freq1"));
	// Unlike a broken band, the 5 is not skipped but turned into the low shelf, 8; "Notch" stays
	// at index 1.
	EXPECT_EQ (eq->getTypeList (), (std::vector<int32_t> {8, 12}));
	EXPECT_EQ (eq->getBandDefaults ().type, 8); // a defaults list without a type name
	EXPECT_FLOAT_EQ (eq->getBandDefaults ().q, 2.f);
	EXPECT_EQ (eq->getEqOnParam (), nullptr);
	// The count decides the size: one filter is described, and the other two take the default type
	// 8.
	EXPECT_EQ (eq->getFilterCount (), 3);
	EXPECT_EQ (eq->getFilter (0)->type, 2);
	EXPECT_EQ (eq->getFilter (1)->type, 8);
	EXPECT_FLOAT_EQ (eq->getDisplayRange ().minFreq, 10.f);
	// A limit the definition leaves out stays at 0.
	EXPECT_FLOAT_EQ (eq->getDisplayRange ().maxFreq, 0.f);
	EXPECT_FLOAT_EQ (eq->getDisplayRange ().maxLevel, 24.5f);
	// Negative counts make empty arrays.
	eq->loadDefinition (*parseJson ("{\"numBands\":-4,\"numFilters\":-1}"));
	EXPECT_EQ (eq->getBandCount (), 0);
	EXPECT_EQ (eq->getFilterCount (), 0);
}

TEST_F (EqBlock, TypesMapThroughTheTypeListAndSettersRespectReadOnlyAndDisabled)
{
	// Six parameter entries against four biquads, so the parameter can hold an index the type list
	// does not cover.
	build (2, bandsJson (2, 2) + ",\"biquads\":[\"LowShelf\",\"Peaking\",\"HighShelf\",\"Notch\"]}",
	       {"a", "b", "c", "d", "e", "f"});
	param ("eqtype1")->setValue (Variant (int32_t (5)), false);
	EXPECT_EQ (eq->getBandType (0), 0); // index 5 beyond four entries
	param ("eqtype1")->setValue (Variant (int32_t (1)), false);
	EXPECT_EQ (eq->getBandType (0), 6);

	// Setting works backwards through the list: type 9, "HighShelf", is found at index 2, and that
	// index goes into the parameter.
	eq->setBandType (0, 9);
	EXPECT_EQ (param ("eqtype1")->getValue ().asInt (), 2);
	// Type 3 is not in the list, so the parameter falls back to index 0, here the low shelf.
	eq->setBandType (0, 3); // absent
	EXPECT_EQ (param ("eqtype1")->getValue ().asInt (), 0);

	eq->setBandGain (0, 4.5f);
	eq->setBandFrequency (0, 250.f);
	eq->setBandQ (0, 2.f);
	eq->setBandActive (0, true);
	EXPECT_FLOAT_EQ (eq->getBandGain (0), 4.5f);
	EXPECT_FLOAT_EQ (eq->getBandFrequency (0), 250.f);
	EXPECT_FLOAT_EQ (eq->getBandQ (0), 2.f);
	EXPECT_TRUE (eq->isBandActive (0));

	param ("gain2")->setFlag (IParameter::kReadOnly, true);
	param ("freq2")->enable (false);
	// Read beforehand, so the test needs no knowledge of the starting values and only checks that
	// the setters leave them alone.
	const float gain = eq->getBandGain (1);
	const float freq = eq->getBandFrequency (1);
	eq->setBandGain (1, 7.f);
	eq->setBandFrequency (1, 500.f);
	EXPECT_FLOAT_EQ (eq->getBandGain (1), gain);
	EXPECT_FLOAT_EQ (eq->getBandFrequency (1), freq);
}

TEST_F (EqBlock, ResponsesOfActiveBandsAndOfBandsThatAreOff)
{
	build (1, bandsJson (1, 1) + ",\"biquads\":[\"Peaking\"],\"displayRange\":{\"minFreq\":1000,\"maxFreq\":2000}}");
	eq->setBandFrequency (0, 1000.f);
	eq->setBandQ (0, 0.7f);
	eq->setBandGain (0, 12.f);
	float value = NAN;
	// One column, which lies at the lower limit of the range passed in: 1000 Hz, the centre of the
	// band.
	ASSERT_TRUE (eq->getBandResponseInRange (&value, 0, 1, 1000.f, 2000.f));
	EXPECT_NEAR (value, 0.f, 1e-4); // off: drawn flat
	eq->setBandActive (0, true);
	ASSERT_TRUE (eq->getBandResponseInRange (&value, 0, 1, 500.f, 1000.f));
	// The level one octave below the centre of a 12 dB peak with Q 0.7.
	EXPECT_NEAR (value, 5.744f, 0.01);
	// This call differs from the one with a range: it ignores the on/off switch, so the band shows
	// its full 12 dB at 1000 Hz even when off.
	ASSERT_TRUE (eq->getBandResponse (&value, 0, 1)); // over the display range, gain counted either way
	EXPECT_NEAR (value, 12.f, 0.01);
	eq->setBandActive (0, false);
	ASSERT_TRUE (eq->getBandResponse (&value, 0, 1));
	EXPECT_NEAR (value, 12.f, 0.01);
	EXPECT_FALSE (eq->getBandResponse (&value, 1, 1));
	EXPECT_FALSE (eq->getBandResponseInRange (&value, -1, 1, 20.f, 40.f));
}

TEST_F (EqBlock, InitializeLeavesNoSelectionWithOneSignal)
{
	build (3, bandsJson (3, 3) + "}");
	// Watching starts before initialize, so the total below covers everything initialize itself
	// sends.
	watch ();
	eq->initialize (nullptr);
	EXPECT_EQ (eq->getSelectedBand (), -1);
	EXPECT_EQ (log->count ("eqCurrentChanged"), 1);
	EXPECT_EQ (log->ids.size (), 1u);
	eq->terminate ();
}

TEST_F (EqBlock, SelectionDrivesCurrentBandAndTheAliases)
{
	build (3, bandsJson (3, 3) + "}");
	eq->initialize (nullptr);
	eq->selectBand (1);
	// Bands count from 0 but parameter names from 1: band 1 belongs to "gain2" and "eqtype2".
	EXPECT_EQ (eq->getCurrentBandValue (), 1);
	EXPECT_EQ (aliasTarget ("selectedGain"), param ("gain2"));
	EXPECT_EQ (aliasTarget ("selectedType"), param ("eqtype2"));
	// Clearing the selection leaves the current band and the aliases where they were, so controls
	// bound to the aliases keep a target.
	eq->selectBand (-1);
	EXPECT_EQ (eq->getCurrentBandValue (), 1);
	EXPECT_EQ (aliasTarget ("selectedQ"), param ("q2"));

	// An index beyond the three bands is kept as the selection, but no parameters belong to it, so
	// the aliases lose their targets.
	eq->selectBand (5);
	EXPECT_EQ (eq->getSelectedBand (), 5);
	for (const char* alias : {"selectedType", "selectedFreq", "selectedGain", "selectedQ"})
		EXPECT_EQ (aliasTarget (alias), nullptr) << alias;

	// "currentBand" set by the user selects; an edit of a band parameter selects its band until it ends.
	eq->selectBand (-1);
	param ("currentBand")->setValue (Variant (int32_t (0)), true);
	EXPECT_EQ (eq->getSelectedBand (), 0);
	eq->paramEdit (param ("q2"), true);
	EXPECT_EQ (eq->getSelectedBand (), 1);
	eq->paramEdit (param ("q2"), false);
	// The end of an edit clears the selection; it does not return to band 0, which was selected
	// before.
	EXPECT_EQ (eq->getSelectedBand (), -1);
	eq->terminate ();
}

TEST_F (EqBlock, BandChangesAreSignalledOnlyWhileADisplayIsAttached)
{
	build (3, bandsJson (3, 3) + ",\"active\":\"on3\"}");
	eq->initialize (nullptr);
	// Attached after initialize, so the signal sent there is not in the log.
	watch ();
	param ("gain2")->setValue (Variant (3.0), false);
	deliver ();
	EXPECT_TRUE (log->ids.empty ());

	// From here on the same kind of change is signalled; the null argument shows that the call
	// itself counts, not the object passed.
	eq->attachDisplay (nullptr);
	param ("gain2")->setValue (Variant (4.0), false);
	deliver ();
	ASSERT_EQ (log->count ("eqBandChanged"), 1);
	// The argument is the band's index from 0, so "gain2" reports 1.
	EXPECT_EQ (log->args.back (), 1);
	log->clear ();
	param ("on3")->setValue (Variant (int32_t (1)), false); // the block's on/off switch
	deliver ();
	// The switch affects the curve as a whole, so one general signal is sent and none for a single
	// band.
	EXPECT_EQ (log->ids, (std::vector<std::string> {"eqCurrentChanged"}));

	eq->detachDisplay (nullptr);
	log->clear ();
	param ("gain2")->setValue (Variant (5.0), false);
	deliver ();
	EXPECT_TRUE (log->ids.empty ());
	eq->terminate ();
}

TEST_F (EqBlock, FiltersBindAtInitializeAndHighCutAtItsMaximumIsNotInEffect)
{
	// The filter parameters are no part of the band set, so they are added by hand before the
	// definition names them.
	ParamContainer& list = eq->getParams ();
	IParameter* lpf = list.addFloat ("lpffreq", 0, 1000., 20000.);
	IParameter* hpf = list.addFloat ("hpffreq", 0, 20., 1000.);
	IParameter* hpfOn = list.addInteger (0, 1, "hpfon", 0);
	build (1, bandsJson (1, 1) + ",\"numFilters\":2,\"filterDefaults\":{\"type\":\"Peaking\",\"q\":0.70711},"
	                             "\"filters\":[{\"type\":\"HighCut\",\"freq\":\"lpffreq\"},"
	                             "{\"type\":\"LowCut\",\"freq\":\"hpffreq\",\"active\":\"hpfon\"}],"
	                             "\"displayRange\":{\"minFreq\":1000,\"maxFreq\":2000}}");
	float value = NAN;
	EXPECT_FALSE (eq->getFilterResponse (&value, 0, 1)); // not bound before initialize
	eq->initialize (nullptr);
	// The top of the parameter's range counts as switched off, so a high cut without a switch of
	// its own can still be disabled.
	lpf->setValue (Variant (20000.), false);
	EXPECT_FALSE (eq->getFilterResponse (&value, 0, 1));
	lpf->setValue (Variant (1000.), false);
	ASSERT_TRUE (eq->getFilterResponse (&value, 0, 1));
	// Column 0 is the cutoff itself, and the default Q of 0.70711 gives the Butterworth level of
	// -3.01 dB there.
	EXPECT_NEAR (value, -3.01f, 0.01);
	hpf->setValue (Variant (500.), false);
	EXPECT_FALSE (eq->getFilterResponse (&value, 1, 1)); // its switch is off
	hpfOn->setValue (Variant (int32_t (1)), false);
	EXPECT_TRUE (eq->getFilterResponse (&value, 1, 1));
	EXPECT_FALSE (eq->getFilterResponse (&value, 2, 1));

	// Sends out what the changes above left waiting, so the log does not pick it up once watching
	// starts.
	deliver ();
	watch ();
	eq->attachDisplay (nullptr);
	hpf->setValue (Variant (600.), false);
	deliver ();
	ASSERT_GE (log->count ("filterChanged"), 1);
	// Equal to the size of the log, so nothing but filter signals was sent; their exact number is
	// left open.
	EXPECT_EQ (log->count ("filterChanged"), int (log->ids.size ()));
	EXPECT_EQ (log->args.back (), 1);
	eq->terminate ();
	// Terminate undoes the binding made at initialize, so the filter answers as it did before.
	EXPECT_FALSE (eq->getFilterResponse (&value, 0, 1));
}

TEST_F (EqBlock, CurveViewsByNameAndNoSpectrum)
{
	build (2, bandsJson (2, 2) + "}");
	const Rect bounds (0, 0, 200, 100);
	for (const char* name : {"CurveDisplay", "CurveDisplayTransparent", "CurveMicroDisplay", "CurveSelectDisplay"})
	{
		IUnknown* view = eq->createView (CString (name), Variant (), bounds);
		// A plain expectation rather than an assertion, so one failing name does not hide the
		// others; the view is released by the caller.
		EXPECT_NE (view, nullptr) << name;
		if (view)
			view->release ();
	}
	// View names are matched with their case, unlike the filter type names.
	EXPECT_EQ (eq->createView ("curvedisplaytransparent", Variant (), bounds), nullptr);
	Variant spectrum;
	// The property is known and answers 0, which differs from a false return for an unknown one.
	EXPECT_TRUE (eq->getProperty (spectrum, "spectrumSupported"));
	EXPECT_EQ (spectrum.asInt (), 0);
}
