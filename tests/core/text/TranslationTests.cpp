/*
 * Tests translated texts, the list builder that stops after 20 lines, and the widening of strings
 * to 32-bit units. The LocalString objects are built as statics, before any test runs, and take
 * their scope from the TranslationScope open at that moment. They look their text up on first
 * reading and then keep it, so the order of reads and tables matters across the tests.
 */
#include "core/object/TextListBuilder.h"
#include "core/values/TranslationTable.h"
#include "core/object/WideCharCopy.h"
#include "core/portable/RefCounted.h"
#include "text/translation/TranslationExports.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ascii (const String& text)
{
	char buffer[512];
	// Leaves a valid empty string should the conversion write nothing.
	buffer[0] = 0;
	text.toASCII (buffer, sizeof (buffer));
	return buffer;
}

// Declared as units declare theirs: inside a scope while statics are built.
TranslationScope menuScope ("Menu");
LocalString menuCopy ("Copy");
LocalString menuOnlyInSecond ("Only in second");
// The comma expression lets end() run between two declarations. Statics of one source file are
// built in order, so the texts above belong to "Menu" and those below to no scope.
const bool menuScopeEnded = (TranslationScope::end (), true);
LocalString plainCopy ("Copy");
LocalString plainPaste ("Paste");
LocalString appName ("About $APPNAME");
LocalString unknownVariable ("About $NOPE");
LocalString cachedBefore ("Cut");

/** Sets a table as the global one for the test and clears it after. */
class GlobalTable
{
public:
	GlobalTable ()
	: table (CreateTranslationTable ())
	{
		TranslationTable::setGlobal (table);
	}
	// Without this the table would stay global, and a later test that expects none would fail.
	~GlobalTable () { TranslationTable::clearGlobal (); }
	ITranslationTable* operator->() { return table; }
	ITranslationTable* get () { return table; }

private:
	AutoPtr<ITranslationTable> table;
};

} // namespace

TEST (Translation, WithoutTableKeysStandForThemselvesAndTranslateIsEmpty)
{
	ASSERT_FALSE (TranslationTable::hasGlobal ());
	EXPECT_EQ (ascii (plainPaste.getText ()), "Paste");
	EXPECT_EQ (ascii (TranslationTable::translate ("", "Paste")), "");
	TranslationTable::Entry entries[] = {{"", "Paste", "Einfuegen"}};
	TranslationTable::registerTexts (entries, 1); // no table: nothing happens
	// Only scope and key are read here. Reading the text with no table set would fix it as "Copy"
	// and break the next test.
	EXPECT_STREQ (menuCopy.getScope (), "Menu");
	EXPECT_EQ (plainCopy.getScope (), nullptr);
	EXPECT_STREQ (plainCopy.getKey (), "Copy");
}

TEST (Translation, ScopesSecondTablesCachingAndVariables)
{
	// A text read before any table keeps its key for the rest of the run.
	EXPECT_EQ (ascii (cachedBefore.getText ()), "Cut");

	GlobalTable table;
	table->addVariable ("APPNAME", "Zelt");
	TranslationTable::Entry entries[] = {
		{"Edit", "Copy", "Kopieren"}, {"Menu", "Copy", "Kopiere"}, {"Edit", "Cut", "Ausschneiden"}};
	TranslationTable::registerTexts (entries, 3);
	EXPECT_TRUE (TranslationTable::hasGlobal ());
	EXPECT_EQ (TranslationTable::getGlobal (), table.get ());

	EXPECT_EQ (ascii (menuCopy.getText ()), "Kopiere");
	EXPECT_EQ (ascii (plainCopy.getText ()), "Kopieren"); // no scope: the first registered
	EXPECT_EQ (ascii (cachedBefore.getText ()), "Cut");
	EXPECT_EQ (ascii (TranslationTable::translate ("Edit", "Cut")), "Ausschneiden");
	EXPECT_EQ (ascii (TranslationTable::translate ("Menu", String ("Copy"))), "Kopiere");
	// With a table set, an unknown key comes back as itself, whereas without one translate gives
	// an empty text.
	EXPECT_EQ (ascii (TranslationTable::translate ("Menu", "Missing")), "Missing");

	AutoPtr<ITranslationTable> second (CreateTranslationTable ());
	second->addString ("Menu", "Only in second", "Nur im zweiten");
	// The lookup uses the table passed in; the global one has no such entry.
	EXPECT_EQ (ascii (menuOnlyInSecond.getText (second)), "Nur im zweiten");

	EXPECT_EQ (ascii (appName.getText ()), "About Zelt");
	EXPECT_EQ (ascii (unknownVariable.getText ()), "About $NOPE");

	// Cached texts survive a change of table.
	GlobalTable other;
	// The new global table is empty, so this text can only come from the earlier reading.
	EXPECT_EQ (ascii (menuCopy.getText ()), "Kopiere");
}

TEST (TextListBuilder, JoinsLinesAndEndsWithOneEllipsis)
{
	String three;
	TextListBuilder small (three);
	for (const char* text : {"a", "b", "c"})
		small.add (text);
	EXPECT_EQ (ascii (three), "a\nb\nc");

	String target ("head:");
	TextListBuilder builder (target);
	std::string expected = "head:";
	for (int i = 0; i < 25; i++)
	{
		// Before step 19 the builder holds 19 lines and has room for one more; before step 20 it
		// holds 20 and is full. The five further adds leave a single "..." line.
		if (i == 19)
		{
			EXPECT_FALSE (builder.isFull ());
		}
		if (i == 20)
		{
			EXPECT_TRUE (builder.isFull ());
		}
		builder.add (String ().appendIntValue (i));
		// The first line follows "head:" directly; line breaks go only between lines.
		if (i < 20)
			expected += (i ? "\n" : "") + std::to_string (i);
	}
	expected += "\n...";
	EXPECT_EQ (ascii (target), expected);
}

TEST (WideCharCopy, WidensUnitsAndEndsWithZero)
{
	WideCharCopy empty ((String ()));
	ASSERT_NE (empty.get (), nullptr);
	EXPECT_EQ (empty.get ()[0], 0u);
	// A surrogate pair: each unit is widened by itself and the two are not joined into one code
	// point.
	const uchar units[] = {'a', 0xD83D, 0xDE00, 0};
	WideCharCopy copy ((String (units)));
	ASSERT_NE (copy.get (), nullptr);
	EXPECT_EQ (copy.get ()[0], uint32_t ('a'));
	EXPECT_EQ (copy.get ()[1], 0xD83Du);
	EXPECT_EQ (copy.get ()[2], 0xDE00u);
	EXPECT_EQ (copy.get ()[3], 0u);
}

TEST (WideCharCopy, BlockSizesAreComputedInSixtyFourBitsAndRefusedBeyondThirtyTwo)
{
	struct Case
	{
		int32_t length;
		uint64_t bytes;
	};
	// The size is (length + 1) * 4, with one unit for the ending zero: length 3 gives 16. A result
	// of 0 means refused, as for negative lengths.
	const Case cases[] = {
		{0, 4},
		{3, 16},
		{(1 << 30) - 2, 0xFFFFFFFCu}, // the largest that fits
		{(1 << 30) - 1, 0},           // 2^32 bytes: wrapped to 0 in 32 bits
		{INT32_MAX, 0},
		{-1, 0},
	};
	for (const Case& c : cases)
		EXPECT_EQ (WideCharCopy::blockSize (c.length), c.bytes) << c.length;
}
