// Regular expressions: whole-text matching, the caseless option, UTF-8
// characters, patterns that do not compile and texts that are not UTF-8.

#include "text/TextTestSupport.h"
#include "text/regex/RegexExports.h"

#include <gtest/gtest.h>

using namespace TextTestSupport;

TEST (RegularExpression, MatchesOnlyTheWholeText)
{
	struct Case
	{
		const char* pattern;
		int32_t options;
		const char* text;
		bool matches;
	};
	const Case cases[] = {
		{"abc", 0, "abc", true},
		{"abc", 0, "xabc", false},
		{"abc", 0, "abcx", false},
		{"abc", 0, "ABC", false},
		{"abc", 1, "ABC", true},
		{"a.c", 0,
	     "a\xC3\xA9"
	     "c",
	     true}, // the dot takes one two-byte character
		{"a..c", 0,
	     "a\xC3\xA9"
	     "c",
	     false},
		{"a.c", 0,
	     "a\xF0\x9F\x98\x80"
	     "c",
	     true}, // and one four-byte character
		{"\xC3\x84"
	     "bc",
	     1,
	     "\xC3\xA4"
	     "BC",
	     true},                       // caseless beyond ASCII
		{"*.txt", 0, "a.txt", false}, // does not compile
		{"(ab", 0, "ab", false},
		{".*\\.txt", 0, "notes.txt", true},
		{"a|ab", 0, "ab", true}, // an alternative that ends at the end
		{"", 0, "", true},
		{"x*", 0, "", true},
		{"abc", 0,
	     "a\xFF"
	     "bc",
	     false}, // not UTF-8
		{".*", 0, "\xC3", false},
	};
	for (const Case& c : cases)
	{
		AutoPtr<IRegularExpression> expression (CreateRegularExpression ());
		EXPECT_EQ (expression->construct (c.pattern, c.options), kResultOk);
		EXPECT_EQ (expression->fullMatch (c.text), c.matches) << c.pattern << " " << c.text;
	}
}

TEST (RegularExpression, StringsAreMatchedAsUtf8)
{
	AutoPtr<IRegularExpression> expression (CreateRegularExpression ());
	EXPECT_FALSE (expression->fullMatch (String ("abc")));
	EXPECT_FALSE (expression->fullMatch ("abc"));
	EXPECT_EQ (expression->construct (fromUnits (u"Gr\u00FC\u00DFe.*"), 1), kResultOk);
	EXPECT_TRUE (expression->fullMatch (fromUnits (u"GR\u00DC\u00DFe Welt")));
	EXPECT_FALSE (expression->fullMatch (fromUnits (u"Gruesse")));
	// A new pattern replaces the old one; one that fails leaves none.
	expression->construct ("[", 0);
	EXPECT_FALSE (expression->fullMatch (fromUnits (u"Gr\u00FC\u00DFe")));
	EXPECT_FALSE (expression->fullMatch ("["));
}

TEST (RegularExpression, CatastrophicBacktrackingEndsWithoutAMatch)
{
	// Nested repeats that PCRE2 cannot make possessive: the search runs into
	// the library's default match limit, which answers no match.
	AutoPtr<IRegularExpression> expression (CreateRegularExpression ());
	expression->construct ("(\\w+\\s?)+$", 0);
	EXPECT_FALSE (expression->fullMatch ((std::string (5000, 'x') + "!").c_str ()));
}
