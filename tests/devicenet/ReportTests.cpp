/*
 * Checks the report hook of the library and the names its binary exports. For the hook, a fixture
 * installs a function that stores the level and text it gets in a shared vector, and the tests
 * compare that vector with what they reported. The export test uses no hook: it runs nm on the
 * library file and examines the names printed.
 */
#include "devicenet/ZQNet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Report
{
	uint32_t level;
	std::string text;
};

std::vector<Report> reports;

void collect (uint32_t level, const char* text)
{
	reports.push_back ({level, text});
}

/** Installs the collecting function for one test and removes it after. */
struct ReportFixture: ::testing::Test
{
	void SetUp () override
	{
		// The vector outlives a test, so reports left by an earlier one would upset the counts.
		reports.clear ();
		ZQSetReportFunction (collect);
	}
	void TearDown () override { ZQSetReportFunction (nullptr); }
};

} // namespace

TEST_F (ReportFixture, ReportsReachTheFunctionWithTheirLevel)
{
	ZQReportMessage (0, "Event too large!!!");
	ZQReportMessage (7, "UDP mapping for %s set to %d", "host", 4000);
	ASSERT_EQ (reports.size (), 2u);
	EXPECT_EQ (reports[0].level, 0u);
	EXPECT_EQ (reports[0].text, "Event too large!!!");
	EXPECT_EQ (reports[1].level, 7u);
	EXPECT_EQ (reports[1].text, "UDP mapping for host set to 4000");
}

TEST_F (ReportFixture, LongReportsAreCutAt4094Characters)
{
	std::string longText (5000, 'x');
	// The limit applies to the formatted text: 5000 characters go in through %s and 4094 come out.
	ZQReportMessage (0, "%s", longText.c_str ());
	ASSERT_EQ (reports.size (), 1u);
	EXPECT_EQ (reports[0].text, std::string (4094, 'x'));
}

TEST_F (ReportFixture, WithoutAFunctionNothingIsReported)
{
	ZQSetReportFunction (nullptr);
	ZQReportMessage (0, "lost");
	EXPECT_TRUE (reports.empty ());
	ZQSetReportFunction (collect);
	ZQReportMessage (0, "seen");
	EXPECT_EQ (reports.size (), 1u);
}

TEST (ZqnetExports, TheLibraryExportsOnlyPlainCNames)
{
	std::string command = std::string ("nm -D --defined-only '") + ZC_ZQNET_LIBRARY + "'";
	FILE* pipe = popen (command.c_str (), "r");
	ASSERT_NE (pipe, nullptr);
	std::vector<std::string> names;
	char line[1024];
	while (std::fgets (line, sizeof (line), pipe))
	{
		std::string text (line);
		// The name is the last column of an nm line. Without a space, npos + 1 wraps to 0 and the
		// whole line is taken.
		size_t space = text.find_last_of (' ');
		std::string name = text.substr (space + 1);
		while (!name.empty () && (name.back () == '\n' || name.back () == '\r'))
			name.pop_back ();
		names.push_back (name);
	}
	EXPECT_EQ (pclose (pipe), 0);

	for (const char* exported : {"ZQSetReportFunction", "ZQReportMessage", "ZQGetNetworkActivityManager",
	                             "ZQGetNetworkManager", "ZQGetFileTransferManager", "ZQGetMIDINetworkManager"})
		EXPECT_NE (std::find (names.begin (), names.end (), exported), names.end ()) << exported;
	// Mangled C++ names begin with _Z; rfind with position 0 matches there and nowhere later.
	for (const std::string& name : names)
		EXPECT_NE (name.rfind ("_Z", 0), 0u) << "C++ symbol exported: " << name;
}
