/*
 * Exercises a meter display model from outside: the tests change its channels, scale, options or
 * parameters and compare the values, positions, texts and scale keys it gives back with fixed
 * numbers. A listener that stores reason codes shows how often the model spoke and why. Changing
 * the channel count is reported at once, while new meter values wait for update or flushChanges.
 * Levels in decibels pass through the model's scale curve to become positions, and through the
 * level formatter to become text. The formatter is also tested on its own, without a model.
 */
#include "audioviews/meters/MeterDisplayModel.h"
#include "audioviews/meters/MeterLevelFormatter.h"

#include "core/values/String.h"
#include "core/values/Variant.h"
#include "params/FloatParam.h"
#include "params/IParamCurve.h"
#include "params/IParameter.h"
#include "params/ParamList.h"
#include "storage/ValueCurve.h"
#include "storage/files/TestFolder.h"
#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using TestSupport::ascii;
using TestSupport::utf8;

namespace {

// Each point pairs a position with a level in decibels. The spacing is uneven on purpose of the
// checks below: -12 dB sits at 0.5, while a straight line from -72 to 6 would put it at 60/78,
// about 0.77, so a test can tell the layout from a linear scale.
const SegmentCurve::Point kLayout[] = {{0.f, -72.f}, {0.25f, -36.f}, {0.5f, -12.f}, {0.8f, 0.f}, {1.f, 6.f}};
// UTF-8 for a minus sign and the infinity sign. Printed texts are converted to UTF-8 before they
// are compared with it.
const std::string kMinusInfinity = "-\xE2\x88\x9E";

// Stores the reasons in the order they arrive, so one vector comparison covers number, order and
// kind. Tests clear it after their setup when only the next step should count.
struct Listener: IMeterModelListener
{
	std::vector<int32_t> reasons;
	void meterModelChanged (int32_t reason) override { reasons.push_back (reason); }
};

// A print that returns false is reported here but does not end the helper, so the caller still
// compares whatever text is there.
std::string printed (const IFormatter& formatter, const Variant& value)
{
	// The string starts out filled because print has to replace the text, not add to it; leftover
	// letters would make the caller's comparison fail.
	String text ("old");
	EXPECT_TRUE (formatter.print (text, value));
	return utf8 (text);
}

// Unlike print, makeScaleKey appends to the text it is given, which is why the expected keys begin
// with "key:".
std::string keyOf (MeterDisplayModel& model)
{
	String key ("key:");
	MeterDisplayModel::makeScaleKey (key, model.getScaleProvider ());
	return ascii (key);
}

} // namespace

// With no channels there is no slot at any index, so creating fails just as looking up does.
TEST (MeterDisplayModel, ANewModelHasTheDefaultScaleAndNoMeter)
{
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	EXPECT_EQ (model->getScaleMin (), -60.f);
	EXPECT_EQ (model->getScaleMax (), 6.f);
	EXPECT_EQ (model->getWarningLevel (), -6.f);
	EXPECT_EQ (model->getClipLevel (), 0.f);
	EXPECT_EQ (model->getOptions (), 2u);
	EXPECT_EQ (model->getChannelCount (), 0);
	EXPECT_EQ (model->getFormatter ()->getFloor (), -60.f);
	EXPECT_TRUE (model->isEnabled ());
	for (int32_t channel : {0, 1, -1})
	{
		EXPECT_EQ (model->getMeter (0, channel), nullptr);
		EXPECT_EQ (model->createMeter (0, channel), nullptr);
		// A missing meter reads as -1. As a value that is also a level within the scale of -60 to
		// 6, so getMeter is what tells a missing meter from one at -1 dB.
		EXPECT_EQ (model->getMeterValue (0, channel), -1.);
		EXPECT_EQ (model->getMeterPosition (0, channel), -1.);
		EXPECT_FALSE (model->setMeterValue (0, channel, 0.));
	}
	EXPECT_FALSE (model->setMarkerValue (1.));
	// Unlike the meters, an absent marker reads as 0, and writing it reports failure.
	EXPECT_EQ (model->getMarkerValue (), 0.);
}

// The channel count is what the model reports; the slots behind it are kept when the count falls,
// together with the meters in them.
TEST (MeterDisplayModel, ChannelsGrowButNeverShrink)
{
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	Listener listener;
	model->addListener (&listener);
	model->setChannelCount (2);
	model->setChannelCount (2); // unchanged: nobody is told
	model->setChannelCount (1);
	EXPECT_EQ (listener.reasons, (std::vector<int32_t> {1, 1}));
	EXPECT_EQ (model->getChannelCount (), 1);
	// Channel 1 lies outside the present count of 1, but its slot dates from the earlier count of
	// 2 and still takes a meter. Channel 2 was never reached, so it stays null below.
	IParameter* second = model->createMeter (MeterDisplayModel::kLevel, 1);
	ASSERT_NE (second, nullptr);
	EXPECT_TRUE (model->setMeterValue (0, 1, -20.));
	EXPECT_EQ (model->getMeterValue (0, 1), -20.);
	EXPECT_EQ (model->getMeter (0, 2), nullptr);

	model->setChannelCount (-5); // counts as none; the slots stay
	EXPECT_EQ (model->getChannelCount (), 0);
	EXPECT_EQ (model->getMeter (0, 1), second);
	// The count is already 0 and -1 means none as well, so nothing is sent. The three reasons
	// heard are for the changes to 2, to 1 and to 0.
	model->setChannelCount (-1);
	EXPECT_EQ (listener.reasons.size (), 3u);
}

TEST (MeterDisplayModel, CreateMeterFillsAnEmptySlotOnceAndOnlyOfTheFourKinds)
{
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	model->setChannelCount (1);
	IParameter* level = model->createMeter (MeterDisplayModel::kLevel, 0);
	ASSERT_NE (level, nullptr);
	// A filled slot makes createMeter return null, not the meter that is there. Code that may run
	// twice has to ask getMeter.
	EXPECT_EQ (model->createMeter (MeterDisplayModel::kLevel, 0), nullptr);
	EXPECT_EQ (model->getMeter (MeterDisplayModel::kLevel, 0), level);
	EXPECT_NE (unknownCast<FloatParam> (level), nullptr); // made by class id
	// The meter points at the model's own curve object, not at an equal copy, so both map through
	// the same scale.
	EXPECT_EQ (level->getCurve (), model->getScaleCurve ()->asCurve ());
	EXPECT_EQ (level->getFormatter (), nullptr); // only peaks print as levels
	EXPECT_EQ (level->getMin ().getFloat (), -60.);
	EXPECT_EQ (level->getMax ().getFloat (), 6.);
	// Valid kinds are 0 to 3. These lie just below, just above and far beyond them, and each
	// access has to refuse them without touching a slot.
	for (int32_t kind : {-1, 4, 1000})
	{
		EXPECT_EQ (model->createMeter (kind, 0), nullptr) << kind;
		EXPECT_EQ (model->getMeter (kind, 0), nullptr) << kind;
		EXPECT_FALSE (model->setMeter (kind, 0, level)) << kind;
		EXPECT_EQ (model->getMeterValue (kind, 0), -1.) << kind;
	}
	// Setting null is allowed and empties the slot, which is what lets createMeter succeed again
	// two lines on.
	EXPECT_TRUE (model->setMeter (MeterDisplayModel::kLevel, 0, nullptr));
	EXPECT_EQ (model->getMeter (MeterDisplayModel::kLevel, 0), nullptr);
	EXPECT_NE (model->createMeter (MeterDisplayModel::kLevel, 0), nullptr);
}

TEST (MeterDisplayModel, APeakMeterOnAValueCurvePrintsTheLevelText)
{
	SegmentCurve layout (5, kLayout);
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	model->setChannelCount (1);
	model->setScale (&layout);
	IParameter* peak = model->createMeter (MeterDisplayModel::kPeak, 0);
	ASSERT_NE (peak, nullptr);
	// The range comes from the ends of the value curve, -72 and 6, and replaces the default of -60
	// to 6. The scale is set before the meter is made.
	EXPECT_EQ (peak->getMin ().getFloat (), -72.);
	EXPECT_EQ (peak->getMax ().getFloat (), 6.);
	// A new meter rests at its minimum, which is position 0.
	EXPECT_EQ (model->getMeterValue (MeterDisplayModel::kPeak, 0), -72.);
	EXPECT_EQ (model->getMeterPosition (MeterDisplayModel::kPeak, 0), 0.);
	String text;
	peak->getString (text);
	// The value of -72 is exactly the formatter's floor, and a level at the floor already prints
	// as minus infinity.
	EXPECT_EQ (utf8 (text), kMinusInfinity);
	// Half a decibel above the floor the number appears. It has two digits before the point, so
	// one decimal is kept.
	peak->toString (text, Variant (-71.5));
	EXPECT_EQ (utf8 (text), "-71.5");
	// 0 dB: the layout puts it at 0.8.
	EXPECT_TRUE (model->setMeterValue (MeterDisplayModel::kPeak, 0, 0.));
	EXPECT_NEAR (model->getMeterPosition (MeterDisplayModel::kPeak, 0), 0.8, 1e-6);
}

TEST (MeterDisplayModel, LevelTextDecimalsAndFloor)
{
	// The floor is put as low as -200 so that a level with three digits, -150, can still print as
	// a number.
	MeterLevelFormatter automatic (MeterLevelFormatter::kAutomaticDecimals, -200.f);
	// Automatic decimals keep three digits in all, not counting the sign: two decimals below 10,
	// one below 100 and none at 150. Integers go the same way, an empty value counts as 0, and
	// negative zero keeps its sign. At -200 and below the floor takes over.
	struct
	{
		Variant value;
		const char* text;
	} const cases[] = {
		{Variant (-5.), "-5.00"},
		{Variant (-50.), "-50.0"},
		{Variant (-150.), "-150"},
		{Variant (int64_t (3)), "3.00"},
		{Variant (-9.99), "-9.99"},
		{Variant (-200.), kMinusInfinity.c_str ()},
		{Variant (-250.), kMinusInfinity.c_str ()},
		{Variant (), "0.00"},
		{Variant (-0.), "-0.00"},
	};
	for (const auto& c : cases)
		EXPECT_EQ (printed (automatic, c.value), c.text);

	MeterLevelFormatter fixed (1, -60.f);
	EXPECT_EQ (printed (fixed, Variant (-5.)), "-5.0");
	fixed.setDecimals (0);
	EXPECT_EQ (printed (fixed, Variant (-5.4)), "-5");
	fixed.setDecimals (1000); // held to a sensible count
	// The result has 22 characters: the 1, the point and 20 decimals. So 1000 is cut to 20.
	EXPECT_EQ (printed (fixed, Variant (1.)).size (), 22u);

	// Any number prints; NaN is not above the floor.
	EXPECT_EQ (printed (automatic, Variant (std::numeric_limits<double>::quiet_NaN ())), kMinusInfinity);
	// Negative infinity lies below any finite floor, so it needs no number to be formatted.
	EXPECT_EQ (printed (automatic, Variant (-std::numeric_limits<double>::infinity ())), kMinusInfinity);
	// Here it matters only that some text comes back. 1e300 is far beyond what a float can hold,
	// and 3.4e38 is close to a float's limit.
	EXPECT_FALSE (printed (automatic, Variant (1e300)).empty ());
	EXPECT_FALSE (printed (automatic, Variant (3.4e38)).empty ());
	Variant untouched (7.);
	// The formatter works in one direction: scan refuses even a text that print could have made,
	// and must leave the value it was given alone.
	EXPECT_FALSE (automatic.scan (untouched, String ("-5.00")));
	EXPECT_EQ (untouched.getFloat (), 7.);
}

// The return value tells whether the stored value differs after bounding, not whether the argument
// was new. A real change sets an option bit that waits until flushChanges sends it on.
TEST (MeterDisplayModel, SetMeterValueBoundsAndMarksRealChangesOnly)
{
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	Listener listener;
	model->addListener (&listener);
	model->setChannelCount (1);
	model->createMeter (0, 0);
	// Drops the reason sent for the channel count, so the final comparison sees only what the
	// flushes send.
	listener.reasons.clear ();

	EXPECT_FALSE (model->setMeterValue (0, 0, -60.)); // the current value
	EXPECT_FALSE (model->hasOption (MeterDisplayModel::kValueChanged));
	EXPECT_TRUE (model->setMeterValue (0, 0, 100.));
	EXPECT_EQ (model->getMeterValue (0, 0), 6.);
	EXPECT_TRUE (model->hasOption (MeterDisplayModel::kValueChanged));
	EXPECT_FALSE (model->setMeterValue (0, 0, 50.)); // bounded to the same maximum
	// The first flush sends reason 0 and clears the bit; the second finds the bit clear and stays
	// silent.
	model->flushChanges ();
	model->flushChanges ();
	EXPECT_EQ (listener.reasons, (std::vector<int32_t> {0}));
	EXPECT_FALSE (model->hasOption (MeterDisplayModel::kValueChanged));
}

// Values are written straight to the parameters here, past setMeterValue. The model notices them
// because update compares the parameters with the snapshots it took before.
TEST (MeterDisplayModel, UpdateTellsEachListenerOncePerRealChange)
{
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	model->setChannelCount (2);
	IParameter* left = model->createMeter (0, 0);
	IParameter* right = model->createMeter (1, 1);
	ASSERT_TRUE (left && right);
	model->update (); // without listeners: nothing, not even the snapshots
	Listener first, second;
	model->addListener (&first);
	model->addListener (&second);
	model->update (); // the first look sees the starting values as changes
	first.reasons.clear ();
	second.reasons.clear ();

	// Two parameters change before one update, and each listener still hears a single reason 0.
	// The second update compares with fresh snapshots and finds nothing.
	left->setValue (Variant (-10.), false);
	right->setValue (Variant (-3.), false);
	model->update ();
	model->update ();
	EXPECT_EQ (first.reasons, (std::vector<int32_t> {0}));
	EXPECT_EQ (second.reasons, (std::vector<int32_t> {0}));

	// Same value again, written as an integer: no change.
	left->setValue (Variant (int64_t (-10)), false);
	model->update ();
	EXPECT_EQ (first.reasons.size (), 1u);

	model->removeListener (&first);
	model->removeListener (&first); // absent: nothing
	// The removed listener stays at one reason, while the other goes from one to two.
	right->setValue (Variant (-4.), false);
	model->update ();
	EXPECT_EQ (first.reasons.size (), 1u);
	EXPECT_EQ (second.reasons.size (), 2u);
}

TEST (MeterDisplayModel, ThresholdsEnabledStateAndScaleTellTheirReasons)
{
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	Listener listener;
	model->addListener (&listener);
	model->addListener (&listener); // duplicates are allowed
	// These are the thresholds a new model already has.
	model->setThresholds (-6.f, 0.f);
	model->setEnabled (true); // unchanged
	model->setEnabled (false);
	EXPECT_TRUE (model->hasOption (MeterDisplayModel::kDisabled));
	model->setScaleRange (-40.f, 10.f);
	// The listener is registered twice, so one notification leaves two entries. The four calls
	// above therefore made two notifications, the first with reason 2 and the second with reason
	// 3.
	EXPECT_EQ (listener.reasons, (std::vector<int32_t> {2, 2, 3, 3}));
	EXPECT_EQ (model->getFormatter ()->getFloor (), -40.f);

	// From here on the formatter's floor no longer follows the scale minimum: the range starts at
	// -30 afterwards, yet the floor stays at -40.
	model->setOption (MeterDisplayModel::kLoudnessMode, true);
	model->setScaleRange (-30.f, 0.f);
	EXPECT_EQ (model->getFormatter ()->getFloor (), -40.f); // left alone in loudness mode
	// Setting no value curve keeps the range last given, -30 to 0, and does not bring back the
	// default of -60 to 6.
	model->setScale (nullptr);
	EXPECT_EQ (model->getScaleMin (), -30.f);
}

// Two scales are the same when they would look the same, so an option that only shows a peak does
// not count.
TEST (MeterDisplayModel, SameScaleComparesRangeThresholdsAndFaderBit)
{
	AutoPtr<MeterDisplayModel> a (new MeterDisplayModel);
	AutoPtr<MeterDisplayModel> b (new MeterDisplayModel);
	EXPECT_TRUE (a->sameScale (*b));
	b->setOption (MeterDisplayModel::kShowPeak, true);
	EXPECT_TRUE (a->sameScale (*b));
	b->setThresholds (-9.f, 0.f);
	EXPECT_FALSE (a->sameScale (*b));
	// Puts the thresholds back first, so that the fader bit alone makes the next comparison fail.
	b->setThresholds (-6.f, 0.f);
	b->setOption (MeterDisplayModel::kFaderScale, true);
	EXPECT_FALSE (a->sameScale (*b));
}

// The key joins, with underscores, the curve's address, the fader bit, the minimum, the maximum,
// the number of tick values and a hash of them.
TEST (MeterDisplayModel, ScaleKeyNamesCurveRangeAndTickValues)
{
	LinearCurve curve (-60.f, 6.f);
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	model->setScale (&curve);
	char hex[32];
	// The curve is named by the low 32 bits of its address in hex. That differs from run to run,
	// so the expected text is built here.
	std::snprintf (hex, sizeof (hex), "%x", unsigned (reinterpret_cast<uintptr_t> (&curve) & 0xFFFFFFFFu));
	EXPECT_EQ (keyOf (*model), std::string ("key:") + hex + "_0_-60.000000_6.000000_0_0");

	float values[20];
	for (int32_t i = 0; i < 20; i++)
		values[i] = float (-60 + 3 * i);
	// Repeats the hash over the first 16 of the 20 values: multiply by 65599, then add the float's
	// bits. Unsigned arithmetic may wrap, and memcpy reads the bits without breaking the aliasing
	// rules. The key prints the result as a signed number, hence the cast below.
	uint32_t hash = 0;
	for (int32_t i = 0; i < 16; i++)
	{
		uint32_t bits = 0;
		std::memcpy (&bits, &values[i], 4);
		hash = hash * 65599u + bits;
	}
	model->setScaleValues (values, 20);
	model->setOption (MeterDisplayModel::kFaderScale, true);
	std::string key = keyOf (*model);
	EXPECT_EQ (key, std::string ("key:") + hex + "_1_-60.000000_6.000000_20_" + std::to_string (int32_t (hash)));
	values[17] = 99.f; // beyond the first 16: the hash stays
	model->setScaleValues (values, 20);
	EXPECT_EQ (keyOf (*model), key);

	// Neither a null provider nor an object that is not a scale adds anything to the text.
	String untouched ("key:");
	MeterDisplayModel::makeScaleKey (untouched, nullptr);
	AutoPtr<FloatParam> notAScale (new FloatParam);
	MeterDisplayModel::makeScaleKey (untouched, reinterpret_cast<IScaleProvider*> (notAScale->asParameter ()));
	EXPECT_EQ (ascii (untouched), "key:");
}

// A clone points at the same meters, marker parameter and formatter as its source, but gets a
// curve of its own that refers back to the clone.
TEST (MeterDisplayModel, CloneSharesMetersButHasItsOwnScaleCurve)
{
	SegmentCurve layout (5, kLayout);
	AutoPtr<MeterDisplayModel> source (new MeterDisplayModel);
	Listener listener;
	source->addListener (&listener);
	source->setChannelCount (1);
	source->setScale (&layout);
	const float values[] = {-60, 0, 6};
	source->setScaleValues (values, 3);
	IParameter* level = source->createMeter (0, 0);
	AutoPtr<FloatParam> marker (new FloatParam ("gr", -20., 0.));
	source->setMarkerParam (marker->asParameter ());

	AutoPtr<MeterDisplayModel> copy (static_cast<MeterDisplayModel*> (source->clone ()));
	EXPECT_EQ (copy->getMeter (0, 0), level);
	EXPECT_EQ (copy->getMarkerParam (), marker->asParameter ());
	EXPECT_EQ (copy->getFormatter (), source->getFormatter ());
	EXPECT_NE (copy->getScaleCurve (), source->getScaleCurve ());
	EXPECT_EQ (copy->getScaleCurve ()->getModel (), copy.get ());
	EXPECT_TRUE (copy->getScaleCurve ()->equals (*source->getScaleCurve ()));
	EXPECT_EQ (copy->getChannelCount (), 1);
	EXPECT_EQ (copy->getScaleMin (), -72.f);

	// The shared meter was made by the source and maps through the source's curve. The position of
	// 0.8 for 0 dB below shows that this curve still works once the source is released.
	source = nullptr;
	// The meter still maps through the scale it was given.
	EXPECT_TRUE (copy->setMeterValue (0, 0, 0.));
	EXPECT_NEAR (copy->getMeterPosition (0, 0), 0.8, 1e-6);
	copy->update ();
	EXPECT_FALSE (listener.reasons.empty ());
	// The marker is shared too, so this writes the parameter made above, whose range of -20 to 0
	// holds -3.
	EXPECT_TRUE (copy->setMarkerValue (-3.));
	EXPECT_EQ (copy->getMarkerValue (), -3.);
}

TEST (MeterDisplayModel, LoudnessParametersJoinTheListAndTheUpdate)
{
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	// Before the parameters are made, index 0 answers just like the two indexes outside the range
	// of 0 to 4.
	for (int32_t index : {-1, 0, 5})
	{
		EXPECT_EQ (model->getLoudnessParam (index), nullptr);
		EXPECT_EQ (model->getLoudnessValue (index), -1.);
		EXPECT_EQ (model->getLoudnessPosition (index), -1.);
		EXPECT_FALSE (model->setLoudnessValue (index, -23.));
	}
	ParamList list;
	model->createLoudnessParams (list);
	model->createLoudnessParams (list); // only missing ones are added
	ASSERT_EQ (list.count (), 5);
	const char* names[] = {"loundessMomentary", "loundessShortTerm", "loudnessIntegral", "loudnessRangeMin",
	                       "loudnessRangeMax"};
	const uint32_t tags[] = {0x4C4D6F6D, 0x4C536854, 0x4C496E74, 0x4C524D6E, 0x4C524D78};
	for (int32_t i = 0; i < 5; i++)
	{
		IParameter* param = model->getLoudnessParam (i);
		// The position in the list is also the index in the model, and both hold the same object.
		ASSERT_EQ (param, list.at (i));
		EXPECT_STREQ (param->getName ().str (), names[i]);
		EXPECT_EQ (param->getTag (), tags[i]);
		EXPECT_EQ (param->getMin ().getFloat (), -60.);
		EXPECT_EQ (param->getMax ().getFloat (), 6.);
	}

	Listener listener;
	model->addListener (&listener);
	// The first update reports the starting values as changes, so it runs before the reasons are
	// cleared.
	model->update ();
	listener.reasons.clear ();
	EXPECT_TRUE (model->setLoudnessValue (MeterDisplayModel::kIntegrated, -23.));
	EXPECT_EQ (model->getLoudnessValue (MeterDisplayModel::kIntegrated), -23.);
	// No value curve is set, so the position is linear: -23 lies 37 dB above -60 in a range of 66
	// dB.
	EXPECT_NEAR (model->getLoudnessPosition (MeterDisplayModel::kIntegrated), 37. / 66., 1e-6);
	model->update ();
	model->update ();
	EXPECT_EQ (listener.reasons, (std::vector<int32_t> {0}));

	// After updateLoudnessParams the parameters have the model's new range, -40 to 0, and print
	// with the formatter passed in, whose floor is given as the same -40.
	model->setScaleRange (-40.f, 0.f);
	AutoPtr<MeterLevelFormatter> loudnessText (new MeterLevelFormatter (1, -40.f));
	model->updateLoudnessParams (loudnessText);
	IParameter* shortTerm = model->getLoudnessParam (MeterDisplayModel::kShortTerm);
	EXPECT_EQ (shortTerm->getMin ().getFloat (), -40.);
	EXPECT_EQ (shortTerm->getMax ().getFloat (), 0.);
	EXPECT_EQ (shortTerm->getFormatter (), loudnessText.get ());
}
