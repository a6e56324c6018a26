// The XML parser around expat: built-in entities, namespace names, the
// handler's stop, error texts, hostile documents, and its events over a
// corpus of XML files against pyexpat on the same expat library.

#include "text/ExternalTools.h"
#include "XmlEventLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/stat.h>

using namespace TextTestSupport;

namespace {

// Parses with a new log and a new parser and returns the event lines. A failed parse that left an
// error text ends the list with an "X " line, which is why tests look at the last line; the result
// code is handed out only when asked for.
std::vector<std::string> events (const std::string& xml, bool namespaces = false, tresult* result = nullptr)
{
	XmlEventLog log;
	tresult r = parseXml (xml, namespaces, log);
	if (result)
		*result = r;
	return log.lines;
}

using Lines = std::vector<std::string>;

} // namespace

TEST (XmlParser, BuiltInEntitiesNeedNoDeclaration)
{
	// The references arrive as character data, which the log joins into one C line. It shows tab,
	// line feed and carriage return as backslash escapes.
	EXPECT_EQ (events ("<r>&nbsp;&copy;&euro;&tab;&nl;&cr;&reg;&trade;&heart;&lt;</r>"),
	           (Lines {"S r", "C \xC2\xA0\xC2\xA9\xE2\x82\xAC\\t\\n\\r\xC2\xAE\xE2\x84\xA2\xE2\x9D\xA4<", "E r"}));
	// Also beside a document type with an internal subset of its own.
	EXPECT_EQ (events ("<!DOCTYPE r [<!ENTITY me \"x\">]><r a=\"&me;&euro;\"/>"),
	           (Lines {"S r", "A a=x\xE2\x82\xAC", "E r"}));
}

TEST (XmlParser, AStandaloneDocumentGetsNoBuiltInEntities)
{
	tresult result = 0;
	Lines lines = events ("<?xml version=\"1.0\" standalone=\"yes\"?>\n<r>&nbsp;</r>", false, &result);
	EXPECT_EQ (result, kResultFalse);
	EXPECT_EQ (lines.back (), "X An XML Reading Error occured in Line 2, Column 3: undefined entity");
}

TEST (XmlParser, NoFileIsOpenedForAnExternalEntity)
{
	// The word LEAKED stands only in these two files and in none of the documents, so finding it
	// among the events would prove that a file was read.
	ExternalTools::TempFile dtd ("<!ENTITY secret \"LEAKED\">\n");
	ExternalTools::TempFile text ("LEAKED");
	// The four ways in are an external subset by path, the same by file URL, a parameter entity,
	// and an external general entity in content.
	const std::string documents[] = {
		"<!DOCTYPE r SYSTEM \"" + dtd.path + "\"><r>&secret;</r>",
		"<!DOCTYPE r SYSTEM \"file://" + dtd.path + "\"><r>&secret;</r>",
		"<!DOCTYPE r [<!ENTITY % ext SYSTEM \"" + dtd.path + "\"> %ext;]><r>&secret;</r>",
		"<!DOCTYPE r [<!ENTITY e SYSTEM \"" + text.path + "\">]><r>&e;</r>",
	};
	for (const std::string& document : documents)
	{
		// An undeclared entity beside an external subset is skipped, as the
		// XML standard has it; what matters is that the file stays unread.
		Lines lines = events (document);
		// The lines include the error text of a failed parse, so that is searched as well. Whether
		// the parse succeeds is left open.
		for (const std::string& line : lines)
			EXPECT_EQ (line.find ("LEAKED"), std::string::npos) << document;
	}
	// The declared external subset is replaced by the built-in one.
	EXPECT_EQ (events ("<!DOCTYPE r SYSTEM \"" + dtd.path + "\"><r>&euro;</r>"),
	           (Lines {"S r", "C \xE2\x82\xAC", "E r"}));
}

TEST (XmlParser, NamespaceModeJoinsTheUriAndTheLocalName)
{
	const std::string document = "<a xmlns:b=\"urn:y\"><b:x k=\"1\" b:k=\"2\"/></a>";
	// The declaration is reported before the element that carries it and ends after that element.
	// The unprefixed "a" and "k" stay bare: a prefix declaration sets no default namespace, and
	// the attribute k does not take its element's namespace.
	EXPECT_EQ (events (document, true),
	           (Lines {"NS b urn:y", "S a", "S urn:y:x", "A k=1", "A urn:y:k=2", "E urn:y:x", "E a", "NE b"}));
	// Without namespace mode the declaration is an ordinary attribute, and prefixes stay part of
	// the names.
	EXPECT_EQ (events (document, false),
	           (Lines {"S a", "A xmlns:b=urn:y", "S b:x", "A k=1", "A b:k=2", "E b:x", "E a"}));
}

TEST (XmlParser, AHandlerThatAnswersNonzeroStopsTheParse)
{
	for (bool ownText : {false, true})
	{
		XmlEventLog log;
		AutoPtr<IXmlParser> parser (CreateXmlParser (false));
		// The lambda runs during parse and uses the parser by reference, so the parser has to
		// outlive the call.
		log.onEvent = [&] (const std::string&) {
			if (ownText)
				parser->setErrorMessage ("mine");
			return 1;
		};
		parser->setHandler (&log);
		AutoPtr<BlockStream> stream (new BlockStream ("<r><a/>text</r>"));
		EXPECT_EQ (parser->parse (stream), kResultFalse);
		// The first event already stops the parse, so neither <a/> nor the text is reported. No "X
		// " line appears because the parser is driven directly here and not through parseXml.
		EXPECT_EQ (log.lines, (Lines {"S r"}));
		// A stop by the handler brings no default error text, so the message is empty unless the
		// handler has set one.
		EXPECT_EQ (utf8 (parser->getErrorMessage ()), ownText ? "mine" : "");
	}
}

TEST (XmlParser, ErrorsNameTheLineAndTheZeroBasedColumn)
{
	// The column is where the parser gave up, which may lie inside a token. In the first case "&"
	// is at column 3 and the "<" that spoils it at 4; in the third "</r>" starts at 6 and its name
	// at 8; in the last the encoding name starts at 30.
	const std::pair<std::string, std::string> cases[] = {
		{"<r>\n<a>&</a></r>", "Line 2, Column 4: not well-formed (invalid token)"},
		{"", "Line 1, Column 0: no element found"},
		{"<r><a></r>", "Line 1, Column 8: mismatched tag"},
		{"<r>", "Line 1, Column 3: no element found"},
		{"<r>\xFF</r>", "Line 1, Column 3: not well-formed (invalid token)"},
		{"<?xml version=\"1.0\" encoding=\"X-NONE\"?><r/>", "Line 1, Column 30: unknown encoding"},
	};
	for (const auto& [document, message] : cases)
	{
		tresult result = 0;
		Lines lines = events (document, false, &result);
		EXPECT_EQ (result, kResultFalse);
		EXPECT_EQ (lines.back (), "X An XML Reading Error occured in " + message) << document;
	}
	XmlEventLog log;
	AutoPtr<IXmlParser> parser (CreateXmlParser (false));
	// This suppresses only the text. The parse still reports its failure through the result.
	parser->setNoDefaultErrorText (true);
	AutoPtr<BlockStream> stream (new BlockStream ("<r>"));
	EXPECT_EQ (parser->parse (stream), kResultFalse);
	EXPECT_TRUE (parser->getErrorMessage ().isEmpty ());
}

TEST (XmlParser, ASecondParseOnTheSameParserFails)
{
	AutoPtr<IXmlParser> parser (CreateXmlParser (false));
	// Both documents are valid, so the second failure comes from the used parser alone. One parser
	// serves one document.
	AutoPtr<BlockStream> first (new BlockStream ("<r/>")), second (new BlockStream ("<r/>"));
	EXPECT_EQ (parser->parse (first), kResultOk);
	EXPECT_EQ (parser->parse (second), kResultFalse);
	EXPECT_NE (utf8 (parser->getErrorMessage ()).find ("parsing finished"), std::string::npos);
}

TEST (XmlParser, HandlersSeeTheLineAndByteOfTheirEvent)
{
	XmlEventLog log;
	AutoPtr<IXmlParser> parser (CreateXmlParser (false));
	std::vector<std::pair<int32_t, int64_t>> places;
	log.onEvent = [&] (const std::string& line) {
		// Whitespace between the tags also calls the handler, as "C", so only start tags are
		// picked out.
		if (line[0] == 'S')
			places.emplace_back (parser->getLineNumber (), parser->getByteIndex ());
		return 0;
	};
	parser->setHandler (&log);
	AutoPtr<BlockStream> stream (new BlockStream ("<r>\n  <a/>\n<b/></r>"));
	EXPECT_EQ (parser->parse (stream), kResultOk);
	// Lines count from 1 and bytes from 0, both at the "<" of the tag. "<r>", the line feed and
	// two spaces take bytes 0 to 5, so <a/> starts at 6; its four bytes and a line feed put <b/>
	// at 11.
	EXPECT_EQ (places, (std::vector<std::pair<int32_t, int64_t>> {{1, 0}, {2, 6}, {3, 11}}));
}

TEST (XmlParser, HostileDocumentsFailOrPassWithinBounds)
{
	// Entity expansion that would take gigabytes.
	std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY l0 \"lol\">";
	// Each level refers ten times to the one below, so &l12; stands for 10^12 copies of "lol", or
	// 3 * 10^12 characters.
	for (int i = 1; i <= 12; i++)
		laughs += "<!ENTITY l" + std::to_string (i) + " \"" + [&] {
			std::string s;
			for (int k = 0; k < 10; k++)
				s += "&l" + std::to_string (i - 1) + ";";
			return s;
		}() + "\">";
	laughs += "]><l>&l12;</l>";
	size_t characters = 0;
	XmlEventLog log;
	// This counts calls of the handler, not characters: a piece of character data counts once,
	// whatever its length.
	log.onEvent = [&] (const std::string&) {
		characters++;
		return 0;
	};
	EXPECT_EQ (parseXml (laughs, false, log), kResultFalse);
	EXPECT_LT (characters, 10000000u);

	// Deep nesting, and the same cut off.
	std::string deep;
	for (int i = 0; i < 100000; i++)
		deep += "<d>";
	for (int i = 0; i < 100000; i++)
		deep += "</d>";
	XmlEventLog deepLog;
	EXPECT_EQ (parseXml (deep, false, deepLog), kResultOk);
	EXPECT_EQ (deepLog.lines.size (), 200000u);
	XmlEventLog cutLog;
	// 150000 characters are exactly 50000 start tags, so the text ends between tags with none of
	// them closed.
	EXPECT_EQ (parseXml (deep.substr (0, 150000), false, cutLog), kResultFalse);
	EXPECT_EQ (cutLog.lines.back ().substr (0, 2), "X ");
}

TEST (XmlParser, EventsOverACorpusEqualPyexpatOnTheSameLibrary)
{
	if (access (ExternalTools::kPython, X_OK) != 0)
		GTEST_SKIP () << "no " << ExternalTools::kPython;
	// The fixtures beside this test, then the XML files of installed Debian
	// packages (docbook-xml, w3c-sgml-lib, gettext and others).
	std::vector<std::string> files;
	// A std::function is used because the lambda calls itself by name. A folder that cannot be
	// opened adds no files, so packages that are not installed do no harm.
	std::function<void (const std::string&, int)> collect = [&] (const std::string& folder, int depth) {
		DIR* dir = opendir (folder.c_str ());
		if (dir == nullptr)
			return;
		std::vector<std::string> names;
		while (dirent* entry = readdir (dir))
			names.push_back (entry->d_name);
		closedir (dir);
		// readdir gives names in no fixed order. Sorting keeps the choice of the first 40 files
		// the same from run to run.
		std::sort (names.begin (), names.end ());
		for (const std::string& name : names)
		{
			if (name[0] == '.')
				continue;
			std::string path = folder + "/" + name;
			struct stat info;
			if (stat (path.c_str (), &info) != 0)
				continue;
			// stat follows symbolic links, so the depth limit also ends a walk through folders
			// that link back to themselves.
			if (S_ISDIR (info.st_mode) && depth < 6)
				collect (path, depth + 1);
			else if (S_ISREG (info.st_mode) && info.st_size < 1000000 &&
			         (name.ends_with (".xml") || name.ends_with (".its") || name.ends_with (".loc")))
				files.push_back (path);
		}
	};
	collect (std::string (ZC_SOURCE_DIR) + "/tests/text/xml/corpus", 0);
	// The count is taken before the system folders are added, so the check for five files cannot
	// be met by installed packages.
	const size_t fixtures = files.size ();
	for (const char* folder : {"/usr/share/xml", "/usr/share/gettext/its", "/usr/share/mime/packages"})
		collect (folder, 0);
	if (files.size () > 40)
		files.resize (40);
	ASSERT_GE (fixtures, 5u);

	std::string command =
		std::string (ExternalTools::kPython) + " " + ZC_SOURCE_DIR + "/tests/text/tools/xml_events.py";
	for (const std::string& file : files)
		command += " '" + file + "'";
	int status = 0;
	std::string output = ExternalTools::run (command, &status);
	ASSERT_EQ (status, 0);
	std::map<std::string, Lines> expected;
	// Points to the list of the section being read. It stays valid while sections are added,
	// because a std::map does not move its entries.
	Lines* current = nullptr;
	size_t start = 0;
	while (start < output.size ())
	{
		// On a last line without a line feed end is npos: substr then stops at the end of the
		// output, and start is set there to finish the loop.
		size_t end = output.find ('\n', start);
		std::string line = output.substr (start, end - start);
		start = end == std::string::npos ? output.size () : end + 1;
		// A header line starts the section for one file and mode. Event lines begin with their own
		// letters and have line feeds escaped, so none can pass for a header.
		if (line.rfind ("== ", 0) == 0)
			current = &expected[line.substr (3)];
		else if (current)
			current->push_back (line);
	}
	// The tool prints two sections per file, with the keys ending in " plain" and " ns".
	ASSERT_EQ (expected.size (), files.size () * 2);
	for (const std::string& file : files)
	{
		std::ifstream in (file, std::ios::binary);
		std::string data ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
		for (bool namespaces : {false, true})
			EXPECT_EQ (events (data, namespaces), expected[file + (namespaces ? " ns" : " plain")])
				<< file << (namespaces ? " in namespace mode" : "");
	}
	std::cout << "compared " << files.size () << " files in both modes\n";
}

TEST (XmlParser, EachElementsAttributesComeCaseSensitive)
{
	// The first element's handler turns case sensitivity off; the next
	// element's attributes are a fresh, case-sensitive dictionary.
	struct Handler: XmlEventLog
	{
		std::vector<std::pair<bool, bool>> seen; ///< sensitive, "A" found
		int32_t startElement (const String& name, IStringDictionary* attributes) override
		{
			// The state is read before it is changed, so each entry shows the dictionary as the
			// parser delivered it.
			seen.emplace_back (attributes->isCaseSensitive (), !attributes->lookupValue ("A").isEmpty ());
			attributes->setCaseSensitive (false);
			return 0;
		}
	} handler;
	AutoPtr<IXmlParser> parser (CreateXmlParser (false));
	parser->setHandler (&handler);
	AutoPtr<BlockStream> stream (new BlockStream ("<r a=\"1\"><e a=\"2\"/></r>"));
	EXPECT_EQ (parser->parse (stream), kResultOk);
	// While the dictionary is case-sensitive, "A" does not find "a". If the setting carried over,
	// the second pair would be false and true.
	EXPECT_EQ (handler.seen, (std::vector<std::pair<bool, bool>> {{true, false}, {true, false}}));
}
