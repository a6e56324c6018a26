// The document structure model: tables with their shared empty row and
// cell, and what each format's formatter renders for every element kind.

#include "text/TextTestSupport.h"
#include "text/writers/IDocBookWriter.h"
#include "text/writers/IHtmlWriter.h"
#include "text/writers/IRtfWriter.h"
#include "text/writers/TextWriterExports.h"

#include <gtest/gtest.h>

using namespace TextTestSupport;

namespace {

/** A format's formatter, from the writer of that class. */
AutoPtr<IDocumentFormatter> formatterOf (UIDRef classId)
{
	// The writer is needed only to reach its formatter; this reference to it ends on return, and
	// the caller keeps just the formatter.
	AutoPtr<ITextWriter> writer (CreateTextWriter (classId));
	if (!writer)
		return nullptr;
	if (classId == TextWriterClass::kHtml)
	{
		AutoPtr<IHtmlWriter> html;
		writer->queryInterface (IHtmlWriter::kIID, reinterpret_cast<void**> (&html));
		return html ? html->createFormatter () : nullptr;
	}
	if (classId == TextWriterClass::kRtf)
	{
		AutoPtr<IRtfWriter> rtf;
		writer->queryInterface (IRtfWriter::kIID, reinterpret_cast<void**> (&rtf));
		return rtf ? rtf->createFormatter () : nullptr;
	}
	// Every class other than HTML and RTF lands here. A writer without the DocBook interface
	// leaves the pointer null and so yields a null formatter.
	AutoPtr<IDocBookWriter> docBook;
	writer->queryInterface (IDocBookWriter::kIID, reinterpret_cast<void**> (&docBook));
	return docBook ? docBook->getFormatter () : nullptr;
}

// Builds an element for the tables below. The table pointer is not set here, so a test that
// renders a table has to assign it afterwards.
TextElement element (uint32_t type, const char* text = "", int32_t flags = 0, const char* ref = "", bool escape = true)
{
	TextElement e;
	e.type = type;
	e.text = fromUtf8 (text);
	e.flags = flags;
	e.ref = fromUtf8 (ref);
	e.escape = escape;
	return e;
}

// One element with the output expected from each format. A column holds either the exact text or
// kRefused.
struct RenderCase
{
	TextElement element;
	const char* html;
	const char* rtf;
	const char* docBook;
};

// Marks a combination the formatter must reject. It is compared by address, not by text, so rows
// have to name this constant; a literal "refused" would be taken as expected output.
const char* const kRefused = "refused";

} // namespace

TEST (DocumentFormatter, TablesSizeAndAnswerEmptyRowsAndCellsOutsideThem)
{
	auto formatter = formatterOf (TextWriterClass::kHtml);
	ASSERT_TRUE (formatter);
	AutoPtr<ITextTable> table (formatter->createTable ());
	int32_t rows = -1, columns = -1;
	table->getSize (rows, columns);
	EXPECT_EQ (rows, 0);
	EXPECT_EQ (columns, 0);
	table->setSize (3, 4);
	table->getSize (rows, columns);
	EXPECT_EQ (rows, 3);
	EXPECT_EQ (columns, 4);

	// Valid rows are 0 to 2, so 3 is the first one outside. Callers get a shared empty row instead
	// of null and can chain getCell without a check.
	ITextTableRow* outside = table->getRow (3);
	ASSERT_NE (outside, nullptr);
	EXPECT_EQ (outside, table->getRow (-1));
	ITextTableCell* empty = outside->getCell (0);
	TextElement text = element (TextElementType::kText, "x");
	// Writing to the shared cell reports success but stores nothing; otherwise the text would show
	// up at every position outside the table.
	EXPECT_EQ (empty->setContent (&text), kResultOk);
	EXPECT_TRUE (empty->getText ().isEmpty ());
	// Row 0 exists but column 4 is past the last column, 3, and leads to the same shared cell.
	EXPECT_EQ (table->getRow (0)->getCell (4), empty);

	ITextTableCell* cell = table->getRow (2)->getCell (3);
	TextElement a = element (TextElementType::kText, "a"), b = element (TextElementType::kText, "b<");
	// The second call replaces the first content instead of adding to it. The cell holds text
	// already rendered for its format, hence the escaped "b&lt;".
	cell->setContent (&a);
	cell->setContent (&b);
	EXPECT_EQ (utf8 (cell->getText ()), "b&lt;");

	TextElement caption = element (TextElementType::kText, "a<b");
	table->setCaption (&caption);
	EXPECT_EQ (utf8 (table->getCaption ()), "a&lt;b");
	caption.escape = false;
	table->setCaption (&caption);
	EXPECT_EQ (utf8 (table->getCaption ()), "a<b");

	// A table with no rows has no columns either, so the 4 passed here is reported back as 0.
	table->setSize (0, 4);
	table->getSize (rows, columns);
	EXPECT_EQ (rows, 0);
	EXPECT_EQ (columns, 0);
	// The table keeps its formatter alive.
	formatter = nullptr;
	// The table must still be able to grow and render cell text after the test has dropped its own
	// formatter reference.
	table->setSize (1, 1);
	table->getRow (0)->getCell (0)->setContent (&a);
	EXPECT_EQ (utf8 (table->getRow (0)->getCell (0)->getText ()), "a");
}

// Renders every row of the case table with all three formatters and checks both the result code
// and the text, so a format that starts or stops supporting a kind shows up here.
TEST (DocumentFormatter, EachFormatRendersEachKindAsItsTableSays)
{
	// The meaning of the flags depends on the element type. For type 2 they are a heading level:
	// HTML writes it as given, even 0, DocBook uses sect1 for both 0 and 1, and RTF ignores it.
	// For type 3 they are style bits: 5 gives bold and underline, 7 adds italic, and the tags
	// close in reverse order. For types 9 and 10, 0 means an ordered list, and the nonzero values
	// used here an unordered one.
	const RenderCase cases[] = {
		{element (0, "a<b&\"{}\\"), "a&lt;b&amp;&quot;{}\\", "a<b&\"\\{\\}\\\\", "a&lt;b&amp;&quot;{}\\"},
		{element (0, "<i>raw</i>", 0, "", false), "<i>raw</i>", "<i>raw</i>", "<i>raw</i>"},
		{element (0, "\xC3\xA9\xE2\x82\xAC'"), "\xC3\xA9&euro;&#39;", "\\u233?\\u8364?'", "\xC3\xA9&euro;&apos;"},
		{element (1), "<br>\n", "\\line\n", "\n"},
		{element (2, "H", 3), "<h3>H</h3>\n", "\\par\\b H\\b0\\par\n",
	     "<bridgehead renderas=\"sect3\">H</bridgehead>\n"},
		{element (2, "H", 0), "<h0>H</h0>\n", "\\par\\b H\\b0\\par\n",
	     "<bridgehead renderas=\"sect1\">H</bridgehead>\n"},
		{element (2, "H", 1), "<h1>H</h1>\n", "\\par\\b H\\b0\\par\n",
	     "<bridgehead renderas=\"sect1\">H</bridgehead>\n"},
		{element (3, "s", 5), "<b><u>s</u></b>", "\\b \\ul s\\ulnone \\b0 ",
	     "<emphasis role=\"bold\"><emphasis role=\"underline\">s</emphasis></emphasis>"},
		{element (3, "s", 7), "<b><i><u>s</u></i></b>", "\\b \\i \\ul s\\ulnone \\i0 \\b0 ",
	     "<emphasis role=\"bold\"><emphasis role=\"italic\"><emphasis "
	     "role=\"underline\">s</emphasis></emphasis></emphasis>"},
		{element (4, "", 0, "top\"x"), "<a name=\"top&quot;x\"></a>\n", kRefused, "<anchor id=\"top&quot;x\"/>\n"},
		{element (5, "T", 0, "top"), "<a href=\"#top\">T</a>\n", kRefused, "<link linkend=\"top\">T</link>"},
		{element (6, "T", 0, "http://x/?a=1&b=\"2\""), "<a href=\"http://x/?a=1&amp;b=&quot;2&quot;\">T</a>\n",
	     kRefused, "<ulink url=\"http://x/?a=1&amp;b=&quot;2&quot;\">T</ulink>"},
		{element (7, "p"), "<p>\np</p>\n", kRefused, "<para>\np</para>\n"},
		{element (8, "i"), "<li>i</li>\n", kRefused, "<listitem>i</listitem>\n"},
		{element (9, "", 0), "<ol>\n", kRefused, "<orderedlist>\n"},
		{element (9, "", 1), "<ul>\n", kRefused, "<itemizedlist>\n"},
		{element (10, "", 0), "</ol>\n", kRefused, "</orderedlist>\n"},
		{element (10, "", 2), "</ul>\n", kRefused, "</itemizedlist>\n"},
		{element (11), "", "", ""}, // no table
		{element (12), "<hr>\n", kRefused, kRefused},
		{element (13), kRefused, kRefused, kRefused},
		{element (1001, "T"), kRefused, kRefused, "<title>T</title>\n"},
		{element (1002, "x<y"), kRefused, kRefused, "<programlisting>\nx&lt;y</programlisting>\n"},
		{element (1003), kRefused, kRefused, kRefused},
	};
	// This order has to match the choice of the expected column in the loop below.
	const UID formats[] = {TextWriterClass::kHtml, TextWriterClass::kRtf, TextWriterClass::kDocBook};
	for (int f = 0; f < 3; f++)
	{
		auto formatter = formatterOf (formats[f]);
		ASSERT_TRUE (formatter);
		for (const RenderCase& c : cases)
		{
			const char* expected = f == 0 ? c.html : f == 1 ? c.rtf : c.docBook;
			// Starts with old text so that both outcomes prove something: a refusal must clear the
			// string, and a success must replace it instead of appending.
			String out ("stale");
			tresult result = formatter->render (out, &c.element);
			if (expected == kRefused)
			{
				EXPECT_EQ (result, kInvalidArgument) << f << " kind " << c.element.type;
				EXPECT_TRUE (out.isEmpty ());
			}
			else
			{
				EXPECT_EQ (result, kResultOk) << f << " kind " << c.element.type;
				EXPECT_EQ (utf8 (out), expected) << f << " kind " << c.element.type;
			}
		}
	}
}

TEST (DocumentFormatter, TablesRenderWithCaptionRowsAndCells)
{
	// Same order as the formats array. The RTF text repeats the row definition, once before the
	// cells and once in the group that ends with \row. The fourth cell is never filled, yet each
	// format still writes it as an empty cell.
	const char* expected[] = {
		"<table>\n<caption>C&amp;</caption>\n<tr>\n<td>a</td>\n<td>b</td>\n</tr>\n<tr>\n<td>c</td>\n<td></td>\n</tr>\n"
		"</table>\n",
		"\\trowd\\trautofit1\n\\intbl\n\\cellx1000\n\\cellx1001\n{a\\cell b\\cell }\n"
		"{\\trowd\\trautofit1\n\\intbl\n\\cellx1000\n\\cellx1001\n\\row }\n"
		"\\trowd\\trautofit1\n\\intbl\n\\cellx1000\n\\cellx1001\n{c\\cell \\cell }\n"
		"{\\trowd\\trautofit1\n\\intbl\n\\cellx1000\n\\cellx1001\n\\row }\n",
		"<table>\n<title>C&amp;</title>\n<tgroup "
		"cols=\"2\">\n<tbody>\n<row>\n<entry>a</entry>\n<entry>b</entry>\n</row>\n"
		"<row>\n<entry>c</entry>\n<entry></entry>\n</row>\n</tbody>\n</tgroup>\n</table>\n",
	};
	const UID formats[] = {TextWriterClass::kHtml, TextWriterClass::kRtf, TextWriterClass::kDocBook};
	for (int f = 0; f < 3; f++)
	{
		auto formatter = formatterOf (formats[f]);
		// Each format needs its own table, since cells and captions store text already rendered by
		// the formatter that created the table.
		AutoPtr<ITextTable> table (formatter->createTable ());
		table->setSize (2, 2);
		const char* texts[] = {"a", "b", "c"};
		for (int i = 0; i < 3; i++)
		{
			TextElement text = element (TextElementType::kText, texts[i]);
			// Fills row by row: i = 0 goes to (0,0), 1 to (0,1) and 2 to (1,0), leaving (1,1)
			// empty.
			table->getRow (i / 2)->getCell (i % 2)->setContent (&text);
		}
		TextElement caption = element (TextElementType::kText, "C&");
		// The RTF table is rendered without a caption, and its expected text has none.
		if (f != 1)
			table->setCaption (&caption);
		TextElement tableElement = element (TextElementType::kTable);
		tableElement.table = table;
		String out;
		EXPECT_EQ (formatter->render (out, &tableElement), kResultOk);
		EXPECT_EQ (utf8 (out), expected[f]) << f;
	}
}
