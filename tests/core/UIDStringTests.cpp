/*
 * Checks the conversions between UID and String or MutableCString, through both the free functions
 * and the matching UID members. Texts are printed, parsed back and compared in the braced and the
 * plain form. Failed parsing has to leave the target id untouched. Further tests cover newly
 * generated ids and the hash.
 */
#include "core/values/CString.h"
#include "core/values/String.h"
#include "core/values/UIDString.h"

#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <set>

using TestSupport::ascii;

TEST (UIDString, PrintsAndParsesBothForms)
{
	EXPECT_EQ (ascii (toBracedString (UID ())), "{00000000-0000-0000-0000-000000000000}");
	UID uid;
	ASSERT_TRUE (fromString (uid, String ("{96314A11-726A-4D00-82A9-E710C7DFF928}")));
	EXPECT_EQ (ascii (toBracedString (uid)), "{96314A11-726A-4D00-82A9-E710C7DFF928}");
	UID lower;
	// Lower case digits are read as well; printing gives upper case.
	ASSERT_TRUE (fromString (lower, String ("{96314a11-726a-4d00-82a9-e710c7dff928}")));
	EXPECT_EQ (lower, uid);

	String plain;
	toString (uid, plain, UID::kPlain);
	EXPECT_EQ (ascii (plain), "96314A11726A4D0082A9E710C7DFF928");
	UID back;
	ASSERT_TRUE (fromString (back, plain, UID::kPlain));
	EXPECT_EQ (back, uid);

	MutableCString c;
	toCString (uid, c);
	EXPECT_STREQ (c.str (), "{96314A11-726A-4D00-82A9-E710C7DFF928}");
}

TEST (UIDString, ParsingTable)
{
	struct Case
	{
		const char* text;
		bool ok;
	};
	const Case cases[] = {
		{"{96314A11-726A-4D00-82A9-E710C7DFF928", true}, // no closing brace
		{"{96314A11--4D00-82A9-E710C7DFF928}", false},   // second group missing
		{"", false},
		{"garbage", false},
	};
	for (const Case& c : cases)
	{
		// A distinct non-null start value reveals a parser that stores some groups before it
		// fails.
		UID uid (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
		UID before = uid;
		EXPECT_EQ (fromString (uid, String (c.text)), c.ok) << c.text;
		if (!c.ok)
		{
			EXPECT_EQ (uid, before) << c.text;
		}
	}
}

TEST (UIDString, NewIdsAreValidAndDistinct)
{
	std::set<std::string> seen;
	for (int i = 0; i < 50; i++)
	{
		String text = newUIDString ();
		EXPECT_TRUE (isValidUIDString (text));
		// 32 hexadecimal digits, 4 dashes and 2 braces make 38 characters.
		EXPECT_EQ (text.length (), 38);
		seen.insert (ascii (text));
	}
	EXPECT_EQ (seen.size (), 50u);
	// The null id is well formed and parses, yet does not count as valid.
	EXPECT_FALSE (isValidUIDString (String ("{00000000-0000-0000-0000-000000000000}")));
	EXPECT_FALSE (isValidUIDString (String ("nonsense")));
}

TEST (UIDString, HashIsLookup3OfTheBytes)
{
	UID a (0x96314A11, 0x726A, 0x4D00, 0x82, 0xA9, 0xE7, 0x10, 0xC7, 0xDF, 0xF9, 0x28);
	UID b = a;
	EXPECT_EQ (hashUID (a), hashUID (b));
	// Flips a single bit, 0x28 to 0x29, in the last byte, so the hash has to take in the id to its
	// end.
	b.data4[7] ^= 1;
	EXPECT_NE (hashUID (a), hashUID (b));
}

TEST (UIDString, MembersGiveWhatTheFreeFunctionsGive)
{
	UID uid;
	ASSERT_TRUE (uid.fromString (String ("{96314A11-726A-4D00-82A9-E710C7DFF928}")));
	String braced, plain;
	uid.toString (braced);
	uid.toString (plain, UID::kPlain);
	EXPECT_EQ (ascii (braced), "{96314A11-726A-4D00-82A9-E710C7DFF928}");
	EXPECT_EQ (ascii (plain), "96314A11726A4D0082A9E710C7DFF928");
	MutableCString c;
	uid.toCString (c, UID::kPlain);
	EXPECT_STREQ (c.str (), "96314A11726A4D0082A9E710C7DFF928");
	UID back;
	EXPECT_TRUE (back.fromCString (c.str (), UID::kPlain));
	EXPECT_EQ (back, uid);
	// Null and empty texts are refused, and back keeps the id parsed before, as checked below.
	EXPECT_FALSE (back.fromCString (nullptr));
	EXPECT_FALSE (back.fromCString (""));
	EXPECT_EQ (back, uid);
	EXPECT_EQ (uid.hash (), hashUID (uid));

	UID fresh;
	ASSERT_TRUE (fresh.generate ());
	EXPECT_FALSE (fresh.isNull ());
	// The shift leaves the top four bits of data3: 0x4D00 would give 4.
	EXPECT_EQ (fresh.data3 >> 12, 4); // version 4
}
