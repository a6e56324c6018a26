/*
 * Checks that interning a text gives one lasting pointer per distinct text, so that equal names
 * can be told by address. Strings and C strings are interned through separate functions, and most
 * tests compare the pointers these return. One test works out the bucket hash by hand, and the
 * last one covers the shared empty string behind a default String.
 */
#include "strings/ConstantPools.h"
#include "strings/MarkupElementNames.h"
#include "text/strings/StringExports.h"

#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Core::Text;

TEST (ConstantPools, EqualTextsGiveOnePointer)
{
	std::string a = "Configuration";
	std::string b = "Configuration";
	// The two keys lie at different addresses, so a match below must come from comparing the
	// characters.
	ASSERT_NE (a.c_str (), b.c_str ());
	const String* first = GetConstantString (a.c_str ());
	ASSERT_NE (first, nullptr);
	EXPECT_EQ (GetConstantString (b.c_str ()), first);
	EXPECT_EQ (first->compare (String ("Configuration")), 0);
	EXPECT_NE (GetConstantString ("Configuratioo"), first);

	const CString* c = GetConstantCString (a.c_str ());
	ASSERT_NE (c, nullptr);
	EXPECT_EQ (GetConstantCString (b.c_str ()), c);
	EXPECT_STREQ (c->str (), "Configuration");
	EXPECT_NE (c->str (), a.c_str ()); // a copy of its own
}

TEST (ConstantPools, KeysSharingTheHashedBytesAreToldApart)
{
	// Same length, same first two and last two bytes: the same bucket.
	const char* texts[] = {"abXXyz", "abYYyz", "abZWyz"};
	int32_t bucket = hashCString (texts[0], ConstantPools::kBucketCount);
	std::set<const String*> strings;
	std::set<const CString*> cStrings;
	for (const char* text : texts)
	{
		EXPECT_EQ (hashCString (text, ConstantPools::kBucketCount), bucket);
		strings.insert (GetConstantString (text));
		cStrings.insert (GetConstantCString (text));
	}
	// A lookup that trusted the bucket alone would leave one pointer in each set.
	EXPECT_EQ (strings.size (), 3u);
	EXPECT_EQ (cStrings.size (), 3u);
	for (const char* text : texts)
		EXPECT_STREQ (GetConstantCString (text)->str (), text);
}

// The hashed bytes are joined in base 257, then h + (h << length) is cut to 31 bits and reduced to
// the bucket count. For "a" that is 97 + 194 = 291; for "ab" h is 25027, and 25027 + 100108 =
// 125135 gives bucket 135.
TEST (ConstantPools, HashFollowsItsRule)
{
	auto bucketOf = [] (const char* text, int32_t n, uint32_t h) {
		return int32_t (((h + (h << (uint32_t (n) % 32))) & 0x7FFFFFFFu) % 2500u);
	};
	EXPECT_EQ (hashCString ("", 2500), 0);
	EXPECT_EQ (hashCString ("a", 2500), bucketOf ("a", 1, 97));
	EXPECT_EQ (hashCString ("ab", 2500), bucketOf ("ab", 2, 97u * 257 + 98));
	uint32_t h = (uint32_t ('w') * 257 + 'x') * 257 + 'y';
	h = h * 257 + 'z';
	// The two dashes enter only through the length of 6.
	EXPECT_EQ (hashCString ("wx--yz", 2500), bucketOf ("", 6, h));
	// Bytes of 0x80 and more count as negative.
	uint32_t negative = uint32_t (int32_t (static_cast<signed char> (0xE9)));
	// 0xE9 is -23 as a signed char, so h is 0xFFFFFFE9 and not 233.
	EXPECT_EQ (hashCString ("\xE9", 2500), bucketOf ("", 1, negative));
}

TEST (ConstantPools, EmptyCStringIsInterned)
{
	const CString* empty = GetConstantCString ("");
	ASSERT_NE (empty, nullptr);
	EXPECT_STREQ (empty->str (), "");
	EXPECT_EQ (GetConstantCString (""), empty);
}

TEST (ConstantPools, InternedStringsAreNeverChangedThroughCopies)
{
	String copy (*GetConstantString ("Data"));
	// The copy has to leave any text it shares with the pool before it changes.
	copy.append ("x");
	EXPECT_EQ (GetConstantString ("Data")->compare (String ("Data")), 0);
	MutableCString cCopy (*GetConstantCString ("Data"));
	cCopy.append ("x");
	EXPECT_STREQ (GetConstantCString ("Data")->str (), "Data");
}

TEST (ConstantPools, ManyThreadsInterningTheSameNamesGetOnePointerPerName)
{
	constexpr int kThreads = 8;
	constexpr int kNames = 300;
	std::vector<std::vector<const String*>> strings (kThreads, std::vector<const String*> (kNames));
	std::vector<std::vector<const CString*>> cStrings (kThreads, std::vector<const CString*> (kNames));
	std::latch ready (kThreads);
	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; t++)
		threads.emplace_back ([&, t] {
			// Holds each thread until all have started, so that they intern new names at the same
			// time.
			ready.arrive_and_wait ();
			for (int i = 0; i < kNames; i++)
			{
				// Built at run time, at a new address in every thread.
				int n = (i * 7 + t) % kNames;
				std::string name = "threaded.name." + std::to_string (n);
				strings[t][n] = GetConstantString (name.c_str ());
				cStrings[t][n] = GetConstantCString (name.c_str ());
			}
		});
	for (std::thread& thread : threads)
		thread.join ();
	std::set<const String*> distinct;
	for (int i = 0; i < kNames; i++)
	{
		for (int t = 1; t < kThreads; t++)
		{
			EXPECT_EQ (strings[t][i], strings[0][i]);
			EXPECT_EQ (cStrings[t][i], cStrings[0][i]);
		}
		distinct.insert (strings[0][i]);
		EXPECT_STREQ (cStrings[0][i]->str (), ("threaded.name." + std::to_string (i)).c_str ());
	}
	// Equal pointers across threads would also result from merged names; the count rules that out.
	EXPECT_EQ (distinct.size (), size_t (kNames));
}

TEST (ConstantPools, ElementNamesWereCopiedFromThePool)
{
	// EXPECT_EQ on character pointers compares addresses, so the names must share the pool's own
	// characters.
	EXPECT_EQ (MarkupElementNames::kHtml.str (), GetConstantCString ("html")->str ());
	EXPECT_EQ (MarkupElementNames::kRefSect1.str (), GetConstantCString ("refsect1")->str ());
	EXPECT_STREQ (MarkupElementNames::kRefEntryTitle.str (), "refentrytitle");
}

TEST (ConstantPools, EmptyStringIsSharedAndNeverChanged)
{
	IString* empty = GetEmptyString ();
	ASSERT_NE (empty, nullptr);
	EXPECT_EQ (GetEmptyString (), empty);
	EXPECT_TRUE (empty->isEmpty ());
	String s;
	EXPECT_EQ (s.getObject (), empty);
	// The string must take an object of its own here, as other empty strings refer to the shared
	// one.
	s.appendASCII ("x");
	EXPECT_TRUE (empty->isEmpty ());
}
