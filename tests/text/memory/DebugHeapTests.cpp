/*
 * Runs a debug heap through allocations, frees and deliberate damage, and compares the text it
 * reports with text built by hand. The fixture starts a fresh heap for a test and points its
 * reports at a temporary file. A test acts on the heap, calls takeReport and compares the result
 * with lines that format made from the same block addresses. Since takeReport empties the record,
 * the order of heap calls and takeReport calls decides which text a comparison sees.
 */
#include "debug_malloc/DebugHeap.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

using Core::DebugHeap;

namespace {

/** A debug heap of its own whose reports go to a temporary file. */
class DebugHeapTest: public ::testing::Test
{
protected:
	DebugHeap heap;
	// Opened in SetUp, replaced by takeReport and closed in TearDown. The heap must be told of
	// each replacement.
	FILE* report = nullptr;

	void SetUp () override
	{
		heap.startup ();
		report = std::tmpfile ();
		ASSERT_NE (report, nullptr);
		heap.setReportFile (report);
	}

	void TearDown () override
	{
		// The heap goes down while its report file is still open, so that a report written during
		// shutdown would not hit a closed file.
		heap.shutdown ();
		std::fclose (report);
	}

	/** What was reported since the last call. */
	std::string takeReport ()
	{
		// The heap writes through this same FILE, and C requires a flush or a reposition between
		// writing to a stream and reading from it.
		std::fflush (report);
		std::rewind (report);
		std::string text = TestSupport::readToEnd (report);
		// Closing a temporary file deletes it, and the new one starts empty, so the next call
		// returns just the newer text. Until setReportFile runs, the heap still has the closed
		// file, so no heap call may come in between.
		std::fclose (report);
		report = std::tmpfile ();
		heap.setReportFile (report);
		return text;
	}

	// The pattern must take a pointer, an unsigned long and a string, in that order. The size
	// parameter turns literals such as 10 into the unsigned long that %lu needs. Text beyond 511
	// characters would be cut.
	static std::string format (const char* pattern, const void* block, unsigned long size, const std::string& location)
	{
		char text[512];
		std::snprintf (text, sizeof (text), pattern, block, size, location.c_str ());
		return text;
	}
};

// Its address stands in for a code location. The symbol lookup test later searches the report for
// this function's name.
int leakMarker ()
{
	return 42;
}

// A block may carry no file name, hence the null check before strcmp. The other arguments, the
// line among them, play no part.
bool whitelistAllowed (const char* file, int32_t, void*, int32_t)
{
	return file != nullptr && std::strcmp (file, "allowed.cpp") == 0;
}

} // namespace

TEST_F (DebugHeapTest, LeakReportNamesEveryBlockWithItsLocationAndCountsThem)
{
	// Longer than the heap keeps: of these 130 characters the report shows 107, followed by the
	// line number.
	std::string longName (130, 'f');
	void* a = heap.allocate (10, "a.cpp", 12);
	void* b = heap.allocate (20, longName.c_str (), 7);
	void* c = heap.allocate (30, nullptr, 0); // no code address
	ASSERT_TRUE (a && b && c);
	// 10 + 20 + 30: the total counts the requested bytes, without what the heap adds for itself.
	EXPECT_EQ (heap.getAllocatedTotal (), 60u);

	EXPECT_EQ (heap.reportLeaks (), 3);
	// Blocks are listed in the order of their allocation, and a missing file name becomes
	// <Unknown>.
	std::string expected = format ("Leaked object at %p (size %lu, %s)\n", a, 10, "a.cpp:12") +
	                       format ("Leaked object at %p (size %lu, %s)\n", b, 20, std::string (107, 'f') + ":7") +
	                       format ("Leaked object at %p (size %lu, %s)\n", c, 30, "<Unknown>") + "*** 3 leaks found\n";
	EXPECT_EQ (takeReport (), expected);

	// Reporting a leak does not release it, so the blocks are still valid here and the total falls
	// to 0 only through these frees.
	heap.free (a);
	heap.free (b);
	heap.free (c);
	EXPECT_EQ (heap.getAllocatedTotal (), 0u);
}

TEST_F (DebugHeapTest, WhitelistedLeaksCountButAreNamedOnlyInTheFinalLine)
{
	void* kept = heap.allocate (8, "allowed.cpp", 1);
	void* leaked = heap.allocate (16, "other.cpp", 2);
	// Set after both allocations and still effective: the whitelist is consulted when the report
	// is made, not when a block is allocated.
	heap.setWhitelist (whitelistAllowed);

	// The returned count includes the whitelisted block, although just the other one gets a line
	// of its own.
	EXPECT_EQ (heap.reportLeaks (), 2);
	EXPECT_EQ (takeReport (), format ("Leaked object at %p (size %lu, %s)\n", leaked, 16, "other.cpp:2") +
	                              "*** 2 leaks found (1 whitelisted)\n");
	heap.free (kept);
	heap.free (leaked);
}

TEST_F (DebugHeapTest, EmptyHeapReportsItsZeroLeaksOnlyWhenTracing)
{
	EXPECT_EQ (heap.reportLeaks (), 0);
	EXPECT_EQ (takeReport (), "");
	heap.setTrace (true);
	EXPECT_EQ (heap.reportLeaks (), 0);
	EXPECT_EQ (takeReport (), "*** 0 leaks found\n");
}

TEST_F (DebugHeapTest, TracingPrintsEveryAllocationAndFree)
{
	heap.setTrace (true);
	void* a = heap.allocate (5, "t.cpp", 3);
	void* b = heap.allocate (7, "t.cpp", 4);
	heap.free (a);
	std::string expected = format ("malloc: allocated %p (size %lu, %s)\n", a, 5, "t.cpp:3") +
	                       format ("malloc: allocated %p (size %lu, %s)\n", b, 7, "t.cpp:4");
	// Built without format, because this line carries the remaining total instead of a location: 5
	// + 7 bytes were allocated, and freeing 5 leaves 7. The freed pointer serves as a number to
	// print and is not followed.
	char line[128];
	std::snprintf (line, sizeof (line), "free: freed %p (size 5, 7 bytes still allocated)\n", a);
	expected += line;
	EXPECT_EQ (takeReport (), expected);
	heap.setTrace (false);
	heap.free (b);
}

TEST_F (DebugHeapTest, ZeroBytesGiveNullAndBlocksNeverShrink)
{
	EXPECT_EQ (heap.allocate (0, "z.cpp", 1), nullptr);

	char* block = static_cast<char*> (heap.resize (nullptr, 4, "z.cpp", 2)); // null allocates
	ASSERT_NE (block, nullptr);
	// The heap keeps its own data in front of the block, yet the address handed out must still be
	// a multiple of 16.
	EXPECT_EQ (reinterpret_cast<uintptr_t> (block) % 16, 0u);
	std::memcpy (block, "abc", 4);
	// A smaller size returns the same block, and going back to 4 bytes still fits in it.
	EXPECT_EQ (heap.resize (block, 2, "z.cpp", 3), block);
	EXPECT_EQ (heap.resize (block, 4, "z.cpp", 3), block);

	char* larger = static_cast<char*> (heap.resize (block, 100, "z.cpp", 4));
	ASSERT_NE (larger, nullptr);
	EXPECT_STREQ (larger, "abc");
	// The old block is gone after the move: 100 bytes are counted, not 104.
	EXPECT_EQ (heap.getAllocatedTotal (), 100u);
	heap.free (larger);
	heap.free (nullptr); // nothing
}

TEST_F (DebugHeapTest, CorruptionCheckNamesBlocksWithABrokenMagic)
{
	void* sound = heap.allocate (8, "s.cpp", 1);
	void* broken = heap.allocate (9, "b.cpp", 2);
	EXPECT_EQ (heap.checkCorruption (), 0);
	EXPECT_EQ (takeReport (),
	           "*** Checking for memory corruption: START\n*** Checking for memory corruption: 0 FOUND\n");

	// The magic occupies the four bytes directly in front of the block, where a write running past
	// the end of a neighbour could land.
	uint32_t* magic = reinterpret_cast<uint32_t*> (static_cast<char*> (broken) - sizeof (uint32_t));
	*magic = 0xDEADBEEF; // an underrun from the block before
	EXPECT_FALSE (heap.isLiveBlock (broken));
	EXPECT_EQ (heap.checkCorruption (), 1);
	EXPECT_EQ (takeReport (), "*** Checking for memory corruption: START\n" +
	                              format ("Heap data corrupt near %p (size %lu, %s)\n", broken, 9, "b.cpp:2") +
	                              "*** Checking for memory corruption: 1 FOUND\n");

	*magic = DebugHeap::kMagic;
	// With the magic restored this is an ordinary free. A pointer without it counts as invalid and
	// ends the process, as the death test shows.
	heap.free (broken);
	heap.free (sound);
}

TEST_F (DebugHeapTest, LastUnuseReportsLeaksAndSwitchesTracingOn)
{
	heap.use ();
	heap.use ();
	void* leaked = heap.allocate (3, "u.cpp", 9);
	// One of two users is left, so nothing is reported yet. The second unuse brings the count to
	// zero and triggers the leak report.
	heap.unuse ();
	EXPECT_EQ (takeReport (), "");
	heap.unuse ();
	EXPECT_EQ (takeReport (),
	           format ("Leaked object at %p (size %lu, %s)\n", leaked, 3, "u.cpp:9") + "*** 1 leaks found\n");
	EXPECT_TRUE (heap.isTracing ());
	heap.free (leaked);
	char line[128];
	std::snprintf (line, sizeof (line), "free: freed %p (size 3, 0 bytes still allocated)\n", leaked);
	EXPECT_EQ (takeReport (), line);
}

TEST_F (DebugHeapTest, CodeAddressLocationsAreLookedUpOnlyWithAnExecutablePath)
{
	const char* address = reinterpret_cast<const char*> (&leakMarker);
	void* block = heap.allocate (4, address, 0);

	heap.reportLeaks ();
	char plain[64];
	std::snprintf (plain, sizeof (plain), "(size 4, %p)\n", static_cast<const void*> (address));
	EXPECT_NE (takeReport ().find (plain), std::string::npos);

	heap.setExecutablePath ("/proc/self/exe");
	heap.reportLeaks ();
	std::string first = takeReport ();
	EXPECT_NE (first.find ("leakMarker"), std::string::npos) << first;
	// A second report answers from the cache with the same text.
	heap.reportLeaks ();
	EXPECT_EQ (takeReport (), first);
	heap.free (block);
}

TEST_F (DebugHeapTest, AHostileExecutablePathReachesNoShell)
{
	// The path is handed to the symbolizer as one argument, never to a shell.
	std::string marker = ::testing::TempDir () + "debugheap-shell-marker";
	// A marker left by an earlier run would make the test fail for no reason.
	std::remove (marker.c_str ());
	std::string path = "/nonexistent; touch " + marker;
	heap.setExecutablePath (path.c_str ());
	// An address in no loaded file is looked up in the executable path.
	void* block = heap.allocate (4, reinterpret_cast<const char*> (uintptr_t (0x10)), 0);
	// The lookup takes place while the report is made, so this call is the one that uses the path.
	heap.reportLeaks ();
	takeReport ();
	heap.free (block);
	FILE* check = std::fopen (marker.c_str (), "r");
	EXPECT_EQ (check, nullptr);
	if (check)
		std::fclose (check);
}

using DebugHeapDeathTest = DebugHeapTest;

TEST_F (DebugHeapDeathTest, FreeingAPointerItDidNotHandOutIsReportedAndEndsTheProcess)
{
	GTEST_FLAG_SET (death_test_style, "threadsafe");
	// Passing foreign + 32 leaves 32 zero bytes in front of the pointer, so the heap finds no
	// magic there while reading inside the array.
	static char foreign[64] = {};
	void* live = heap.allocate (6, "live.cpp", 5);
	ASSERT_NE (live, nullptr);
	void* broken = heap.allocate (7, "broken.cpp", 6);
	uint32_t* magic = reinterpret_cast<uint32_t*> (static_cast<char*> (broken) - sizeof (uint32_t));
	// The death test runs in a fresh copy of the program, where addresses differ.
	const char* pattern = "free: invalid pointer 0x[0-9a-f]+ \\(<Unknown>\\)\n"
						  "\\*\\*\\* Checking for memory corruption: START\n"
						  "Heap data corrupt near 0x[0-9a-f]+ \\(size 7, broken.cpp:6\\)\n"
						  "\\*\\*\\* Checking for memory corruption: 1 FOUND\n";
	// The block runs in the child process only. Reports go to stderr there because EXPECT_DEATH
	// matches the pattern against the child's stderr. In the parent the magic stays intact, which
	// is why both blocks can be freed normally below.
	EXPECT_DEATH (
		{
			heap.setReportFile (stderr);
			*magic = 0; // the corruption check then names one block
			heap.free (foreign + 32);
		},
		pattern);
	heap.free (broken);
	heap.free (live);
}
