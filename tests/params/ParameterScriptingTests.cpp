/*
 * Drives parameters the way a script does, by property name through getProperty and setProperty
 * and by method name through invokeMethod, and compares the outcome with the typed accessors. The
 * helper call packs its arguments into a Message and hands back the result, while property fails
 * the test when a name is not answered. Where signalling matters, a RecordingController attached
 * with watch counts change messages and paramChanged calls separately. Tests that leave deferred
 * signals behind end with pump, so that these do not linger into the next test.
 */
#include "params/ColorParam.h"
#include "params/CommandParam.h"
#include "params/FloatParam.h"
#include "params/IParamCurve.h"
#include "params/ImageProvider.h"
#include "params/IntParam.h"
#include "params/ListParam.h"
#include "params/MenuParam.h"
#include "params/PaletteParam.h"
#include "params/ScrollParam.h"
#include "params/StringParam.h"

#include "ParamTestSupport.h"

#include "core/boxes/Boxed.h"
#include "core/object/Message.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ParamTest;

namespace {

/** A method call with the given arguments. */
Variant call (Object& object, const char* method, std::initializer_list<Variant> args, bool* handled = nullptr)
{
	// The copy gives Message a plain array to point at, and it stays in scope until invokeMethod
	// has returned.
	std::vector<Variant> list (args);
	AutoPtr<Message> message (new Message (method, list.data (), int32_t (list.size ())));
	// Starting at -99 tells a method that leaves the result alone from one that answers 0.
	Variant result (int64_t (-99));
	bool answered = object.invokeMethod (result, *message);
	if (handled)
		*handled = answered;
	return result;
}

// A name that is not answered fails the test without ending it; the still empty Variant is
// returned and the caller's comparison runs too.
Variant property (Object& object, const char* name)
{
	Variant value;
	EXPECT_TRUE (object.getProperty (value, name)) << name;
	return value;
}

// Meant for short values, as the text goes through a 256-byte buffer. Zeroing the buffer keeps the
// result terminated even if nothing is written to it.
std::string asText (const Variant& value)
{
	String text;
	value.toString (text);
	char buffer[256] = {};
	text.toASCII (buffer, sizeof (buffer));
	return buffer;
}

} // namespace

TEST (ParameterScripting, PropertiesRead)
{
	AutoPtr<ListParam> list (new ListParam ("choice"));
	list->addString (String ("A"), -1);
	list->addString (String ("B"), -1);
	// Two entries give the range 0 to 1, and index 1 is the second entry, so "value" and "string"
	// below describe the same selection.
	list->setValue (Variant (int64_t (1)), false);
	EXPECT_EQ (property (*list, "type").getInt (), 4);
	EXPECT_EQ (property (*list, "value").getInt (), 1);
	EXPECT_EQ (property (*list, "min").getInt (), 0);
	EXPECT_EQ (property (*list, "max").getInt (), 1);
	EXPECT_EQ (property (*list, "default").getInt (), 0);
	EXPECT_EQ (asText (property (*list, "name")), "choice");
	EXPECT_EQ (asText (property (*list, "string")), "B");
	EXPECT_EQ (property (*list, "enabled").getInt (), 1);
	EXPECT_EQ (property (*list, "signalAlways").getInt (), 0);

	// The 7 shows that a failed read does not touch the caller's Variant.
	Variant untouched (int64_t (7));
	EXPECT_FALSE (list->getProperty (untouched, "Type")) << "names are case-sensitive";
	EXPECT_EQ (untouched.getInt (), 7);
	// The type can be read but not written: the name is refused, and the parameter remains a list.
	EXPECT_FALSE (list->setProperty ("type", Variant (int64_t (1))));
	EXPECT_EQ (list->getType (), 4);
}

TEST (ParameterScripting, ValuePropertyNeverUpdatesWhileTheMethodMay)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<IntParam> param (new IntParam (0, 3));
	watch (*param, *controller);

	// 5 is clamped to the maximum 3. The controller gets the change message but no paramChanged,
	// since the property offers no way to ask for an update.
	EXPECT_TRUE (param->setProperty ("value", Variant (int64_t (5))));
	EXPECT_EQ (param->getValue ().getInt (), 3);
	EXPECT_EQ (controller->changes (), 1);
	EXPECT_EQ (controller->updates (), 0);

	controller->clear ();
	// Back to 0 first: 5 clamps to 3 again, and assigning the value already stored would signal
	// nothing.
	param->setValue (Variant (int64_t (0)), false);
	call (*param, "setValue", {Variant (int64_t (5)), Variant (int64_t (1))});
	EXPECT_EQ (param->getValue ().getInt (), 3);
	EXPECT_EQ (controller->updates (), 1);

	// A text reads as a number; "string" goes through fromString without update.
	controller->clear ();
	EXPECT_TRUE (param->setProperty ("value", text ("2")));
	EXPECT_EQ (param->getValue ().getInt (), 2);
	EXPECT_TRUE (param->setProperty ("string", text ("1")));
	EXPECT_EQ (param->getValue ().getInt (), 1);
	call (*param, "fromString", {text ("0")});
	EXPECT_EQ (param->getValue ().getInt (), 0);
	EXPECT_EQ (controller->updates (), 0);
	// The second argument is the update flag; 1.5 truncates to 1 and so counts as true. The text
	// differs from the stored 0, so there is a change to report.
	call (*param, "fromString", {text ("3"), Variant (1.5)});
	EXPECT_EQ (controller->updates (), 1);
	pump ();
}

TEST (ParameterScripting, PropertiesWritten)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<IntParam> param (new IntParam (0, 10, "level"));
	watch (*param, *controller);

	// Booleans: integers other than 0 and doubles that truncate to nonzero.
	struct BoolCase
	{
		Variant value;
		bool enabled;
	};
	// 0.7 and -0.9 truncate to 0 and disable, while -1.2 truncates to -1 and enables. A text
	// disables even when it spells 1, and so does an empty Variant.
	const BoolCase bools[] = {{Variant (0.7), false}, {Variant (int64_t (2)), true}, {Variant (-0.9), false},
	                          {Variant (-1.2), true}, {text ("1"), false},           {Variant (), false}};
	for (const BoolCase& c : bools)
	{
		// Starting from the opposite state makes each case prove that the write took effect.
		param->enable (!c.enabled);
		EXPECT_TRUE (param->setProperty ("enabled", c.value));
		EXPECT_EQ (param->isEnabled (), c.enabled) << asText (c.value);
	}

	param->enable (true);
	param->setValue (Variant (int64_t (4)), false);
	EXPECT_TRUE (param->setProperty ("signalAlways", Variant (int64_t (1))));
	controller->clear ();
	// 4 is already stored, so this one change message is owed to signalAlways alone.
	param->setValue (Variant (int64_t (4)), false);
	EXPECT_EQ (controller->changes (), 1);

	// A number is not turned into a name: the write counts as handled but leaves the name empty.
	EXPECT_TRUE (param->setProperty ("name", Variant (int64_t (12))));
	EXPECT_STREQ (param->getName ().str (), "");
	EXPECT_TRUE (param->setProperty ("name", text ("gain")));
	EXPECT_STREQ (param->getName ().str (), "gain");

	EXPECT_TRUE (param->setProperty ("min", Variant (int64_t (2))));
	// The integer range takes 8.9 truncated to 8, not rounded to 9.
	EXPECT_TRUE (param->setProperty ("max", Variant (8.9)));
	EXPECT_TRUE (param->setProperty ("default", Variant (int64_t (5))));
	EXPECT_EQ (param->getMin ().getInt (), 2);
	EXPECT_EQ (param->getMax ().getInt (), 8);
	EXPECT_EQ (param->getDefault ().getInt (), 5);

	// A toggle cannot store a minimum, and still reports the name as handled.
	AutoPtr<Parameter> toggle (new Parameter);
	EXPECT_TRUE (toggle->setProperty ("min", Variant (int64_t (1))));
	EXPECT_EQ (toggle->getMin ().getInt (), 0);
	pump ();
}

TEST (ParameterScripting, NormalizedMethods)
{
	AutoPtr<FloatParam> param (new FloatParam ("level", -10.0, 30.0));
	param->setValue (Variant (10.0), false);
	// 10 lies 20 above the minimum in a range 40 wide, hence 0.5.
	EXPECT_EQ (call (*param, "getNormalized", {}).getFloat (), 0.5);
	// An integer argument is accepted as a position too: 1 means the top of the range.
	call (*param, "setNormalized", {Variant (int64_t (1))});
	EXPECT_EQ (param->getValue ().getFloat (), 30.0);
	call (*param, "setNormalized", {text ("0.75")});
	EXPECT_EQ (param->getValue ().getFloat (), -10.0) << "a text reads as 0.0";
	call (*param, "setNormalized", {});
	EXPECT_EQ (param->getValue ().getFloat (), -10.0);
	pump ();
}

TEST (ParameterScripting, IsTypeWalksTheClassParents)
{
	struct Case
	{
		const char* rule;
		std::function<Parameter*()> make;
		// Expected answer to isType ("IntParam"): 1 for IntParam itself and for the classes that
		// descend from it.
		int64_t intParam;
	};
	const Case cases[] = {
		{"list", [] { return new ListParam; }, 1},
		{"menu", [] { return new MenuParam; }, 1},
		{"palette list", [] { return new PaletteParam; }, 1},
		{"scroll", [] { return new ScrollParam; }, 1},
		{"integer", [] { return new IntParam; }, 1},
		{"float", [] { return new FloatParam; }, 0},
		{"string", [] { return new StringParam; }, 0},
		{"command", [] { return new CommandParam; }, 0},
		{"colour", [] { return new ColorParam; }, 0},
		{"image", [] { return new ImageProvider; }, 0},
		{"toggle", [] { return new Parameter; }, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.rule);
		AutoPtr<Parameter> param (c.make ());
		EXPECT_EQ (call (*param, "isType", {text ("IntParam")}).getInt (), c.intParam);
		EXPECT_EQ (call (*param, "isType", {text ("Parameter")}).getInt (), 1);
		EXPECT_EQ (call (*param, "isType", {text ("Object")}).getInt (), 1);
		EXPECT_EQ (call (*param, "isType", {text ("Message")}).getInt (), 0) << "a registered class it is not";
		for (const Variant& other : {text ("NoSuchClass"), text ("ConcaveCurve"), Variant (int64_t (1)), Variant ()})
			EXPECT_EQ (call (*param, "isType", {other}).getInt (), 0);
		// Without an argument the method still answers, with 0 instead of the -99 that call starts
		// from.
		EXPECT_EQ (call (*param, "isType", {}).getInt (), 0);
	}
}

TEST (ParameterScripting, CurveAndFormatterByScript)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<FloatParam> param (new FloatParam);
	watch (*param, *controller);

	call (*param, "setCurve", {text ("linear")});
	ASSERT_NE (param->getCurve (), nullptr);
	EXPECT_EQ (Object::fromUnknown (param->getCurve ())->getRefCount (), 1) << "the method keeps no reference";

	bool handled = false;
	// A missing argument is handled but changes nothing, so the curve stays. An argument that
	// names no curve, or is not a text, removes it, as the next calls show.
	EXPECT_EQ (call (*param, "setCurve", {}, &handled).getInt (), 0);
	EXPECT_TRUE (handled);
	EXPECT_NE (param->getCurve (), nullptr);

	call (*param, "setCurve", {text ("no such curve")});
	EXPECT_EQ (param->getCurve (), nullptr);
	// Set again so that the integer argument has a curve to remove.
	call (*param, "setCurve", {text ("linear")});
	call (*param, "setCurve", {Variant (int64_t (5))});
	EXPECT_EQ (param->getCurve (), nullptr);

	AutoPtr<ProbeFormatter> formatter (new ProbeFormatter (false));
	AutoPtr<Boxed::Formatter> boxed (new Boxed::Formatter (static_cast<IFormatter*> (formatter.get ())));
	call (*param, "setFormatter", {Variant (static_cast<IFormatter*> (formatter.get ()))});
	EXPECT_EQ (param->getFormatter (), static_cast<IFormatter*> (formatter.get ()));
	EXPECT_EQ (formatter->getRefCount (), 3) << "the boxed one and the parameter hold it";
	// The parameter is a valid object but offers no formatter, so passing it clears the one held.
	call (*param, "setFormatter", {Variant (param->asUnknown ())});
	EXPECT_EQ (param->getFormatter (), nullptr);
	call (*param, "setFormatter", {Variant (boxed->asUnknown ())});
	EXPECT_NE (param->getFormatter (), nullptr);
	// Unlike setCurve, setFormatter without an argument clears what is held.
	call (*param, "setFormatter", {});
	EXPECT_EQ (param->getFormatter (), nullptr);
	// What remains is the test's own reference and that of the box; the parameter has given back
	// what it took in either form.
	EXPECT_EQ (formatter->getRefCount (), 2);
	pump ();
}

TEST (ParameterScripting, UnknownNamesGoOnToObject)
{
	AutoPtr<ScrollParam> scroll (new ScrollParam);
	// Starts as true, so the check below proves that call wrote false.
	bool handled = true;
	Variant result = call (*scroll, "noSuchMethod", {Variant (int64_t (1))}, &handled);
	EXPECT_FALSE (handled);
	EXPECT_EQ (result.getInt (), -99);
	EXPECT_EQ (call (*scroll, "setValue", {Variant (int64_t (30))}).getInt (), -99) << "the result is left alone";
	EXPECT_EQ (scroll->getValue ().getInt (), 30);
	EXPECT_FALSE (scroll->setProperty ("numPages", Variant (int64_t (3))));
	pump ();
}
