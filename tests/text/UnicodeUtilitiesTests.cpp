/*
 * Checks character classification, case mapping and reference counting on the object that
 * GetUnicodeUtilities returns. Classification runs from one table of member function pointers
 * through a single loop, while the mappings are compared directly. Both tests work on the same
 * shared instance, so the references taken in the second one are given back before it ends.
 */
#include "text/strings/StringExports.h"

#include <gtest/gtest.h>

TEST (UnicodeUtilities, ClassesAndMappingsTable)
{
	IUnicodeUtilities* u = GetUnicodeUtilities ();
	ASSERT_NE (u, nullptr);
	EXPECT_EQ (u, GetUnicodeUtilities ());
	struct Case
	{
		const char* test;
		// Holding the class check as a member pointer lets one loop drive them all; a new check
		// needs only a row, provided it takes a uint32_t and returns bool.
		bool (IUnicodeUtilities::*function) (uint32_t);
		uint32_t c;
		bool expected;
	};
	// Rows sit on the edges of each class. For example, 0x100 + '1' is 0x131, whose low byte is
	// 0x31, so a check that truncated the code point to a byte would wrongly call it a digit.
	const Case cases[] = {
		{"isAlpha a", &IUnicodeUtilities::isAlpha, 'a', true},
		{"isAlpha Z", &IUnicodeUtilities::isAlpha, 'Z', true},
		{"isAlpha e acute", &IUnicodeUtilities::isAlpha, 0xE9, true},
		{"isAlpha 5", &IUnicodeUtilities::isAlpha, '5', false},
		{"isAlpha space", &IUnicodeUtilities::isAlpha, ' ', false},
		{"isAlpha superscript two", &IUnicodeUtilities::isAlpha, 0xB2, true}, // a number, not a decimal digit
		{"isAlphaNumeric 5", &IUnicodeUtilities::isAlphaNumeric, '5', true},
		{"isAlphaNumeric combining acute", &IUnicodeUtilities::isAlphaNumeric, 0x301, true},
		{"isAlphaNumeric dash", &IUnicodeUtilities::isAlphaNumeric, '-', false},
		{"isDigit 0", &IUnicodeUtilities::isDigit, '0', true},
		{"isDigit Arabic-Indic one", &IUnicodeUtilities::isDigit, 0x661, false},
		{"isDigit 256 + '1'", &IUnicodeUtilities::isDigit, 0x100 + '1', false},
		{"isPrintable 0x1F", &IUnicodeUtilities::isPrintable, 0x1F, false},
		{"isPrintable space", &IUnicodeUtilities::isPrintable, ' ', true},
		{"isPrintable e acute", &IUnicodeUtilities::isPrintable, 0xE9, true},
		{"isPrintable DEL", &IUnicodeUtilities::isPrintable, 0x7F, false},
		{"isWhitespace tab", &IUnicodeUtilities::isWhitespace, '\t', true},
		{"isWhitespace space", &IUnicodeUtilities::isWhitespace, ' ', true},
		{"isWhitespace a", &IUnicodeUtilities::isWhitespace, 'a', false},
		{"isASCII 127", &IUnicodeUtilities::isASCII, 127, true},
		{"isASCII 128", &IUnicodeUtilities::isASCII, 128, false},
		{"isLowercase a", &IUnicodeUtilities::isLowercase, 'a', true},
		{"isLowercase A", &IUnicodeUtilities::isLowercase, 'A', false},
		{"isUppercase A", &IUnicodeUtilities::isUppercase, 'A', true},
		{"isUppercase title-case Dz", &IUnicodeUtilities::isUppercase, 0x1C5, true},
		{"isUppercase e acute", &IUnicodeUtilities::isUppercase, 0xE9, false},
	};
	for (const Case& c : cases)
		EXPECT_EQ ((u->*c.function) (c.c), c.expected) << c.test;

	EXPECT_EQ (u->toUppercase ('a'), 'A');
	EXPECT_EQ (u->toLowercase ('Q'), 'q');
	EXPECT_EQ (u->toUppercase ('5'), '5');
	EXPECT_EQ (u->toLowercase (0x2603), 0x2603); // no mapping: unchanged
}

TEST (UnicodeUtilities, RetainAndReleaseArePaired)
{
	IUnicodeUtilities* u = GetUnicodeUtilities ();
	int32_t count = u->retain ();
	EXPECT_EQ (u->release (), count - 1);
	void* object = nullptr;
	// A successful query adds a reference, which the release below gives back; the refused query
	// at the end adds none.
	ASSERT_EQ (u->queryInterface (IUnicodeUtilities::kIID, &object), kResultOk);
	EXPECT_EQ (object, u);
	u->release ();
	EXPECT_EQ (u->queryInterface (IString::kIID, &object), kNoInterface);
}
