// Both dictionary kinds: first-match lookup, case rules, order, growth and
// conversion between them.

#include "text/TextTestSupport.h"
#include "text/dictionaries/DictionaryExports.h"
#include "dictionaries/CStringDictionary.h"
#include "dictionaries/StringDictionary.h"
#include "core/values/CString.h"

#include <gtest/gtest.h>

using namespace TextTestSupport;

// Runs the same steps on both dictionary kinds. Turning case sensitivity off affects pairs already
// stored, so the lookup of "a" that failed before finds "A" without the entry being set again.
TEST (StringDictionary, KeysMatchExactlyUntilCaseIsIgnored)
{
	AutoPtr<IStringDictionary> dictionary (CreateStringDictionary ());
	EXPECT_TRUE (dictionary->isCaseSensitive ());
	dictionary->setEntry ("A", "1");
	EXPECT_TRUE (dictionary->lookupValue ("a").isEmpty ());
	dictionary->setCaseSensitive (false);
	EXPECT_EQ (utf8 (dictionary->lookupValue ("a")), "1");

	AutoPtr<ICStringDictionary> bytes (CreateCStringDictionary ());
	bytes->setEntry ("A", "1");
	EXPECT_STREQ (bytes->lookupValue ("a").str (), "");
	bytes->setCaseSensitive (false);
	EXPECT_STREQ (bytes->lookupValue ("a").str (), "1");
}

// appendEntry adds a pair even if the key exists, whereas setEntry replaces the value of the first
// match and appends only when there is none. Lookup and removal also act on the first match alone.
TEST (StringDictionary, DuplicateKeysKeepTheirOrderAndTheFirstOneAnswers)
{
	AutoPtr<IStringDictionary> dictionary (CreateStringDictionary ());
	dictionary->appendEntry ("k", "1");
	dictionary->appendEntry ("x", "2");
	dictionary->appendEntry ("k", "3");
	EXPECT_EQ (dictionary->countEntries (), 3);
	EXPECT_EQ (utf8 (dictionary->lookupValue ("k")), "1");
	// The pairs are now k=1, x=2, k=3, K=4.
	dictionary->setEntry ("K", "4"); // another key while case-sensitive: appended
	dictionary->setCaseSensitive (false);
	dictionary->setEntry ("K", "5"); // the first pair's value, its key stays "k"
	EXPECT_EQ (utf8 (dictionary->getKeyAt (0)), "k");
	EXPECT_EQ (utf8 (dictionary->getValueAt (0)), "5");
	// Only the first pair goes, although two more keys match without regard to case. What remains
	// is x=2, k=3, K=4, so looking up "k" now answers "3".
	dictionary->removeEntry ("k");
	EXPECT_EQ (dictionary->countEntries (), 3);
	EXPECT_EQ (utf8 (dictionary->getKeyAt (0)), "x");
	EXPECT_EQ (utf8 (dictionary->lookupValue ("k")), "3");
	// With three pairs left, index 3 is the first one past the end. Bad indexes answer empty
	// strings instead of failing.
	for (int32_t index : {-1, 3, 1000})
		EXPECT_TRUE (dictionary->getKeyAt (index).isEmpty () && dictionary->getValueAt (index).isEmpty ());
	dictionary->removeEntry ("missing");
	EXPECT_EQ (dictionary->countEntries (), 3);
}

TEST (StringDictionary, TheSixthPairGrowsTheCapacityFromFiveToTen)
{
	Core::Text::StringDictionary dictionary;
	Core::Text::CStringDictionary bytes;
	for (int i = 0; i < 6; i++)
	{
		char key[8];
		snprintf (key, sizeof (key), "k%d", i);
		dictionary.appendEntry (key, "v");
		bytes.appendEntry (key, "v");
		// Pairs one to five fit the first allocation; the sixth, at i == 5, triggers the growth to
		// 10.
		EXPECT_EQ (dictionary.getCapacity (), i < 5 ? 5 : 10);
		EXPECT_EQ (bytes.getCapacity (), i < 5 ? 5 : 10);
	}
	// Removing everything also gives up the storage, so the capacity drops to 0 and not back to 5.
	dictionary.removeAll ();
	EXPECT_EQ (dictionary.getCapacity (), 0);
}

TEST (StringDictionary, CopyAndConvertReplaceTheTargetsPairsInOrder)
{
	AutoPtr<IStringDictionary> source (CreateStringDictionary ());
	AutoPtr<IStringDictionary> copy (CreateStringDictionary ());
	copy->appendEntry ("old", "x");
	AutoPtr<IStringDictionary> empty (CreateStringDictionary ());
	// An empty source must still clear the target, so the "old" pair has to disappear.
	copy->copyFrom (empty);
	EXPECT_EQ (copy->countEntries (), 0);

	source->appendEntry ("b", fromUnits (u"\u00E9"));
	source->appendEntry ("a", "2");
	copy->copyFrom (source);
	ASSERT_EQ (copy->countEntries (), 2);
	EXPECT_EQ (utf8 (copy->getKeyAt (1)), "a");

	AutoPtr<ICStringDictionary> bytes (CreateCStringDictionary ());
	bytes->appendEntry ("stale", "x");
	// The stale pair is replaced, not kept in front. U+00E9 becomes the two bytes C3 A9 in UTF-8.
	source->convertTo (bytes, TextEncoding::kUTF8);
	ASSERT_EQ (bytes->countEntries (), 2);
	EXPECT_STREQ (bytes->getValueAt (0).str (), "\xC3\xA9");
	AutoPtr<IStringDictionary> back (CreateStringDictionary ());
	// Read as Latin-1, each byte becomes one unit, giving U+00C3 U+00A9; read as UTF-8 below, the
	// same two bytes join into U+00E9 again. The encoding passed here therefore has to match the
	// one the bytes were written in.
	bytes->convertTo (back, TextEncoding::kLatin1);
	EXPECT_EQ (units (back->getValueAt (0)), u"\u00C3\u00A9");
	bytes->convertTo (back, TextEncoding::kUTF8);
	EXPECT_EQ (units (back->getValueAt (0)), u"\u00E9");
}

TEST (StringDictionary, ACStringDictionaryKeepsItsOwnCopyOfTheText)
{
	AutoPtr<ICStringDictionary> bytes (CreateCStringDictionary ());
	{
		char key[] = "key", value[] = "value";
		bytes->setEntry (key, value);
		// Overwrites the caller's arrays after the call. Had the dictionary kept pointers, it
		// would now hold "Xey" and "Xalue", and the arrays would be gone once this scope closes.
		key[0] = value[0] = 'X';
	}
	EXPECT_STREQ (bytes->lookupValue ("key").str (), "value");
}
