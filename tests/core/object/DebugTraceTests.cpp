/*
 * Drives the debug output and error reporting layers and compares the exact text they print or the
 * events they keep. DebugCapture collects the output in its scope. The indent is static state
 * shared by the whole process, so a test that raises it has to bring it back to empty before it
 * ends. Error contexts nest by scope, and a report made while no context is open turns into a
 * printed line.
 */
#include "core/object/ErrorReporting.h"
#include "core/portable/DebugOutput.h"
#include "core/values/String.h"
#include "platform/system/DebugServices.h"
#include "platform/system/ErrorHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

TEST (DebugTrace, NestedScopesPrintIndentedThroughTheLayer)
{
	DebugCapture capture;
	{
		ScopeTrace a ("a");
		ScopeTrace b ("b");
	}
	EXPECT_EQ (capture.getText (), "Begin a\n  Begin b\n  End   b\nEnd   a\n");
	EXPECT_STREQ (DebugOutput::getIndent (), "");
	{
		IndentScope scope (4);
		DebugOutput::printLine (String ("x"));
	}
	// The captured line is a bare x although the indent was 4: printLine adds the line end but not
	// the indent.
	EXPECT_EQ (capture.getText (), "Begin a\n  Begin b\n  End   b\nEnd   a\nx\n");
}

TEST (DebugTrace, TheIndentStaysWithinItsBounds)
{
	DebugOutput::indent (300);
	// 300 is cut to the upper bound of 255.
	EXPECT_EQ (std::strlen (DebugOutput::getIndent ()), 255u);
	DebugOutput::unindent (255);
	DebugOutput::indent (2);
	// After 255 - 255 + 2 the indent is 2. Taking away more than is there changes nothing, so it
	// stays 2 instead of dropping to 0.
	DebugOutput::unindent (300);
	EXPECT_STREQ (DebugOutput::getIndent (), "  ");
	DebugOutput::unindent (0);
	DebugOutput::unindent (-1);
	EXPECT_STREQ (DebugOutput::getIndent (), "  ");
	DebugOutput::unindent (2);
	EXPECT_STREQ (DebugOutput::getIndent (), "");
}

TEST (DebugTrace, WarningsPrintWithTheirLineEndsAndReportWithout)
{
	DebugCapture capture;
	DebugOutput::warning ("x\n\n");
	DebugOutput::warning ("\n");
	EXPECT_EQ (capture.getText (), "### Warning: x\n\n### Warning: \n");
	// The printed text keeps both line ends of the first warning, while the list drops them all,
	// which leaves an empty entry for the second.
	EXPECT_EQ (capture.getWarnings (), (std::vector<std::string> {"x", ""}));

	// Any thread may warn (the device network's report callback does).
	std::thread worker ([] { DebugOutput::warning ("from %s", "worker"); });
	// The join has to come before the read below, or the warning might not be recorded yet.
	worker.join ();
	EXPECT_EQ (capture.getWarnings ().back (), "from worker");
}

TEST (DebugTrace, LetterTags)
{
	struct Case
	{
		int64_t value;
		const char* tag;
	};
	// The letter tags fit this rule: value % 25 picks a capital letter, then (value >> 4) % 25 a
	// small one. 100 gives 0 and 6, so "Ag"; 16 gives 16 and 1, so "Qb". Zero and -1 come out as
	// hex digits.
	const Case cases[] = {{1, "B"}, {26, "Bb"}, {100, "Ag"}, {0, "0"}, {-1, "ffffffff"}, {25, "Ab"}, {16, "Qb"}};
	for (const Case& c : cases)
	{
		char buffer[17];
		DebugOutput::makeLetterTag (buffer, c.value);
		EXPECT_STREQ (buffer, c.tag) << c.value;
	}
	char longest[17];
	// 63 bits used up four at a time make 16 letters, which fills the buffer together with its
	// terminator.
	DebugOutput::makeLetterTag (longest, INT64_MAX);
	EXPECT_EQ (std::strlen (longest), 16u);
}

TEST (ErrorReporting, ContextsAnswerForTheirNestedEvents)
{
	ErrorContextScope outer;
	{
		ErrorContextScope inner;
		reportError (String ("inner trouble"), 42);
		EXPECT_TRUE (inner.hasErrors ());
		EXPECT_EQ (inner.getErrorCode (), 42);
	}
	// False asks for the context's own events, true includes nested ones, which outer still holds
	// after inner has ended.
	EXPECT_FALSE (outer.hasErrors (false));
	EXPECT_TRUE (outer.hasErrors (true));
	EXPECT_EQ (outer.getErrorCode (false), 0);
	EXPECT_EQ (outer.getErrorCode (true), 42);

	IErrorContext* context = outer.getContext ();
	ASSERT_NE (context, nullptr);
	const ErrorEvent* event = context->getChild (0)->getEvent (0);
	ASSERT_NE (event, nullptr);
	EXPECT_EQ (event->type, 2u);
	// reportError fills in no time, so the date keeps its default.
	EXPECT_EQ (event->year, 1900);
	EXPECT_EQ (event->month, 1);
	EXPECT_EQ (event->day, 1);
	EXPECT_EQ (event->hour + event->minute + event->second + event->millisecond, 0);
	EXPECT_TRUE (event->moreText.isEmpty ());
	EXPECT_EQ (event->moreWord, 0u);
}

TEST (ErrorReporting, PassingHandsEventsToTheEnclosingContext)
{
	ErrorContextScope outer;
	{
		ErrorContextScope inner;
		ErrorEvent event;
		event.code = 9;
		reportEvent (event);
		inner.passContext ();
		EXPECT_FALSE (inner.hasErrors (true));
	}
	EXPECT_TRUE (outer.hasErrors (false));
	EXPECT_EQ (outer.getErrorCode (false), 9);
}

TEST (ErrorReporting, WithoutAContextAnErrorPrintsOneLine)
{
	DebugCapture capture;
	reportError (String ("alone"), 5);
	EXPECT_EQ (capture.getText (), "### Error: alone (code 0x00000005)\n");
}
