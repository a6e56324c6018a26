/*
 * Writes the command table's shortcuts as HTML or RTF overviews and has programs outside this code
 * base read them back. The tests fill the global command table, let a shortcut editor build its
 * category list from it, and pass that list to the writer, which picks the format by the file's
 * extension. Further tests make single steps of the file replacement fail through exchanged file
 * operations, and check where the overview shown to the user is stored. The table and the system
 * shell are shared by the whole process, so the fixture resets both before and after each test.
 */
#include "app/ShortcutOverview.h"

#include "storage/files/TestFolder.h"
#include "text/ExternalTools.h"

#include "app/RuntimeEnvironment.h"
#include "platform/files/SystemFolders.h"
#include "platform/gui/CommandTable.h"
#include "platform/gui/ShortcutEditor.h"
#include "platform/gui/SystemShell.h"
#include "platform/system/PlugInManager.h"
#include "storage/SettingsFileWriter.h"
#include "storage/Url.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

using PlatformFiles::SystemFolders;

namespace {

/** The system calls of a file replacement, one of which fails. */
struct FailingOperations: SettingsFileWriter::Operations
{
	// The step that fails; with kNone the calls all go through to the real operations.
	enum Step
	{
		kNone,
		kCreate,
		kWrite,
		kShortWrite,
		kSync,
		kClose,
		kRename
	} step = kNone;

	int createExclusive (const std::string& path) override
	{
		if (step != kCreate)
			return Operations::createExclusive (path);
		// Fails the way the system call does, with -1 and a reason in errno, and creates no file.
		errno = EACCES;
		return -1;
	}
	int64_t write (int fd, const void* data, size_t size) override
	{
		if (step == kWrite)
		{
			errno = ENOSPC;
			return -1;
		}
		// Writes half and reports it, and nothing once a single byte is left. A caller that
		// carries on after short writes gets, for 6 bytes, 3, 1, 1 and then 0, so the file is
		// never complete.
		if (step == kShortWrite)
			return size > 1 ? Operations::write (fd, data, size / 2) : 0;
		return Operations::write (fd, data, size);
	}
	bool sync (int fd) override { return step != kSync && Operations::sync (fd); }
	// The real close comes first, so the descriptor is freed even when a failure is reported.
	bool close (int fd) override { return Operations::close (fd) && step != kClose; }
	bool rename (const std::string& from, const std::string& to) override
	{
		return step != kRename && Operations::rename (from, to);
	}
};

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, the same as an
// empty file.
std::string readFile (const std::string& path)
{
	std::ifstream in (path, std::ios::binary);
	std::stringstream content;
	content << in.rdbuf ();
	return content.str ();
}

// Category and name are the keys that bindings refer to; the two titles are what the overview
// prints. They may differ, as with "Help" shown as "Hilfe".
void describe (const char* category, const char* categoryTitle, const char* name, const char* nameTitle)
{
	CommandDescription description;
	description.category = category;
	description.name = name;
	description.categoryTitle = TestSupport::fromUtf8 (categoryTitle);
	description.nameTitle = TestSupport::fromUtf8 (nameTitle);
	GetCommandTable ()->addDescription (description);
}

/** The editor's category list over the table's commands (one reference). */
IUnknown* editorCategories ()
{
	void* made = nullptr;
	EXPECT_EQ (GetPlugInManager ()->createInstance (kShortcutEditorClassUID, IShortcutEditor::kIID, &made), kResultOk);
	auto* editor = static_cast<IShortcutEditor*> (made);
	editor->load ();
	IUnknown* categories = editor->getCategories ();
	// The editor is let go here, while the list lives on by the reference handed to the caller,
	// who must release it.
	editor->release ();
	return categories;
}

/** Commands of three categories, one of them without commands, with awkward titles. */
class ShortcutOverviewTest: public ::testing::Test
{
protected:
	// The test framework builds a new fixture object for each test, so each one starts with its
	// own folder.
	TestSupport::TestFolder folder;
	ICommandTable* table = GetCommandTable ();

	void SetUp () override
	{
		table->reset ();
		GetSystemShell ()->reset ();
		// The angle brackets and the ampersand would be markup in HTML if written as they are; the
		// braces and backslashes in the Edit title below would be control words in RTF.
		describe ("File", "File", "Open", "Open <file> & more");
		describe ("File", "File", "Save", "Save");
		describe ("Edit", "Edit {\\b \\par}", "Copy", "Copy");
		// Open has three keys, to fill one cell with several lines, and Save has none, for an
		// empty cell. The Help binding has no description at this point, so it does not appear in
		// an overview until a test adds one.
		table->setKeyBindings ({{"File", "Open", "Ctrl+O"},
		                        {"File", "Open", "Ctrl+Shift+O"},
		                        {"File", "Open", "F3"},
		                        {"Help", "Maß", "Ctrl+Ä"},
		                        {"Edit", "Copy", "Ctrl+C"}});
	}

	void TearDown () override
	{
		table->reset ();
		GetSystemShell ()->reset ();
	}

	// Writes an overview of the current table to the test folder and returns its path. The
	// extension in the name decides the format.
	std::string write (const std::string& name)
	{
		std::string path = folder / name;
		Url url = TestSupport::nativeUrl (path);
		IUnknown* categories = editorCategories ();
		EXPECT_TRUE (writeShortcutOverview (url, categories));
		if (categories)
			categories->release ();
		return path;
	}
};

// Prints one line for each declaration, meta content, table, row, title, heading and style block,
// in document order, so that a page compares as plain text. A break inside a cell is kept as
// "<br>", which shows where one key ends and the next begins. A missing byte-order mark stops the
// script before it prints anything.
const char* const htmlCheck = R"(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(s):
        super().__init__(); s.out=[]; s.stack=[]; s.text=''; s.row=[]; s.cell=None
    def handle_decl(s, d): s.out.append('decl ' + d)
    def handle_starttag(s, tag, attrs):
        a = dict(attrs)
        if tag == 'meta' and 'content' in a: s.out.append('meta ' + a['content'])
        if tag == 'br' and s.cell is not None: s.cell += '<br>'
        if tag == 'td': s.cell = ''
        if tag == 'table': s.out.append('table')
        if tag in ('title', 'h1', 'h2', 'style'): s.stack.append(tag); s.text = ''
    def handle_endtag(s, tag):
        if tag == 'td': s.row.append(s.cell); s.cell = None
        if tag == 'tr': s.out.append('row ' + ' | '.join(s.row)); s.row = []
        if s.stack and tag == s.stack[-1]:
            s.stack.pop(); s.out.append(tag + ' ' + s.text)
    def handle_data(s, d):
        if s.cell is not None: s.cell += d.replace('\n', '')
        s.text += d
data = open(sys.argv[1], 'rb').read()
assert data.startswith(b'\xef\xbb\xbf'), 'byte-order mark'
p = P(); p.feed(data[3:].decode('utf-8')); print('\n'.join(p.out))
)";

} // namespace

TEST_F (ShortcutOverviewTest, HtmlIsReadByOutsideTools)
{
	// The upper-case extension shows that the format is chosen without regard to case.
	std::string path = write ("keys.HTML");
	int status = 0;
	// Error output is joined to the result, so a mere warning, which may leave the exit status at
	// 0, fails the check for an empty text too.
	std::string lint = ExternalTools::run ("xmllint --html --noout '" + path + "' 2>&1", &status);
	EXPECT_EQ (status, 0);
	EXPECT_EQ (lint, "");

	std::string title = TestSupport::utf8 (overviewTitle ());
	// Categories and commands stand in the order in which they were described, and Save keeps its
	// row although no key is bound to it.
	std::string expected =
		"decl DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\n"
		"title " +
		title +
		"\n"
		"meta text/html; charset=UTF-8\n"
		"style body { color: #313131; font: 8pt \"Lucida Grande\", Lucida, Verdana, sans-serif; }"
		"td { font: 8pt \"Lucida Grande\", Lucida, Verdana, sans-serif; width: 200px; vertical-align: top; "
		"border-bottom: 1px solid #e9ebeb; }"
		"h2 { font: bold 10pt \"Lucida Grande\", Lucida, Verdana, sans-serif; margin-bottom: 4; }\n"
		"h1 " +
		title +
		"\n"
		"h2 File\n"
		"table\n"
		"row Open <file> & more | Ctrl+O<br>Ctrl+Shift+O<br>F3\n"
		"row Save | \n"
		"h2 Edit {\\b \\par}\n"
		"table\n"
		"row Copy | Ctrl+C\n";
	EXPECT_EQ (ExternalTools::runPython (htmlCheck, "'" + path + "'"), expected);
	// The parser turns references back into characters and also puts up with a bare ampersand, so
	// its output cannot prove the escaping; the raw bytes do.
	std::string raw = readFile (path);
	EXPECT_NE (raw.find ("Open &lt;file&gt; &amp; more"), std::string::npos);
}

TEST_F (ShortcutOverviewTest, ACategoryWithoutCommandsKeepsItsHeadingAndTable)
{
	std::string path = folder / "empty.html";
	Url url = TestSupport::nativeUrl (path);
	// Drops the fixture's commands, so that View is the only category.
	table->reset ();
	describe ("View", "View", "Zoom", "Zoom");
	IUnknown* categories = editorCategories ();
	// Drop the command: its category stays in the list with no entries.
	table->reset ();
	ASSERT_TRUE (writeShortcutOverview (url, categories));
	categories->release ();
	std::string out = ExternalTools::runPython (htmlCheck, "'" + path + "'");
	// The list was made before the table was emptied and still yields Zoom. No key has been bound
	// since the first reset, so the key cell is empty.
	EXPECT_NE (out.find ("h2 View\ntable\nrow Zoom | \n"), std::string::npos) << out;

	// Without a category list the overview holds its heading alone.
	ASSERT_TRUE (writeShortcutOverview (url, nullptr));
	out = ExternalTools::runPython (htmlCheck, "'" + path + "'");
	EXPECT_NE (out.find ("h1 "), std::string::npos);
	// The line break in front matters: the style line of the output contains "h2 {" as well, and
	// only a real heading starts a line with "h2".
	EXPECT_EQ (out.find ("\nh2 "), std::string::npos);
}

TEST_F (ShortcutOverviewTest, RtfIsReadByOutsideTools)
{
	// Gives the fixture's Help binding a command to belong to, which brings ß and Ä into the
	// output.
	describe ("Help", "Hilfe", "Maß", "Maß nehmen");
	std::string path = write ("keys.rtf");
	std::string raw = readFile (path);
	// Searching backwards from position 0 can match only at the start, so this tests a prefix.
	EXPECT_EQ (raw.rfind ("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
	// Stops here if nothing was written, since back () must not be called on an empty string.
	ASSERT_FALSE (raw.empty ());
	EXPECT_EQ (raw.back (), '}');
	// The checks above need no outside program and have run by now; only the reading by unrtf is
	// skipped.
	if (::access ("/usr/bin/unrtf", X_OK) != 0)
		GTEST_SKIP () << "unrtf is not installed";
	// unrtf writes characters beyond ASCII as HTML references; Python reads them back.
	std::string text = ExternalTools::run ("unrtf --html '" + path + "' 2>/dev/null | " + ExternalTools::kPython +
	                                       " -c 'import html,re,sys; t=sys.stdin.read(); "
	                                       "t=re.sub(r\"<[^>]*>\", \"\", t); print(html.unescape(t))'");
	// Each text is searched from where the one before was found, which checks the order as well. A
	// text that is missing leaves the position alone, so the later ones are still judged on their
	// own.
	size_t position = 0;
	for (const char* expected :
	     {"Keyboard Shortcuts", "File", "Open <file> & more", "Ctrl+Shift+O", "Edit {\\b \\par}", "Ctrl+C", "Hilfe"})
	{
		size_t found = text.find (expected, position);
		EXPECT_NE (found, std::string::npos) << expected << " in\n" << text;
		if (found != std::string::npos)
			position = found;
	}
	EXPECT_NE (text.find ("Maß"), std::string::npos) << text;
	EXPECT_NE (text.find ("Ctrl+Ä"), std::string::npos) << text;
}

TEST_F (ShortcutOverviewTest, OtherExtensionsAndFailedWritesLeaveFilesAlone)
{
	std::string text = folder / "keys.txt";
	Url textUrl = TestSupport::nativeUrl (text);
	// An extension without a format is refused before a file is made.
	EXPECT_FALSE (writeShortcutOverview (textUrl, nullptr));
	EXPECT_FALSE (std::filesystem::exists (text));

	// A target that cannot be replaced (a folder of that name) stays, and no temporary file is left.
	std::string blocked = folder / "blocked.html";
	std::filesystem::create_directory (blocked);
	// A file cannot be renamed over a folder, so the replacement fails; the file inside proves
	// that the folder was not cleared to make room.
	std::ofstream (blocked + "/inside") << "kept";
	Url blockedUrl = TestSupport::nativeUrl (blocked);
	EXPECT_FALSE (writeShortcutOverview (blockedUrl, nullptr));
	EXPECT_EQ (readFile (blocked + "/inside"), "kept");

	// A failure at any step of the replacement (making the temporary file,
	// writing it whole, syncing, closing, renaming) leaves the existing target
	// byte-equal and no temporary file behind.
	std::string target = folder / "target.html";
	std::ofstream (target) << "before";
	Url targetUrl = TestSupport::nativeUrl (target);
	for (auto step : {FailingOperations::kCreate, FailingOperations::kWrite, FailingOperations::kShortWrite,
	                  FailingOperations::kSync, FailingOperations::kClose, FailingOperations::kRename})
	{
		SCOPED_TRACE (int (step));
		FailingOperations operations;
		operations.step = step;
		// The writer now refers to a local object, so it must be set back before this pass ends.
		// The check in between is an EXPECT, which lets the code run on to the reset even when it
		// fails.
		SettingsFileWriter::setOperations (&operations);
		EXPECT_FALSE (writeShortcutOverview (targetUrl, nullptr));
		SettingsFileWriter::setOperations (nullptr);
		EXPECT_EQ (readFile (target), "before");
		size_t entries = 0;
		// Leaves out the folder made above. Only target.html may remain, giving 1; a forgotten
		// temporary file would make it 2.
		for (const auto& entry : std::filesystem::directory_iterator (folder.getPath ()))
			entries += entry.path ().filename () != "blocked.html" ? 1 : 0;
		EXPECT_EQ (entries, 1u);
	}

	// With the real operations the same target is replaced, so the failures above came from the
	// chosen step and not from the target.
	EXPECT_TRUE (writeShortcutOverview (targetUrl, nullptr));
	size_t temporaries = 0;
	for (const auto& entry : std::filesystem::directory_iterator (folder.getPath ()))
		if (entry.path ().filename ().string ().find (".tmp") != std::string::npos)
			temporaries++;
	EXPECT_EQ (temporaries, 0u);
}

TEST_F (ShortcutOverviewTest, TheShownOverviewLiesInThePrivateContentFolderAndIsOpened)
{
	SystemFolders::setRoot (folder.getPath ());
	SystemFolders::setProgramFolderName ("Program");
	EXPECT_TRUE (showShortcutOverview ());
	// Set back before the first check, because a failing ASSERT leaves the test at once and later
	// tests would go on using this folder.
	SystemFolders::setRoot ("");
	SystemFolders::setProgramFolderName ("ZeltControl");

	ASSERT_EQ (GetSystemShell ()->getOpened ().size (), 1u);
	std::string opened = GetSystemShell ()->getOpened ()[0];
	EXPECT_EQ (opened.rfind (folder / "cache/Program/", 0), 0u) << opened;
	EXPECT_NE (readFile (opened).find ("Ctrl+Shift+O"), std::string::npos);
	struct stat info;
	ASSERT_EQ (::stat ((folder / "cache/Program").c_str (), &info), 0);
	// The mask cuts off the file type bits. What is left must be 0700: full access for the owner,
	// none for group and others.
	EXPECT_EQ (info.st_mode & 0777, 0700u);
}
