/*
 * Tests the process-wide services of the platform layer: atoms, ids, error reporting, debug
 * output, locale formatting and the choice of language. The services are reached through global
 * getters and outlive a single test, so the tests measure from a starting count, close the error
 * contexts they open and put a changed language back. Printed output is checked through
 * DebugCapture objects, which take it while they live. The language comes from the environment, so
 * those cases start this same binary again as a child, which runs a disabled probe test and
 * answers through a pipe.
 */
#include "core/object/IObserver.h"
#include "core/portable/RefCounted.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "platform/system/SystemServices.h"

#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using TestSupport::ascii;

TEST (AtomTable, OneNameGivesOneSubjectMadeOnFirstRequest)
{
	IAtomTable* table = GetAtomTable ();
	// The counter may already have run on from earlier requests, so the test measures from the
	// value it finds.
	int32_t before = table->getRequestCount ();
	AutoPtr<IUnknown> a (table->getAtom ("Test.Atom"));
	AutoPtr<IUnknown> b (table->getAtom ("Test.Atom"));
	// Names are told apart by case, so this is a second atom.
	AutoPtr<IUnknown> other (table->getAtom ("test.atom"));
	ASSERT_NE (a.get (), nullptr);
	EXPECT_EQ (a.get (), b.get ());
	EXPECT_NE (a.get (), other.get ());
	void* subject = nullptr;
	ASSERT_EQ (a->queryInterface (ISubject::kIID, &subject), kResultOk);
	// Gives back the reference that queryInterface handed out.
	static_cast<ISubject*> (subject)->release ();

	table->setRefusing (true);
	EXPECT_EQ (table->getAtom ("Test.Atom"), nullptr);
	table->setRefusing (false);
	// A refused request counts too: the three calls at the top and the refused one make 4.
	EXPECT_EQ (table->getRequestCount (), before + 4);
	AutoPtr<IUnknown> empty (table->getAtom (""));
	EXPECT_NE (empty.get (), nullptr);
}

TEST (SystemServices, NewIdsAreRandomVersion4AndTheModuleIdentifierIsFixed)
{
	UID a, b;
	ASSERT_EQ (CreateUID (a), kResultOk);
	ASSERT_EQ (CreateUID (b), kResultOk);
	EXPECT_NE (a, b);
	// The top four bits of data3 hold the version: 0x4ABC >> 12 is 4. The variant sits in the top
	// two bits of data4[0], which must be binary 10: 0xA7 & 0xC0 is 0x80.
	EXPECT_EQ (a.data3 >> 12, 4);
	EXPECT_EQ (a.data4[0] & 0xC0, 0x80);

	String identifier ("stale");
	EXPECT_EQ (GetModuleIdentifier (identifier, GetMainModule ()), kResultOk);
	EXPECT_FALSE (identifier.isEmpty ());
	// A null module fails and also empties the string, so the identifier of the call before does
	// not stay behind.
	EXPECT_NE (GetModuleIdentifier (identifier, nullptr), kResultOk);
	EXPECT_TRUE (identifier.isEmpty ());
}

TEST (ErrorHandler, EventsCollectInNestedContextsAndOutsideThemPrintOneLine)
{
	IErrorHandler* handler = GetErrorHandler ();
	ErrorEvent event;
	event.message = String ("disk full");
	event.code = 7;
	{
		DebugCapture capture;
		// With no context open the event is not kept but printed at once, its code as eight hex
		// digits.
		handler->report (event);
		EXPECT_EQ (capture.getText (), "### Error: disk full (code 0x00000007)\n");
	}
	EXPECT_EQ (handler->getCurrentContext (), nullptr);

	handler->beginContext ();
	IErrorContext* outer = handler->getCurrentContext ();
	handler->beginContext ();
	IErrorContext* inner = handler->getCurrentContext ();
	EXPECT_NE (inner, outer);
	handler->report (event);
	// Ending the inner context keeps it, with its event, as a child of the outer one. The event is
	// not merged upward, so the outer context itself still counts none.
	handler->endContext ();
	EXPECT_EQ (handler->getCurrentContext (), outer);
	EXPECT_EQ (outer->countEvents (), 0);
	ASSERT_EQ (outer->countChildren (), 1);
	IErrorContext* child = outer->getChild (0);
	ASSERT_EQ (child->countEvents (), 1);
	EXPECT_EQ (child->getEvent (0)->code, 7);
	EXPECT_EQ (child->getEvent (1), nullptr);
	EXPECT_EQ (outer->getChild (-1), nullptr);
	handler->endContext ();
	EXPECT_EQ (handler->getCurrentContext (), nullptr);
	handler->endContext (); // nothing open: nothing happens
}

TEST (ErrorHandler, PassingAContextMovesItsContentOutward)
{
	IErrorHandler* handler = GetErrorHandler ();
	ErrorEvent event;
	event.message = String ("lost");
	event.code = 3;
	handler->beginContext ();
	IErrorContext* outer = handler->getCurrentContext ();
	handler->beginContext ();
	IErrorContext* middle = handler->getCurrentContext ();
	handler->report (event);
	handler->beginContext ();
	handler->report (event);
	handler->endContext ();
	// The middle context is still open and holds one event and one ended child. Passing it hands
	// both to the outer context, which already has the middle one as a child: 1 event and 1 + 1 =
	// 2 children.
	handler->passContext (middle);
	EXPECT_EQ (middle->countEvents (), 0);
	EXPECT_EQ (middle->countChildren (), 0);
	EXPECT_EQ (outer->countEvents (), 1);
	EXPECT_EQ (outer->countChildren (), 2); // the middle one and its former child
	handler->endContext ();

	// Two events were reported, yet one line prints: only the outer context's own event is
	// written, while the other one stays in the child that moved outward.
	DebugCapture capture;
	handler->passContext (outer); // top level: its events print
	EXPECT_EQ (capture.getText (), "### Error: lost (code 0x00000003)\n");
	handler->endContext ();
	handler->passContext (nullptr);
}

TEST (DebugServices, TheSinkIsReplaceableAndCapturesPrintsAndWarnings)
{
	{
		DebugCapture outer;
		{
			// Captures nest: the inner one takes the output until it is destroyed, then the outer
			// one is the sink again. So the outer text is just "b".
			DebugCapture inner;
			DebugPrintCString ("a");
			DebugPrintString (String (TextEncoding::kUTF8, "\xc3\xa9"));
			DebugReportWarning (GetMainModule (), String ("w"));
			// Warnings are collected apart from the text: "w" does not show up in getText, which
			// returns the accented letter as its two UTF-8 bytes.
			EXPECT_EQ (inner.getWarnings (), (std::vector<std::string> {"w"}));
			EXPECT_EQ (inner.getText (), "a\xc3\xa9");
		}
		DebugPrintCString ("b");
		EXPECT_EQ (outer.getText (), "b");
	}
	DebugBreakPoint (); // no debugger attached: goes on
	EXPECT_GT (GetProfileTime (), 0.);
}

TEST (LocaleManager, TextsArePlainAndByteSizesUseUnitsOf1024)
{
	ILocale* locale = GetLocaleManager ()->getCurrentLocale ();
	String text;
	locale->printDate (text, 2020, 5, 19, false);
	EXPECT_EQ (ascii (text), "2020-05-19");
	locale->printTime (text, 8, 7, 6, 5, false);
	EXPECT_EQ (ascii (text), "08:07:06");
	locale->printTime (text, 8, 7, 6, 5, true);
	EXPECT_EQ (ascii (text), "08:07:06.005");

	struct Size
	{
		double bytes;
		const char* text;
	};
	// Each unit is 1024 of the one before: 1536 / 1024 is 1.5 KB and 2097152 / 1024 / 1024 is 2.0
	// MB. Plain bytes have no decimal, and a negative size keeps its sign.
	for (const Size& s : {Size {512, "512 B"}, Size {1536, "1.5 KB"}, Size {2097152, "2.0 MB"},
	                      Size {3.5 * 1073741824., "3.5 GB"}, Size {-2048, "-2.0 KB"}})
	{
		locale->printByteSize (text, s.bytes, 0);
		EXPECT_EQ (ascii (text), s.text);
	}
	locale->printBytesPerSecond (text, 1536, 0);
	EXPECT_EQ (ascii (text), "1.5 KB/s");

	// 3723.4 seconds are 1 hour, 2 minutes and 3.4 seconds. Hours are not padded; minutes and
	// seconds take two digits.
	locale->printDuration (text, false, 3723.4);
	EXPECT_EQ (ascii (text), "1:02:03");
	// Rounding to milliseconds has to come before the split into fields: 59.9996 becomes 60.000
	// and carries into the minutes, where a late rounding would show 60 seconds.
	locale->printDuration (text, true, 59.9996);
	EXPECT_EQ (ascii (text), "0:01:00.000");
	locale->printDuration (text, false, -61);
	EXPECT_EQ (ascii (text), "-0:01:01");
}

// Beyond the longest duration it can print (2147483647 hours, 59 minutes and
// 59.999 seconds) a duration is shown as that one, of its sign, as the
// number formatters saturate; not a number shows as none.
TEST (LocaleManager, DurationsBeyondTheLongestPrintAsTheLongest)
{
	ILocale* locale = GetLocaleManager ()->getCurrentLocale ();
	// At this size neighbouring doubles lie 1/1024 second apart. Adding 0.0005 therefore steps to
	// the next one, which is exactly 2147483648 hours, one more than an int32_t can hold.
	const double longest = 2147483647. * 3600. + 3599.999;
	struct Case
	{
		double seconds;
		bool withMilliseconds;
		const char* text;
	} cases[] = {
		{longest, true, "2147483647:59:59.999"},
		{longest, false, "2147483647:59:59"},
		{longest + 0.0005, true, "2147483647:59:59.999"},
		{1e26, false, "2147483647:59:59"},
		{1e26, true, "2147483647:59:59.999"},
		{-1e30, false, "-2147483647:59:59"},
		{1.7e308, true, "2147483647:59:59.999"},
		{HUGE_VAL, false, "2147483647:59:59"},
		{-HUGE_VAL, true, "-2147483647:59:59.999"},
		{std::nan (""), true, "0:00:00.000"},
	};
	String text;
	for (const Case& c : cases)
	{
		locale->printDuration (text, c.withMilliseconds, c.seconds);
		EXPECT_EQ (ascii (text), c.text) << c.seconds << (c.withMilliseconds ? " with ms" : "");
	}
}

TEST (LocaleManager, DurationsReadBackAndOtherTextsFail)
{
	ILocale* locale = GetLocaleManager ()->getCurrentLocale ();
	struct Case
	{
		const char* text;
		bool ok;
		double seconds;
	};
	// Fields count from the right, in seconds, minutes and hours: "2:30" is 2 * 60 + 30 = 150. A
	// fraction is allowed in the last field only; an empty field, a fourth field or trailing text
	// fails.
	const Case cases[] = {
		{"1:02:03", true, 3723},       {"2:30", true, 150}, {"45.5", true, 45.5}, {"-0:01:01", true, -61},
		{"1:02:03.25", true, 3723.25}, {"", false, 0},      {"abc", false, 0},    {"1:2:3:4", false, 0},
		{"1.5:00", false, 0},          {"1:", false, 0},    {"12 s", false, 0},
	};
	for (const Case& c : cases)
	{
		// A value no case expects, which shows that a failed scan leaves the caller's variable
		// untouched.
		double seconds = -999;
		tresult result = locale->scanDuration (seconds, String (c.text), 3, 1);
		EXPECT_EQ (result == kResultOk, c.ok) << c.text;
		EXPECT_DOUBLE_EQ (seconds, c.ok ? c.seconds : -999) << c.text;
	}
}

namespace {

/** Runs this test binary's language probe with exactly the given environment
    and answers the language it printed. */
std::string languageInChild (std::vector<std::string> environment)
{
	int pipeEnds[2];
	if (pipe (pipeEnds) != 0)
		return "pipe failed";
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init (&actions);
	// The child's standard output becomes the pipe's write end; the child has no use for the read
	// end.
	posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
	posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);
	std::string self = "/proc/self/exe";
	// The filter picks the probe alone; the second switch is needed because disabled tests are
	// otherwise skipped.
	std::vector<std::string> arguments = {self, "--gtest_filter=LocaleProbe.DISABLED_PrintsTheLanguage",
	                                      "--gtest_also_run_disabled_tests"};
	// Sanitizer settings are kept so that a sanitized build runs the same way.
	for (char** e = environ; *e; e++)
		if (std::strncmp (*e, "ASAN_", 5) == 0 || std::strncmp (*e, "TSAN_", 5) == 0 ||
		    std::strncmp (*e, "LSAN_", 5) == 0 || std::strncmp (*e, "UBSAN_", 6) == 0)
			environment.push_back (*e);
	// These arrays point into the strings themselves, so neither vector of strings may change from
	// here until the spawn. Both arrays must end with a null pointer.
	std::vector<char*> argv, envp;
	for (std::string& a : arguments)
		argv.push_back (a.data ());
	argv.push_back (nullptr);
	for (std::string& e : environment)
		envp.push_back (e.data ());
	envp.push_back (nullptr);
	pid_t child = 0;
	int spawned = posix_spawn (&child, self.c_str (), &actions, nullptr, argv.data (), envp.data ());
	posix_spawn_file_actions_destroy (&actions);
	// The parent's own copy of the write end must go before reading, or the read would never see
	// the end of the output and would hang.
	close (pipeEnds[1]);
	std::string output;
	char chunk[512];
	ssize_t got;
	while (spawned == 0 && (got = read (pipeEnds[0], chunk, sizeof (chunk))) > 0)
		output.append (chunk, size_t (got));
	close (pipeEnds[0]);
	if (spawned != 0)
		return "spawn failed";
	int status = 0;
	// Waiting comes after reading to the end: a child blocked on a full pipe would never exit.
	waitpid (child, &status, 0);
	size_t at = output.find ("LANGUAGE=");
	if (at == std::string::npos)
		return "no answer";
	// The test framework prints around the answer, so only the text between the 9 characters of
	// "LANGUAGE=" and the line's end counts.
	return output.substr (at + 9, output.find ('\n', at) - at - 9);
}

} // namespace

// Runs only in the child that languageInChild starts, which searches the output for this line.
TEST (LocaleProbe, DISABLED_PrintsTheLanguage)
{
	std::printf ("LANGUAGE=%s\n", GetLocaleManager ()->getLanguage ().str ());
	std::fflush (stdout);
}

TEST (LocaleManager, TheLanguageComesFromTheEnvironmentOfTheProcess)
{
	struct Case
	{
		std::vector<std::string> environment;
		const char* language;
	};
	// LC_ALL wins over LANG whatever their order, and so does LC_MESSAGES; an empty variable
	// counts as unset. The language is the part before the underscore. C, POSIX, no setting and a
	// value that is no language name give "en".
	const Case cases[] = {
		{{"LANG=de_DE.UTF-8"}, "de"},
		{{"LC_ALL=C", "LANG=de_DE.UTF-8"}, "en"},
		{{"LANG=de_DE.UTF-8", "LC_ALL=fr_FR"}, "fr"},
		{{"LC_MESSAGES=es_ES@euro", "LANG=de_DE"}, "es"},
		{{"LC_ALL=", "LANG=ja_JP.eucJP"}, "ja"},
		{{"LANG=POSIX"}, "en"},
		{{}, "en"},
		{{"LANG=../../etc"}, "en"},
	};
	for (const Case& c : cases)
		EXPECT_EQ (languageInChild (c.environment), c.language) << (c.environment.empty () ? "" : c.environment[0]);
}

TEST (LocaleManager, TestsMaySetTheLanguage)
{
	ILocaleManager* manager = GetLocaleManager ();
	// The manager serves the whole process, so the language found here is put back at the end for
	// later tests.
	MutableCString saved (manager->getLanguage ());
	manager->setLanguage ("it");
	EXPECT_STREQ (manager->getLanguage ().str (), "it");
	manager->setLanguage (saved);
}
