/*
 * Tests a table that maps names to creating functions, with fallbacks for names it doesn't know.
 * The functions below write their names to a shared list, so the tests can check which ones invoke
 * ran and in what order, not just whether an object came back. Most of the work is done on tables
 * local to a test, which keeps the records out of the shared instance.
 */
#include "app/ExtensionTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by the functions below and not reset by itself, so a test clears it before the calls it
// wants to check.
std::vector<std::string> calls;

// The caller gets the reference the new object starts with and has to release it, which made does.
IUnknown* make (const char* who)
{
	calls.push_back (who);
	return (new Object)->asUnknown ();
}

IUnknown* first (const CString&, IUnknown*, int32_t)
{
	return make ("first");
}
IUnknown* second (const CString&, IUnknown*, int32_t)
{
	return make ("second");
}
IUnknown* nothing (const CString&, IUnknown*, int32_t)
{
	calls.push_back ("nothing");
	return nullptr;
}
// Returns null so that invoke goes on to the next fallback; fallbackB then shows that the order of
// adding is kept.
IUnknown* fallbackA (const CString&, IUnknown*, int32_t)
{
	calls.push_back ("fallbackA");
	return nullptr;
}
IUnknown* fallbackB (const CString&, IUnknown*, int32_t)
{
	return make ("fallbackB");
}

/** Releases what invoke made, answering whether it made something. */
bool made (IUnknown* object)
{
	if (!object)
		return false;
	object->release ();
	return true;
}

} // namespace

TEST (ExtensionTable, TheFirstRecordOfANameRunsAndEmptyNamesAskOnlyTheFallbacks)
{
	AutoPtr<ExtensionTable> table (new ExtensionTable);
	table->add ("Speaker", first);
	table->add ("Speaker", second);
	table->add ("Null", nothing);
	table->add ("", first); // a record of the empty name is never asked by invoke
	calls.clear ();
	EXPECT_TRUE (made (table->invoke ("Speaker", nullptr, 0)));
	// A null result counts as the answer for a known name, unlike a null from a fallback, which
	// passes the request on.
	EXPECT_FALSE (made (table->invoke ("Null", nullptr, 0)));
	EXPECT_FALSE (made (table->invoke ("Unknown", nullptr, 0)));
	EXPECT_FALSE (made (table->invoke ("", nullptr, 0)));
	EXPECT_EQ (calls, (std::vector<std::string> {"first", "nothing"}));

	table->addFallback (fallbackA);
	table->addFallback (fallbackB);
	calls.clear ();
	EXPECT_TRUE (made (table->invoke (CString (), nullptr, 0)));
	EXPECT_TRUE (made (table->invoke ("Unknown", nullptr, 0)));
	EXPECT_FALSE (made (table->invoke ("Null", nullptr, 0))); // a known name never falls back
	EXPECT_EQ (calls, (std::vector<std::string> {"fallbackA", "fallbackB", "fallbackA", "fallbackB", "nothing"}));
}

TEST (ExtensionTable, PlaceholdersAreRecognisedByTheirFunction)
{
	AutoPtr<ExtensionTable> table (new ExtensionTable);
	table->add ("Skipped", &ExtensionTable::placeholder);
	table->add ("Real", first);
	EXPECT_TRUE (table->isPlaceholder ("Skipped"));
	EXPECT_FALSE (table->isPlaceholder ("Real"));
	EXPECT_FALSE (table->isPlaceholder ("Absent"));
	// A placeholder can be invoked like a normal record but makes nothing, so isPlaceholder is
	// needed to tell it from a failed creation.
	EXPECT_EQ (table->invoke ("Skipped", nullptr, 0), nullptr);
}

TEST (ExtensionTable, TheInstanceIsOneTable)
{
	EXPECT_EQ (&ExtensionTable::instance (), &ExtensionTable::instance ());
}
