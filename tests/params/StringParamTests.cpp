/*
 * Checks that a string parameter accepts only text, signals when that text differs, and gives
 * fixed answers to numeric questions. Text arrives through setValue or fromString and is read back
 * through toString or getValue. The default follows looser rules than the value, and neither of
 * them is carried into a clone.
 */
#include "params/StringParam.h"

#include "ParamTestSupport.h"

#include <gtest/gtest.h>

using namespace ParamTest;

TEST (StringParam, TakesOnlyStringsAndSignalsRealChanges)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<StringParam> param (new StringParam ("s"));
	watch (*param, *controller);

	// Numbers are ignored outright and not converted to text, so not even an update is due.
	param->setValue (Variant (int64_t (12)), true);
	param->setValue (Variant (1.5), true);
	param->setNormalized (0.5f, true);
	EXPECT_EQ (textOf (*param), "");
	EXPECT_EQ (controller->changes (), 0);

	param->setValue (text ("abc"), true);
	EXPECT_EQ (textOf (*param), "abc");
	EXPECT_EQ (controller->changes (), 1);
	EXPECT_EQ (controller->updates (), 1);
	param->fromString ("abc", true);
	EXPECT_EQ (controller->changes (), 1);
	param->fromString ("ABC", true); // compared case-sensitively
	EXPECT_EQ (controller->changes (), 2);

	// With this flag set, writing the same text again counts as a change and also asks for an
	// update.
	param->setFlag (IParameter::kSignalAlways, true);
	param->fromString ("ABC", true);
	EXPECT_EQ (controller->changes (), 3);
	EXPECT_EQ (controller->updates (), 3);
	pump ();
}

TEST (StringParam, ShowsItsTextWhateverValueIsAsked)
{
	AutoPtr<StringParam> param (new StringParam ("s"));
	param->fromString ("hello", false);
	String shown;
	// The 99 is ignored: the parameter writes its own text whatever value is passed in.
	param->toString (shown, Variant (int64_t (99)));
	EXPECT_EQ (shown, String ("hello"));
	Variant value = param->getValue ();
	ASSERT_TRUE (value.isString ());
	EXPECT_TRUE (value.isShared ());
	EXPECT_EQ (String (value.getStringObject ()), String ("hello"));

	EXPECT_EQ (param->getType (), IParameter::kString);
	EXPECT_FALSE (param->isNumeric ());
	EXPECT_EQ (param->getMin ().getInt (), 0);
	EXPECT_TRUE (param->getMax () == param->getMin ());
	EXPECT_EQ (param->getNormalized (), 0.f);

	// Here a number is converted, although setValue refuses one, and a void Variant resets the
	// default to empty text.
	param->setDefault (Variant (2.5));
	EXPECT_EQ (String (param->getDefault ().getStringObject ()), String ("2.5"));
	param->setDefault (Variant ());
	EXPECT_EQ (String (param->getDefault ().getStringObject ()), String (""));
	pump ();
}

TEST (StringParam, ACloneStartsEmpty)
{
	AutoPtr<StringParam> param (new StringParam ("s"));
	param->fromString ("kept", false);
	param->setDefault (text ("default"));
	// Only the name is expected to survive, so code that clones must copy text and default itself.
	AutoPtr<Object> copy (param->clone ());
	auto* clone = unknownCast<StringParam> (copy->asObject ());
	ASSERT_NE (clone, nullptr);
	EXPECT_STREQ (clone->getName ().str (), "s");
	EXPECT_EQ (textOf (*clone), "");
	EXPECT_EQ (String (clone->getDefault ().getStringObject ()), String (""));
	pump ();
}
