/*
 * Checks the text form of an equalizer band's Q, which depends on the band type: twice the Q for
 * peaking, a different linear scale for shelves. A formatter is given the type parameter and the Q
 * parameter; it follows the first and makes the second announce a change when the form switches.
 * Type changes are announced late, so deliver has to run before the new form can be expected.
 */
#include "speaker/eq/EqQFormatter.h"

#include "core/object/IMessage.h"
#include "core/object/Object.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "params/FloatParam.h"
#include "params/ListParam.h"
#include "platform/system/SignalHandler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/** Counts the "changed" messages a parameter delivers. */
class ChangeCounter: public Object
{
public:
	int changes = 0;
	// The comparison adds 1 or 0, so messages with other ids leave the count alone.
	void notify (ISubject*, IMessage& message) override { changes += message.getID () == "changed"; }
};

void deliver ()
{
	// Repeated until nothing is left, since handling one message may queue the next.
	while (GetSignalHandler ()->processPending () > 0)
	{}
}

struct Band
{
	AutoPtr<ListParam> type {new ListParam ("eqtype1")};
	AutoPtr<FloatParam> q {new FloatParam ("eqq1", 0.1, 40.)};
	Band ()
	{
		for (const char* name : {"Peaking", "LowShelf", "HighShelf", "Notch"})
			type->addString (String (name), -1);
		// The last index of the four names added above.
		type->setMax (Variant (int32_t (3)));
	}
};

std::string printed (const EqQFormatter& formatter, const Variant& value)
{
	// The text starts with a prefix, so the comparisons also prove that print appends and does not
	// replace.
	String text ("q=");
	EXPECT_TRUE (formatter.print (text, value));
	char buffer[64] = {};
	text.toASCII (buffer, sizeof (buffer));
	return buffer;
}

} // namespace

TEST (EqQFormatter, ShowsAndReadsQInTheFormOfTheBandType)
{
	Band band;
	AutoPtr<EqQFormatter> formatter (new EqQFormatter (band.type, band.q));
	EXPECT_FALSE (formatter->isShelf ());
	// Outside the shelves the shown number is twice the Q, and scan halves it again: 0.7 and 1.40.
	EXPECT_EQ (printed (*formatter, Variant (0.7)), "q=1.40");
	EXPECT_EQ (printed (*formatter, Variant (int32_t (2))), "q=4.00");
	Variant value;
	ASSERT_TRUE (formatter->scan (value, String ("1.4")));
	EXPECT_FLOAT_EQ (value.asFloat32 (), 0.7f);

	for (int32_t shelf : {1, 2}) // "LowShelf", then "HighShelf": any case counts
	{
		band.type->setValue (Variant (shelf), false);
		deliver ();
		EXPECT_TRUE (formatter->isShelf ());
		// Shelf values lie on one line through 3 at Q 0.3 and 25 at Q 1.25, a slope of 22 / 0.95.
		// For Q 0 this gives 3 - 0.3 · 23.16 = -3.95, the last expectation of this test, where the
		// type is still "HighShelf".
		EXPECT_EQ (printed (*formatter, Variant (0.3)), "q=3.00");
		ASSERT_TRUE (formatter->scan (value, String ("25")));
		EXPECT_NEAR (value.asFloat (), 1.25, 1e-6);
	}

	Variant untouched (0.5);
	EXPECT_FALSE (formatter->scan (untouched, String ("abc")));
	EXPECT_FALSE (formatter->scan (untouched, String ("")));
	EXPECT_EQ (untouched.asFloat (), 0.5);
	EXPECT_EQ (printed (*formatter, Variant ()), "q=-3.95"); // a non-number counts as 0
}

TEST (EqQFormatter, ATypeChangeRedrawsQWithoutChangingIt)
{
	Band band;
	band.q->setValue (Variant (0.7), false);
	deliver ();
	AutoPtr<ChangeCounter> counter (new ChangeCounter);
	// Attached before the formatter exists, because its constructor already triggers a redraw that
	// has to be counted.
	addObserverTo (band.q->asUnknown (), counter->asObserver ());
	AutoPtr<EqQFormatter> formatter (new EqQFormatter (band.type, band.q));
	deliver ();
	const int afterConstruction = counter->changes;
	EXPECT_GE (afterConstruction, 1);

	band.type->setValue (Variant (int32_t (1)), false);
	deliver ();
	EXPECT_GT (counter->changes, afterConstruction);
	EXPECT_FLOAT_EQ (band.q->getValue ().asFloat32 (), 0.7f);
	removeObserverFrom (band.q->asUnknown (), counter->asObserver ());
}

TEST (EqQFormatter, OutlivesItsTypeParameter)
{
	AutoPtr<FloatParam> q (new FloatParam ("eqq1", 0.1, 40.));
	AutoPtr<EqQFormatter> formatter;
	{
		// The type parameter is released at the end of this block, while Q lives outside it and
		// stays valid.
		Band band;
		formatter = AutoPtr<EqQFormatter> (new EqQFormatter (band.type, q));
	}
	deliver ();
	// With no type to ask, the form falls back to twice the Q; the shelf form would show 12.26.
	EXPECT_EQ (printed (*formatter, Variant (0.7)), "q=1.40");
}
