// Script arguments of every Variant kind and count on every parameter class,
// list indexes of any integer or double, colour texts of any units and
// length, and arbitrary objects as list entries.

#include "params/Color.h"
#include "params/ColorParam.h"
#include "params/ListParam.h"
#include "params/MenuParam.h"
#include "params/PaletteParam.h"

#include "ParamTestSupport.h"

#include "core/boxes/Boxed.h"
#include "core/object/BaseRuntime.h"
#include "core/object/ClassRegistry.h"
#include "core/object/Message.h"
#include "platform/gui/Image.h"
#include "platform/gui/Palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace ParamTest;

namespace {

// Each name has to be known to Parameter::createByClassName, since the test asserts that a
// parameter comes back.
const char* const kClassNames[] = {"CommandParam", "ScrollParam", "ColorParam",   "ImageProvider",
                                   "ListParam",    "MenuParam",   "PaletteParam", "StringParam",
                                   "FloatParam",   "IntParam",    "Parameter"};

// Properties of several classes are mixed, so a class is also asked for ones it lacks. The last
// four are an empty name, a wrong case, a trailing space and an unknown word.
const char* const kPropertyNames[] = {"type",   "value",   "min",          "max",         "default",     "name",
                                      "string", "enabled", "signalAlways", "numPages",    "currentPage", "palette",
                                      "",       "VALUE",   "value ",       "no such name"};

// Methods of different classes are sent to all of them, which covers a class receiving a call it
// does not have.
const char* const kMethodNames[] = {"setValue",    "fromString", "setNormalized",    "getNormalized", "setFormatter",
                                    "setCurve",    "isType",     "setImage",         "appendString",  "appendValue",
                                    "removeAll",   "getValueAt", "getSelectedValue", "selectValue",   "",
                                    "noSuchMethod"};

/** A source of values of every kind, objects of several classes among them. */
class Values
{
public:
	Values ()
	{
		palette = new ColorPalette {1, 2, 3};
		image = new Image (2, 2);
		boxed = new Boxed::String (String ("box"));
		plain = new Object;
	}

	// Draws one of 22 kinds of value: void, integers at and beyond the 32-bit limits, non-finite
	// and ordinary doubles, strings and objects. The two small ranges are -5..14 for integers and
	// -5.00..14.99 for doubles, so valid list indexes turn up often.
	Variant pick (std::mt19937& random, Object& self)
	{
		switch (random () % 22)
		{
		case 0:
			return Variant ();
		case 1:
			return Variant (int64_t (0));
		case 2:
			return Variant (int64_t (1));
		case 3:
			return Variant (int64_t (-1));
		case 4:
			return Variant (INT64_MAX);
		case 5:
			return Variant (INT64_MIN);
		case 6:
			return Variant (int64_t (INT32_MAX) + 1);
		case 7:
			return Variant (int64_t (random () % 20) - 5);
		case 8:
			return Variant (std::nan (""));
		case 9:
			return Variant (double (INFINITY));
		case 10:
			return Variant (-1e300);
		case 11:
			return Variant (0.7);
		case 12:
			return Variant (double (random () % 2000) / 100.0 - 5.0);
		case 13:
			return text ("");
		case 14:
			return text ("#FF00FF");
		case 15:
			return text ("linear");
		case 16:
			return text ("-");
		case 17:
			return Variant (palette->asUnknown ());
		case 18:
			return Variant (image->asUnknown ());
		case 19:
			return Variant (boxed->asUnknown ());
		case 20:
			// The parameter under test is passed to itself, so it can be offered as its own value,
			// curve, formatter or list entry.
			return Variant (self.asUnknown ());
		default:
			// An object Variant around a null pointer is a different input from the void Variant
			// of case 0.
			return Variant (static_cast<IUnknown*> (nullptr));
		}
	}

private:
	// The pool keeps its objects alive, so Variants made from them stay usable while it exists. It
	// therefore has to outlive the parameters it feeds.
	AutoPtr<ColorPalette> palette;
	AutoPtr<Image> image;
	AutoPtr<Boxed::String> boxed;
	AutoPtr<Object> plain;
};

/** The value lies in the range wherever the range is a real one. */
void expectBounded (IParameter& param)
{
	int32_t type = param.getType ();
	if (type != IParameter::kInteger && type != IParameter::kList && type != IParameter::kToggle)
		return;
	int64_t min = param.getMin ().getInt ();
	int64_t max = param.getMax ().getInt ();
	int64_t value = param.getValue ().getInt ();
	// An inverted range has no value inside it, so nothing is required of the value then.
	if (min <= max)
	{
		EXPECT_GE (value, min);
		EXPECT_LE (value, max);
	}
}

} // namespace

TEST (ParamScriptingBadInput, EveryKindAndCountOfArguments)
{
	// The fixed seed gives the same stream of random numbers on each run, so a failure can be
	// repeated.
	std::mt19937 random (30);
	Values values;
	for (const char* className : kClassNames)
	{
		SCOPED_TRACE (className);
		AutoPtr<Parameter> param (Parameter::createByClassName (className));
		ASSERT_TRUE (param);
		AutoPtr<RecordingController> controller (new RecordingController);
		watch (*param, *controller);
		for (int round = 0; round < 400; round++)
		{
			Variant result;
			switch (random () % 3)
			{
			case 0:
				param->getProperty (result, kPropertyNames[random () % std::size (kPropertyNames)]);
				break;
			case 1:
			{
				const char* name = kPropertyNames[random () % std::size (kPropertyNames)];
				bool handled = param->setProperty (name, values.pick (random, *param));
				// These two names have to be refused on all classes, one as read-only and the
				// other as unknown. For the rest the answer depends on class and value and is not
				// checked.
				if (std::string (name) == "type" || std::string (name) == "no such name")
				{
					EXPECT_FALSE (handled);
				}
				break;
			}
			default:
			{
				AutoPtr<Message> message (new Message (kMethodNames[random () % std::size (kMethodNames)]));
				// The count runs from 0 up to and including kMaxArgs, so calls without arguments
				// and completely filled messages both occur.
				int32_t count = int32_t (random () % (Message::kMaxArgs + 1));
				message->setArgCount (count);
				for (int32_t i = 0; i < count; i++)
					message->setArg (i, values.pick (random, *param));
				param->invokeMethod (result, *message);
			}
			}
			// Scripts may invert the range (min and max are set one by one),
			// so only what every state must answer is checked.
			String text;
			param->getString (text);
			// The kind of the value follows from the parameter's type and not from what was
			// assigned: a string given to an IntParam must still leave an integer. Types not named
			// here store integers.
			EXPECT_EQ (param->getValue ().getType (), param->getType () == IParameter::kFloat    ? Variant::kFloat
			                                          : param->getType () == IParameter::kString ? Variant::kString
			                                          : param->getType () == IParameter::kImage  ? Variant::kObject
			                                                                                     : Variant::kInt);
			// Signals are left to pile up over 50 rounds, so that they are delivered after the
			// state which caused them has moved on.
			if (round % 50 == 0)
				pump ();
		}
		// Whatever the script did, the parameter clones and goes cleanly.
		param->setCurve (nullptr);
		// The script may have installed an object from the pool or the parameter itself, so the
		// formatter is detached before the clone is taken.
		param->setFormatter (nullptr);
		AutoPtr<Object> copy (param->clone ());
		EXPECT_TRUE (copy->isClass (param->getClassRecord ()));
		pump ();
	}
}

TEST (ParamScriptingBadInput, ListIndexesOfAnyNumber)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<ListParam> list (new ListParam);
	watch (*list, *controller);
	for (const char* t : {"A", "-", "B"})
		list->addString (String (t), -1);
	// The valid indexes are 0..2. The nearest ones outside, -1 and 3, are tried along with the
	// 32-bit extremes, where adding or subtracting one could overflow.
	const int32_t indexes[] = {INT32_MIN, INT32_MIN + 1, -2, -1, 3, 4, INT32_MAX - 1, INT32_MAX};
	for (int32_t index : indexes)
	{
		SCOPED_TRACE (index);
		controller->clear ();
		EXPECT_TRUE (list->getValueAt (index).isVoid ());
		EXPECT_FALSE (list->setValueAt (index, text ("x")));
		list->removeAt (index);
		EXPECT_EQ (list->countEntries (), 3);
		// A refused call must not announce a change either.
		EXPECT_EQ (controller->changes (), 0);
		String unchanged ("kept");
		list->toString (unchanged, Variant (int64_t (index)));
		// The first entry is still selected, since neither a refused write nor a removal moved the
		// value.
		EXPECT_EQ (textOf (*list), "A");
	}
	const Variant numbers[] = {Variant (INT64_MAX),
	                           Variant (INT64_MIN),
	                           Variant (int64_t (1) << 32),
	                           Variant (std::nan ("")),
	                           Variant (double (INFINITY)),
	                           Variant (-1e300),
	                           Variant (2.999),
	                           Variant (-0.5)};
	// All of these have to be turned into an index in three places: printing, the script call and
	// assignment. The assignment must end inside 0..2.
	for (const Variant& number : numbers)
	{
		String kept ("kept");
		list->toString (kept, number);
		AutoPtr<Message> message (new Message ("getValueAt", number));
		Variant result;
		list->invokeMethod (result, *message);
		list->setValue (number, false);
		expectBounded (*list);
	}
	String two;
	list->toString (two, Variant (2.999));
	// Whichever entry is selected now, its text is a single character.
	EXPECT_EQ (textOf (*list).size (), 1u);

	// A maximum far beyond the entries: stepping ends at once.
	list->setMax (Variant (int64_t (INT32_MAX)));
	// One below the limit, so a single step lands exactly on INT32_MAX and a search for the next
	// entry has no room to run on. The mirrored case below does the same at INT32_MIN.
	list->setValue (Variant (int64_t (INT32_MAX - 1)), false);
	list->increment ();
	EXPECT_EQ (list->getValue ().getInt (), INT32_MAX);
	list->setMin (Variant (int64_t (INT32_MIN)));
	list->setValue (Variant (int64_t (INT32_MIN + 1)), false);
	list->decrement ();
	EXPECT_EQ (list->getValue ().getInt (), INT32_MIN);
	pump ();
}

TEST (ParamScriptingBadInput, ColourTextsOfAnyUnitsAndLength)
{
	std::mt19937 random (107);
	AutoPtr<ColorParam> colour (new ColorParam);
	for (int round = 0; round < 500; round++)
	{
		int32_t length = int32_t (random () % 600);
		// The extra unit stays zero as the terminator. The loop writes only non-zero units, so the
		// string really has the drawn length.
		std::vector<uchar> units (size_t (length) + 1, 0);
		for (int32_t i = 0; i < length; i++)
		{
			uint32_t pick = random () % 4;
			// A quarter of the units are arbitrary 16-bit values, a quarter come from the 25
			// characters of the literal, and the rest are ASCII. G and the space are near misses
			// for hex digits.
			units[size_t (i)] = pick == 0   ? uchar (1 + random () % 0xFFFE)
			                    : pick == 1 ? uchar ("#0123456789abcdefABCDEFG "[random () % 25])
			                                : uchar (1 + random () % 0x7F);
		}
		// A leading # in about half of the texts lets them get beyond a check of the first
		// character.
		if (length > 0 && random () % 2)
			units[0] = '#';
		String text (units.data ());
		uint32_t before = 0x5A5A5A5A;
		colour->setColor (before, false);
		colour->fromString (text, false);
		uint32_t after = 0;
		colour->getColor (after);
		// Color::fromString on the same starting colour serves as the reference: the parameter
		// must take the colour it reads, or keep 0x5A5A5A5A when it reads none.
		uint32_t direct = before;
		bool read = Color::fromString (direct, text);
		EXPECT_EQ (after, read ? direct : before);
		if (read)
		{
			// A readable colour is # followed by six or eight digits, as in "#FF00FF" with its 7
			// units.
			EXPECT_TRUE (length == 7 || length == 9);
		}
	}
	pump ();
}

TEST (ParamScriptingBadInput, ArbitraryObjectsAsEntries)
{
	std::mt19937 random (120);
	AutoPtr<MenuParam> menu (new MenuParam);
	// This formatter works on plain values, printing 3 as "<3>" and reading "ok 3" as 3.
	AutoPtr<ProbeFormatter> formatter (new ProbeFormatter (false));
	for (int round = 0; round < 300; round++)
	{
		switch (random () % 12)
		{
		case 0:
			// The index is -1..4: -1 appends, and the upper values often lie beyond the end of the
			// list.
			menu->insertValueAt (new Object, int32_t (random () % 6) - 1);
			break;
		case 1:
			menu->insertValueAt (nullptr, int32_t (random () % 6) - 1);
			break;
		case 2:
			menu->insertValueAt (new IntParam, -1);
			break;
		case 3:
			menu->insertValueAt (new ListParam, 0);
			break;
		case 4:
			menu->insertValueAt (new Message ("m", Variant (int64_t (1))), 1);
			break;
		case 5:
			// The menu becomes an entry of itself, so printing and cloning must not follow entries
			// without end.
			menu->addNamedValue (Variant (menu->asUnknown ()), String ("self"), -1);
			break;
		case 6:
			menu->addString (String (random () % 2 ? "-" : "x"), int32_t (random () % 4));
			break;
		case 7:
			// Positions -2..5 include ones on both sides of the valid range.
			menu->removeAt (int32_t (random () % 8) - 2);
			break;
		case 8:
			menu->setFormatter (random () % 2 ? static_cast<IFormatter*> (formatter.get ()) : nullptr);
			break;
		case 9:
			random () % 2 ? menu->increment () : menu->decrement ();
			break;
		case 10:
			menu->fromString (String (random () % 2 ? "x" : "ok 3"), random () % 2 != 0);
			break;
		default:
		{
			menu->indexOf (Variant (int64_t (random () % 3)));
			menu->getSelectedValue ();
			String text;
			menu->getString (text);
			AutoPtr<Object> copy (menu->clone ());
		}
		}
		expectBounded (*menu);
		// The maximum follows the entry count through each insertion and removal, and is -1 once
		// the list is empty.
		EXPECT_EQ (menu->getMax ().getInt (), menu->countEntries () - 1);
		if (random () % 40 == 0)
			menu->removeAll ();
	}
	// Entries that hold the list itself: empty it so it can go.
	menu->removeAll ();
	menu->setFormatter (nullptr);
	// Only the test's own reference may remain, which shows that the entries pointing back to the
	// menu were released.
	EXPECT_EQ (menu->getRefCount (), 1);
	pump ();
}
