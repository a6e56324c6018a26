/*
 * Exercises the String handle, which shares a reference-counted text object between copies and
 * gives a handle its own text when it changes. Many tests compare getObject pointers to see
 * whether text is shared, and convert to UTF-8 to see what it holds. Tables cover index and count
 * clipping, searching and the changing methods. The rest covers formatting, number conversion,
 * refusals of the C, Pascal and UTF-16 conversions, and splitting into tokens.
 */
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "text/strings/IStringTokenizer.h"
#include "text/strings/StringExports.h"

#include <gtest/gtest.h>

namespace {

std::string utf8 (const String& s)
{
	// Large enough for the short texts used here; a failed conversion is reported by the
	// expectation.
	char buffer[512];
	EXPECT_TRUE (s.toCString (TextEncoding::kUTF8, buffer, sizeof (buffer)));
	return buffer;
}

} // namespace

TEST (StringHandle, CopyThenChangeLeavesTheOriginalAlone)
{
	String a ("abc");
	String b (a);
	// Copying shares one text object, so the append below has to detach b first or a would change
	// too.
	EXPECT_EQ (a.getObject (), b.getObject ());
	b.append ("def");
	EXPECT_EQ (utf8 (a), "abc");
	EXPECT_EQ (utf8 (b), "abcdef");
	EXPECT_NE (a.getObject (), b.getObject ());

	// b's text is now private: a further change keeps the same object.
	IString* before = b.getObject ();
	b.append ("g");
	EXPECT_EQ (b.getObject (), before);
}

TEST (StringHandle, AppendingToAnEmptyStringNeverChangesTheSharedEmptyText)
{
	String empty;
	// Empty handles point at one shared text. An append that wrote into it would alter all of them
	// at once.
	EXPECT_EQ (empty.getObject (), GetEmptyString ());
	String s;
	s.appendASCII ("x");
	EXPECT_NE (s.getObject (), GetEmptyString ());
	EXPECT_TRUE (GetEmptyString ()->isEmpty ());
	EXPECT_TRUE (empty.isEmpty ());
}

TEST (StringHandle, NullAndEmptyConstructionGiveEmptyStrings)
{
	EXPECT_TRUE (String (static_cast<const char*> (nullptr)).isEmpty ());
	EXPECT_TRUE (String ("").isEmpty ());
	EXPECT_TRUE (String (static_cast<IString*> (nullptr)).isEmpty ());
	EXPECT_TRUE (String (static_cast<const uchar*> (nullptr)).isEmpty ());
}

TEST (StringHandle, SelfAppendAndSelfAssignmentAreSafe)
{
	String s ("ab");
	// Source and target are the same text here. An append that released or overwrote the old text
	// before reading it would lose the part to add.
	s.append (s);
	EXPECT_EQ (utf8 (s), "abab");
	const String& same = s;
	s = same;
	EXPECT_EQ (utf8 (s), "abab");
}

TEST (StringHandle, FormatWithVariants)
{
	String s;
	s.appendFormat ("File %(1) of %(2)", Variant (3), Variant (10));
	EXPECT_EQ (utf8 (s), "File 3 of 10");
	String peak;
	// The number after the colon sets the decimals. -3.25 lies exactly halfway and goes away from
	// zero to -3.3, where printf would commonly give -3.2.
	peak.appendFormat ("Peak Hold: %(1:1) dB", Variant (-3.25));
	EXPECT_EQ (utf8 (peak), "Peak Hold: -3.3 dB");
	String missing ("x");
	// With the second argument absent nothing is appended, not even the part that could be filled
	// in.
	missing.appendFormat ("File %(1) of %(2)", Variant (3));
	EXPECT_EQ (utf8 (missing), "x");
}

TEST (StringHandle, IndexAndLastIndex)
{
	String banana ("banana");
	struct Case
	{
		const char* search;
		bool caseSensitive;
		int32_t first, last;
	};
	// "banana" has an "a" at 1, 3 and 5, hence 1 and 5. An empty search text is found nowhere,
	// rather than at 0.
	const Case cases[] = {{"a", true, 1, 5},  {"A", false, 1, 5},  {"A", true, -1, -1},
	                      {"", true, -1, -1}, {"nan", true, 2, 2}, {"bananas", true, -1, -1}};
	for (const Case& c : cases)
	{
		EXPECT_EQ (banana.index (String (c.search), c.caseSensitive), c.first) << c.search;
		EXPECT_EQ (banana.lastIndex (String (c.search), c.caseSensitive), c.last) << c.search;
	}
	EXPECT_EQ (String ("abc").compare (String ("ABC"), false), 0);
	EXPECT_NE (String ("abc").compare (String ("ABC"), true), 0);
	// Letter case and accent both differ, so both options are needed for equality.
	EXPECT_EQ (String (u"\u00E9").compareWithOptions (String ("E"), kIgnoreCase | kIgnoreDiacritics), 0);
}

TEST (StringHandle, RangesOutsideTheTextAreCutToIt)
{
	String hello ("hello");
	struct SubCase
	{
		int32_t index, count;
		const char* expected;
	};
	// A count of -1 means the rest of the text, and a negative index is moved to 0 without
	// shortening the count: {-2, 2} gives "he", not "". In {4, INT32_MAX} the sum of index and
	// count does not fit in 32 bits, so the end cannot be found by plain addition.
	const SubCase subCases[] = {{2, -1, "llo"}, {5, 1, ""}, {-2, 2, "he"},      {1, 99, "ello"},
	                            {99, -1, ""},   {0, 0, ""}, {4, INT32_MAX, "o"}};
	for (const SubCase& c : subCases)
		EXPECT_EQ (utf8 (hello.subString (c.index, c.count)), c.expected) << c.index << " " << c.count;
	EXPECT_TRUE (hello.subString (5, 1).getObject () == GetEmptyString ());

	struct EditCase
	{
		int32_t index, count;
		const char* inserted;
		const char* removed;
	};
	// Insertion before the start goes to the front, and past the end it appends. Unlike subString,
	// remove takes a count of -1 as nothing to remove: {3, -1} leaves "hello" whole.
	const EditCase editCases[] = {{-3, 1, "XYhello", "ello"},  {2, 2, "heXYllo", "heo"},
	                              {5, 1, "helloXY", "hello"},  {99, 99, "helloXY", "hello"},
	                              {3, -1, "helXYlo", "hello"}, {0, INT32_MAX, "XYhello", ""}};
	for (const EditCase& c : editCases)
	{
		String inserted (hello);
		inserted.insert (c.index, String ("XY"));
		EXPECT_EQ (utf8 (inserted), c.inserted) << c.index;
		String removed (hello);
		removed.remove (c.index, c.count);
		EXPECT_EQ (utf8 (removed), c.removed) << c.index << " " << c.count;
	}
	EXPECT_EQ (utf8 (hello), "hello");

	struct TruncateCase
	{
		int32_t length;
		const char* expected;
	};
	// A length that is negative or not below the current one changes nothing; 0 empties the text.
	for (const TruncateCase& c : {TruncateCase {10, "abc"}, TruncateCase {3, "abc"}, TruncateCase {-1, "abc"},
	                              TruncateCase {1, "a"}, TruncateCase {0, ""}})
	{
		String s ("abc");
		s.truncate (c.length);
		EXPECT_EQ (utf8 (s), c.expected) << c.length;
	}
	EXPECT_EQ (hello.charAt (-1), 0);
	EXPECT_EQ (hello.charAt (5), 0);
}

TEST (StringHandle, ConversionsOutReportRefusals)
{
	String text ("abc");
	// Seven letters and the terminator fill the buffer, so a stray write by the refused call would
	// show.
	char buffer[8] = "zzzzzzz";
	EXPECT_FALSE (text.toCString (TextEncoding::kUTF16LE, buffer, sizeof (buffer)));
	EXPECT_STREQ (buffer, "zzzzzzz"); // left as it was
	EXPECT_FALSE (text.toASCII (buffer, 0));
	EXPECT_FALSE (text.toASCII (nullptr, 8));
	// The size includes the terminator, so 3 bytes hold "ab". Cutting still counts as success.
	EXPECT_TRUE (text.toASCII (buffer, 3));
	EXPECT_STREQ (buffer, "ab");
	EXPECT_TRUE (String ().toASCII (buffer, sizeof (buffer)));
	EXPECT_STREQ (buffer, "");
	uint8_t pascal[8];
	// Three UTF-16 units take 6 bytes, and the length byte makes 7, which fits in 8. With a size
	// of 6 the call refuses instead of cutting as toASCII does.
	EXPECT_TRUE (text.toPascalString (TextEncoding::kUTF16BE, pascal, sizeof (pascal)));
	EXPECT_EQ (pascal[0], 6);
	EXPECT_FALSE (text.toPascalString (TextEncoding::kUTF16BE, pascal, 6));
	uchar units[2];
	// Two units hold one character and the terminator; the cut is again reported as success.
	EXPECT_TRUE (text.toUTF16 (units, 2));
	EXPECT_EQ (units[0], 'a');
	EXPECT_EQ (units[1], 0);

	String target ("keep");
	// C3 opens a two-byte UTF-8 sequence, so alone it is incomplete and the target stays as it
	// was. Followed by A9 below, it is accepted as one character.
	EXPECT_FALSE (target.appendCString (TextEncoding::kUTF8, "\xC3", 1));
	EXPECT_FALSE (target.appendCString (TextEncoding::kUTF16LE, "ab", 2));
	EXPECT_EQ (utf8 (target), "keep");
	EXPECT_TRUE (target.appendCString (TextEncoding::kUTF8, "\xC3\xA9", 2));
	EXPECT_EQ (utf8 (target), "keep\xC3\xA9");
}

TEST (StringHandle, CompareCharsOfAnEmptyTextIsZero)
{
	// An empty text or a null argument compares as 0 whatever the other side holds, so 0 alone
	// does not prove that two texts are equal.
	EXPECT_EQ (String ().compareChars (u"abc"), 0);
	EXPECT_EQ (String ("ab").compareChars (nullptr), 0);
	EXPECT_EQ (String ("ab").compareChars (u"ab"), 0);
	EXPECT_EQ (String ("ab").compareChars (u"abc"), -1);
	// The limit of 2 leaves the "c" out of the comparison.
	EXPECT_EQ (String ("ab").compareChars (u"abc", 2), 0);
}

TEST (StringHandle, NumbersInAndOut)
{
	String s;
	// The second argument is the least number of digits, filled with zeros: 7 becomes "007" and
	// 255 becomes "00FF".
	s.appendIntValue (7, 3).appendASCII (" ").appendHexValue (255, 4).appendASCII (" ");
	// Both values are exact halves at the requested precision and round away from zero: 0.125 to
	// 0.13 and -1.5 to -2.
	s.appendFloatValue (0.125, 2).appendASCII (" ").appendFloatValue (-1.5, 0).appendASCII (" ");
	s.appendFloatValue (100000., 5);
	EXPECT_EQ (utf8 (s), "007 00FF 0.13 -2 100000.00000");

	int64_t value = 1;
	// Leading blanks are skipped and reading stops at the first character that is no digit. A
	// failure sets the value to 0 rather than keeping the old one, so callers cannot use it to
	// preserve a default.
	EXPECT_TRUE (String ("  -42abc").getIntValue (value));
	EXPECT_EQ (value, -42);
	EXPECT_FALSE (String ("abc").getIntValue (value));
	EXPECT_EQ (value, 0);
	int32_t small = 1;
	EXPECT_TRUE (String ("12").getIntValue (small));
	EXPECT_EQ (small, 12);
	double real = 1.;
	// A comma is accepted as the decimal separator.
	EXPECT_TRUE (String ("3,5").getFloatValue (real));
	EXPECT_EQ (real, 3.5);
	EXPECT_FALSE (String ("x").getFloatValue (real));
	EXPECT_EQ (real, 0.);
	EXPECT_TRUE (String ("0x1f").getHexValue (value));
	EXPECT_EQ (value, 31);
}

TEST (StringHandle, ChangesAreCopyOnWrite)
{
	String original ("Hello World");
	struct Change
	{
		const char* name;
		void (*apply) (String&);
		const char* expected;
	};
	const Change changes[] = {
		{"trim",
	     [] (String& s) {
			 // The original has no outer blanks, so this case assigns its own text first; "repeat"
			 // and "special" do likewise.
			 s = String ("  x  ");
			 s.trimWhitespace ();
		 },
	     "x"},
		{"upper", [] (String& s) { s.toUppercase (); }, "HELLO WORLD"},
		{"lower", [] (String& s) { s.toLowercase (); }, "hello world"},
		{"capitalize", [] (String& s) { s.toLowercase ().capitalize (); }, "Hello World"},
		{"replace", [] (String& s) { s.replace (String ("o"), String ("0")); }, "Hell0 W0rld"},
		{"replace ignoring case", [] (String& s) { s.replace (String ("WORLD"), String ("all"), false); }, "Hello all"},
		{"repeat", [] (String& s) { s = String (String ("ab"), 3); }, "ababab"},
		{"special",
	     [] (String& s) {
			 s = String (u"\u00C4rger");
			 s.replaceSpecialCharacters ();
		 },
	     "Aerger"},
		{"chars", [] (String& s) { s.appendChars (u"!?", 1); }, "Hello World!"},
		{"empty", [] (String& s) { s.empty (); }, ""},
	};
	for (const Change& change : changes)
	{
		// Each change starts from a fresh handle that shares the original's text, so a method that
		// forgets to detach shows up in the second check below.
		String copy (original);
		change.apply (copy);
		EXPECT_EQ (utf8 (copy), change.expected) << change.name;
		EXPECT_EQ (utf8 (original), "Hello World") << change.name;
	}
	// appendChars of no units makes no copy.
	String shared (original);
	// Adding nothing must not detach: the handle still shares the original's object afterwards.
	shared.appendChars (u"x", 0);
	EXPECT_EQ (shared.getObject (), original.getObject ());
	String repeated (String ("ab"), 0);
	EXPECT_TRUE (repeated.isEmpty ());
}

TEST (StringHandle, LineEndsAreStatic)
{
	EXPECT_EQ (utf8 (String::getLineEnd (1)), "\r\n");
	EXPECT_EQ (utf8 (String::getLineEnd (2)), "\r");
	EXPECT_EQ (utf8 (String::getLineEnd (0)), "\n");
	EXPECT_EQ (utf8 (String::getLineEnd (7)), "\n");
	// Equal addresses show that the call returns a lasting string, so callers may keep the
	// reference. The unknown kind 7 above falls back to "\n", as 0 does.
	EXPECT_EQ (&String::getLineEnd (1), &String::getLineEnd (1));
	EXPECT_TRUE (String::kEmpty.isEmpty ());
}

TEST (StringHandle, TokenizeSkipsEmptyTokens)
{
	// Both temporary strings die at the end of this statement, so the tokenizer cannot rely on
	// those handles during the loop.
	IStringTokenizer* tokenizer = String ("/a//b/").tokenize (String ("/"));
	ASSERT_NE (tokenizer, nullptr);
	std::vector<std::string> tokens;
	while (!tokenizer->done ())
	{
		uchar delimiter = 0;
		tokens.push_back (utf8 (tokenizer->nextToken (delimiter)));
	}
	// The caller owns the tokenizer and gives it back once the loop is done.
	tokenizer->release ();
	// Splitting at each slash would give "", "a", "", "b" and ""; the three empty pieces are
	// dropped.
	EXPECT_EQ (tokens, (std::vector<std::string> {"a", "b"}));
}
