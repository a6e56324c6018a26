// The shared writer layers: lines, indentation, start tags with the
// attribute line-breaking rule, comments, document types, and the open and
// idle states.

#include "text/MemoryTestStream.h"
#include "text/TextTestSupport.h"
#include "text/dictionaries/DictionaryExports.h"
#include "text/strings/IStringTokenizer.h"
#include "text/writers/IDocBookWriter.h"
#include "text/writers/IHtmlWriter.h"
#include "text/writers/TextWriterExports.h"
#include "text/xml/XmlExports.h"
#include "core/values/CString.h"

#include <gtest/gtest.h>

using namespace TextTestSupport;

namespace {

// Makes a writer by class id and asks it for one interface. An id that makes no writer and a
// writer that refuses the interface both end as an empty pointer, so a caller has one result to
// check.
template<class Interface>
AutoPtr<Interface> create (UIDRef classId)
{
	AutoPtr<ITextWriter> writer (CreateTextWriter (classId));
	Interface* wanted = nullptr;
	// The local writer pointer goes away when the function returns, so it is the reference taken
	// by queryInterface that keeps the object alive for the caller.
	if (writer && writer->queryInterface (Interface::kIID, reinterpret_cast<void**> (&wanted)) != kResultOk)
		wanted = nullptr;
	return wanted;
}

/** An XML writer with a document open on a new stream, without the declaration. */
struct OpenMarkup
{
	// Members are destroyed in reverse order, so the writer goes before the stream it was opened
	// on.
	AutoPtr<MemoryTestStream> stream {new MemoryTestStream};
	AutoPtr<IXmlWriter> writer {CreateXmlWriter ()};

	// In the texts expected below, line format 3 ends lines with LF, 1 with CR LF, and 0 adds no
	// line end.
	explicit OpenMarkup (int32_t lineFormat = 3)
	{
		// The format has to be set before beginDocument, since an open document keeps the format
		// it started with.
		writer->setLineFormat (lineFormat);
		EXPECT_EQ (writer->beginDocument (stream, TextEncoding::kUTF8), kResultOk);
	}
	/** What was written after the mark and the declaration line. */
	std::string body ()
	{
		// Ending the document leaves the writer idle, which makes this call the last step of a
		// test on its document.
		writer->endDocument ();
		// Searching for the end of the declaration also passes over the byte-order mark. Line ends
		// after it are skipped whatever the format, while a leading tab stays part of the body.
		size_t start = stream->data.find ("?>");
		start = stream->data.find_first_not_of ("\r\n", start + 2);
		// With nothing after the declaration the search gives npos, and substr would throw on that
		// position.
		return start == std::string::npos ? std::string () : stream->data.substr (start);
	}
};

} // namespace

TEST (TextWriter, APlainWriterWritesLinesUnchanged)
{
	AutoPtr<ITextWriter> writer (CreateTextWriter (TextWriterClass::kPlainText));
	ASSERT_TRUE (writer);
	IEncodingTextWriter* encoding = nullptr;
	// The plain writer has no encoding interface, which fits the unescaped "<" in the line it
	// writes below.
	EXPECT_EQ (writer->queryInterface (IEncodingTextWriter::kIID, reinterpret_cast<void**> (&encoding)), kNoInterface);
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	EXPECT_EQ (writer->beginDocument (stream, TextEncoding::kUTF8), kResultOk);
	EXPECT_EQ (writer->writeLine ("a<b"), kResultOk);
	writer->setLineFormat (1); // too late for the open document
	EXPECT_EQ (writer->writeLine ("c"), kResultOk);
	EXPECT_EQ (writer->endDocument (), kResultOk);
	// UTF-8 output starts with the mark EF BB BF. The literal is split because a hex escape takes
	// in all hex digits that follow, so "\xBFa" would be read as one number.
	EXPECT_EQ (stream->data, "\xEF\xBB\xBF"
	                         "a<b\nc\n");

	AutoPtr<MemoryTestStream> second (new MemoryTestStream);
	EXPECT_EQ (writer->beginDocument (second, TextEncoding::kASCII), kResultOk);
	writer->writeLine ("d");
	writer->endDocument ();
	// The format set during the first document takes effect here, so "d" ends with CR LF. ASCII
	// has no byte-order mark.
	EXPECT_EQ (second->data, "d\r\n");
	EXPECT_EQ (CreateTextWriter (UID (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)), nullptr);
}

TEST (TextWriter, EveryWritingOperationNeedsAnOpenDocumentAndOnlyOne)
{
	AutoPtr<IXmlWriter> writer (CreateXmlWriter ());
	// The same answer serves two cases: writing with no document open, and opening a second
	// document while one is open.
	const tresult kIdle = kUnexpected;
	EXPECT_EQ (writer->writeLine ("x"), kIdle);
	EXPECT_EQ (writer->writeRaw ("x", true), kIdle);
	EXPECT_EQ (writer->writeDocType ("x", "", "", ""), kIdle);
	EXPECT_EQ (writer->startElement ("x", nullptr, false), kIdle);
	EXPECT_EQ (writer->endElement ("x"), kIdle);
	EXPECT_EQ (writer->writeElement ("x", "y"), kIdle);
	EXPECT_EQ (writer->writeComment ("x"), kIdle);
	EXPECT_EQ (writer->writeCData (nullptr, 0), kIdle);
	// The refused start and end tags have left the depth where it was.
	EXPECT_EQ (writer->getIndentLevel (), 0);
	String out;
	// Escaping text for the caller touches no stream, so it works on an idle writer, as does
	// endDocument.
	EXPECT_EQ (writer->encodeText (out, "<"), kResultOk);
	EXPECT_EQ (utf8 (out), "&lt;");
	EXPECT_EQ (writer->endDocument (), kResultOk);

	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	EXPECT_EQ (writer->beginDocument (stream, TextEncoding::kUTF8), kResultOk);
	// The refusal does not disturb the document already open. Once that one is ended, the same
	// writer can begin again, even on the same stream.
	EXPECT_EQ (writer->beginDocument (stream, TextEncoding::kUTF8), kIdle);
	writer->endDocument ();
	EXPECT_EQ (writer->beginDocument (stream, TextEncoding::kUTF8), kResultOk);
}

TEST (TextWriter, StartTagsIndentByDepthAndEscapeOnlyValues)
{
	OpenMarkup doc;
	AutoPtr<IStringDictionary> attributes (CreateStringDictionary ());
	attributes->appendEntry ("x", "1");
	// The "<" in the key shows that names go out as given, while the quotes and the ampersand in
	// the value become references.
	attributes->appendEntry ("q<", "say \"hi\" & go");
	EXPECT_EQ (doc.writer->startElement ("a", attributes, false), kResultOk);
	EXPECT_EQ (doc.writer->getIndentLevel (), 1);
	// A form feed is not allowed in XML 1.0, even as a reference, so U+FFFD (EF BF BD) takes its
	// place. The letter U+00E9 is kept as C3 A9.
	EXPECT_EQ (doc.writer->writeElement ("b", fromUnits (u"a<b&c\f\u00E9")), kResultOk);
	EXPECT_EQ (doc.writer->startElement ("e", nullptr, true), kResultOk);
	// An element closed in its own tag holds nothing, so the depth stays at 1.
	EXPECT_EQ (doc.writer->getIndentLevel (), 1);
	// A tab in the text becomes a reference, while the tab that indents the line is written as it
	// is.
	EXPECT_EQ (doc.writer->writeLine ("t\t"), kResultOk);
	// XML forbids two hyphens in a row inside a comment, so "--" is parted by a space. The "->"
	// has its ">" escaped.
	EXPECT_EQ (doc.writer->writeComment ("c -- d->"), kResultOk);
	EXPECT_EQ (doc.writer->endElement ("a"), kResultOk);
	EXPECT_EQ (doc.writer->getIndentLevel (), 0);
	EXPECT_EQ (doc.body (), "<a x=\"1\" q<=\"say &quot;hi&quot; &amp; go\">\n"
	                        "\t<b>a&lt;b&amp;c\xEF\xBF\xBD\xC3\xA9</b>\n"
	                        "\t<e/>\n"
	                        "\tt&#9;\n"
	                        "\t<!-- c - - d-&gt; -->\n"
	                        "</a>\n");
}

TEST (TextWriter, WithoutIndentationNoLineStartsWithATab)
{
	OpenMarkup doc;
	// Unlike the line format, this setting takes effect in a document that is already open. The
	// depth is still counted, only the tabs are left out.
	doc.writer->setIndent (false);
	doc.writer->startElement ("a", nullptr, false);
	doc.writer->startElement ("b", nullptr, false);
	EXPECT_EQ (doc.writer->getIndentLevel (), 2);
	doc.writer->writeElement ("c", "x");
	doc.writer->endElement ("b");
	doc.writer->endElement ("a");
	EXPECT_EQ (doc.body (), "<a>\n<b>\n<c>x</c>\n</b>\n</a>\n");
}

TEST (TextWriter, ALongStartTagBreaksAfterTheAttributeThatReachesAHundredCharacters)
{
	OpenMarkup doc;
	doc.writer->startElement ("outer", nullptr, false);
	AutoPtr<IStringDictionary> attributes (CreateStringDictionary ());
	for (int i = 0; i < 9; i++)
		attributes->appendEntry (("key" + std::to_string (i)).c_str (), "value-of-twenty-char");
	doc.writer->startElement ("tag", attributes, true);
	doc.writer->endElement ("outer");
	// Each attribute adds 1 + 4 + 2 + 20 + 1 = 28 characters to "\t<tag" (5):
	// 33, 61, 89, 117 -> break; then 4 + 1 + 28 * n on the next lines.
	const std::string pad = "\t    ";
	// The "%" at index 4 is replaced by the attribute's number. One digit is enough, as the
	// numbers run from 0 to 8.
	const std::string a = " key%=\"value-of-twenty-char\"";
	auto attr = [&] (int i) {
		std::string s = a;
		s[4] = char ('0' + i);
		return s;
	};
	// Each attribute brings its own leading space, so a continued line starts with a tab and five
	// spaces. The second break comes after attribute 7, again at 117 characters.
	std::string expected = "<outer>\n\t<tag" + attr (0) + attr (1) + attr (2) + attr (3) + "\n" + pad + attr (4) +
	                       attr (5) + attr (6) + attr (7) + "\n" + pad + attr (8) + "/>\n</outer>\n";
	EXPECT_EQ (doc.body (), expected);

	// No break after the last attribute, however long the line.
	OpenMarkup single;
	AutoPtr<IStringDictionary> one (CreateStringDictionary ());
	one->appendEntry ("k", String ("v", 150));
	single.writer->startElement ("t", one, true);
	EXPECT_EQ (single.body (), "<t k=\"" + std::string (150, 'v') + "\"/>\n");
}

TEST (TextWriter, DocumentTypesAreComposedFromTheIdsGiven)
{
	struct Case
	{
		const char* publicId;
		const char* systemId;
		const char* subset;
		int32_t lineFormat;
		std::string text;
	};
	// An id that is missing still leaves its space, hence "html >" and the two spaces before "[".
	// A system id after a public id moves to its own line, and a subset is copied as given, with
	// no line end added before "]>".
	const Case cases[] = {
		{"-//W3C//DTD HTML 4.01 Transitional//EN", "", "", 3,
	     "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"},
		{"", "", "", 3, "<!DOCTYPE html >\n"},
		{"", "s.dtd", "", 3, "<!DOCTYPE html SYSTEM \"s.dtd\">\n"},
		{"p", "s.dtd", "<!ENTITY a \"b\">\r\n", 1,
	     "<!DOCTYPE html PUBLIC \"p\"\r\n  \"s.dtd\" [\r\n<!ENTITY a \"b\">\r\n]>\r\n"},
		// Without a line format the streamer ends no line, composed texts end theirs with LF.
		{"", "", "x", 0, "<!DOCTYPE html  [\nx]>"},
	};
	for (const Case& c : cases)
	{
		// Each case needs a writer of its own, because the line format is fixed at opening and
		// body ends the document.
		OpenMarkup doc (c.lineFormat);
		EXPECT_EQ (doc.writer->writeDocType ("html", c.publicId, c.systemId, c.subset), kResultOk);
		EXPECT_EQ (doc.body (), c.text);
	}
}

TEST (TextWriter, TwoWritersKeepTheirOwnDepth)
{
	OpenMarkup first, second;
	first.writer->startElement ("a", nullptr, false);
	first.writer->startElement ("b", nullptr, false);
	second.writer->startElement ("c", nullptr, false);
	EXPECT_EQ (first.writer->getIndentLevel (), 2);
	EXPECT_EQ (second.writer->getIndentLevel (), 1);
	// More end tags than start tags take the depth below zero.
	second.writer->endElement ("c");
	second.writer->endElement ("c");
	EXPECT_EQ (second.writer->getIndentLevel (), -1);
}

TEST (TextWriter, TheWriterInterfacesAnswerAsTheClassIdsSay)
{
	auto xml = create<IXmlWriter> (TextWriterClass::kXml);
	ASSERT_TRUE (xml);
	// Each successful query adds a reference, which the loop gives back with release.
	for (const UID& id :
	     {ITextWriter::kIID, IEncodingTextWriter::kIID, IMarkupWriter::kIID, IXmlWriter::kIID, kIUnknownUID})
	{
		void* object = nullptr;
		EXPECT_EQ (xml->queryInterface (id, &object), kResultOk);
		static_cast<IUnknown*> (object)->release ();
	}
	// Starting from a non-null value shows that a refused query clears the pointer and does not
	// merely leave it alone.
	void* object = reinterpret_cast<void*> (1);
	EXPECT_EQ (xml->queryInterface (IStream::kIID, &object), kNoInterface);
	EXPECT_EQ (object, nullptr);
}

TEST (TextWriter, EveryExportedWriterIsMadeByItsClassIdAndAnswersItAsInterface)
{
	// The ids as the writers' documentation gives them, as text.
	const char* classIds[] = {
		"{D7E06D6B-9C01-426B-B87D-2875B4FDCCC1}", // plain text, also ITextWriter
		"{233F3A82-6682-4D4F-A8EF-3B3338941384}", // XML
		"{42DD4092-AC3B-4FF5-9C8B-205C6EBCF418}", // HTML
		"{202944D4-E3AF-4172-AC22-9F5ED9579CB0}", // RTF
		"{EE838AEA-062B-4FF4-89C6-ABC50832A25B}", // DocBook
	};
	for (const char* text : classIds)
	{
		UID id;
		ASSERT_TRUE (id.fromCString (text)) << text;
		AutoPtr<ITextWriter> writer (CreateTextWriter (id));
		ASSERT_TRUE (writer) << text;
		void* own = nullptr;
		// The class id doubles as the id of the writer's own interface, so one UID both makes the
		// object and queries it.
		ASSERT_EQ (writer->queryInterface (id, &own), kResultOk) << text;
		static_cast<IUnknown*> (own)->release ();
	}
	UID tokenizer;
	ASSERT_TRUE (tokenizer.fromCString ("{EBACB468-B4C9-4D98-8414-23F1F61FC2C4}"));
	EXPECT_EQ (tokenizer, IStringTokenizer::kIID);
	EXPECT_EQ (ITextWriter::kIID, TextWriterClass::kPlainText);
}

TEST (TextWriter, ElementNameConstantsAreTheInternedHandles)
{
	const std::pair<const CString*, const char*> names[] = {
		{&HtmlElementNames::kHtml, "html"},
		{&HtmlElementNames::kBody, "body"},
		{&HtmlElementNames::kStyle, "style"},
		{&DocBookElementNames::kBook, "book"},
		{&DocBookElementNames::kRefSect1, "refsect1"},
		{&DocBookElementNames::kRefNameDiv, "refnamediv"},
	};
	for (const auto& [constant, text] : names)
	{
		EXPECT_STREQ (constant->str (), text);
		// This compares addresses, where the check above compares characters. A constant with the
		// right text but its own copy of it would fail here.
		EXPECT_EQ (constant->str (), GetConstantCString (text)->str ()) << text;
	}
}
