/*
 * Checks the byte strings: CString handles that borrow or share text, MutableCString edits that
 * must not show through another handle, and conversions from and to String. Many tests compare the
 * addresses returned by str () and not just the contents, because only the address tells sharing
 * from copying. Tables of cases cover substrings and edits, including indices out of range. The
 * remaining tests fix the length limit of appendPrintf, how often a growing buffer moves, and
 * known results of Hash.
 */
#include "core/values/AppendPrintf.h"
#include "core/values/CString.h"
#include "core/values/Hash.h"
#include "core/values/String.h"
#include "text/strings/StringExports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST (CString, LiteralHandlesCopyNothing)
{
	const char* literal = "literal";
	CString c (literal);
	// The same address, not just equal text: the handle keeps the caller's pointer, so those bytes
	// must outlive it.
	EXPECT_EQ (c.str (), literal);
	CString copy (c);
	EXPECT_EQ (copy.str (), literal);
	// Null is accepted and reads as an empty string, so str () can be used without a check.
	CString none (nullptr);
	EXPECT_STREQ (none.str (), "");
	EXPECT_TRUE (none.isEmpty ());
	EXPECT_EQ (none.length (), 0);
	EXPECT_TRUE (c == "literal");
	EXPECT_TRUE (c != "other");
}

TEST (CString, AMutableCopyOfALiteralNeverChangesIt)
{
	static const char literal[] = "abc";
	CString c (literal);
	MutableCString m (c);
	// The copy is made when the mutable handle is built, before any edit.
	EXPECT_NE (m.str (), literal);
	m.append ("def");
	EXPECT_STREQ (literal, "abc");
	EXPECT_STREQ (c.str (), "abc");
	EXPECT_STREQ (m.str (), "abcdef");
}

TEST (CString, SharedTextObjectsAreCopiedBeforeAChange)
{
	MutableCString a ("shared");
	MutableCString b (a);
	// Both handles use one text object until one of them changes it; the append below gives b its
	// own.
	EXPECT_EQ (a.str (), b.str ());
	b.append ("!");
	EXPECT_STREQ (a.str (), "shared");
	EXPECT_STREQ (b.str (), "shared!");
	// b's text is now private: appending again does not copy.
	b.makeWritable ();
	const char* before = b.str ();
	// Replacing one byte by another keeps the length, so private text is changed in place and the
	// address stays.
	b.replace ('!', '?');
	EXPECT_EQ (b.str (), before);

	MutableCString c (a);
	c.trimWhitespace ();
	MutableCString d ("  a b  ");
	MutableCString e (d);
	e.trimWhitespace ();
	EXPECT_STREQ (e.str (), "a b");
	EXPECT_STREQ (d.str (), "  a b  ");
}

TEST (CString, SubstringTable)
{
	CString source ("abcdef");
	struct Case
	{
		int32_t start, count;
		const char* expected;
	};
	// A count of -1 takes the rest, and one that runs too far is cut: 10 bytes from index 2 give
	// the four of "cdef". A start at the end or below 0 gives an empty string.
	const Case cases[] = {{2, 3, "cde"}, {2, 10, "cdef"}, {6, 1, ""}, {-1, 2, ""}, {0, -1, "abcdef"}, {5, 0, ""}};
	for (const Case& c : cases)
		EXPECT_STREQ (MutableCString (source, c.start, c.count).str (), c.expected) << c.start << " " << c.count;
}

TEST (CString, EditTable)
{
	struct Case
	{
		const char* name;
		const char* start;
		// A lambda without captures converts to this plain function pointer, so a row carries no
		// state into the next.
		void (*apply) (MutableCString&);
		const char* expected;
	};
	// Out-of-range arguments differ by operation. insert past the end appends and below 0 does
	// nothing, except that an empty string takes the text at any index tried. replace refuses a
	// range that runs over the end instead of cutting it: 3 + 2 is beyond the 4 bytes of "abcd". A
	// counted append stops at a zero byte. Case changes touch ASCII letters only, and UTF-16 is
	// refused.
	const Case cases[] = {
		{"insert", "abc", [] (MutableCString& m) { m.insert (1, "xy"); }, "axybc"},
		{"insert at end", "abc", [] (MutableCString& m) { m.insert (3, "xy"); }, "abcxy"},
		{"insert past end", "abc", [] (MutableCString& m) { m.insert (9, "xy"); }, "abcxy"},
		{"insert below 0", "abc", [] (MutableCString& m) { m.insert (-1, "xy"); }, "abc"},
		{"insert into empty", "", [] (MutableCString& m) { m.insert (-1, "xy"); }, "xy"},
		{"insert nothing", "abc", [] (MutableCString& m) { m.insert (1, ""); }, "abc"},
		{"replace longer", "abcd", [] (MutableCString& m) { m.replace (1, 2, "XYZ"); }, "aXYZd"},
		{"replace shorter", "abcd", [] (MutableCString& m) { m.replace (1, 2, "X"); }, "aXd"},
		{"replace to end", "abcd", [] (MutableCString& m) { m.replace (1, -1, "X"); }, "aX"},
		{"replace past end", "abcd", [] (MutableCString& m) { m.replace (3, 2, "X"); }, "abcd"},
		{"replace none", "abcd", [] (MutableCString& m) { m.replace (1, 0, "X"); }, "abcd"},
		{"replace below 0", "abcd", [] (MutableCString& m) { m.replace (-1, 1, "X"); }, "abcd"},
		{"replace bytes", "a.b.c", [] (MutableCString& m) { m.replace ('.', '/'); }, "a/b/c"},
		{"truncate", "abcd", [] (MutableCString& m) { m.truncate (2); }, "ab"},
		{"truncate too far", "abcd", [] (MutableCString& m) { m.truncate (4); }, "abcd"},
		{"truncate below 0", "abcd", [] (MutableCString& m) { m.truncate (-1); }, "abcd"},
		{"lower", "AbC-\xC9", [] (MutableCString& m) { m.toLowercase (); }, "abc-\xC9"},
		{"upper", "aBc-\xE9", [] (MutableCString& m) { m.toUppercase (); }, "ABC-\xE9"},
		{"trim", "  a b  ", [] (MutableCString& m) { m.trimWhitespace (); }, "a b"},
		{"trim tabs", "\t\r\na\n", [] (MutableCString& m) { m.trimWhitespace (); }, "a"},
		{"append counted", "ab", [] (MutableCString& m) { m.append ("cdef", 2); }, "abcd"},
		{"append past a zero", "ab", [] (MutableCString& m) { m.append ("c\0d", 3); }, "abc"},
		{"append nothing", "ab", [] (MutableCString& m) { m.append ("cd", 0); }, "ab"},
		{"append itself", "ab", [] (MutableCString& m) { m.append (m.str ()); }, "abab"},
		{"append printf", "n=", [] (MutableCString& m) { m.appendPrintf ("%d/%s", 42, "x"); }, "n=42/x"},
		{"append String", "a", [] (MutableCString& m) { m.append (String (u"\u00E9b")); }, "a?b"},
		{"append UTF-8", "a", [] (MutableCString& m) { m.appendString (String (u"\u00E9"), TextEncoding::kUTF8); },
	     "a\xC3\xA9"},
		{"append UTF-16 refused", "a",
	     [] (MutableCString& m) { m.appendString (String ("b"), TextEncoding::kUTF16LE); }, "a"},
		{"assign String", "old", [] (MutableCString& m) { m = String ("new"); }, "new"},
		{"assign bytes", "old", [] (MutableCString& m) { m = "new"; }, "new"},
		{"empty", "old", [] (MutableCString& m) { m.empty (); }, ""},
	};
	for (const Case& c : cases)
	{
		MutableCString m (c.start);
		MutableCString other (m); // shares m's text: it must never see the change
		c.apply (m);
		EXPECT_STREQ (m.str (), c.expected) << c.name;
		// For rows that do change the text, this fails if the edit was made in the shared object.
		EXPECT_STREQ (other.str (), c.start) << c.name;
	}
}

TEST (CString, AppendPrintfAppendsAtMost4094CharactersAndHandsBackTheTarget)
{
	MutableCString target ("id ");
	MutableCString& same = appendPrintf (target, "%s-%04d %.2f", "M", 7, 1.5);
	EXPECT_EQ (&same, &target);
	EXPECT_STREQ (target.str (), "id M-0007 1.50");
	appendPrintf (target, "%s", "");
	EXPECT_STREQ (target.str (), "id M-0007 1.50");

	// Longer output is cut at 4094 characters, whatever the target held.
	MutableCString longer ("x");
	// The output is 4999 spaces and then the digit. The cut loses the digit, so the last character
	// kept, at index 4094 after the "x", is a space.
	appendPrintf (longer, "%5000d", 1);
	EXPECT_EQ (longer.length (), 1 + 4094);
	EXPECT_EQ (longer.str ()[4094], ' ');
	MutableCString exact;
	// Exactly at the limit nothing is lost: 4093 spaces, then the digit at index 4093.
	appendPrintf (exact, "%4094d", 1);
	EXPECT_EQ (exact.length (), 4094);
	EXPECT_EQ (exact.str ()[4093], '1');
}

TEST (CString, AMutableHandleNeverPointsIntoTheCallersEmptyBuffer)
{
	// The buffer is freed before the handle is read: a handle keeping a
	// pointer into it reads freed memory (ASan reports it).
	struct Case
	{
		const char* name;
		MutableCString (*make) (const char* buffer);
	};
	const Case cases[] = {
		{"from bytes", [] (const char* b) { return MutableCString (b); }},
		{"from a borrowing CString", [] (const char* b) { return MutableCString (CString (b)); }},
		{"assigned a borrowing CString",
	     [] (const char* b) {
			 MutableCString m ("old");
			 m = CString (b);
			 return m;
		 }},
		{"assigned bytes",
	     [] (const char* b) {
			 MutableCString m ("old");
			 m = b;
			 return m;
		 }},
	};
	for (const Case& c : cases)
	{
		// Zero-filled, so it is an empty string at a real address, a different case from a null
		// pointer.
		char* buffer = new char[8]();
		MutableCString m = c.make (buffer);
		// Compared before the buffer is freed, since a pointer to freed memory may no longer be
		// used, not even for comparing.
		const bool pointsInto = m.str () == buffer;
		delete[] buffer;
		EXPECT_FALSE (pointsInto) << c.name;
		EXPECT_STREQ (m.str (), "") << c.name;
		EXPECT_TRUE (m.isEmpty ()) << c.name;
		// The handle must also still be able to grow after its source is gone.
		m.append ("x");
		EXPECT_STREQ (m.str (), "x") << c.name;
	}
}

TEST (CString, TrimmingOnlyWhiteSpaceLeavesNoTextObject)
{
	MutableCString m ("   ");
	m.trimWhitespace ();
	EXPECT_STREQ (m.str (), "");
	// The text object is given up instead of being kept at length 0, while str () still returns a
	// readable empty string.
	EXPECT_EQ (m.getBuffer (), nullptr);
}

TEST (CString, GrowsInSixteenByteSteps)
{
	MutableCString m;
	const char* previous = nullptr;
	int moves = 0;
	for (int i = 0; i < 64; i++)
	{
		m.append ("x", 1);
		// A new address means a new buffer. previous starts as null, so the first append counts as
		// a move as well.
		if (m.str () != previous)
			moves++;
		previous = m.str ();
	}
	EXPECT_EQ (m.length (), 64);
	// 64 characters and the final zero take 65 bytes, which is five steps of 16. It is an upper
	// limit because a buffer may also grow without moving.
	EXPECT_LE (moves, 5); // a new buffer at most every 16 bytes
}

TEST (CString, StringConversions)
{
	MutableCString utf8 (String (u"\u65E5x"), TextEncoding::kUTF8);
	EXPECT_STREQ (utf8.str (), "\xE6\x97\xA5x");
	MutableCString sjis (String (u"\u65E5"), TextEncoding::kShiftJIS);
	EXPECT_STREQ (sjis.str (), "\x93\xFA");
	EXPECT_TRUE (MutableCString (String ()).isEmpty ());

	String out ("old");
	// Two UTF-8 bytes become one character, and the old content is replaced, not extended.
	EXPECT_TRUE (CString ("\xC3\xA9").toString (out, TextEncoding::kUTF8));
	EXPECT_EQ (out.length (), 1);
	EXPECT_EQ (out.charAt (0), 0xE9);
	EXPECT_FALSE (CString ("x").toString (out, TextEncoding::kUTF16BE));
	// A refused encoding also clears the target, so the character from the conversion before does
	// not remain.
	EXPECT_TRUE (out.isEmpty ());
}

TEST (CString, LineEndsAndEmpty)
{
	EXPECT_STREQ (CString::getLineEnd (1).str (), "\r\n");
	EXPECT_STREQ (CString::getLineEnd (2).str (), "\r");
	EXPECT_STREQ (CString::getLineEnd (3).str (), "\n");
	// Codes outside 1 to 3, here 0 and 9, return the very same object, not merely equal text.
	EXPECT_EQ (&CString::getLineEnd (0), &CString::getLineEnd (9));
	EXPECT_STREQ (CString::kEmpty.str (), "");
}

TEST (Hash, IsLookup3)
{
	EXPECT_EQ (Hash ("", 0, 0), 0xdeadbeefu);
	// With no bytes to mix, the seed is simply added to the start value: 0xdeadbeef twice is
	// 0x1bd5b7dde, cut to 32 bits.
	EXPECT_EQ (Hash ("", 0, 0xdeadbeef), 0xbd5b7ddeu);
	const char* text = "Four score and seven years ago";
	EXPECT_EQ (Hash (text, 30, 0), 0x17770551u);
	EXPECT_EQ (Hash (text, 30, 1), 0xcd628161u);
	EXPECT_NE (Hash (text, 30, 2), Hash (text, 30, 3));
	// The same bytes at any alignment give the same hash.
	char buffer[64];
	// Four consecutive offsets cover every remainder of an address divided by 4, wherever the
	// buffer itself begins.
	for (int offset = 0; offset < 4; offset++)
	{
		std::memcpy (buffer + offset, text, 30);
		EXPECT_EQ (Hash (buffer + offset, 30, 0), 0x17770551u) << offset;
	}
}
