// The string object's text operations and their edge tables.

#include "text/strings/IStringTokenizer.h"
#include "text/strings/StringExports.h"
#include "strings/StringObject.h"
#include "platform/strings/PlatformString.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

/** A string object holding text, released at scope end. */
struct Text
{
	// The one reference that create () gives. The destructor gives it back, so a test that makes
	// the object hand out a further reference has to release that one itself, or the object
	// outlives its scope.
	StringObject* object;
	// Appends nothing, so the object stays as create () leaves it, with no text store at all. Many
	// tests below use this state as a case of its own beside a text of some length.
	Text ()
	: object (StringObject::create ())
	{}
	Text (const std::u16string& units)
	: object (StringObject::create ())
	{
		// A count of -1 reads up to the terminating zero, so a text given here ends at its first
		// zero unit even if the u16string goes on behind it.
		object->appendChars (units.c_str (), -1);
	}
	Text (const char16_t* units)
	: Text (std::u16string (units))
	{}
	~Text () { object->release (); }
	StringObject* operator->() const { return object; }
	// Lends the object to calls that take an IString. No reference is added, so the pointer is
	// good only as long as the Text lives; the case tables below rely on this and keep their Texts
	// in the same scope.
	operator IString* () const { return object; }
	std::u16string units () const
	{
		// Units are taken by count and not up to a zero, so a stray zero inside the store would
		// show up in a comparison. An object without a store may give a null pointer, and a
		// u16string must not be built from null, hence the empty literal.
		int32_t count = 0;
		const uchar* u = object->getUnits (count);
		return std::u16string (u ? u : u"", size_t (count));
	}
};

// Reads a string through the public interface alone and leaves its reference count as it was. A
// null string gives a marker text, so that a table can tell "no object" from "an object with no
// text".
std::u16string unitsOf (IString* string)
{
	if (string == nullptr)
		return u"<null>";
	StringChars chars;
	string->getChars (chars);
	std::u16string result = chars.chars ? chars.chars : u"";
	// The copy into result has to come first: releaseChars takes the characters back and sets the
	// pointer to null.
	string->releaseChars (chars);
	return result;
}

// Makes a label for failure messages only. Each unit is cut to one char, so U+20AC would leave
// just the byte 0xAC; comparisons are done on the full units instead.
std::string narrow (const std::u16string& units)
{
	return std::string (units.begin (), units.end ());
}

} // namespace

TEST (StringObject, QueryAnswersItsInterfacesAndRefusesOthers)
{
	Text text (u"x");
	EXPECT_EQ (text->getRefCount (), 1);
	void* object = reinterpret_cast<void*> (1);
	EXPECT_EQ (text->queryInterface (kIUnknownUID, &object), kResultOk);
	EXPECT_NE (object, nullptr);
	EXPECT_EQ (text->getRefCount (), 2);
	// Gives back the reference the query added. The count is 1 again, which the loop below needs
	// to find exactly 2 after each of its own queries.
	static_cast<IUnknown*> (object)->release ();

	for (const UID& iid : {IString::kIID, IStringConversion::kIID})
	{
		ASSERT_EQ (text->queryInterface (iid, &object), kResultOk);
		EXPECT_EQ (text->getRefCount (), 2);
		// Without this release the second interface would be checked at a count of 3.
		text->release ();
	}
	// The internal access interface comes without a reference.
	ASSERT_EQ (text->queryInterface (IStringAccess::kIID, &object), kResultOk);
	EXPECT_EQ (text->getRefCount (), 1);
	// A void pointer may only be cast back to the type it was stored as, so this holds only if the
	// query stored an IStringAccess pointer and not some other base of the object.
	EXPECT_EQ (static_cast<IStringAccess*> (object)->getObject (), text.object);

	// Starting from a non-null value shows that the refusal itself clears the pointer. The count
	// stays at 1, since nothing was handed out.
	object = reinterpret_cast<void*> (1);
	EXPECT_EQ (text->queryInterface (IUnicodeUtilities::kIID, &object), kNoInterface);
	EXPECT_EQ (object, nullptr);
	EXPECT_EQ (text->getRefCount (), 1);
}

TEST (StringObject, CharAtOutsideTheTextGivesZero)
{
	Text text (u"abc");
	Text empty;
	struct Case
	{
		IString* string;
		int32_t index;
		uchar expected;
	};
	// Index 3 equals the length of "abc" and is the first one outside. The two extreme values
	// would expose a bounds check that does arithmetic on the index before comparing it.
	const Case cases[] = {{text, -1, 0},        {text, 0, 'a'},       {text, 2, 'c'}, {text, 3, 0},
	                      {text, INT32_MAX, 0}, {text, INT32_MIN, 0}, {empty, 0, 0},  {empty, -1, 0}};
	for (const Case& c : cases)
		EXPECT_EQ (c.string->charAt (c.index), c.expected) << c.index;
}

TEST (StringObject, ToUTF16CutsToTheBuffer)
{
	Text text (u"hello");
	struct Case
	{
		int32_t size;
		tresult result;
		std::u16string expected;
	};
	// The size counts units and includes the terminating zero: 5 leaves room for four letters,
	// "hell", and 6 is the first size that takes "hello" whole. Size 1 is still valid and gives
	// just the zero, while 0 has no room even for that and is refused.
	const Case cases[] = {{0, kInvalidArgument, u""}, {-1, kInvalidArgument, u""}, {1, kResultOk, u""},
	                      {3, kResultOk, u"he"},      {5, kResultOk, u"hell"},     {6, kResultOk, u"hello"},
	                      {9, kResultOk, u"hello"}};
	for (const Case& c : cases)
	{
		uchar buffer[12];
		// The marker makes a write past the given size visible: buffer[c.size] must still hold Z
		// afterwards. The largest size in the table is 9, so that index stays inside the 12 units.
		std::fill (buffer, buffer + 12, u'Z');
		EXPECT_EQ (text->toUTF16 (buffer, c.size), c.result) << c.size;
		if (c.result == kResultOk)
		{
			EXPECT_EQ (std::u16string (buffer), c.expected) << c.size;
			EXPECT_EQ (buffer[c.size], u'Z') << c.size;
		}
	}
	EXPECT_EQ (text->toUTF16 (nullptr, 5), kInvalidArgument);
	char bytes[4];
	EXPECT_EQ (text->toCString (TextEncoding::kASCII, nullptr, 4), kInvalidArgument);
	EXPECT_EQ (text->toCString (TextEncoding::kASCII, bytes, 0), kInvalidArgument);
	// The same rule in bytes: size 1 holds only the terminator, size 4 three letters and the
	// terminator.
	ASSERT_EQ (text->toCString (TextEncoding::kASCII, bytes, 1), kResultOk);
	EXPECT_EQ (bytes[0], 0);
	ASSERT_EQ (text->toCString (TextEncoding::kASCII, bytes, 4), kResultOk);
	EXPECT_STREQ (bytes, "hel");
}

TEST (StringObject, GetCharsGivesAnOwnedCopyOrNothing)
{
	Text text (u"ab");
	StringChars chars;
	ASSERT_EQ (text->getChars (chars), kResultOk);
	EXPECT_EQ (std::u16string (chars.chars), u"ab");
	EXPECT_EQ (chars.flags, StringChars::kAllocated);
	// Besides freeing the copy this resets the pointer and the flags, so the same StringChars can
	// be filled again below.
	text->releaseChars (chars);
	EXPECT_EQ (chars.chars, nullptr);
	EXPECT_EQ (chars.flags, 0u);

	Text empty;
	// An empty text is a success without characters. Callers therefore have to test the pointer
	// and cannot go by the result code alone.
	ASSERT_EQ (empty->getChars (chars), kResultOk);
	EXPECT_EQ (chars.chars, nullptr);
	EXPECT_EQ (chars.flags, 0u);
}

TEST (StringObject, CompareTable)
{
	Text empty;
	Text otherEmpty;
	struct Case
	{
		std::u16string a, b;
		int32_t flags;
		int32_t expected;
	};
	// Results are exactly -1, 0 or 1. With case ignored, a text of six units with a sharp s equals
	// the seven units of STRASSE, so a difference in length does not rule out equality. In the
	// last row the first unit is 0xD83D, which is below 0xFF01; comparing unit by unit would give
	// -1 instead of 1.
	const Case cases[] = {
		{u"", u"", 0, 0},
		{u"", u"a", 0, -1},
		{u"a", u"", 0, 1},
		{u"ABC", u"abc", kIgnoreCase, 0},
		{u"ABC", u"abc", 0, -1},
		{u"abc", u"ABC", 0, 1},
		{u"abc", u"abd", 0, -1},
		{u"ab", u"abc", 0, -1},
		{u"Stra\u00DFe", u"STRASSE", kIgnoreCase, 0},
		{u"\u00E9t\u00E9", u"ete", kIgnoreDiacritics, 0},
		{u"\u00C9T\u00C9", u"ete", kIgnoreDiacritics | kIgnoreCase, 0},
		{u"\u00E9t\u00E9", u"ete", kIgnoreCase, 1},
		{u"abc", u"ABC", kSearchBackwards, 1}, // other bits are ignored
		// Code point order: a character beyond the BMP sorts after U+FFxx.
		{u"\U0001F600", u"\uFF01", 0, 1},
	};
	for (const Case& c : cases)
	{
		Text a (c.a);
		Text b (c.b);
		EXPECT_EQ (a->compare (b, c.flags), c.expected) << narrow (c.a) << " / " << narrow (c.b);
	}
	// Null or a string of no text count as the empty text.
	Text a (u"a");
	EXPECT_EQ (a->compare (nullptr, 0), 1);
	EXPECT_EQ (empty->compare (nullptr, 0), 0);
	EXPECT_EQ (empty->compare (otherEmpty, 0), 0);
}

TEST (StringObject, CompareCharsTable)
{
	struct Case
	{
		std::u16string text;
		std::u16string given;
		int32_t count;
		int32_t expected;
	};
	// The count limits only the given characters; the object's text always takes part whole. So
	// "ab" against "ab" with count 1 is "ab" against "a" and gives 1. A count beyond the end stops
	// at the terminating zero, as with 5 for "ab", and -1 means up to that zero. The rows with
	// U+00FF check that units compare as unsigned values.
	const Case cases[] = {
		{u"ab", u"ab", 2, 0},  {u"ab", u"ab", 1, 1},  {u"ab", u"abc", -1, -1},   {u"", u"abc", -1, -1},
		{u"", u"", -1, 0},     {u"ab", u"ab", -1, 0}, {u"ab", u"a", -1, 1},      {u"ab", u"ac", -1, -1},
		{u"ac", u"ab", -1, 1}, {u"ab", u"abc", 2, 0}, {u"ab", u"abc", 3, -1},    {u"ab", u"", 0, 1},
		{u"", u"x", 0, 0},     {u"abc", u"ab", 5, 1}, {u"b", u"a\u00FF", -1, 1}, {u"\u00FF", u"a", -1, 1},
	};
	for (const Case& c : cases)
	{
		Text text (c.text);
		EXPECT_EQ (text->compareChars (c.given.c_str (), c.count), c.expected)
			<< narrow (c.text) << " / " << narrow (c.given) << " count " << c.count;
	}
	Text text (u"ab");
	// Null characters give 0 although the text is not empty. This differs from compare (), where a
	// null string counts as empty and "a" against it gives 1.
	EXPECT_EQ (text->compareChars (nullptr, 2), 0);
}

TEST (StringObject, FindTable)
{
	struct Case
	{
		std::u16string text, other;
		int32_t flags;
		int32_t expected;
	};
	// Results are unit indices from the front, in both directions: the last "an" in "banana"
	// starts at 3. An emoji fills two units, which puts the y behind it at 3 and not at 2. Looking
	// for an empty text finds nothing. The row with the sharp s gives -1 even though compare ()
	// calls such spellings equal, so the two must not be taken as interchangeable.
	const Case cases[] = {
		{u"banana", u"an", 0, 1},
		{u"banana", u"an", kSearchBackwards, 3},
		{u"banana", u"a", kSearchBackwards, 5},
		{u"banana", u"A", kIgnoreCase, 1},
		{u"banana", u"A", 0, -1},
		{u"banana", u"NA", kIgnoreCase | kSearchBackwards, 4},
		{u"banana", u"", 0, -1},
		{u"", u"a", 0, -1},
		{u"banana", u"bananas", 0, -1},
		{u"STRASSE", u"stra\u00DF", kIgnoreCase, -1}, // simple folding keeps lengths
		{u"x\U0001F600y", u"y", 0, 3},
	};
	for (const Case& c : cases)
	{
		Text text (c.text);
		Text other (c.other);
		EXPECT_EQ (text->find (other, c.flags), c.expected) << narrow (c.text) << " / " << narrow (c.other);
	}
	Text text (u"abc");
	EXPECT_EQ (text->find (nullptr, 0), -1);
}

TEST (StringObject, SubStringTable)
{
	Text hello (u"hello");
	Text empty;
	struct Case
	{
		IString* string;
		int32_t start, count;
		std::u16string expected; // u"<null>" for no object
	};
	// A count of -1 means up to the end. A negative start moves to 0 without shortening the count,
	// so -3 with 2 gives "he". Where no unit is left the result is null and not an empty string.
	// Start 4 with INT32_MAX would overflow if the two were simply added.
	const Case cases[] = {
		{hello, 2, -1, u"llo"},
		{hello, 5, -1, u"<null>"},
		{hello, 0, 5, u"hello"},
		{hello, 1, 2, u"el"},
		{hello, 0, 0, u"<null>"},
		{empty, 0, -1, u"<null>"},
		{hello, 5, 1, u"<null>"},
		// Ranges outside the text are cut to it.
		{hello, -3, 2, u"he"},
		{hello, 3, 99, u"lo"},
		{hello, 99, 1, u"<null>"},
		{hello, 4, INT32_MAX, u"o"},
	};
	for (const Case& c : cases)
	{
		// The part is a new object and belongs to the caller, who has to release it.
		IString* part = c.string->subString (c.start, c.count);
		EXPECT_EQ (unitsOf (part), c.expected) << c.start << " " << c.count;
		if (part)
		{
			// The downcast is valid because a StringObject's own subString makes the part; it
			// would not hold for an arbitrary IString.
			EXPECT_EQ (static_cast<StringObject*> (part)->getRefCount (), 1);
			part->release ();
		}
	}
}

TEST (StringObject, TruncateTable)
{
	struct Case
	{
		std::u16string text;
		int32_t length;
		tresult result;
		std::u16string expected;
	};
	// The new length must be shorter than the present one. For "abc" that means 0 to 2; 3 would
	// change nothing and is refused, as is 0 on an empty text. A refused call leaves the text as
	// it was.
	const Case cases[] = {
		{u"abc", 3, kInvalidArgument, u"abc"},  {u"abc", 10, kInvalidArgument, u"abc"},
		{u"abc", -1, kInvalidArgument, u"abc"}, {u"abc", 0, kResultOk, u""},
		{u"abc", 2, kResultOk, u"ab"},          {u"", 0, kInvalidArgument, u""},
	};
	for (const Case& c : cases)
	{
		Text text (c.text);
		EXPECT_EQ (text->truncate (c.length), c.result) << narrow (c.text) << " " << c.length;
		EXPECT_EQ (text.units (), c.expected);
	}
}

TEST (StringObject, InsertAndRemoveCutTheirRangesToTheText)
{
	struct Case
	{
		int32_t index;
		std::u16string expected;
	};
	// The index is cut to 0 up to the length, so -5 inserts in front and 99 appends. Index 3,
	// right behind the last unit, is valid as it stands.
	for (const Case& c :
	     {Case {0, u"XYabc"}, Case {2, u"abXYc"}, Case {3, u"abcXY"}, Case {-5, u"XYabc"}, Case {99, u"abcXY"}})
	{
		Text text (u"abc");
		Text other (u"XY");
		text->insert (c.index, other);
		EXPECT_EQ (text.units (), c.expected) << c.index;
	}
	struct RemoveCase
	{
		int32_t index, count;
		std::u16string expected;
	};
	// The index is cut first and the count then runs from there: -2 with 1 removes the "a" and
	// leaves "bc". A negative count removes nothing, unlike in subString, where -1 stands for the
	// rest of the text.
	for (const RemoveCase& c : {RemoveCase {1, 1, u"ac"}, RemoveCase {0, 3, u""}, RemoveCase {1, 99, u"a"},
	                            RemoveCase {-2, 1, u"bc"}, RemoveCase {5, 1, u"abc"}, RemoveCase {1, -1, u"abc"}})
	{
		Text text (u"abc");
		text->remove (c.index, c.count);
		EXPECT_EQ (text.units (), c.expected) << c.index << " " << c.count;
	}
	Text empty;
	EXPECT_EQ (empty->remove (0, 5), kResultOk);
	Text other (u"q");
	// In an object without text the only place left is 0, so index 3 is cut to it.
	empty->insert (3, other);
	EXPECT_EQ (empty.units (), u"q");
}

TEST (StringObject, AppendCharsStopsAtAZeroUnit)
{
	struct Case
	{
		const uchar* units;
		int32_t count;
		std::u16string expected;
	};
	const uchar withZero[] = {'a', 'b', 0, 'c'};
	// The count is an upper limit and the zero at index 2 ends the text before it: 4 and -1 both
	// give "ab". The array has no zero behind its "c", so -1 depends on the inner one. Starting at
	// that zero gives nothing, and neither does a null pointer with a positive count.
	const Case cases[] = {{withZero, 4, u"ab"}, {withZero, -1, u"ab"}, {withZero, 1, u"a"},
	                      {withZero, 0, u""},   {nullptr, 3, u""},     {withZero + 2, 2, u""}};
	for (const Case& c : cases)
	{
		Text text;
		text->appendChars (c.units, c.count);
		EXPECT_EQ (text.units (), c.expected) << c.count;
	}
	Text text (u"old");
	text->assignChars (u"new", -1);
	EXPECT_EQ (text.units (), u"new");
}

TEST (StringObject, AppendRepeatedAndAppend)
{
	Text text (u"a");
	Text one (u"b");
	text->appendRepeated (one, 3);
	EXPECT_EQ (text.units (), u"abbb");
	text->appendRepeated (one, 0);
	text->appendRepeated (one, -2);
	Text empty;
	text->appendRepeated (empty, 5);
	EXPECT_EQ (text.units (), u"abbb");
	// The source has to be fixed before the text grows. Two copies of the original "abbb" give 12
	// units; if each round read the text as it stood by then, it would double twice and reach 16.
	text->appendRepeated (text, 2); // onto itself
	EXPECT_EQ (text.units (), u"abbbabbbabbb");

	Text target;
	target->append (one);
	// Again the source is the target itself, this time a text of one unit that has to double to
	// "bb".
	target->append (target);
	EXPECT_EQ (target.units (), u"bb");
	target->append (nullptr);
	EXPECT_EQ (target.units (), u"bb");
}

TEST (StringObject, HashCodeFollowsTheFormulaOnRandomTexts)
{
	EXPECT_EQ (Text (u"").object->getHashCode (), 0u);
	EXPECT_EQ (Text (u"a").object->getHashCode (), 97u);
	// The hash starts at 0 and for each unit is multiplied by 65599 before the unit is added, here
	// 97 * 65599 + 98 = 6363201. The arithmetic is unsigned and wraps at 32 bits for longer texts.
	EXPECT_EQ (Text (u"ab").object->getHashCode (), 97u * 65599u + 98u);

	// The fixed seed gives the same texts in every run, so a failure can be repeated.
	std::mt19937 random (7);
	for (int run = 0; run < 200; run++)
	{
		std::u16string units;
		size_t n = 1 + random () % 40;
		for (size_t i = 0; i < n; i++)
		{
			// Mostly ordinary units, with surrogate pairs and lone surrogates among them.
			uint32_t kind = random () % 4;
			// No branch may produce a zero unit, because appendChars would end the text there and
			// the comparison with units at the end of the run would fail. The last branch
			// therefore starts at 1 and ends at 0xFFFE.
			if (kind == 0)
			{
				units.push_back (char16_t (0xD800 + random () % 0x400));
				units.push_back (char16_t (0xDC00 + random () % 0x400));
			}
			else if (kind == 1)
				units.push_back (char16_t (0xD800 + random () % 0x800));
			else
				units.push_back (char16_t (1 + random () % 0xFFFE));
		}
		Text text;
		text->appendChars (units.data (), int32_t (units.size ()));
		uint32_t h = 0;
		for (char16_t u : text.units ())
			h = h * 65599u + u;
		EXPECT_EQ (text->getHashCode (), h);
		// Lone surrogates have to come back unchanged. The hash above is computed from what the
		// object holds, so it alone would not notice if they had been replaced on the way in.
		EXPECT_EQ (text.units (), units);
	}
}

TEST (StringObject, CloneIsPrivateAndCountsOne)
{
	Text text (u"abc");
	IString* copy = text->clone ();
	ASSERT_NE (copy, nullptr);
	EXPECT_EQ (static_cast<StringObject*> (copy)->getRefCount (), 1);
	// Writing to the copy must not reach the original, whether or not the two shared a store until
	// now.
	copy->appendChars (u"d", 1);
	EXPECT_EQ (text.units (), u"abc");
	EXPECT_EQ (unitsOf (copy), u"abcd");
	copy->release ();

	Text empty;
	IString* emptyCopy = empty->clone ();
	ASSERT_NE (emptyCopy, nullptr);
	// An object without a store clones to another one without a store; the clone itself is still a
	// real object to be released.
	EXPECT_EQ (static_cast<StringObject*> (emptyCopy)->getPlatformString (), nullptr);
	emptyCopy->release ();
}

TEST (StringObject, PlatformStringsAreRetainedForTheCaller)
{
	Text text (u"abc");
	// The caller gets a reference to the store and returns it through releasePlatformString. The
	// other object must keep its text after that.
	PlatformStringRef store = text->createPlatformString ();
	ASSERT_NE (store, nullptr);
	EXPECT_EQ (store->length (), 3);
	Text other;
	other->appendPlatformString (store);
	text->releasePlatformString (store);
	EXPECT_EQ (other.units (), u"abc");

	Text empty;
	// An object without text still hands out a string, of length 0, so callers need no null check
	// here. The last line of the test shows that doing so gives the object no store of its own.
	PlatformStringRef constant = empty->createPlatformString ();
	ASSERT_NE (constant, nullptr);
	EXPECT_EQ (constant->length (), 0);
	empty->releasePlatformString (constant);
	empty->releasePlatformString (nullptr);
	EXPECT_EQ (empty->getTextPointer (), nullptr);
}

TEST (StringObject, TrimAndCaseMapping)
{
	// The no-break space U+00A0 counts as whitespace like tab and line ends. The space between the
	// words stays, as only the two ends are cut.
	Text text (u" \t\n caf\u00E9 Stra\u00DFe \u00A0\r\n");
	text->trimWhitespace ();
	EXPECT_EQ (text.units (), u"caf\u00E9 Stra\u00DFe");
	// The sharp s becomes SS, so the text grows from 11 to 12 units and the result cannot be
	// written over the old one in place. Lowercasing afterwards gives "strasse"; the sharp s does
	// not come back.
	text->toUppercase ();
	EXPECT_EQ (text.units (), u"CAF\u00C9 STRASSE");
	text->toLowercase ();
	EXPECT_EQ (text.units (), u"caf\u00E9 strasse");
	// A word starts after a space or a hyphen, and the letters behind its first one are lowered.
	Text words (u"hELLO wORLD-wide");
	words->capitalize ();
	EXPECT_EQ (words.units (), u"Hello World-Wide");

	Text blank (u"   ");
	blank->trimWhitespace ();
	EXPECT_TRUE (blank->isEmpty ());
	Text empty;
	EXPECT_EQ (empty->trimWhitespace (), kResultOk);
	EXPECT_EQ (empty->toUppercase (), kResultOk);
}

TEST (StringObject, ReplaceCountsEveryOccurrence)
{
	struct Case
	{
		std::u16string text, search, replacement;
		int32_t flags;
		int32_t expected;
		std::u16string result;
	};
	// Matches do not overlap, so "aaa" holds "aa" once. The direction decides which: forwards
	// units 0 and 1 are replaced and give "xa", backwards units 1 and 2 and give "ax". Inserted
	// text is not searched again, otherwise replacing "a" with "aa" would never end. An empty
	// search text replaces nothing.
	const Case cases[] = {
		{u"a-b-c", u"-", u"+", 0, 2, u"a+b+c"},
		{u"aaa", u"aa", u"x", 0, 1, u"xa"},
		{u"aaa", u"aa", u"x", kSearchBackwards, 1, u"ax"},
		{u"Hello hello", u"HELLO", u"bye", kIgnoreCase, 2, u"bye bye"},
		{u"Hello hello", u"HELLO", u"bye", 0, 0, u"Hello hello"},
		{u"abc", u"b", u"", 0, 1, u"ac"},
		{u"abc", u"", u"x", 0, 0, u"abc"},
		{u"", u"a", u"x", 0, 0, u""},
		{u"aXa", u"a", u"aa", 0, 2, u"aaXaa"},
	};
	for (const Case& c : cases)
	{
		Text text (c.text);
		Text search (c.search);
		Text replacement (c.replacement);
		EXPECT_EQ (text->replace (search, replacement, c.flags), c.expected) << narrow (c.text);
		EXPECT_EQ (text.units (), c.result) << narrow (c.text);
	}
	Text text (u"abc");
	EXPECT_EQ (text->replace (nullptr, nullptr, 0), 0);
}

TEST (StringObject, ReplaceSpecialCharactersUsesTheTable)
{
	struct Case
	{
		std::u16string text, expected;
	};
	// One unit may become two, as with o umlaut to "oe", but the AE ligature gives a single A. The
	// table has gaps: U+00DD becomes Y while its small form U+00FD stays, and characters without
	// an entry pass through unchanged.
	const Case cases[] = {
		{u"Gr\u00F6\u00DFe", u"Groesse"},
		{u"\u00C6ble", u"Able"},
		{u"\u201Cquoted\u201D \u2018single\u2019", u"\"quoted\" 'single'"},
		{u"\u00C0\u00C9\u00CE\u00D5\u00DB\u00DD\u00D7\u00D0\u00D1\u00E7", u"AEIOUYXDNc"},
		{u"\u00DE\u00F0\u00F7\u00FD\u00FE\u00FF", u"\u00DE\u00F0\u00F7\u00FD\u00FE\u00FF"},
		{u"plain", u"plain"},
	};
	for (const Case& c : cases)
	{
		Text text (c.text);
		text->replaceSpecialCharacters ();
		EXPECT_EQ (text.units (), c.expected);
	}
	// Long texts take the heap buffer.
	std::u16string longText (3000, u'\u00E4');
	Text text (longText);
	text->replaceSpecialCharacters ();
	// Each of the 3000 units becomes "ae", so the last of the 6000 units, at index 5999, is an e.
	EXPECT_EQ (text->length (), 6000);
	EXPECT_EQ (text->charAt (5999), u'e');
}

TEST (StringObject, OperationsOnAnotherKindOfStringTreatItAsEmpty)
{
	// A string object that is not ours answers no IStringAccess.
	struct Foreign: IString
	{
		tresult queryInterface (UIDRef, void** object) override
		{
			*object = nullptr;
			return kNoInterface;
		}
		// The object lives on the stack, so the counts are fixed numbers and release deletes
		// nothing.
		int32_t retain () override { return 2; }
		int32_t release () override { return 1; }
		bool isEmpty () override { return false; }
		// The object claims three units of z on purpose. If an operation read it through these
		// methods, comparing "abc" with it would give -1; the 1 expected below proves it was taken
		// as empty.
		int32_t length () override { return 3; }
		uchar charAt (int32_t) override { return 'z'; }
		tresult getChars (StringChars&) override { return kNotImplemented; }
		tresult releaseChars (StringChars&) override { return kNotImplemented; }
		tresult toUTF16 (uchar*, int32_t) override { return kNotImplemented; }
		tresult toCString (uint32_t, char*, int32_t) override { return kNotImplemented; }
		tresult toPascalString (uint32_t, uint8_t*, int32_t) override { return kNotImplemented; }
		int32_t compare (IString*, int32_t) override { return 0; }
		int32_t compareChars (const uchar*, int32_t) override { return 0; }
		int32_t find (IString*, int32_t) override { return -1; }
		IString* subString (int32_t, int32_t) override { return nullptr; }
		IStringTokenizer* tokenize (IString*, int32_t) override { return nullptr; }
		IString* clone () override { return nullptr; }
		PlatformStringRef createPlatformString () override { return nullptr; }
		void releasePlatformString (PlatformStringRef) override {}
		void* getTextPointer () override { return nullptr; }
		uint32_t getHashCode () override { return 0; }
		tresult assignChars (const uchar*, int32_t) override { return 0; }
		tresult appendCString (uint32_t, const char*, int32_t) override { return 0; }
		tresult appendPascalString (uint32_t, const uint8_t*) override { return 0; }
		tresult appendChars (const uchar*, int32_t) override { return 0; }
		tresult append (IString*) override { return 0; }
		tresult appendRepeated (IString*, int32_t) override { return 0; }
		tresult appendPlatformString (PlatformStringRef) override { return 0; }
		tresult insert (int32_t, IString*) override { return 0; }
		tresult remove (int32_t, int32_t) override { return 0; }
		tresult truncate (int32_t) override { return 0; }
		tresult trimWhitespace () override { return 0; }
		tresult toUppercase () override { return 0; }
		tresult toLowercase () override { return 0; }
		tresult capitalize () override { return 0; }
		int32_t replace (IString*, IString*, int32_t) override { return 0; }
		tresult replaceSpecialCharacters () override { return 0; }
	} foreign;

	Text text (u"abc");
	EXPECT_EQ (text->compare (&foreign, 0), 1);
	EXPECT_EQ (text->find (&foreign, 0), -1);
	text->append (&foreign);
	text->insert (1, &foreign);
	EXPECT_EQ (text.units (), u"abc");
	// No delimiter text can be read from the foreign object, so there is no tokenizer, just as for
	// null delimiters.
	EXPECT_EQ (text->tokenize (&foreign, 0), nullptr);
}

TEST (StringObject, AssignUTF8ReplacesTheTextAndSparesAStoreHeldElsewhere)
{
	Text text (u"a longer text than the next");
	// The 13 bytes are seven letters in eight bytes, a space, three bytes for the euro sign and a
	// single 0xFF. That last byte can start no UTF-8 sequence and becomes U+FFFD; the call still
	// succeeds.
	ASSERT_TRUE (text->assignUTF8 ("M\xc3\xbcnchen \xe2\x82\xac\xff", 13));
	EXPECT_EQ (text.units (), u"M\u00fcnchen \u20ac\ufffd");

	// A store handed out keeps its text when the object takes another one.
	PlatformStringRef held = text->createPlatformString ();
	// The new text is longer than the old one, and held still refers to the old store. Decoding
	// into that store in place would change text that somebody else is reading.
	ASSERT_TRUE (text->assignUTF8 ("a much longer text than the one before it", 41));
	EXPECT_EQ (text.units (), u"a much longer text than the one before it");
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (held->units ()), size_t (held->length ())),
	           u"M\u00fcnchen \u20ac\ufffd");
	text->releasePlatformString (held);

	ASSERT_TRUE (text->assignUTF8 ("", 0));
	EXPECT_TRUE (text->isEmpty ());
	// After an empty assignment the object has to take text again as usual.
	ASSERT_TRUE (text->assignUTF8 ("xy", 2));
	EXPECT_EQ (text.units (), u"xy");
}
