/*
 * Captures standard error around each debug output call and compares the captured text in full.
 * The printing cases sit in one table. The heap check then runs on an intact heap and on one with
 * a block header overwritten on purpose. That last test puts the header back before freeing the
 * block, so the heap is whole again for whatever runs next.
 */
#include "core/portable/DebugOutput.h"
#include "text/memory/CoreMalloc.h"

#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <string>

using TestSupport::captureStderr;

TEST (DebugOutput, PrintsFormattedTextsCutAt4094Characters)
{
	std::string longText (5000, 'y');
	struct Case
	{
		std::string printed;
		std::string expected;
	};
	// The "### Warning: " prefix counts towards the limit: it takes 13 of the 4094 characters, so
	// 4081 of the 5000 remain.
	const Case cases[] = {
		{captureStderr ([] { DebugOutput::print ("%d-%s", 7, "x"); }), "7-x"},
		{captureStderr ([&] { DebugOutput::print ("%s", longText.c_str ()); }), std::string (4094, 'y')},
		{captureStderr ([] { DebugOutput::printLine ("line"); }), "line\n"},
		{captureStderr ([] { DebugOutput::warning ("low %s\n\n", "battery"); }), "### Warning: low battery\n\n"},
		{captureStderr ([&] { DebugOutput::warning ("%s", longText.c_str ()); }),
	     "### Warning: " + std::string (4094 - 13, 'y')},
		{captureStderr ([] { DebugOutput::assertFailed ("x > 0", "file.cpp", 12); }),
	     "\n ### ASSERT FAILED: x > 0\nfile.cpp(12)\n"},
		{captureStderr ([] { DebugOutput::breakPoint ("stop"); }), "stop"},
	};
	for (const Case& c : cases)
		EXPECT_EQ (c.printed, c.expected);
}

TEST (DebugOutput, ASoundHeapPassesTheCheckSilently)
{
	bool sound = false;
	std::string printed = captureStderr ([&] { sound = DebugOutput::checkHeap (); });
	EXPECT_TRUE (sound);
	EXPECT_EQ (printed, "");
}

TEST (DebugOutput, ACorruptHeapFailsTheCheckAndSaysSo)
{
	// Only the debug heap can find corruption; it alone refuses a foreign pointer.
	static char foreign[64] = {};
	if (core_check_ptr (foreign + 32) != 0)
		GTEST_SKIP () << "built without the debug heap";

	char* block = static_cast<char*> (core_malloc (8));
	ASSERT_NE (block, nullptr);
	// The four bytes just before the block belong to the heap's own header, and the check reads
	// them. Zeroing them makes the block look damaged.
	uint32_t* magic = reinterpret_cast<uint32_t*> (block - sizeof (uint32_t));
	uint32_t saved = *magic;
	*magic = 0;
	bool sound = true;
	std::fflush (stdout); // the heap's own report goes to standard output
	std::string printed = captureStderr ([&] { sound = DebugOutput::checkHeap (); });
	*magic = saved;
	core_free (block);
	EXPECT_FALSE (sound);
	EXPECT_EQ (printed, "Heap check failed!");
}
