/*
 * Checks the XML form of attribute trees from both sides: trees are written and their bytes
 * inspected, partly by outside parsers run as commands, and documents, written before or typed by
 * hand, are read into fresh trees. Plain values become attributes of their element, while objects
 * and queues become child elements that carry their key in x:id. Flags on the archive add a
 * namespace declaration or character data, and have to be given to the writer and the reader
 * separately. Skipped elements do not count as failure; malformed input, a wrong root, bad names
 * and unwritable items do.
 */
#include "storage/AttributeQueue.h"
#include "storage/Storage.h"
#include "storage/xml/XmlTestSupport.h"

#include "text/streams/IMemoryStream.h"

#include <gtest/gtest.h>

#include <vector>

using namespace XmlTest;
using TestSupport::runCommand;
using TestSupport::shellQuote;

namespace {

/** A class that archives create by its persistent name "Point". */
class XmlTestPoint: public Object
{
	DECLARE_CLASS (XmlTestPoint, Object)

public:
	int64_t x = 0;
	bool failLoad = false;

	bool save (const Storage& storage) const override
	{
		storage.getAttributes ().setAttribute ("x", Variant (x));
		return true;
	}
	bool load (const Storage& storage) override
	{
		Variant value;
		storage.getAttributes ().getAttribute (value, "x");
		x = value.asInt ();
		// An attribute "fail" in the element makes the load report failure after x has been taken,
		// so a hand-written document can provoke a failed load.
		return !storage.getAttributes ().contains ("fail");
	}
};

DEFINE_CLASS_PERSISTENT (XmlTestPoint, Object, "XmlTestPoint", "Point");

/** The list of the worked example: title, count, code, position, items. */
AutoPtr<Attributes> workedExample ()
{
	AutoPtr<Attributes> list (new Attributes);
	list->setAttribute ("title", textValue ("Main"), IAttributeList::kClone);
	list->setAttribute ("count", Variant (int32_t (3)));
	// Read as a number this text would lose its zeros. The document therefore carries U+FFF9 in
	// front of it, which the expat script prints as <M>, and the reader gives back the string
	// "007".
	list->setAttribute ("code", textValue ("007"), IAttributeList::kClone);
	AutoPtr<Attributes> position (new Attributes);
	position->setAttribute ("x", Variant (int32_t (1)));
	// The list must hold its own reference, because the local AutoPtr lets go of the object when
	// this function returns.
	list->setAttribute ("position", Variant (position->asUnknown ()), IAttributeList::kShare);
	// Queueing twice under one key collects both values in order instead of replacing the first;
	// they are written as one List element with two Data children.
	list->queueAttribute ("items", Variant (int32_t (1)));
	list->queueAttribute ("items", textValue ("two"), IAttributeList::kClone);
	return list;
}

// Prints the events that expat in plain mode reports, one line each.
const char* kExpatScript = R"PY(
import sys, xml.parsers.expat
p = xml.parsers.expat.ParserCreate()
p.ordered_attributes = True
def start(name, attrs):
    pairs = ["%s=%s" % (attrs[i], attrs[i + 1].replace("\ufff9", "<M>")) for i in range(0, len(attrs), 2)]
    print("start " + name + " " + " ".join(pairs))
p.StartElementHandler = start
p.EndElementHandler = lambda name: print("end " + name)
with open(sys.argv[1], "rb") as f:
    p.ParseFile(f)
)PY";

// Prints the root's tag, the number of its direct children and its title. The worked example gives
// "R 2 Main": position and items are child elements, the other three values are attributes.
const char* kElementTreeScript = R"PY(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(root.tag, len(list(root)), root.get("title"))
)PY";

std::string savedTo (TestSupport::TestFolder& folder, const std::string& name, const std::string& bytes)
{
	std::string path = folder / name;
	TestSupport::writeFile (path, bytes);
	return path;
}

} // namespace

TEST (XmlArchive, WorkedExampleIsReadByExpatAndComesBackWithSameKeysKindsAndOrder)
{
	AutoPtr<Attributes> list = workedExample ();
	bool ok = false;
	std::string bytes = write (*list, 0, &ok);
	ASSERT_TRUE (ok);
	// The three bytes of the UTF-8 byte order mark come first, so the declaration, 38 characters
	// long, is compared from offset 3.
	ASSERT_EQ (bytes.compare (0, 3, "\xEF\xBB\xBF"), 0);
	EXPECT_EQ (bytes.compare (3, 38, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), 0) << bytes;

	TestSupport::TestFolder folder;
	std::string path = savedTo (folder, "example.xml", bytes);
	int status = -1;
	// Expat in plain mode does not resolve prefixes, so it accepts x:id without a declaration and
	// reports it as an ordinary attribute name.
	std::string events = runCommand ("/usr/bin/python3 -c " + shellQuote (kExpatScript) + " " + path, &status);
	EXPECT_EQ (status, 0);
	EXPECT_EQ (events, "start R title=Main count=3 code=<M>007\n"
	                   "start Attributes x:id=position x=1\n"
	                   "end Attributes\n"
	                   "start List x:id=items\n"
	                   "start Data value=1\n"
	                   "end Data\n"
	                   "start Data value=two\n"
	                   "end Data\n"
	                   "end List\n"
	                   "end R\n");

	AutoPtr<Attributes> back (new Attributes);
	ASSERT_TRUE (read (bytes, *back));
	ASSERT_EQ (back->countAttributes (), 5);
	const char* keys[] = {"title", "count", "code", "position", "items"};
	// The order can only survive because the example puts its plain values before the object and
	// the queue: in the document, attributes of the root stand ahead of its child elements.
	for (int32_t i = 0; i < 5; i++)
		EXPECT_STREQ (back->getAttributeAt (i)->getName ().str (), keys[i]);
	Variant value;
	back->getAttribute (value, "title");
	EXPECT_TRUE (value.isString ());
	EXPECT_EQ (textOf (value), "Main");
	back->getAttribute (value, "count");
	EXPECT_TRUE (value.isInt ());
	EXPECT_EQ (value.getInt (), 3);
	back->getAttribute (value, "code");
	EXPECT_TRUE (value.isString ());
	EXPECT_EQ (textOf (value), "007");
	auto* position = unknownCast<Attributes> (back->getAttributeAt (3)->getValue ().getObject ());
	ASSERT_NE (position, nullptr);
	EXPECT_TRUE (position->isClass (Attributes::classRecord));
	position->getAttribute (value, "x");
	EXPECT_EQ (value.getInt (), 1);
	AttributeQueue* items = back->getQueue ("items");
	ASSERT_NE (items, nullptr);
	ASSERT_EQ (items->count (), 2);
	EXPECT_TRUE (items->getItem (0)->getValue ().isInt ());
	EXPECT_EQ (items->getItem (0)->getValue ().getInt (), 1);
	EXPECT_EQ (textOf (items->getItem (1)->getValue ()), "two");
}

TEST (XmlArchive, WithNamespaceDeclarationPassesXmllintAndElementTreeAndReadsTheDeclarationBack)
{
	AutoPtr<Attributes> list = workedExample ();
	// ElementTree resolves prefixes and would refuse x:id if nothing bound the prefix. With the
	// flag, the declaration is written as the first attribute of the root, ahead of the tree's own
	// values.
	std::string bytes = write (*list, XmlArchive::kDeclareNamespace);
	EXPECT_NE (bytes.find ("<R xmlns:x=\"urn:zelt-control:xml-archive:1\" title=\"Main\""), std::string::npos) << bytes;

	TestSupport::TestFolder folder;
	std::string path = savedTo (folder, "example.xml", bytes);
	int status = -1;
	runCommand ("xmllint --noout " + path + " 2>&1", &status);
	EXPECT_EQ (status, 0);
	std::string tree = runCommand ("/usr/bin/python3 -c " + shellQuote (kElementTreeScript) + " " + path, &status);
	EXPECT_EQ (status, 0);
	EXPECT_EQ (tree, "R 2 Main\n");

	AutoPtr<Attributes> back (new Attributes);
	ASSERT_TRUE (read (bytes, *back));
	// The five keys of the example plus the declaration, which the reader keeps as an ordinary
	// attribute at index 0.
	ASSERT_EQ (back->countAttributes (), 6);
	EXPECT_STREQ (back->getAttributeAt (0)->getName ().str (), "xmlns:x");
	EXPECT_EQ (textOf (back->getAttributeAt (0)->getValue ()), XmlArchive::kNamespaceUri.str ());
}

TEST (XmlArchive, PlainValuesComeBackAsTheReaderParsesThem)
{
	// One value, stored either as a plain attribute under "v" or as the single item of a queue
	// under "q", with the kind and the text expected after reading.
	struct Case
	{
		Variant value;
		bool queued;
		bool string; ///< read back as a string (else a number)
		std::string text;
	};
	// A numeric text comes back as a number when that number prints as the same text: "12" and
	// "1.5" do, while "012" and "1.50" would turn into 12 and 1.5 and so stay strings. A text that
	// itself begins with U+FFF9 must keep that character, although the writer uses it as a marker.
	// A void value comes back as an empty string, and -9000000000 does not fit 32 bits, so it
	// needs the 64-bit path.
	const Case cases[] = {
		{textValue ("12"), false, false, "12"},
		{textValue ("012"), false, true, "012"},
		{textValue ("1.50"), false, true, "1.50"},
		{textValue ("1.5"), false, false, "1.5"},
		{textValue ("007"), true, true, "007"},
		{textValue ("1.50"), true, true, "1.50"},
		{Variant (), false, true, ""},
		{Variant (), true, true, ""},
		{textValue ("\xEF\xBF\xB9"
	                "x"),
	     false, true,
	     "\xEF\xBF\xB9"
	     "x"},
		{textValue ("\xEF\xBF\xB9"
	                "x"),
	     true, true,
	     "\xEF\xBF\xB9"
	     "x"},
		{textValue ("a&b<\"c\">"), false, true, "a&b<\"c\">"},
		// Only ASCII digits make a number: N'Ko, Arabic-Indic, fullwidth and
		// superscript digits stay texts, plain or queued.
		{textValue ("\xDF\x81"), false, true, "\xDF\x81"},
		{textValue ("\xDF\x81"), true, true, "\xDF\x81"},
		{textValue ("-\xD9\xA1\xD9\xA2"), false, true, "-\xD9\xA1\xD9\xA2"},
		{textValue ("\xEF\xBC\x91.5"), true, true, "\xEF\xBC\x91.5"},
		{textValue ("\xC2\xB2"), false, true, "\xC2\xB2"},
		{Variant (int64_t (-9000000000)), true, false, "-9000000000"},
		{Variant (0.25), false, false, "0.25"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.text + (c.queued ? " queued" : ""));
		AutoPtr<Attributes> list (new Attributes);
		if (c.queued)
			list->queueAttribute ("q", c.value, IAttributeList::kClone);
		else
			list->setAttribute ("v", c.value, IAttributeList::kClone);
		std::string bytes = write (*list);
		AutoPtr<Attributes> back (new Attributes);
		ASSERT_TRUE (read (bytes, *back)) << bytes;
		Variant value;
		if (c.queued)
		{
			ASSERT_NE (back->getQueue ("q"), nullptr) << bytes;
			value = back->getQueue ("q")->getItem (0)->getValue ();
		}
		else
			ASSERT_TRUE (back->getAttribute (value, "v")) << bytes;
		EXPECT_EQ (value.isString (), c.string) << bytes;
		// Numbers are compared through their text form too, so one expected text serves both
		// kinds.
		EXPECT_EQ (textOf (value), c.text);
	}
}

TEST (XmlArchive, QueuesListsAndObjectsKeepTheirPlaces)
{
	AutoPtr<Attributes> list (new Attributes);
	AutoPtr<AttributeQueue> empty (new AttributeQueue);
	// An empty queue leaves no trace in the document, so after reading the key is missing rather
	// than bound to an empty queue.
	list->setAttribute ("none", Variant (empty->asUnknown ()), IAttributeList::kShare);
	// A queue under the empty key is written straight into the element.
	list->queueAttribute ("", Variant (int32_t (5)));
	AutoPtr<XmlTestPoint> point (new XmlTestPoint);
	point->x = 7;
	list->queueAttribute ("", Variant (point->asUnknown ()), IAttributeList::kShare);
	// The same object now sits at two places. It is written out in full at each: without x:id as a
	// queue item, with x:id="p" under its key.
	list->setAttribute ("p", Variant (point->asUnknown ()), IAttributeList::kShare);

	std::string bytes = write (*list);
	EXPECT_EQ (bytes.find ("none"), std::string::npos) << bytes;
	EXPECT_EQ (bytes.find ("<List"), std::string::npos) << bytes;
	EXPECT_NE (bytes.find ("<Point x=\"7\"/>"), std::string::npos) << bytes;
	EXPECT_NE (bytes.find ("<Point x:id=\"p\" x=\"7\"/>"), std::string::npos) << bytes;

	AutoPtr<Attributes> back (new Attributes);
	ASSERT_TRUE (read (bytes, *back));
	EXPECT_FALSE (back->contains ("none"));
	AttributeQueue* queue = back->getQueue ("");
	ASSERT_NE (queue, nullptr);
	ASSERT_EQ (queue->count (), 2);
	EXPECT_EQ (queue->getItem (0)->getValue ().getInt (), 5);
	auto* queued = unknownCast<XmlTestPoint> (queue->getItem (1)->getValue ().getObject ());
	ASSERT_NE (queued, nullptr);
	EXPECT_EQ (queued->x, 7);
	Variant keyed;
	ASSERT_TRUE (back->getAttribute (keyed, "p"));
	ASSERT_NE (unknownCast<XmlTestPoint> (keyed.getObject ()), nullptr);

	// A list without objects is one empty root element.
	AutoPtr<Attributes> flat (new Attributes);
	flat->setAttribute ("a", Variant (int32_t (1)));
	EXPECT_NE (write (*flat).find ("<R a=\"1\"/>"), std::string::npos);
}

TEST (XmlArchive, UnknownClassesAndFailedLoadsAreSkippedWithTheirContentWhileSiblingsAreRead)
{
	// The siblings check where reading resumes. Nothing creates an "Unknown", so it is dropped
	// with its content, and "inner" must not surface in the parent. The Point fails its own load
	// and is dropped as well. "kept" comes after both and must still arrive, and the read as a
	// whole succeeds.
	std::string bytes = document ("<Unknown x:id=\"u\"><Attributes x:id=\"inner\" a=\"1\"/></Unknown>"
	                              "<Point x:id=\"bad\" x=\"1\" fail=\"1\"/>"
	                              "<Attributes x:id=\"kept\" b=\"2\"/>"
	                              "<Attributes><Attributes c=\"3\"/></Attributes>"
	                              "<List x:id=\"l\"><Data/><Data value=\"x\"/></List>");
	AutoPtr<Attributes> back (new Attributes);
	ASSERT_TRUE (read (bytes, *back));
	EXPECT_FALSE (back->contains ("u"));
	EXPECT_FALSE (back->contains ("inner"));
	EXPECT_FALSE (back->contains ("bad"));
	EXPECT_TRUE (back->contains ("kept"));
	// An element without "x:id" is queued under the empty key of its parent.
	AttributeQueue* anonymous = back->getQueue ("");
	ASSERT_NE (anonymous, nullptr);
	// The inner anonymous element belongs to the empty-key queue of this outer one, not to that of
	// the root.
	auto* outer = unknownCast<Attributes> (anonymous->getItem (0)->getValue ().getObject ());
	ASSERT_NE (outer, nullptr);
	ASSERT_NE (outer->getQueue (""), nullptr);
	// A "Data" without "value" queues nothing but a void value.
	AttributeQueue* items = back->getQueue ("l");
	ASSERT_NE (items, nullptr);
	// The empty Data still takes a place, so the text "x" stays at index 1.
	ASSERT_EQ (items->count (), 2);
	EXPECT_TRUE (items->getItem (0)->getValue ().isVoid ());
}

TEST (XmlArchive, AnotherRootNameOrLetterCaseOrMalformedInputFails)
{
	struct Case
	{
		std::string bytes;
		bool parses; ///< well-formed, so the flag for parse errors does not matter
	};
	// The first two documents are well-formed and fail only because the root must be named exactly
	// "R", letter case included. The others are not well-formed: a mismatched tag, an input cut
	// short, no input, a long run of opening brackets, and a reference to an external entity
	// inside an attribute value, which XML forbids.
	const Case cases[] = {
		{document ("", "S"), false},
		{document ("", "r"), false},
		{"<R><a></R>", false},
		{"<R", false},
		{"", false},
		{std::string ("<R>") + std::string (100000, '<'), false},
		{"<!DOCTYPE R [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><R v=\"&e;\"/>", false},
	};
	for (const Case& c : cases)
	{
		// One case is over 100000 bytes long; the trace shows only its beginning.
		SCOPED_TRACE (c.bytes.substr (0, 60));
		AutoPtr<Attributes> back (new Attributes);
		EXPECT_FALSE (read (c.bytes, *back));
		// With these flags the same bytes answer true, even under a wrong root name, so true then
		// no longer tells that anything was read into the tree.
		EXPECT_TRUE (read (c.bytes, *back, XmlArchive::kIgnoreParseErrors | XmlArchive::kSilent));
	}
	// The counterpart to the first two cases: an empty root with the right name is enough for
	// success.
	AutoPtr<Attributes> back (new Attributes);
	EXPECT_TRUE (read (document ("", "R"), *back));
}

TEST (XmlArchive, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
	// Wraps the given number of elements around each other inside the root, so two levels make R,
	// Attributes, Attributes and their closing tags.
	auto nested = [] (int levels) {
		std::string open, close;
		for (int i = 0; i < levels; i++)
		{
			open += "<Attributes>";
			close += "</Attributes>";
		}
		return document (open + close);
	};
	AutoPtr<Attributes> shallow (new Attributes);
	// The root is a level of its own, so kMaxDepth - 1 elements inside it make kMaxDepth in all,
	// which must still be accepted.
	EXPECT_TRUE (read (nested (XmlArchive::kMaxDepth - 1), *shallow));
	AutoPtr<Attributes> deep (new Attributes);
	EXPECT_FALSE (read (nested (200000), *deep));
}

TEST (XmlArchive, CharacterDataRoundTripsUnderCDataOnlyWithTheOption)
{
	// The second text holds "]]>", which would end a CDATA section early if written as it stands,
	// along with markup characters and a non-ASCII character. The empty text must still produce a
	// section.
	const char* texts[] = {"plain", "a]]>b <tag> & \xE2\x82\xAC", ""};
	for (uint32_t utf8 : {0u, uint32_t (XmlArchive::kCharacterDataUtf8)})
		for (const char* text : texts)
		{
			SCOPED_TRACE (std::string (text) + (utf8 ? " utf8" : " utf16"));
			AutoPtr<Attributes> list (new Attributes);
			AutoPtr<Attributes> child (new Attributes);
			if (utf8)
			{
				// In the UTF-8 form the character data is a stream object under the key "CDATA",
				// holding the raw bytes; in the other form setCDataText stores a String.
				AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
				stream->write (text, int32_t (strlen (text)));
				child->setAttribute ("CDATA", Variant (static_cast<IStream*> (stream.get ())), IAttributeList::kShare);
			}
			else
				XmlArchive::setCDataText (*child, XmlTest::text (text));
			list->setAttribute ("c", Variant (child->asUnknown ()), IAttributeList::kShare);
			const uint32_t flags = XmlArchive::kCharacterData | utf8;
			bool ok = false;
			std::string bytes = write (*list, flags, &ok);
			ASSERT_TRUE (ok);
			EXPECT_NE (bytes.find ("<![CDATA["), std::string::npos);

			AutoPtr<Attributes> back (new Attributes);
			ASSERT_TRUE (read (bytes, *back, flags)) << bytes;
			Variant value;
			ASSERT_TRUE (back->getAttribute (value, "c"));
			auto* backChild = unknownCast<Attributes> (value.getObject ());
			ASSERT_NE (backChild, nullptr);
			String got;
			if (utf8)
			{
				Variant data;
				ASSERT_TRUE (backChild->getAttribute (data, "CDATA"));
				IMemoryStream* memory = nullptr;
				ASSERT_EQ (data.getObject ()->queryInterface (IMemoryStream::kIID, (void**)&memory), kResultOk);
				std::string raw (static_cast<const char*> (memory->getMemoryAddress ()), memory->getBytesWritten ());
				// Gives back the reference from queryInterface; the bytes have been copied into
				// raw by then.
				memory->release ();
				// The text sits on its own line between the tags.
				EXPECT_NE (raw.find (text), std::string::npos) << raw;
			}
			else
			{
				ASSERT_TRUE (XmlArchive::getCDataText (got, *backChild));
				// An empty text is found in any string, so for that case the check that counts is
				// getCDataText answering true.
				EXPECT_NE (TestSupport::utf8 (got).find (text), std::string::npos);
			}

			// Without the option the text is neither written nor read.
			std::string plain = write (*list);
			EXPECT_EQ (plain.find ("CDATA"), std::string::npos);
			AutoPtr<Attributes> ignored (new Attributes);
			// The bytes still contain the section here; the child arrives under "c" as before,
			// only without its "CDATA" key.
			ASSERT_TRUE (read (bytes, *ignored));
			ignored->getAttribute (value, "c");
			EXPECT_FALSE (unknownCast<Attributes> (value.getObject ())->contains ("CDATA"));
		}
}

TEST (XmlArchive, CharacterDataThatXmlCannotHoldIsWrittenAsReplacementCharacters)
{
	// Each text sits between "a" and "b"; what XML 1.0 cannot carry at all
	// (controls other than tab, line feed and carriage return, U+FFFE,
	// U+FFFF and halves of surrogate pairs standing alone) becomes U+FFFD,
	// one for each unit; everything else is kept.
	constexpr uchar R = 0xFFFD;
	struct Case
	{
		std::vector<uchar> units;
		std::vector<uchar> expected;
	};
	// In D83D D83D DE00 the first unit is followed by another high half and is replaced, while the
	// second pairs with DE00 to form U+1F600 and is kept. DC00 D800 has its halves in the wrong
	// order, so both are replaced. 7F and 85 are control characters too, but XML 1.0 allows them,
	// so they stay.
	const Case cases[] = {
		{{0x01}, {R}},
		{{0x02, 0x08}, {R, R}},
		{{0x0B}, {R}},
		{{0x0C}, {R}},
		{{0x1F}, {R}},
		{{0x7F, 0x85}, {0x7F, 0x85}},
		{{0xFFFE}, {R}},
		{{0xFFFF}, {R}},
		{{0xD800}, {R}},
		{{0xDC00}, {R}},
		{{0xDC00, 0xD800}, {R, R}},
		{{0xD83D, 'x'}, {R, 'x'}},
		{{0xD83D, 0xD83D, 0xDE00}, {R, 0xD83D, 0xDE00}},
		{{'\t', '\n', 0xD83D, 0xDE00, 0xFFFD}, {'\t', '\n', 0xD83D, 0xDE00, 0xFFFD}},
	};
	TestSupport::TestFolder folder;
	std::string paths;
	int index = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE (index);
		// The letters give each case known neighbours: a lone D800 is followed by "b", which
		// cannot complete the pair.
		std::vector<uchar> units {'a'};
		units.insert (units.end (), c.units.begin (), c.units.end ());
		units.push_back ('b');
		String text;
		text.appendChars (units.data (), int32_t (units.size ()));
		AutoPtr<Attributes> list (new Attributes);
		AutoPtr<Attributes> child (new Attributes);
		XmlArchive::setCDataText (*child, text);
		list->setAttribute ("c", Variant (child->asUnknown ()), IAttributeList::kShare);
		bool ok = false;
		// The declaration lets a namespace-aware reader take "x:id".
		std::string bytes = write (*list, XmlArchive::kCharacterData | XmlArchive::kDeclareNamespace, &ok);
		ASSERT_TRUE (ok);
		// Each path is added with a space before it, so the whole string can be appended to the
		// command as its arguments; the running index keeps the file names apart.
		paths += " " + savedTo (folder, "cdata" + std::to_string (index++) + ".xml", bytes);

		AutoPtr<Attributes> back (new Attributes);
		ASSERT_TRUE (read (bytes, *back, XmlArchive::kCharacterData)) << bytes;
		Variant value;
		ASSERT_TRUE (back->getAttribute (value, "c"));
		auto* backChild = unknownCast<Attributes> (value.getObject ());
		ASSERT_NE (backChild, nullptr);
		String got;
		ASSERT_TRUE (XmlArchive::getCDataText (got, *backChild));
		std::vector<uchar> expected {'a'};
		expected.insert (expected.end (), c.expected.begin (), c.expected.end ());
		expected.push_back ('b');
		String want;
		want.appendChars (expected.data (), int32_t (expected.size ()));
		// The text is searched for because the section adds line breaks around it. Since "a" and
		// "b" belong to the search text, a unit lost or added between them is noticed.
		EXPECT_GE (got.index (want), 0) << TestSupport::utf8 (got);
	}
	// Python's reader takes every one of them.
	const char* script = R"PY(
import sys, xml.etree.ElementTree as ET
for path in sys.argv[1:]:
    try:
        ET.parse(path)
    except ET.ParseError as error:
        print(path, error)
)PY";
	int status = -1;
	std::string refused = runCommand ("/usr/bin/python3 -c " + shellQuote (script) + paths, &status);
	EXPECT_EQ (status, 0);
	// The script catches parse errors and prints them, so it ends with status 0 even when it
	// refuses a file. The status shows that Python ran; the empty output shows that it took the
	// files.
	EXPECT_EQ (refused, "");

	// Character data written from UTF-8 bytes is cleaned the same way.
	const char raw[] = "a\x01\xEF\xBF\xBE\xED\xA0\x80\xFF\xC3\xA9b";
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	// The size is reduced by one to leave out the terminating zero of the literal.
	stream->write (raw, int32_t (sizeof (raw) - 1));
	AutoPtr<Attributes> list (new Attributes);
	AutoPtr<Attributes> child (new Attributes);
	child->setAttribute ("CDATA", Variant (static_cast<IStream*> (stream.get ())), IAttributeList::kShare);
	list->setAttribute ("c", Variant (child->asUnknown ()), IAttributeList::kShare);
	const uint32_t utf8 = XmlArchive::kCharacterData | XmlArchive::kCharacterDataUtf8;
	bool ok = false;
	std::string bytes = write (*list, utf8, &ok);
	ASSERT_TRUE (ok);
	EXPECT_NE (bytes.find ("a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9b"), std::string::npos)
		<< "control, U+FFFE, an encoded surrogate and a stray byte each become U+FFFD";
	AutoPtr<Attributes> back (new Attributes);
	EXPECT_TRUE (read (bytes, *back, utf8)) << bytes;
}

TEST (XmlArchive, WritingFailsForQueueItemsAndCDataThatCannotBeWritten)
{
	AutoPtr<Attributes> list (new Attributes);
	AutoPtr<Attributes> child (new Attributes);
	child->setAttribute ("CDATA", Variant (child->asUnknown ())); // no stream interface
	list->setAttribute ("c", Variant (child->asUnknown ()), IAttributeList::kShare);
	// Starts as true, so the check below can only pass if writing reports the failure.
	bool ok = true;
	write (*list, XmlArchive::kCharacterData, &ok);
	EXPECT_FALSE (ok);
	// Without the character data flag the "CDATA" entry is left out instead of being written, so
	// the same tree goes through.
	write (*list, 0, &ok);
	EXPECT_TRUE (ok);

	AutoPtr<Attributes> nullItem (new Attributes);
	// A null object as a queue item makes the whole write fail, unlike a void value, which can be
	// queued and written.
	nullItem->queueAttribute ("q", Variant (static_cast<IUnknown*> (nullptr)));
	write (*nullItem, 0, &ok);
	EXPECT_FALSE (ok);
}

TEST (XmlArchive, NonAsciiNamesAndKeysBecomeQuestionMarksWhileValuesKeepTheirText)
{
	// Each accented letter takes two bytes in UTF-8 but becomes a single question mark, so the key
	// reads "k?y" and the name "n?me".
	std::string bytes = document ("<Attributes x:id=\"k\xC3\xA9y\" n\xC3\xA4me=\"v\xC3\xA4lue\"/>");
	AutoPtr<Attributes> back (new Attributes);
	ASSERT_TRUE (read (bytes, *back));
	Variant value;
	ASSERT_TRUE (back->getAttribute (value, "k?y"));
	auto* child = unknownCast<Attributes> (value.getObject ());
	ASSERT_NE (child, nullptr);
	ASSERT_TRUE (child->getAttribute (value, "n?me"));
	EXPECT_EQ (textOf (value), "v\xC3\xA4lue");

	// Such a key cannot be written back as a name: writing fails rather than
	// making a document that would not read.
	bool ok = true;
	write (*back, 0, &ok);
	EXPECT_FALSE (ok);
	// "x:id" would lose its value to the element's key, and any other prefix
	// names a namespace that no declaration gives.
	for (const char* key : {"a b", "1x", "", "-x", "x<y", "x:id", "a:b", ":a", "xmlns:y"})
	{
		// A fresh list for each key, so that a failure can only come from that key. The empty key
		// is refused here because a plain value needs an attribute name, whereas a queue under the
		// empty key can be written.
		AutoPtr<Attributes> list (new Attributes);
		list->setAttribute (key, Variant (int32_t (1)));
		write (*list, 0, &ok);
		EXPECT_FALSE (ok) << key;
	}
	AutoPtr<Attributes> list (new Attributes);
	// Digits, dots, underscores and hyphens are allowed after the first character; "1x" and "-x"
	// above fail only for starting with one.
	list->setAttribute ("a._-9", Variant (int32_t (1)));
	write (*list, 0, &ok);
	EXPECT_TRUE (ok);
}

TEST (XmlArchive, ADeclarationReadBackIsWrittenOnce)
{
	AutoPtr<Attributes> first (new Attributes);
	first->setAttribute ("a", Variant (int32_t (1)));
	AutoPtr<Attributes> back (new Attributes);
	// After reading, the tree holds "xmlns:x" as a value of its own. Writing it with the flag
	// again must not add a second one, since XML forbids the same attribute twice on one element
	// and the result could not be read.
	ASSERT_TRUE (read (write (*first, XmlArchive::kDeclareNamespace), *back));
	ASSERT_TRUE (back->contains ("xmlns:x"));
	std::string again = write (*back, XmlArchive::kDeclareNamespace);
	EXPECT_EQ (again.find ("xmlns:x"), again.rfind ("xmlns:x")) << again;
	AutoPtr<Attributes> third (new Attributes);
	EXPECT_TRUE (read (again, *third));
}

TEST (XmlArchive, ObjectsSaveUnderTheirPersistentNameThroughTheStreamFunctions)
{
	AutoPtr<XmlTestPoint> point (new XmlTestPoint);
	point->x = 42;
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	// No root name is passed: the function takes it from the object's class, hence "Point".
	ASSERT_TRUE (XmlArchive::saveObjectToStream (*point, *stream));
	EXPECT_NE (contents (*stream).find ("<Point x=\"42\"/>"), std::string::npos);
	stream->seek (0, 0);
	AutoPtr<XmlTestPoint> back (new XmlTestPoint);
	ASSERT_TRUE (XmlArchive::loadObjectFromStream (*back, *stream));
	EXPECT_EQ (back->x, 42);

	// Under another root the object does not load.
	AutoPtr<Attributes> other (new Attributes);
	// Rewound again so that the refusal comes from the root name and not from a stream already
	// read to its end.
	stream->seek (0, 0);
	EXPECT_FALSE (XmlArchive::loadObjectFromStream (*other, *stream));
}
