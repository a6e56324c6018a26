/*
 * Checks the boxes that wrap identifiers, variants, texts, times and formatters as objects.
 * Depending on its type, a box is compared directly, saved into an Attributes list and loaded
 * back, or called by method name through a Message, as scripts do. A Variant made from asUnknown
 * carries the box as an object, while textValue gives a plain text, and several methods treat the
 * two differently.
 */
#include "core/boxes/Boxed.h"

#include "core/object/ClassRegistry.h"
#include "core/object/Message.h"
#include "storage/Attributes.h"
#include "storage/Formatter.h"
#include "storage/Storage.h"
#include "storage/StorageClassFlags.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Must stay the same value as kSampleText. The ascending digits reveal swapped bytes: 01 23 form
// the fourth group of the text, the last six bytes the fifth.
constexpr UID kSample {0x01234567, 0x89AB, 0xCDEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
constexpr const char* kSampleText = "{01234567-89AB-CDEF-0123-456789ABCDEF}";

// Ending the buffer before the call makes a conversion that writes nothing read as an empty string
// instead of stray memory.
std::string ascii (const String& text)
{
	char buffer[256];
	buffer[0] = 0;
	text.toASCII (buffer, sizeof (buffer));
	return buffer;
}

// The local String is gone when this returns, so the Variant must itself keep the text object
// alive; hence the true.
Variant textValue (const char* text)
{
	String s (text);
	return Variant (s.getObject (), true);
}

// The return value says whether the call was accepted, and result holds its answer. An "equals"
// that finds a difference returns true with 0 in result; an unusable argument returns false.
bool invoke (Object& object, Variant& result, const char* method, const Variant& argument)
{
	AutoPtr<Message> message (new Message (method, argument));
	return object.invokeMethod (result, *message);
}

} // namespace

TEST (Boxed, ClassesAreRegisteredWithTheirArchiveNames)
{
	EXPECT_STREQ (Boxed::UID::classRecord.getPersistentName (), "UID");
	EXPECT_STREQ (Boxed::Variant::classRecord.getPersistentName (), "Variant");
	EXPECT_STREQ (Boxed::String::classRecord.getPersistentName (), "String");
	EXPECT_STREQ (Boxed::DateTime::classRecord.getPersistentName (), "DateTime");
	EXPECT_TRUE (Boxed::String::classRecord.isRegistered ());
	EXPECT_FALSE (Boxed::Formatter::classRecord.isRegistered ());
	EXPECT_TRUE (Boxed::String::classRecord.getStoredFlags () & StorageClassFlags::kTypedObjectAllowed);
	AutoPtr<Object> made (Boxed::Variant::classRecord.createInstance ());
	ASSERT_TRUE (made);
	// A fresh box holds an integer zero, not a void value, which isInt confirms.
	EXPECT_EQ (static_cast<Boxed::Variant&> (*made).get ().asInt (), 0);
	EXPECT_TRUE (static_cast<Boxed::Variant&> (*made).get ().isInt ());
}

TEST (Boxed, UIDSavesBracedTextAndRefusesOtherForms)
{
	AutoPtr<Boxed::UID> box (new Boxed::UID (kSample));
	AutoPtr<Attributes> list (new Attributes);
	// Storage is only a temporary wrapper here; the saved entry remains in list, from which the
	// second box loads.
	ASSERT_TRUE (box->save (Storage (*list)));
	String saved;
	ASSERT_TRUE (list->getString ("uid", saved));
	EXPECT_EQ (ascii (saved), kSampleText);

	AutoPtr<Boxed::UID> other (new Boxed::UID);
	EXPECT_TRUE (other->load (Storage (*list)));
	EXPECT_TRUE (other->equals (*box));

	AutoPtr<Attributes> plain (new Attributes);
	// The digits are right but braces and hyphens are missing. A refused load, like one without
	// the entry below, must leave the box's former value.
	plain->setAttribute ("uid", textValue ("0123456789ABCDEF0123456789ABCDEF"));
	EXPECT_FALSE (box->load (Storage (*plain)));
	EXPECT_EQ (box->get (), kSample);
	AutoPtr<Attributes> empty (new Attributes);
	EXPECT_FALSE (box->load (Storage (*empty)));
	EXPECT_EQ (box->get (), kSample);

	String text;
	EXPECT_TRUE (box->toString (text));
	EXPECT_EQ (ascii (text), kSampleText);
	// A table size of 0 gives 0, avoiding a remainder by zero. Otherwise the hash lies between 0
	// and size - 1.
	EXPECT_EQ (box->getHashCode (0), 0);
	EXPECT_LT (box->getHashCode (7), 7);
	EXPECT_GE (box->getHashCode (7), 0);
}

TEST (Boxed, UIDEqualsMethodTakesTextOrObjects)
{
	AutoPtr<Boxed::UID> box (new Boxed::UID (kSample));
	Variant result;
	ASSERT_TRUE (invoke (*box, result, "equals", textValue (kSampleText)));
	EXPECT_EQ (result.asInt (), 1);
	// Text that is no identifier is not an error: the call succeeds and answers "not equal".
	ASSERT_TRUE (invoke (*box, result, "equals", textValue ("garbage")));
	EXPECT_EQ (result.asInt (), 0);
	AutoPtr<Boxed::UID> same (new Boxed::UID (kSample));
	ASSERT_TRUE (invoke (*box, result, "equals", Variant (same->asUnknown ())));
	EXPECT_EQ (result.asInt (), 1);
	// A boxed text is not unwrapped and parsed, so it differs from the identifier although a plain
	// text with the same characters matches.
	AutoPtr<Boxed::String> text (new Boxed::String (String (kSampleText)));
	ASSERT_TRUE (invoke (*box, result, "equals", Variant (text->asUnknown ())));
	EXPECT_EQ (result.asInt (), 0);
	EXPECT_FALSE (invoke (*box, result, "equals", Variant (int64_t (1))));

	EXPECT_EQ (Boxed::UID::fromVariant (textValue (kSampleText)), kSample);
	EXPECT_EQ (Boxed::UID::fromVariant (Variant (same->asUnknown ())), kSample);
	// fromVariant has no way to report failure; an unsuitable value gives the null identifier,
	// which callers must check for.
	EXPECT_TRUE (Boxed::UID::fromVariant (Variant (int64_t (3))).isNull ());
	EXPECT_TRUE (Boxed::UID::fromVariant (textValue ("{bad}")).isNull ());
}

TEST (Boxed, VariantsCompareByValueOrTheirObjects)
{
	AutoPtr<Boxed::Variant> three (new Boxed::Variant (Variant (int64_t (3))));
	// Numbers of different kinds compare by value, so the integer 3 and the real 3.0 are equal.
	AutoPtr<Boxed::Variant> threeReal (new Boxed::Variant (Variant (3.)));
	AutoPtr<Boxed::Variant> four (new Boxed::Variant (Variant (int64_t (4))));
	EXPECT_TRUE (three->equals (*threeReal));
	EXPECT_EQ (three->compare (*threeReal), 0);
	EXPECT_EQ (three->compare (*four), -1);
	EXPECT_EQ (four->compare (*three), 1);

	AutoPtr<Boxed::String> a (new Boxed::String (String ("a")));
	AutoPtr<Boxed::String> alsoA (new Boxed::String (String ("a")));
	// The two variants hold different objects with equal text, so comparing pointers would fail
	// here. The result has to come from the objects' own equals.
	AutoPtr<Boxed::Variant> holdsA (new Boxed::Variant (Variant (a->asUnknown ())));
	AutoPtr<Boxed::Variant> holdsAlsoA (new Boxed::Variant (Variant (alsoA->asUnknown ())));
	EXPECT_TRUE (holdsA->equals (*holdsAlsoA));
	String text;
	EXPECT_TRUE (holdsA->toString (text));
	EXPECT_EQ (ascii (text), "a");

	void* boxed = nullptr;
	ASSERT_EQ (three->queryInterface (IBoxedVariant::kIID, &boxed), kResultOk);
	Variant out;
	// getVariant copies the value out before the interface reference is released; the box itself
	// stays owned by three.
	static_cast<IBoxedVariant*> (boxed)->getVariant (out);
	static_cast<IBoxedVariant*> (boxed)->release ();
	EXPECT_EQ (out.asInt (), 3);
}

TEST (Boxed, StringEqualityIsCaseSensitiveAndOneWay)
{
	AutoPtr<Boxed::String> abc (new Boxed::String (String ("abc")));
	AutoPtr<Boxed::Variant> variantAbc (new Boxed::Variant (textValue ("abc")));
	AutoPtr<Boxed::Variant> variantUpper (new Boxed::Variant (textValue ("ABC")));
	AutoPtr<Boxed::Variant> number (new Boxed::Variant (Variant (int64_t (1))));
	AutoPtr<Boxed::String> upper (new Boxed::String (String ("ABC")));
	// A text box looks inside a variant box for a text and compares with case. A variant holding a
	// number never matches.
	EXPECT_TRUE (abc->equals (*variantAbc));
	EXPECT_FALSE (abc->equals (*variantUpper));
	EXPECT_FALSE (abc->equals (*number));
	EXPECT_FALSE (abc->equals (*upper));
	EXPECT_FALSE (variantAbc->equals (*abc)); // identity the other way round
	// Lower-case letters have higher character codes than upper-case ones, so "abc" sorts after
	// "ABC".
	EXPECT_EQ (abc->compare (*upper), 1);
	EXPECT_EQ (abc->compare (*variantAbc), 0);

	AutoPtr<Attributes> list (new Attributes);
	ASSERT_TRUE (abc->save (Storage (*list)));
	AutoPtr<Boxed::String> loaded (new Boxed::String);
	ASSERT_TRUE (loaded->load (Storage (*list)));
	EXPECT_TRUE (loaded->equals (*abc));
	AutoPtr<Attributes> numberList (new Attributes);
	// Loading accepts a number under the key and converts it to text.
	numberList->setAttribute ("text", Variant (int64_t (12)));
	ASSERT_TRUE (loaded->load (Storage (*numberList)));
	EXPECT_EQ (ascii (loaded->get ()), "12");
	// The mask clears the sign bit, so the remainder stays within 0 to 4 even for a hash with the
	// top bit set.
	EXPECT_EQ (abc->getHashCode (5), int ((String ("abc").getHashCode () & 0x7FFFFFFF) % 5));
}

TEST (Boxed, DateTimeOrdersByItsKeyIgnoringMilliseconds)
{
	// The key counts 31 days for each month, which keeps the order without a calendar: 31 January
	// gives 31 + 31 = 62, 1 February gives 62 + 1 = 63. Differences between keys are therefore not
	// real time spans.
	AutoPtr<Boxed::DateTime> january (new Boxed::DateTime (DateTime {2020, 1, 31, 0, 0, 0, 0}));
	AutoPtr<Boxed::DateTime> february (new Boxed::DateTime (DateTime {2020, 2, 1, 0, 0, 0, 0}));
	EXPECT_EQ (january->compare (*february), -1);
	EXPECT_EQ (february->compare (*january), 1);
	AutoPtr<Boxed::DateTime> a (new Boxed::DateTime (DateTime {2020, 1, 1, 1, 1, 1, 1}));
	AutoPtr<Boxed::DateTime> b (new Boxed::DateTime (DateTime {2020, 1, 1, 1, 1, 1, 999}));
	EXPECT_TRUE (a->equals (*b));
	EXPECT_EQ (a->compare (*b), 0);

	AutoPtr<Boxed::DateTime> start (new Boxed::DateTime);
	Variant seconds;
	AutoPtr<Message> message (new Message ("toSeconds"));
	ASSERT_TRUE (start->invokeMethod (seconds, *message));
	EXPECT_EQ (seconds.asInt (), 61035465600LL);
	// A default box stands at 1 January 1900. With 372 days, 12 times 31, to a year, this is
	// 706800 + 31 + 1 - 403 = 706429 days of 86400 seconds.
	EXPECT_EQ (seconds.asInt (), (1900LL * 372 + 31 + 1 - 403) * 86400);
	// Far outside real dates the day count wraps instead of overflowing.
	EXPECT_NO_FATAL_FAILURE (Boxed::DateTime::keyOf (DateTime {INT32_MAX, INT32_MAX, INT32_MAX, 0, 0, 0, 0}));

	// Fields take any number without a calendar check: fractions are cut, so 2.9 becomes 2, and
	// values too large stop at INT32_MAX. An unknown property name returns false.
	ASSERT_TRUE (start->setProperty ("month", Variant (2.9)));
	Variant month;
	ASSERT_TRUE (start->getProperty (month, "month"));
	EXPECT_EQ (month.asInt (), 2);
	ASSERT_TRUE (start->setProperty ("year", textValue ("2000")));
	EXPECT_EQ (start->get ().year, 0); // no number: 0
	ASSERT_TRUE (start->setProperty ("day", Variant (1e20)));
	EXPECT_EQ (start->get ().day, INT32_MAX);
	EXPECT_FALSE (start->setProperty ("week", Variant (int64_t (1))));
}

TEST (Boxed, DateTimeSavesItsPortableText)
{
	AutoPtr<Boxed::DateTime> box (new Boxed::DateTime (DateTime {2020, 5, 19, 8, 7, 6, 5}));
	AutoPtr<Attributes> list (new Attributes);
	ASSERT_TRUE (box->save (Storage (*list)));
	String saved;
	ASSERT_TRUE (list->getString ("time", saved));
	EXPECT_EQ (ascii (saved), "2020/05/19 08:07:06.005");
	AutoPtr<Boxed::DateTime> loaded (new Boxed::DateTime);
	ASSERT_TRUE (loaded->load (Storage (*list)));
	// Compares the plain values, not the boxes, because equals on boxes ignores milliseconds and
	// would miss their loss.
	EXPECT_EQ (loaded->get (), box->get ());
	AutoPtr<Attributes> empty (new Attributes);
	// Unlike the identifier box, a missing entry counts as success here and sets each field to
	// zero, overwriting the earlier time.
	ASSERT_TRUE (loaded->load (Storage (*empty)));
	EXPECT_EQ (loaded->get (), (DateTime {0, 0, 0, 0, 0, 0, 0}));
}

TEST (Boxed, NamedVariantPrintsItsNameAndItsCloneHasNone)
{
	AutoPtr<Boxed::NamedVariant> named (new Boxed::NamedVariant (Variant (int64_t (5)), String ("five")));
	String text;
	EXPECT_TRUE (named->toString (text));
	EXPECT_EQ (ascii (text), "five");
	// The clone is a plain variant box, so it prints its value 5 where the original prints its
	// name. The two still compare equal, as the name takes no part.
	AutoPtr<Object> copy (named->clone ());
	EXPECT_TRUE (copy->isClass (Boxed::Variant::classRecord));
	EXPECT_EQ (dynamic_cast<Boxed::NamedVariant*> (copy.get ()), nullptr);
	ASSERT_TRUE (copy->toString (text));
	EXPECT_EQ (ascii (text), "5");
	EXPECT_TRUE (copy->equals (*named));
}

TEST (Boxed, FormatterBoxPrintsAndScansForScripts)
{
	// Printing doubles and scanning halves, so a mix-up of the two directions shows: 21 prints as
	// 42, and 42 reads as 21.
	class Doubler: public ::Formatter
	{
	public:
		bool print (String& text, const Variant& value) const override
		{
			text.empty ().appendIntValue (value.asInt () * 2);
			return true;
		}
		bool scan (Variant& value, const String& text) const override
		{
			int64_t n = 0;
			// Returns before value is touched, so a failed scan leaves no half-made result.
			if (!text.getIntValue (n))
				return false;
			value = Variant (n / 2);
			return true;
		}
	};
	AutoPtr<Doubler> inner (new Doubler);
	AutoPtr<Boxed::Formatter> box (new Boxed::Formatter (inner));
	Variant result;
	ASSERT_TRUE (invoke (*box, result, "print", Variant (int64_t (21))));
	EXPECT_EQ (ascii (String (result.getStringObject ())), "42");
	ASSERT_TRUE (invoke (*box, result, "scan", textValue ("42")));
	EXPECT_EQ (result.asInt (), 21);
	// For scripts a failed scan is still a successful call; only the void result tells that the
	// text could not be read.
	ASSERT_TRUE (invoke (*box, result, "scan", textValue ("x")));
	EXPECT_TRUE (result.isVoid ());
	ASSERT_TRUE (invoke (*box, result, "scan", Variant (int64_t (8)))); // not a text: the empty text
	EXPECT_TRUE (result.isVoid ());
	// The clone keeps using a working inner formatter, so 1 prints as 2.
	AutoPtr<Object> copy (box->clone ());
	ASSERT_TRUE (invoke (*copy, result, "print", Variant (int64_t (1))));
	EXPECT_EQ (ascii (String (result.getStringObject ())), "2");

	// A box without an inner formatter refuses to print and has a null name, so callers must check
	// the name before using it as text.
	AutoPtr<Boxed::Formatter> empty (new Boxed::Formatter);
	String text;
	EXPECT_FALSE (empty->print (text, Variant ()));
	EXPECT_FALSE (empty->isNormalized ());
	EXPECT_EQ (empty->getName (), nullptr);
}
