// The XML writer: declaration and byte-order mark per encoding, CDATA
// sections, and random element trees that xmllint accepts and that the
// parser reads back as they were written.

#include "XmlEventLog.h"
#include "text/ExternalTools.h"
#include "text/MemoryTestStream.h"
#include "text/dictionaries/DictionaryExports.h"

#include <gtest/gtest.h>

#include <random>

using namespace TextTestSupport;

namespace {

// Runs one whole document on a new writer and returns the bytes. Without a write function the
// result is what beginDocument and endDocument produce by themselves.
std::string document (uint32_t encoding, const std::function<void (IXmlWriter*)>& write = {})
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	AutoPtr<IXmlWriter> writer (CreateXmlWriter ());
	EXPECT_EQ (writer->beginDocument (stream, encoding), kResultOk);
	if (write)
		write (writer);
	writer->endDocument ();
	return stream->data;
}

// Widens each character to two bytes, low byte first. This holds for ASCII alone, where the high
// byte is zero.
std::string utf16le (const std::string& ascii)
{
	std::string out;
	for (char c : ascii)
		out += c, out += '\0';
	return out;
}

// The same with the high byte first.
std::string utf16be (const std::string& ascii)
{
	std::string out;
	for (char c : ascii)
		out += '\0', out += c;
	return out;
}

/** A source of UTF-16 units in machine order. */
AutoPtr<BlockStream> unitSource (const std::u16string& text)
{
	// The units are copied as they lie in memory, two bytes each. Passing the size keeps zero
	// bytes, which a plain C string would end at.
	return new BlockStream (std::string (reinterpret_cast<const char*> (text.data ()), text.size () * 2));
}

} // namespace

TEST (XmlWriter, TheDeclarationNamesTheEncodingAfterItsByteOrderMark)
{
	// Both byte orders are declared as "UTF-16", so the mark alone tells them apart: FF FE for low
	// byte first, as encoding 0 gives, and FE FF for high byte first. Latin-1 and ASCII have no
	// mark.
	const std::pair<uint32_t, std::string> cases[] = {
		{0, "\xFF\xFE" + utf16le ("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n")},
		{TextEncoding::kUTF16BE, "\xFE\xFF" + utf16be ("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n")},
		{TextEncoding::kUTF8, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"},
		{TextEncoding::kLatin1, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"},
		{TextEncoding::kASCII, "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n"},
	};
	for (const auto& [encoding, bytes] : cases)
		EXPECT_EQ (document (encoding), bytes) << encoding;

	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	AutoPtr<IXmlWriter> writer (CreateXmlWriter ());
	// The encoding is refused before a byte is written and the writer stays idle, so the next
	// beginDocument on the same stream succeeds.
	EXPECT_EQ (writer->beginDocument (stream, TextEncoding::kShiftJIS), kInvalidArgument);
	EXPECT_TRUE (stream->data.empty ());
	EXPECT_EQ (writer->beginDocument (stream, TextEncoding::kUTF8), kResultOk);
}

TEST (XmlWriter, CDataKeepsItsTextEvenWhenItHoldsTheEndMarker)
{
	const std::u16string text = u"x]]>y]]]>>\U0001F600";
	// CDATA has no escapes, so each "]]>" is divided between two sections: one ends after "]]" and
	// the next begins with ">". In "]]]>>" the cut falls after the third bracket.
	const std::string expected = "<![CDATA[x]]]]><![CDATA[>y]]]]]><![CDATA[>>\xF0\x9F\x98\x80]]>\n";
	std::string fromUnits = document (TextEncoding::kUTF8, [&] (IXmlWriter* w) {
		// The element around the section is needed for the reading back below, since XML allows no
		// CDATA outside the root element.
		w->startElement ("r", nullptr, false);
		EXPECT_EQ (w->writeCData (unitSource (text), 0), kResultOk);
		w->endElement ("r");
	});
	EXPECT_EQ (fromUnits.substr (fromUnits.find ("<!["), expected.size ()), expected);
	std::string fromBytes = document (TextEncoding::kUTF8, [&] (IXmlWriter* w) {
		// The function has to be named with its namespace here, because the local string fromUnits
		// hides it.
		AutoPtr<BlockStream> bytes (new BlockStream (utf8 (TextTestSupport::fromUnits (text))));
		w->startElement ("r", nullptr, false);
		EXPECT_EQ (w->writeCData (bytes, TextEncoding::kUTF8), kResultOk);
		w->endElement ("r");
	});
	EXPECT_EQ (fromBytes.substr (fromBytes.find ("<!["), expected.size ()), expected);
	std::string wide = document (TextEncoding::kUTF16BE, [&] (IXmlWriter* w) {
		std::string bytes;
		// The bytes are put together by hand, high byte first, so the source is the same on a
		// machine of either byte order.
		for (char16_t unit : std::u16string (u"a]]>b"))
			bytes += char (unit >> 8), bytes += char (unit & 0xFF);
		AutoPtr<BlockStream> source (new BlockStream (bytes));
		EXPECT_EQ (w->writeCData (source, TextEncoding::kUTF16BE), kResultOk);
	});
	std::string wideExpected;
	for (char c : std::string ("<![CDATA[a]]]]><![CDATA[>b]]>\n"))
		wideExpected += '\0', wideExpected += c;
	// Only the end is compared, as the declaration comes first. This document has no root element
	// and is not parsed.
	EXPECT_EQ (wide.substr (wide.size () - wideExpected.size ()), wideExpected);

	// Read back, each gives the text written.
	for (const std::string& data : {fromUnits, fromBytes})
	{
		XmlEventLog log;
		ASSERT_EQ (parseXml (data, false, log), kResultOk) << data;
		EXPECT_EQ (log.lines[1], "C \\n" + utf8 (TextTestSupport::fromUnits (text)) + "\\n");
	}
}

TEST (XmlWriter, CDataRefusesAnotherEncodingOrAStreamWithoutMemory)
{
	document (TextEncoding::kUTF16LE, [] (IXmlWriter* w) {
		AutoPtr<BlockStream> bytes (new BlockStream ("x"));
		// The bytes have to be in the encoding of the document already: UTF-8 is refused for a
		// UTF-16 document.
		EXPECT_EQ (w->writeCData (bytes, TextEncoding::kUTF8), kInvalidArgument);
	});
	std::string data = document (TextEncoding::kUTF8, [] (IXmlWriter* w) {
		AutoPtr<MemoryTestStream> plain (new MemoryTestStream ("x"));
		EXPECT_EQ (w->writeCData (plain, TextEncoding::kUTF8), kNotImplemented);
		// An odd last byte of UTF-16 units is not written.
		AutoPtr<BlockStream> odd (new BlockStream (std::string ("a\0b", 3)));
		EXPECT_EQ (w->writeCData (odd, 0), kResultOk);
	});
	// The doubled opening marker is expected, because the refused call had already written its
	// own. Of the three bytes "a", zero and "b", the first two make one unit and the last is
	// dropped.
	EXPECT_EQ (data.substr (data.find ("<![")), "<![CDATA[<![CDATA[a]]>\n");
}

namespace {

// One element of a test tree. TreeMaker fills it, write sends it to a writer, TreeReader builds it
// again from the events, and show turns both trees into text for the comparison.
struct Node
{
	std::string name;
	std::vector<std::pair<std::string, std::u16string>> attributes;
	std::u16string text;
	// Tells how the text is written, not what it is. A parser's events do not show it, so it stays
	// false in trees read back.
	bool cdata = false;
	std::vector<Node> children;

	bool operator== (const Node&) const = default;
};

// Makes a random tree from a seed. The standard fixes the number sequence of mt19937, so a failing
// seed can be run again.
class TreeMaker
{
public:
	explicit TreeMaker (uint32_t seed)
	: random (seed)
	{}

	Node make (int depth)
	{
		Node node;
		node.name = pick (kNames);
		// Kind 0 is text without attributes, 1 is CDATA, 2 has attributes at most, and 3 and 4
		// have one to three children. Below depth 3 the last two are left out, which ends the
		// recursion.
		int kind = depth > 3 ? int (random () % 3) : int (random () % 5);
		if (kind == 0)
			node.text = value (true);
		else
		{
			int count = int (random () % 4);
			// The index at the end keeps the names apart, as in "a0" and "a1". XML forbids the
			// same attribute twice in one tag.
			for (int i = 0; i < count; i++)
				node.attributes.emplace_back (std::string (pick (kNames)) + std::to_string (i), value (false));
			if (kind == 1)
			{
				// XML readers turn CR LF inside CDATA into LF: no CR there.
				node.cdata = true;
				node.text = value (true);
				std::erase (node.text, u'\r');
			}
			else if (kind >= 3)
				for (int i = 0, n = 1 + int (random () % 3); i < n; i++)
					node.children.push_back (make (depth + 1));
		}
		return node;
	}

private:
	static constexpr const char* kNames[] = {"a",   "Item",     "long-element.name",
	                                         "x_y", "Settings", "\xC3\xA9l\xC3\xA9ment"};
	// Pieces that need care: markup characters, the CDATA end marker, text that already looks
	// escaped, and a surrogate pair. A parser reads a raw CR LF as LF, and a raw tab or line end
	// in an attribute as a space, so these survive only when written as references.
	static constexpr const char16_t* kPieces[] = {u"a",      u"Z",      u" ",      u"<",          u">",      u"&",
	                                              u"\"",     u"'",      u"]]>",    u"\t",         u"\n",     u"\r\n",
	                                              u"\u00E9", u"\u20AC", u"\u00A0", u"\U0001F600", u"\u2764", u"&amp;"};
	std::mt19937 random;

	// The array size is part of the parameter type, so a change in the number of names does not
	// compile until the 6 is changed in both places.
	const char* pick (const char* const (&list)[6]) { return list[random () % 6]; }

	/** Texts begin and end with a letter: whitespace at the ends of element
	    content cannot be told from the indentation. */
	std::u16string value (bool forContent)
	{
		std::u16string text = u"b";
		for (int i = 0, n = int (random () % 8); i < n; i++)
			text += kPieces[random () % std::size (kPieces)];
		// Attribute values go without the closing letter and may end in whitespace, since no
		// indentation is written inside the quotes.
		if (forContent)
			text += u"e";
		return text;
	}
};

// Writes a tree as one line, with attributes in their order and the text before the children. The
// cdata flag does not appear.
std::string show (const Node& node)
{
	std::string text = "<" + node.name;
	for (const auto& [key, value] : node.attributes)
		text += " " + key + "=[" + utf8 (fromUnits (value)) + "]";
	text += ">" + utf8 (fromUnits (node.text));
	for (const Node& child : node.children)
		text += show (child);
	return text + "</>";
}

void write (IXmlWriter* writer, const Node& node)
{
	AutoPtr<IStringDictionary> attributes (CreateStringDictionary ());
	for (const auto& [key, value] : node.attributes)
		attributes->appendEntry (fromUtf8 (key), fromUnits (value));
	String name = fromUtf8 (node.name);
	// writeElement takes no attributes, so it serves only nodes that have text and nothing else.
	if (!node.cdata && node.children.empty () && node.attributes.empty () && !node.text.empty ())
		EXPECT_EQ (writer->writeElement (name, fromUnits (node.text)), kResultOk);
	else if (!node.cdata && node.children.empty ())
		EXPECT_EQ (writer->startElement (name, attributes, true), kResultOk);
	else
	{
		EXPECT_EQ (writer->startElement (name, attributes, false), kResultOk);
		if (node.cdata)
		{
			EXPECT_EQ (writer->writeCData (unitSource (node.text), 0), kResultOk);
		}
		for (const Node& child : node.children)
			write (writer, child);
		EXPECT_EQ (writer->endElement (name), kResultOk);
	}
}

/** Builds the tree back from the parser's events. */
class TreeReader: public XmlEventLog
{
public:
	Node root;

	int32_t startElement (const String& name, IStringDictionary* attributes) override
	{
		// Text gathered up to here belongs to the parent, so it has to be stored before the new
		// node goes on the stack.
		closeText ();
		Node node;
		node.name = utf8 (name);
		for (int32_t i = 0; i < attributes->countEntries (); i++)
			node.attributes.emplace_back (utf8 (attributes->getKeyAt (i)), units (attributes->getValueAt (i)));
		open.push_back (std::move (node));
		return 0;
	}
	int32_t endElement (const String&) override
	{
		// The text belongs to the element now ending, so it is stored while that node is still on
		// top.
		closeText ();
		Node node = std::move (open.back ());
		open.pop_back ();
		// With the stack empty this was the root element. Other nodes join their parent when they
		// end, which keeps children in document order.
		if (open.empty ())
			root = std::move (node);
		else
			open.back ().children.push_back (std::move (node));
		return 0;
	}
	int32_t characterData (const uchar* characters, int32_t count) override
	{
		// The parser may deliver one text in several pieces, so they are gathered until the next
		// tag.
		pending.append (characters, size_t (count));
		return 0;
	}

private:
	// The elements not yet ended, with the root first and the innermost last.
	std::vector<Node> open;
	std::u16string pending;

	void closeText ()
	{
		// Cuts the line ends and tabs of the indentation from both ends, so "\n\tbxe\n" gives the
		// three units from 2 to 4. Text that is all whitespace, as between two tags, adds nothing.
		// A no-break space is not in the set and stays.
		size_t first = pending.find_first_not_of (u" \t\r\n"), last = pending.find_last_not_of (u" \t\r\n");
		if (first != std::u16string::npos && !open.empty ())
			open.back ().text += pending.substr (first, last - first + 1);
		pending.clear ();
	}
};

} // namespace

TEST (XmlWriter, RandomTreesAreWellFormedAndReadBackTheSame)
{
	const bool haveXmllint = system ("command -v xmllint > /dev/null 2>&1") == 0;
	// Holds the files until the xmllint command after the loop has read them.
	std::vector<std::unique_ptr<ExternalTools::TempFile>> files;
	std::string paths;
	for (uint32_t seed = 1; seed <= 24; seed++)
	{
		TreeMaker maker (seed);
		Node tree = maker.make (0);
		// The root is written with children and no text of its own, so it loses its CDATA and text
		// and gets a child if it had none. Its attributes stay.
		tree.cdata = false;
		tree.text.clear ();
		if (tree.children.empty ())
			tree.children.push_back (maker.make (1));
		// The 24 seeds give each of the three encodings eight documents.
		const uint32_t encoding = seed % 3 == 0   ? TextEncoding::kUTF16LE
		                          : seed % 3 == 1 ? TextEncoding::kUTF8
		                                          : TextEncoding::kUTF16BE;
		std::string data = document (encoding, [&] (IXmlWriter* w) { write (w, tree); });

		TreeReader reader;
		ASSERT_EQ (parseXml (data, false, reader), kResultOk) << seed;
		// Element content written in CDATA or by writeElement comes back as text.
		std::function<void (Node&)> normalize = [&] (Node& node) {
			node.cdata = false;
			for (Node& child : node.children)
				normalize (child);
		};
		normalize (tree);
		// Comparing the text form makes a failure show both trees in a readable way.
		EXPECT_EQ (show (reader.root), show (tree)) << "seed " << seed;
		files.push_back (std::make_unique<ExternalTools::TempFile> (data));
		paths += " '" + files.back ()->path + "'";
	}
	// The skip comes after the loop, so the reading back is checked even where xmllint is missing.
	if (!haveXmllint)
		GTEST_SKIP () << "xmllint (libxml2-utils) is not installed";
	int status = 0;
	// One call checks all the files. Its messages are joined to the output, which has to be empty
	// as well, so a warning that leaves the status at 0 also fails the test.
	std::string output = ExternalTools::run ("xmllint --noout --nonet" + paths + " 2>&1", &status);
	EXPECT_EQ (status, 0) << output;
	EXPECT_EQ (output, "");
}
