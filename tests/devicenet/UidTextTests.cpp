/*
 * Checks that ids survive the way to text and back in a braced and a plain form, and that a list
 * deletes the objects it owns in the order they were added.
 */
#include "base/UidText.h"
#include "base/DeletableList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZQ;

TEST (UidText, ParsesBothFormsInEitherCase)
{
	const UID expected (0x0123ABCD, 0x4567, 0x89EF, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10);
	struct Case
	{
		const char* text;
		int32_t mode;
	};
	// Mode 5 reads the braced form just as mode 0 does, and mode 0 accepts a text whose closing
	// brace is missing.
	for (Case c : {Case {"{0123ABCD-4567-89EF-FEDC-BA9876543210}", 0},
	               Case {"{0123abcd-4567-89ef-fedc-ba9876543210}", 5}, Case {"0123ABCD456789EFFEDCBA9876543210", 1},
	               Case {"0123abcd456789effedcba9876543210", 1}, Case {"{0123ABCD-4567-89EF-FEDC-BA9876543210", 0}})
	{
		UID uid;
		EXPECT_TRUE (parseUid (uid, c.text, c.mode)) << c.text;
		EXPECT_EQ (uid, expected) << c.text;
	}
}

TEST (UidText, FailuresLeaveTheIdUnchanged)
{
	// Every part is nonzero and differs from the texts below, so a partly written id would show.
	const UID original (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
	struct Case
	{
		const char* text;
		int32_t mode;
	};
	for (Case c : {Case {"{0123ABCD-4567-89EF-FEDC-BA9876543210}", 1}, Case {"", 0}, Case {nullptr, 0},
	               Case {"{0123ABCD-4567-89EF-FEDC-BA98765432}", 0}, Case {"0123ABCD456789EFFEDCBA98765432", 1}})
	{
		UID uid = original;
		EXPECT_FALSE (parseUid (uid, c.text, c.mode)) << (c.text ? c.text : "null");
		EXPECT_EQ (uid, original);
	}
}

TEST (UidText, FormatsAndReadsBackInBothForms)
{
	const UID uid (0xDEADBEEF, 0x0001, 0xF00D, 0, 1, 2, 3, 4, 5, 6, 7);
	// The longer form has 32 digits, four dashes and two braces; with the ending zero that is 39
	// characters.
	char text[40];
	uid.toText (text, sizeof (text), 0);
	EXPECT_STREQ (text, "{DEADBEEF-0001-F00D-0001-020304050607}");
	EXPECT_STREQ (uidFormatText (0), "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}");
	UID back;
	EXPECT_TRUE (parseUid (back, text, 0));
	EXPECT_EQ (back, uid);

	uid.toText (text, sizeof (text), 1);
	EXPECT_STREQ (text, "DEADBEEF0001F00D0001020304050607");
	EXPECT_STREQ (uidFormatText (1), "%08lX%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X");
	EXPECT_TRUE (parseUid (back, text, 1));
	EXPECT_EQ (back, uid);
}

TEST (DeletableList, DeletesItsObjectsInTheOrderOfAdding)
{
	// Static because a local class cannot use the function's automatic variables; it therefore
	// outlives the test and is cleared before use.
	static std::vector<std::string> deleted;
	struct Named: Core::Portable::Deletable
	{
		std::string name;
		explicit Named (const char* n)
		: name (n)
		{}
		~Named () override { deleted.push_back (name); }
	};
	deleted.clear ();
	{
		Core::Portable::DeletableList list;
		list.add (new Named ("midi"));
		// A null is accepted and leaves no trace in the order of deletion.
		list.add (nullptr);
		list.add (new Named ("network"));
	}
	EXPECT_EQ (deleted, (std::vector<std::string> {"midi", "network"}));
}
