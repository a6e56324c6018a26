// The HTML writer: its head block, and documents built as the program
// builds them, validated as HTML 4.01 Transitional by onsgmls, with texts
// that hold markup characters.

#include "text/ExternalTools.h"
#include "text/MemoryTestStream.h"
#include "text/TextTestSupport.h"
#include "text/writers/FormatterTestSupport.h"
#include "text/writers/IHtmlWriter.h"
#include "text/writers/TextWriterExports.h"

#include <gtest/gtest.h>

using namespace TextTestSupport;
using namespace FormatterTestSupport;

namespace {

AutoPtr<IHtmlWriter> createHtmlWriter ()
{
	AutoPtr<ITextWriter> writer (CreateTextWriter (TextWriterClass::kHtml));
	IHtmlWriter* html = nullptr;
	if (writer)
		writer->queryInterface (IHtmlWriter::kIID, reinterpret_cast<void**> (&html));
	return html;
}

// Stands without a byte-order mark, because Latin-1 and ASCII documents start with it directly;
// the UTF-8 test puts the mark in front.
const char* const kDocType = "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n";

/** A text that tries every way of breaking out of its place. */
const char* const kHostile = "<b>x</b> & \"q\" 'a' {b} \\c &amp; \xC3\xA9\xE2\x82\xAC\xE2\x9D\xA4 --> ]]>";

/** A document as the program writes one: head, then the body rendered by the formatter. */
std::string programDocument (const char* title, const char* text, bool indent)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	auto writer = createHtmlWriter ();
	writer->setIndent (indent);
	EXPECT_EQ (writer->beginDocument (stream, TextEncoding::kUTF8), kResultOk);
	// Set before writeHead, which is where the style element is written.
	writer->setStyleSheet ("td { padding: 2px }");
	writer->startElement ("html", nullptr, false);
	EXPECT_EQ (writer->writeHead (fromUtf8 (title)), kResultOk);
	writer->startElement ("body", nullptr, false);

	AutoPtr<IDocumentFormatter> formatter (writer->createFormatter ());
	String body;
	// Collects the rendered pieces in one body, which then goes out as a single raw write.
	auto add = [&] (uint32_t type, const char* elementText, int32_t flags = 0, const char* ref = "") {
		body.append (renderElement (formatter, type, elementText, flags, ref));
	};
	// The text is passed as the reference here and in the two links below, so its quotes and
	// brackets are tried inside attribute values as well as in element content.
	add (TextElementType::kAnchor, "", 0, text);
	// The flags of a heading give its level: 1 makes an h1, which the browser test looks for.
	add (TextElementType::kHeading, text, 1);
	add (TextElementType::kParagraph, text);
	// The value 7 sets the three lowest style bits at once, so the styles have to nest properly.
	add (TextElementType::kStyledText, text, 7);
	add (TextElementType::kLineBreak, "");
	add (TextElementType::kLinkToAnchor, text, 0, text);
	add (TextElementType::kLinkToUrl, text, 0, text);
	add (TextElementType::kListStart, "", 1);
	add (TextElementType::kListItem, text);
	add (TextElementType::kListEnd, "", 1);
	body.append (renderSquareTable (formatter, text));
	add (TextElementType::kHorizontalRule, "");
	add (TextElementType::kText, text);

	// The body is finished markup; writing it escaped would turn its tags into text.
	EXPECT_EQ (writer->writeRaw (body, false), kResultOk);
	writer->endElement ("body");
	writer->endElement ("html");
	writer->endDocument ();
	return stream->data;
}

} // namespace

TEST (HtmlWriter, TheHeadHoldsTitleContentTypeAndNoEndTagForMeta)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	auto writer = createHtmlWriter ();
	ASSERT_TRUE (writer);
	// Indenting is on unless switched off: the next test does not touch the setting and expects
	// tabs.
	writer->setIndent (false);
	EXPECT_EQ (writer->beginDocument (stream, TextEncoding::kUTF8), kResultOk);
	EXPECT_EQ (writer->writeHead ("A&B"), kResultOk);
	writer->endDocument ();
	// The meta element has no end tag, because HTML 4.01 forbids one; a validator would report it.
	EXPECT_EQ (stream->data, std::string ("\xEF\xBB\xBF") + kDocType +
	                             "<head>\n<title>A&amp;B</title>\n"
	                             "<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">\n"
	                             "</head>\n");
}

TEST (HtmlWriter, IndentedHeadsNestTheirLinesAndEveryDocumentAddsAContentType)
{
	auto writer = createHtmlWriter ();
	// Set once on the writer, before any document is open. Both the meta entry and the style sheet
	// outlast a document and appear in each of the two heads below.
	writer->addMeta ("author", "Q&A", false);
	writer->setStyleSheet ("p < q {}");
	// Each head adds a content type to the writer's list and none is dropped: the first document
	// names ISO-8859-1, and the second names ISO-8859-1 and then US-ASCII.
	for (int document = 1; document <= 2; document++)
	{
		AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
		EXPECT_EQ (writer->beginDocument (stream, document == 1 ? TextEncoding::kLatin1 : TextEncoding::kASCII),
		           kResultOk);
		writer->startElement ("html", nullptr, false);
		writer->writeHead ("T");
		writer->endElement ("html");
		writer->endDocument ();
		std::string expected = std::string (kDocType) +
		                       "<html>\n\t<head>\n\t\t<title>T</title>\n"
		                       "\t\t<meta name=\"author\" content=\"Q&amp;A\">\n"
		                       "\t\t<meta http-equiv=\"content-type\" content=\"text/html; charset=ISO-8859-1\">\n";
		if (document == 2)
			expected += "\t\t<meta http-equiv=\"content-type\" content=\"text/html; charset=US-ASCII\">\n";
		// The style sheet is written unescaped, as HTML 4.01 reads the content of a style element
		// without decoding references.
		expected += "\t\t<style type=\"text/css\">p < q {}</style>\n\t</head>\n</html>\n";
		EXPECT_EQ (stream->data, expected) << document;
	}
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	EXPECT_EQ (writer->beginDocument (stream, TextEncoding::kShiftJIS), kInvalidArgument);
	// The refused beginDocument left no document open, so there is nowhere to write a head.
	EXPECT_EQ (writer->writeHead ("T"), kUnexpected);
	EXPECT_EQ (writer->beginDocument (stream, 0), kResultOk);
	// The writer is busy with the document begun on the line above, so a second begin is refused.
	EXPECT_EQ (writer->beginDocument (stream, 0), kUnexpected);
	writer->endDocument ();
	// Encoding 0 gives UTF-16 in little-endian order: the mark FF FE, then < as two bytes. The
	// length of 4 has to be given, since the last byte is zero and would end a C string early.
	EXPECT_EQ (stream->data.substr (0, 4), std::string ("\xFF\xFE<\0", 4));
}

TEST (HtmlWriter, DocumentsValidateAsHtml401TransitionalWhateverTheirTexts)
{
	if (system ("command -v onsgmls > /dev/null 2>&1") != 0)
		GTEST_SKIP () << "onsgmls (opensp, w3c-sgml-lib) is not installed";
	for (const char* text : {"Shortcuts", kHostile})
		for (bool indent : {false, true})
		{
			// The same text serves as title and body, so it also passes through the head.
			std::string html = programDocument (text, text, indent);
			ExternalTools::TempFile file (html.substr (3)); // without the byte-order mark
			int status = 0;
			// With -s the parser prints only its messages, so empty output means that it had no
			// complaint.
			std::string output = ExternalTools::run ("onsgmls -s -wvalid '" + file.path + "' 2>&1", &status);
			EXPECT_EQ (status, 0) << output << html;
			EXPECT_EQ (output, "") << html;
			// The hostile text opened no element of its own.
			EXPECT_EQ (html.find ("<b>x"), std::string::npos);
		}
}

// Needs a browser, which takes seconds to start: run by the CTest label
// "browser" (tests/CMakeLists.txt), not with the other tests.
TEST (HtmlWriter, DISABLED_ChromiumRendersTheHeadingAndTheTable)
{
	std::string browser;
	for (const char* name : {"chromium", "chromium-browser", "google-chrome"})
		if (system ((std::string ("command -v ") + name + " > /dev/null 2>&1").c_str ()) == 0)
		{
			browser = name;
			// The first name that the shell finds is used; the order of the list is the order of
			// preference.
			break;
		}
	if (browser.empty ())
		GTEST_SKIP () << "no headless Chromium on this machine";
	// The browser takes the file for HTML by its name.
	ExternalTools::TempFile file;
	// A second file next to the temporary one. The TempFile object does not know its name, so it
	// is deleted by hand after the run.
	const std::string path = file.path + ".html";
	if (FILE* f = std::fopen (path.c_str (), "wb"))
	{
		std::string html = programDocument ("Title", "Cell <text>", true);
		std::fwrite (html.data (), 1, html.size (), f);
		std::fclose (f);
	}
	// The dump shows the tree the browser built from the markup, not the bytes of the file, so the
	// checks see how the document was understood.
	std::string dom = ExternalTools::run (browser + " --headless --no-sandbox --disable-gpu --dump-dom 'file://" +
	                                      path + "' 2>/dev/null");
	unlink (path.c_str ());
	// The browser writes a text's angle brackets as references, so finding them this way proves
	// that <text> arrived as text and not as an element.
	EXPECT_NE (dom.find ("<h1>Cell &lt;text&gt;</h1>"), std::string::npos) << dom;
	EXPECT_NE (dom.find ("<td>Cell &lt;text&gt;</td>"), std::string::npos) << dom;
}
