// The DocBook writer: the document type with its entity declarations,
// sections and reference entries, and a book that xmllint validates against
// the DocBook XML 4.2 DTD, whatever its texts hold.

#include "text/ExternalTools.h"
#include "text/MemoryTestStream.h"
#include "text/TextTestSupport.h"
#include "text/writers/FormatterTestSupport.h"
#include "text/writers/IDocBookWriter.h"
#include "text/writers/TextWriterExports.h"
#include "core/values/CString.h"

#include <gtest/gtest.h>

using namespace TextTestSupport;
using namespace FormatterTestSupport;

namespace {

AutoPtr<IDocBookWriter> createDocBookWriter ()
{
	AutoPtr<ITextWriter> writer (CreateTextWriter (TextWriterClass::kDocBook));
	IDocBookWriter* docBook = nullptr;
	// The factory hands out the general writer interface; the DocBook one has to be asked for.
	// Without a writer docBook stays null, which the first test would report.
	if (writer)
		writer->queryInterface (IDocBookWriter::kIID, reinterpret_cast<void**> (&docBook));
	return docBook;
}

std::string closed (IDocBookWriter* writer, MemoryTestStream* stream)
{
	// The document is ended before the data is read, so that whatever the writer still puts out at
	// the end is included.
	writer->endDocument ();
	return stream->data;
}

// What a UTF-8 document starts with, byte-order mark included. The internal subset declares the
// named entities, so that a validating parser can resolve them.
const char* const kProlog = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
							"<!DOCTYPE book PUBLIC \"-//OASIS//DTD DocBook XML V4.2//EN\"\n"
							"  \"http://www.oasis-open.org/docbook/xml/4.2/docbookx.dtd\" [\n"
							"<!ENTITY tab \"&#9;\">\n<!ENTITY nl \"&#10;\">\n<!ENTITY cr \"&#13;\">\n"
							"<!ENTITY nbsp \"&#160;\">\n<!ENTITY copy \"&#169;\">\n<!ENTITY reg \"&#174;\">\n"
							"<!ENTITY euro \"&#8364;\">\n<!ENTITY trade \"&#8482;\">\n<!ENTITY heart \"&#10084;\">\n"
							"]>\n";

} // namespace

TEST (DocBookWriter, TheDocumentTypeDeclaresTheNamedEntities)
{
	auto writer = createDocBookWriter ();
	ASSERT_TRUE (writer);
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	EXPECT_EQ (writer->beginDocument (stream, TextEncoding::kUTF8), kResultOk);
	// Nothing was written between begin and end, so the prolog is the whole output.
	EXPECT_EQ (closed (writer, stream), kProlog);
	// The document before it is closed, so the refusal concerns the encoding; an open document
	// would give kUnexpected.
	EXPECT_EQ (writer->beginDocument (stream, TextEncoding::kShiftJIS), kInvalidArgument);
}

TEST (DocBookWriter, SectionsAndReferenceEntriesNestByDepth)
{
	auto writer = createDocBookWriter ();
	AutoPtr<IDocumentFormatter> first (writer->getFormatter ()), second (writer->getFormatter ());
	EXPECT_EQ (first.get (), second.get ());
	TextElement title;
	title.type = TextElementType::kTitle;
	title.text = "Intro";
	// No document is open yet: the calls are refused, and they must leave the indent level at 0,
	// or the first real element would be indented wrongly.
	EXPECT_EQ (writer->startSection ("chapter", &title), kUnexpected);
	EXPECT_EQ (writer->beginRefEntry ("X"), kUnexpected);
	EXPECT_EQ (writer->endRefEntry (), kUnexpected);
	EXPECT_EQ (writer->getIndentLevel (), 0);

	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	writer->beginDocument (stream, TextEncoding::kUTF8);
	writer->startElement ("book", nullptr, false);
	EXPECT_EQ (writer->startSection ("chapter", &title), kResultOk);
	// The open elements are book and chapter. The title is complete on its own line and adds no
	// level.
	EXPECT_EQ (writer->getIndentLevel (), 2);
	TextElement untitled;
	// A title element without text writes no title line; the section's tags follow each other
	// directly in the expected output.
	EXPECT_EQ (writer->startSection ("section", &untitled), kResultOk);
	EXPECT_EQ (writer->endSection ("section"), kResultOk);
	EXPECT_EQ (writer->beginRefEntry ("X<"), kResultOk);
	// The levels are book, chapter, refentry and refsect1. The refmeta block with the title is
	// already closed again, and the refsect1 is left open to take the content.
	EXPECT_EQ (writer->getIndentLevel (), 4);
	// Closes both the refsect1 and the refentry, back to the level of the chapter.
	EXPECT_EQ (writer->endRefEntry (), kResultOk);
	EXPECT_EQ (writer->endSection ("chapter"), kResultOk);
	writer->endElement ("book");
	EXPECT_EQ (closed (writer, stream), std::string (kProlog) + "<book>\n\t<chapter>\n<title>Intro</title>\n"
	                                                            "\t\t<section>\n\t\t</section>\n"
	                                                            "\t\t<refentry>\n\t\t\t<refmeta>\n"
	                                                            "\t\t\t\t<refentrytitle>X&lt;</refentrytitle>\n"
	                                                            "\t\t\t</refmeta>\n\t\t\t<refsect1>\n"
	                                                            "\t\t\t</refsect1>\n\t\t</refentry>\n"
	                                                            "\t</chapter>\n</book>\n");
}

TEST (DocBookWriter, ABookValidatesAgainstTheDocBook42DtdWhateverItsTexts)
{
	if (system ("command -v xmllint > /dev/null 2>&1") != 0 ||
	    access ("/usr/share/xml/docbook/schema/dtd/4.2/docbookx.dtd", R_OK) != 0)
		GTEST_SKIP () << "xmllint or the DocBook XML 4.2 DTD (docbook-xml) is not installed";
	// The second text holds tags, quotes, a ready-made reference, characters beyond ASCII, and the
	// sequences that end a CDATA section and a comment. Unescaped, the tags or the bare ampersand
	// would make the book invalid.
	for (const char* text :
	     {"Shortcuts", "<b>x</b> & \"q\" 'a' {b} \\c &amp; \xC3\xA9\xE2\x82\xAC\xE2\x9D\xA4\xC2\xA0 ]]> -->"})
	{
		auto writer = createDocBookWriter ();
		AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
		ASSERT_EQ (writer->beginDocument (stream, TextEncoding::kUTF8), kResultOk);
		AutoPtr<IDocumentFormatter> formatter (writer->getFormatter ());
		auto render = [&] (uint32_t type, const char* elementText, int32_t flags = 0, const char* ref = "",
		                   bool escape = true) {
			return renderElement (formatter, type, elementText, flags, ref, escape);
		};
		writer->startElement ("book", nullptr, false);
		TextElement bookTitle;
		bookTitle.type = TextElementType::kTitle;
		bookTitle.text = fromUtf8 (text);
		// The formatter has already escaped the text and put its tags around it, so it goes out
		// raw. The chapter's title takes the other path: startSection gets the plain text and
		// writes the element itself.
		writer->writeRaw (render (TextElementType::kTitle, text), false);
		writer->startSection ("chapter", &bookTitle);
		String body;
		body.append (render (TextElementType::kParagraph, text));
		// A paragraph with an anchor, styled text and links inside.
		String inline_;
		// The anchor and the link below share the name a1; in a DTD validation a reference to an
		// id that no element carries is an error.
		inline_.append (render (TextElementType::kAnchor, "", 0, "a1"));
		inline_.append (render (TextElementType::kStyledText, text, 3));
		inline_.append (render (TextElementType::kLinkToAnchor, text, 0, "a1"));
		// The ampersand in the address has to come out as a reference as well, since XML allows no
		// bare one in an attribute.
		inline_.append (render (TextElementType::kLinkToUrl, text, 0, "http://example.invalid/?a=1&b=2"));
		// The pieces are markup by now, so escaping is off; with it on, their tags would show up
		// as text.
		body.append (render (TextElementType::kParagraph, utf8 (inline_).c_str (), 0, "", false));
		body.append (render (TextElementType::kListStart, "", 1));
		String item = render (TextElementType::kParagraph, text);
		// DocBook list items hold block elements and no bare text, hence the paragraph rendered
		// first and passed in unescaped.
		body.append (render (TextElementType::kListItem, utf8 (item).c_str (), 0, "", false));
		body.append (render (TextElementType::kListEnd, "", 1));
		body.append (renderSquareTable (formatter, text));
		body.append (render (TextElementType::kProgramListing, text));
		writer->writeRaw (body, false);
		writer->endSection ("chapter");
		writer->endElement ("book");
		std::string data = closed (writer, stream);

		ExternalTools::TempFile file (data);
		int status = 0;
		// With --nonet the DTD must come from the local installation, which is why the test is
		// skipped without it. The messages are merged into the output for the check below.
		std::string output = ExternalTools::run ("xmllint --valid --nonet --noout '" + file.path + "' 2>&1", &status);
		EXPECT_EQ (status, 0) << output << data;
		// A warning need not change the exit status, so the output has to be empty too.
		EXPECT_EQ (output, "") << data;
		EXPECT_EQ (data.find ("<b>x"), std::string::npos);
	}
}
