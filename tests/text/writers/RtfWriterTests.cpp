// The RTF writer: header and closing brace, the RTF encoder, and a document
// that unrtf reads back with every text in place.

#include "text/ExternalTools.h"
#include "text/MemoryTestStream.h"
#include "text/TextTestSupport.h"
#include "text/writers/FormatterTestSupport.h"
#include "text/writers/IRtfWriter.h"
#include "text/writers/TextWriterExports.h"
#include "core/values/CString.h"

#include <gtest/gtest.h>

using namespace TextTestSupport;
using namespace FormatterTestSupport;

namespace {

AutoPtr<IRtfWriter> createRtfWriter ()
{
	AutoPtr<ITextWriter> writer (CreateTextWriter (TextWriterClass::kRtf));
	IRtfWriter* rtf = nullptr;
	if (writer)
		writer->queryInterface (IRtfWriter::kIID, reinterpret_cast<void**> (&rtf));
	return rtf;
}

} // namespace

TEST (RtfWriter, DocumentsAreAsciiBetweenTheHeaderAndTheClosingBrace)
{
	auto writer = createRtfWriter ();
	ASSERT_TRUE (writer);
	void* markup = nullptr;
	// RTF has no elements, so this writer does not offer the markup interface that starts and ends
	// them.
	EXPECT_EQ (writer->queryInterface (IMarkupWriter::kIID, &markup), kNoInterface);
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	EXPECT_EQ (writer->beginDocument (stream, TextEncoding::kUTF8), kResultOk);
	EXPECT_EQ (writer->beginDocument (stream, TextEncoding::kUTF8), kUnexpected);
	// writeLine escapes the brace and ends the line, while the writeRaw below passes its backslash
	// through untouched. The expected data shows both: x\{y, a line break, then \par.
	EXPECT_EQ (writer->writeLine ("x{y"), kResultOk);
	EXPECT_EQ (writer->writeRaw ("\\par", false), kResultOk);
	EXPECT_EQ (writer->endDocument (), kResultOk);
	// The document was begun as UTF-8, yet there is no byte-order mark: the header is the first
	// thing in the stream.
	EXPECT_EQ (stream->data, "{\\rtf1\\ansi\\ansicpg1252\nx\\{y\n\\par}");
	// Ending a document that is already closed is accepted and reports success.
	EXPECT_EQ (writer->endDocument (), kResultOk);
	EXPECT_EQ (stream->data.back (), '}');
}

TEST (RtfWriter, TheEncoderEscapesBracesBackslashesAndEveryUnitBeyondAscii)
{
	auto writer = createRtfWriter ();
	const std::pair<std::u16string, const char*> cases[] = {
		{u"a{b}\\c", "a\\{b\\}\\\\c"},
		{u"\u00E9", "\\u233?"},
		{u"\u263A", "\\u9786?"},
		{u"\uFFFD", "\\u65533?"},
		{u"\U0001F600", "\\u55357?\\u56832?"},
		{u"tab\tnew\n", "tab\tnew\n"},
	};
	for (const auto& [text, expected] : cases)
	{
		String out;
		MutableCString ascii;
		EXPECT_EQ (writer->encodeText (out, fromUnits (text)), kResultOk);
		EXPECT_EQ (utf8 (out), expected);
		// The encoded form holds nothing but ASCII, so the 8-bit string must equal the Unicode
		// one.
		EXPECT_EQ (writer->encodeASCII (ascii, fromUnits (text)), kResultOk);
		EXPECT_STREQ (ascii.str (), expected);
		// Decoding does not undo the encoding: text with escapes comes back exactly as it went in.
		EXPECT_EQ (writer->decodeText (out, fromUtf8 (expected)), kResultOk);
		EXPECT_EQ (utf8 (out), expected);
	}
}

namespace {

// The order matters to rtfDocument: heading, bold, italic and plain text, then the three table
// cells from index 4 on. Braces and backslash are special in RTF, angle brackets in the HTML that
// unrtf produces.
const char* const kTexts[] = {
	"Shortcut overview", "bold {text}", "italic \\ text",          "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC",
	"cell one",          "cell <two>",  "\xE6\x97\xA5\xE6\x9C\xAC"};

/** A document with a heading, bold and italic text, non-ASCII text and a
    table of three cells, and an extra text before the table. */
std::string rtfDocument (const char* extra = "")
{
	auto writer = createRtfWriter ();
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	writer->beginDocument (stream, 0);
	AutoPtr<IDocumentFormatter> formatter (writer->createFormatter ());
	String body;
	auto add = [&] (uint32_t type, const char* text, int32_t flags = 0) {
		body.append (renderElement (formatter, type, text, flags));
	};
	add (TextElementType::kHeading, kTexts[0], 1);
	add (TextElementType::kStyledText, kTexts[1], TextStyle::kBold);
	add (TextElementType::kLineBreak, "");
	add (TextElementType::kStyledText, kTexts[2], TextStyle::kItalic);
	add (TextElementType::kLineBreak, "");
	add (TextElementType::kText, kTexts[3]);
	add (TextElementType::kLineBreak, "");
	// Without an extra text this renders an empty piece, so the document needs no separate case
	// for it.
	add (TextElementType::kText, extra);
	AutoPtr<ITextTable> table (formatter->createTable ());
	table->setSize (1, 3);
	for (int c = 0; c < 3; c++)
	{
		TextElement cell;
		// The cells take entries 4, 5 and 6, the last three of kTexts.
		cell.text = fromUtf8 (kTexts[4 + c]);
		table->getRow (0)->getCell (c)->setContent (&cell);
	}
	// The table can be rendered only after its cells are set, since the markup is produced in this
	// call.
	body.append (renderTable (formatter, table));
	writer->writeRaw (body, false);
	writer->endDocument ();
	return stream->data;
}

} // namespace

TEST (RtfWriter, UnrtfShowsEveryTextOfADocument)
{
	// The output is read back by a Python script, so the test needs both programs.
	if (system ("command -v unrtf > /dev/null 2>&1") != 0 || access (ExternalTools::kPython, X_OK) != 0)
		GTEST_SKIP () << "unrtf is not installed";
	ExternalTools::TempFile file (rtfDocument ());
	int status = 0;
	// unrtf writes characters beyond ASCII as HTML references; Python reads
	// them back. (unrtf 0.21 drops the letters that follow such a character
	// inside a word, so the texts end their words there; LibreOffice reads
	// the document without that flaw, see below.)
	std::string text = ExternalTools::run ("unrtf --html '" + file.path + "' 2>/dev/null | " + ExternalTools::kPython +
	                                           " -c 'import html,re,sys; t=sys.stdin.read(); "
	                                           "t=re.sub(r\"<[^>]*>\", \"\", t); print(html.unescape(t))'",
	                                       &status);
	// The status of a pipe is that of its last command, here Python. A failure of unrtf shows up
	// as missing texts below.
	ASSERT_EQ (status, 0);
	// The script removed the tags before it decoded the references. The other way round, "cell
	// <two>" would have lost its second word as if it were a tag.
	for (const char* expected : kTexts)
		EXPECT_NE (text.find (expected), std::string::npos) << expected << " in\n" << text;
}

// Needs LibreOffice, which takes seconds to start: run by the CTest label
// "office" (tests/CMakeLists.txt), not with the other tests.
TEST (RtfWriter, DISABLED_LibreOfficeShowsEveryTextOfADocument)
{
	if (system ("command -v soffice > /dev/null 2>&1") != 0)
		GTEST_SKIP () << "LibreOffice (libreoffice-writer-nogui) is not installed";
	// mkdtemp replaces the X characters in place, so this must be a writable array and not a
	// pointer to a literal.
	char folder[] = "/tmp/zc-rtf-XXXXXX";
	ASSERT_NE (mkdtemp (folder), nullptr);
	const std::string base = std::string (folder) + "/document";
	{
		FILE* f = std::fopen ((base + ".rtf").c_str (), "wb");
		ASSERT_NE (f, nullptr);
		// The extra word has a letter after its characters beyond ASCII, the case kept out of the
		// unrtf test. The literal is split so that the hex escape does not take in the e.
		std::string data = rtfDocument ("Gr\xC3\xBC\xC3\x9F"
		                                "e");
		std::fwrite (data.data (), 1, data.size (), f);
		// Closing writes out the buffered data, which has to be on disk before the converter opens
		// the file.
		std::fclose (f);
	}
	int status = 0;
	// HOME points into the temporary folder, so LibreOffice keeps its profile there and leaves the
	// user's own alone. The result takes the document's name with the ending txt.
	ExternalTools::run ("HOME='" + std::string (folder) + "' soffice --headless --convert-to txt:Text --outdir '" +
	                        folder + "' '" + base + ".rtf' > /dev/null 2>&1",
	                    &status);
	std::string text;
	// If the conversion produced no file, the text stays empty and the checks below fail.
	if (FILE* f = std::fopen ((base + ".txt").c_str (), "rb"))
	{
		text = TestSupport::readToEnd (f);
		std::fclose (f);
	}
	// The folder is removed before the checks, because a failing ASSERT returns from the test at
	// once and would leave it behind.
	ExternalTools::run ("rm -rf '" + std::string (folder) + "'");
	ASSERT_EQ (status, 0);
	for (const char* expected : kTexts)
		EXPECT_NE (text.find (expected), std::string::npos) << expected << " in\n" << text;
	EXPECT_NE (text.find ("Gr\xC3\xBC\xC3\x9F"
	                      "e"),
	           std::string::npos)
		<< text;
}
