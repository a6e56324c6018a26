/*
 * Checks debug output by capturing standard error, and the system clock by reading it repeatedly.
 * The output tests finish the capture before comparing, and the threaded one joins its writers
 * first, so the text is complete by then.
 */
#include "core/portable/DebugPrint.h"
#include "core/portable/SystemClock.h"
#include "text/threads/CoreThread.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Core::Platform;
using TestSupport::StderrCapture;

namespace {

// Prints each line, 200 equal letters and a newline, with a single debugPrintf call, so a mixed
// line would mean that two calls had overlapped.
class PrintingThread: public Core::Threads::CoreThread
{
public:
	PrintingThread (char letter, int lines)
	: letter (letter),
	  lines (lines)
	{}

	int32_t run () override
	{
		std::string line (200, letter);
		for (int i = 0; i < lines; i++)
			debugPrintf ("%s\n", line.c_str ());
		return 0;
	}

private:
	char letter;
	int lines;
};

} // namespace

TEST (DebugPrint, FormattedOutputIsCutAt4094Characters)
{
	std::string longText (5000, 'x');
	StderrCapture capture;
	debugPrintf ("%s", longText.c_str ());
	debugPrintf ("<%d>", 12);
	debugPrint ("plain");
	// Null prints nothing: the expected text ends with "plain".
	debugPrint (nullptr);
	std::string text = capture.finish ();
	EXPECT_EQ (text, std::string (4094, 'x') + "<12>plain");
}

TEST (DebugPrint, LinesOfTwoThreadsNeverMix)
{
	constexpr int kLines = 500;
	StderrCapture capture;
	PrintingThread a ('a', kLines), b ('b', kLines);
	a.start ();
	b.start ();
	a.join ();
	b.join ();
	std::string text = capture.finish ();

	int counts[2] = {};
	size_t start = 0;
	while (start < text.size ())
	{
		size_t end = text.find ('\n', start);
		// A text that does not end in a newline would mean a damaged last line.
		ASSERT_NE (end, std::string::npos);
		std::string line = text.substr (start, end - start);
		ASSERT_EQ (line.size (), 200u);
		ASSERT_TRUE (line == std::string (200, 'a') || line == std::string (200, 'b')) << line;
		// The check above admits lines of a or b alone, so the index is 0 or 1.
		counts[line[0] - 'a']++;
		start = end + 1;
	}
	EXPECT_EQ (counts[0], kLines);
	EXPECT_EQ (counts[1], kLines);
}

TEST (SystemClock, NeverGoesBackwards)
{
	uint64_t lastTicks = getTicks ();
	int64_t lastMilliseconds = getSystemMilliseconds ();
	double lastSeconds = getSystemSeconds ();
	for (int i = 0; i < 200000; i++)
	{
		uint64_t ticks = getTicks ();
		int64_t milliseconds = getSystemMilliseconds ();
		double seconds = getSystemSeconds ();
		// Equal readings are allowed, since a clock may not advance between two quick calls.
		ASSERT_GE (ticks, lastTicks);
		ASSERT_GE (milliseconds, lastMilliseconds);
		ASSERT_GE (seconds, lastSeconds);
		lastTicks = ticks;
		lastMilliseconds = milliseconds;
		lastSeconds = seconds;
	}
	EXPECT_DOUBLE_EQ (getTickFactor (), 1e-9);
	// 2500000000 ticks of 1e-9 seconds make 2.5 seconds.
	EXPECT_DOUBLE_EQ (ticksToSeconds (2500000000ull), 2.5);
}

TEST (SystemClock, LocalTimeTextHasTheAsctimeForm)
{
	const char* text = getLocalTimeText ();
	ASSERT_NE (text, nullptr);
	// "Wed Jun 30 21:49:08 1993\n"
	ASSERT_EQ (std::strlen (text), 25u) << text;
	EXPECT_EQ (text[3], ' ');
	EXPECT_EQ (text[13], ':');
	EXPECT_EQ (text[16], ':');
	EXPECT_EQ (text[24], '\n');
}
