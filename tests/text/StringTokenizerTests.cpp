/*
 * Splits texts at delimiter characters and checks each token together with the delimiter that
 * ended it. Most table cases go through tokensOf, which asks a string for a tokenizer, calls
 * nextToken until done () is true and then releases it. Cases about long tokens, the state after
 * the end, missing tokenizers and reference counts work on the tokenizer directly.
 */
#include "text/strings/IStringTokenizer.h"
#include "strings/StringObject.h"

#include "core/values/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Token
{
	std::u16string text;
	uchar delimiter;
	bool operator== (const Token& o) const { return text == o.text && delimiter == o.delimiter; }
};

std::ostream& operator<< (std::ostream& out, const Token& t)
{
	return out << std::string (t.text.begin (), t.text.end ()) << "|" << int (t.delimiter);
}

std::vector<Token> tokensOf (const std::u16string& text, const std::u16string& delimiters, int32_t flags)
{
	String s (text.c_str ());
	String d (delimiters.c_str ());
	std::vector<Token> result;
	IStringTokenizer* tokenizer = s.getObject ()->tokenize (d.getObject (), flags);
	// No tokenizer and a tokenizer without tokens both end as an empty list. A test that has to
	// tell them apart must look at the pointer itself.
	if (tokenizer == nullptr)
		return result;
	while (!tokenizer->done ())
	{
		// The start value is neither a delimiter in use nor 0, so a nextToken that failed to set
		// it would show up in the comparison.
		uchar delimiter = 0xFFFF;
		const String& token = tokenizer->nextToken (delimiter);
		// Room for 63 units and the terminating zero; toUTF16 cuts longer tokens, so the list
		// suits only short ones.
		uchar units[64] = {};
		token.toUTF16 (units, 64);
		result.push_back ({units, delimiter});
	}
	tokenizer->release ();
	return result;
}

} // namespace

TEST (StringTokenizer, TokensAndDelimitersTable)
{
	struct Case
	{
		std::u16string text, delimiters;
		int32_t flags;
		std::vector<Token> expected;
	};
	// Delimiter 0 marks a token that ran to the end of the text. Kept empty tokens are those in
	// front of a delimiter: ",a" gives one, but "a," has no empty token after its comma. For ",,,"
	// without the flag, done () is true before the first call.
	const Case cases[] = {
		{u"a,b,,c", u",", 0, {{u"a", ','}, {u"b", ','}, {u"c", 0}}},
		{u"a,b,,c", u",", kKeepEmptyTokens, {{u"a", ','}, {u"b", ','}, {u"", ','}, {u"c", 0}}},
		{u"a,", u",", kKeepEmptyTokens, {{u"a", ','}}},
		{u",a", u",", 0, {{u"a", 0}}},
		{u",a", u",", kKeepEmptyTokens, {{u"", ','}, {u"a", 0}}},
		{u"a b,c", u" ,", 0, {{u"a", ' '}, {u"b", ','}, {u"c", 0}}},
		{u"/path/to/file", u"/", 0, {{u"path", '/'}, {u"to", '/'}, {u"file", 0}}},
		{u"abc", u";", 0, {{u"abc", 0}}},
		{u",,,", u",", 0, {}},
		{u"\u00E9\u00E9x\u00E9", u"x", 0, {{u"\u00E9\u00E9", 'x'}, {u"\u00E9", 0}}},
	};
	for (const Case& c : cases)
		EXPECT_EQ (tokensOf (c.text, c.delimiters, c.flags), c.expected)
			<< std::string (c.text.begin (), c.text.end ()) << " flags " << c.flags;
}

TEST (StringTokenizer, LongTokensAreKeptWhole)
{
	std::u16string longToken (1000, u'x');
	auto tokens = tokensOf (u"a;" + longToken + u";b", u";", 0);
	// Only the number of tokens counts here, since tokensOf cuts the long one to 63 units. The
	// full length is read from a second tokenizer.
	ASSERT_EQ (tokens.size (), 3u);
	String s ((u"a;" + longToken + u";b").c_str ());
	IStringTokenizer* tokenizer = s.tokenize (String (";"));
	uchar delimiter = 0;
	// Passes over "a" to reach the long token.
	tokenizer->nextToken (delimiter);
	EXPECT_EQ (tokenizer->nextToken (delimiter).length (), 1000);
	tokenizer->release ();
}

TEST (StringTokenizer, AfterTheLastTokenGivesEmptyAndZero)
{
	String text ("a");
	IStringTokenizer* tokenizer = text.tokenize (String (","));
	ASSERT_NE (tokenizer, nullptr);
	uchar delimiter = 0xFFFF;
	EXPECT_FALSE (tokenizer->done ());
	EXPECT_EQ (tokenizer->nextToken (delimiter).compare (String ("a")), 0);
	EXPECT_TRUE (tokenizer->done ());
	// Set again so that the 0 expected after the end must come from this call and not from the one
	// before.
	delimiter = 0xFFFF;
	EXPECT_TRUE (tokenizer->nextToken (delimiter).isEmpty ());
	EXPECT_EQ (delimiter, 0);
	EXPECT_TRUE (tokenizer->done ());
	tokenizer->release ();
}

TEST (StringTokenizer, NoTokenizerForEmptyTextOrDelimiters)
{
	String text ("a,b");
	EXPECT_EQ (String ().tokenize (String (",")), nullptr);
	EXPECT_EQ (text.getObject ()->tokenize (nullptr, 0), nullptr);
	// Empty delimiters put the whole text into one token.
	auto tokens = tokensOf (u"a,b", u"", 0);
	EXPECT_TRUE (tokens.empty ()); // the handle's empty delimiters hold no store: no tokenizer

	StringObject* delimiters = StringObject::create ();
	delimiters->appendASCII ("x");
	delimiters->truncate (0); // a store of no units
	IStringTokenizer* tokenizer = text.getObject ()->tokenize (delimiters, 0);
	ASSERT_NE (tokenizer, nullptr);
	uchar delimiter = 1;
	EXPECT_EQ (tokenizer->nextToken (delimiter).compare (String ("a,b")), 0);
	EXPECT_EQ (delimiter, 0);
	tokenizer->release ();
	delimiters->release ();
}

TEST (StringTokenizer, QueryAnswersItsInterface)
{
	String text ("a b");
	IStringTokenizer* tokenizer = text.tokenize (String (" "));
	void* object = nullptr;
	ASSERT_EQ (tokenizer->queryInterface (IStringTokenizer::kIID, &object), kResultOk);
	EXPECT_EQ (object, tokenizer);
	// The query added a reference, so the first release leaves 1 and the last one gives 0. The
	// tokenizer must not be touched after that.
	EXPECT_EQ (tokenizer->release (), 1);
	EXPECT_EQ (tokenizer->queryInterface (IString::kIID, &object), kNoInterface);
	EXPECT_EQ (object, nullptr);
	EXPECT_EQ (tokenizer->release (), 0);
}
