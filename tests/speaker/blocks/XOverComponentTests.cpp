/*
 * Feeds a crossover component with parameters and definition lists and checks what it hands to a
 * display: range, type codes, band values, response levels and the curve signal. A Block supplies
 * component, parameters and definition in one piece, and changes to the definition have to go in
 * before it is loaded, because loading ties the bands to their parameters. Parameter changes made
 * after that are read back through the component's getters.
 */
#include "speaker/blocks/CrossoverFilter.h"
#include "speaker/blocks/XOverComponent.h"

#include "CrossoverBlock.h"

#include "core/object/Message.h"
#include "params/IListParam.h"
#include "params/IParameter.h"
#include "storage/Attributes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>

using namespace CrossoverTests;

namespace {

/** Counts the messages of one id that reach it. */
class Listener: public Object
{
public:
	explicit Listener (const CString& id)
	: id (id)
	{}
	void notify (ISubject*, IMessage& message) override
	{
		// Other ids pass uncounted, so the count stays exact even when the component sends further
		// messages.
		if (messageIdEquals (message, id))
			count++;
	}
	CString id;
	int count = 0;
};

} // namespace

TEST (XOverComponent, DefinitionGivesRangeBandsAndTypeTables)
{
	Block block;
	block.load ();
	const XOverDisplayRange* range = block.component->getDisplayRange ();
	EXPECT_EQ (range->minFreq, 20.f);
	EXPECT_EQ (range->maxFreq, 20000.f);
	EXPECT_EQ (range->minLevel, -24.f);
	EXPECT_EQ (range->maxLevel, 6.f);

	// The two tables differ only in the 0x100 bit, set for the high-pass band 0 and clear for the
	// low-pass band 1.
	EXPECT_EQ (block.component->getBand (0)->typeCodes, (std::vector<int32_t> {0x30100, 0x10101, 0x30102}));
	EXPECT_EQ (block.component->getBand (1)->typeCodes, (std::vector<int32_t> {0x30000, 0x10001, 0x30002}));

	// The parameter holds an index into the type codes, so 1 selects the second entry, 0x10101.
	block.set ("hptype", Variant (int32_t (1)));
	block.set ("hpfreq", Variant (80.));
	block.set ("hpon", Variant (int32_t (1)));
	EXPECT_EQ (block.component->getBandType (0), 0x10101);
	EXPECT_EQ (block.component->getBandFrequency (0), 80.f);
	EXPECT_TRUE (block.component->isBandActive (0));
	EXPECT_FALSE (block.component->isBandActive (1));
	// The nearest indexes on either side of the two bands: they must answer neutral values instead
	// of reading past the array.
	for (int32_t outside : {-1, 2})
	{
		EXPECT_EQ (block.component->getBandType (outside), 0);
		EXPECT_EQ (block.component->getBandFrequency (outside), 0.f);
		EXPECT_FALSE (block.component->isBandActive (outside));
	}

	// The display reaches the bands through the interface.
	AutoPtr<IXOverBands> bands = queryAs<IXOverBands> (block.component->asUnknown ());
	ASSERT_TRUE (bands);
	EXPECT_EQ (bands->getBandType (1), 0x30000);
}

TEST (XOverComponent, BandsListSkipsNonAttributeItemsAndStopsAfterTwo)
{
	Block block;
	// A number and a plain text come first in the list. They must not use up a band index, or the
	// first real band would land at 2.
	block.definition->queueAttribute ("bands", Variant (int32_t (5)));
	block.definition->queueAttribute ("bands", textValue (String ("lpfreq")));
	block.addBand ("lp"); // band 0 here
	block.addBand ("hp"); // band 1
	block.addBand ("lp"); // a third one ends the reading
	block.component->loadDefinition (*block.definition);
	EXPECT_EQ (block.component->getBand (0)->frequency, block.component->getParams ().lookup ("lpfreq"));
	EXPECT_EQ (block.component->getBand (1)->frequency, block.component->getParams ().lookup ("hpfreq"));
	EXPECT_EQ (block.component->getBand (0)->typeCodes.size (), 3u);
	EXPECT_EQ (block.component->getBand (0)->typeCodes[0], 0x30100) << "band 0 is the high-pass band";

	// A missing display range leaves it at 0; a range that is no attribute set too.
	XOverComponent other;
	Attributes definition;
	definition.setAttribute ("displayRange", Variant (int32_t (3)));
	other.loadDefinition (definition);
	EXPECT_EQ (other.getDisplayRange ()->maxFreq, 0.f);
	EXPECT_EQ (other.getBand (0)->type, nullptr);
}

TEST (XOverComponent, TypeParameterMaximumSizesTheTable)
{
	// The table gets max + 1 entries: a maximum of 3 gives 4 and one of -1 gives none, whatever
	// the minimum is. INT_MAX + 1 would overflow, so the size has to be capped before it is used.
	struct Case
	{
		int32_t min;
		int32_t max;
		size_t codes;
	} cases[] = {{0, 3, 4}, {-5, -1, 0}, {0, INT_MAX, size_t (XOverComponent::kMaxTypeCodes)}};
	for (const Case& c : cases)
	{
		XOverComponent component ("xover");
		component.getParams ().addInteger (c.min, c.max, "type", 0);
		AutoPtr<Attributes> band (new Attributes);
		band->setAttribute ("type", textValue (String ("type")));
		Attributes definition;
		definition.queueAttribute ("bands", Variant (band->asUnknown (), true), IAttributeList::kShare);
		component.loadDefinition (definition);
		EXPECT_EQ (component.getBand (0)->typeCodes.size (), c.codes) << c.max;
		// The integer texts name no family and no slope: 6 dB Butterworth high-pass.
		EXPECT_EQ (component.getBandType (0), c.codes ? 0x100 : 0) << c.max;
	}
}

TEST (XOverComponent, BandResponsesOverTheDisplayRange)
{
	Block block ({"Butterworth 12", "Linkwitz-Riley 18"});
	// Column 0 lies at the lower end of the range, here 1000 Hz, so out[0] shows the level exactly
	// at the cutoff set below.
	block.setRange (1000., 2000., -24., 6.);
	block.load ();
	block.set ("lpfreq", Variant (1000.));
	// 7 marks columns nobody wrote: no low-pass level can reach it.
	float out[4] = {7.f, 7.f, 7.f, 7.f};
	// Band 2 does not exist, which is the case that answers false; a count of 0 for a real band
	// still answers true.
	EXPECT_FALSE (block.component->getBandResponse (out, 2, 4));
	EXPECT_EQ (out[0], 7.f);
	EXPECT_TRUE (block.component->getBandResponse (out, 1, 0));
	EXPECT_EQ (out[0], 7.f);
	EXPECT_TRUE (block.component->getBandResponse (out, 1, 4));
	// A Butterworth filter passes half the power at its cutoff: 10·log10 (0.5) = -3.01 dB.
	EXPECT_NEAR (out[0], -3.010f, 0.01f);
	EXPECT_LT (out[3], out[0]);

	// Linkwitz-Riley 18 dB has no design: the answer is true, nothing is written.
	block.set ("lptype", Variant (int32_t (1)));
	out[0] = 7.f;
	EXPECT_TRUE (block.component->getBandResponse (out, 1, 4));
	EXPECT_EQ (out[0], 7.f);

	// A cutoff of 0 or a range from 0 gives the floor, never NaN.
	block.set ("lptype", Variant (int32_t (0)));
	block.set ("lpfreq", Variant (0.));
	block.component->getBandResponse (out, 1, 4);
	for (float v : out)
		EXPECT_TRUE (std::isfinite (v));
}

TEST (XOverComponent, ParameterChangesSignalCurveChanged)
{
	Block block;
	block.load ();
	ASSERT_EQ (block.component->initialize (nullptr), kResultOk);
	// Attached after initialize, so the count starts with the parameter change below.
	AutoPtr<Listener> listener (new Listener (XOverComponent::kCurveChanged));
	addObserverTo (block.component->asUnknown (), listener->asObserver ());
	block.set ("lpfreq", Variant (2000.));
	EXPECT_EQ (listener->count, 1);

	Message other ("somethingElse");
	// Handed straight to the component: a message that is no parameter change must not be passed
	// on as a curve change.
	block.component->notify (nullptr, other);
	EXPECT_EQ (listener->count, 1);
	// The listener is declared after the block and so is destroyed before it; it has to be taken
	// off the component first.
	removeObserverFrom (block.component->asUnknown (), listener->asObserver ());
	block.component->terminate ();
}
