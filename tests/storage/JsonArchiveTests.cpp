/*
 * Fixes the exact text JsonArchive writes and the tree it builds when reading. One example tree
 * with the main kinds of value is written indented and compact, compared byte for byte, handed to
 * outside JSON readers and read back. Further cases cover what changes on a round trip, top-level
 * arrays, broken input and the quick test for JSON data. The closing test compares the settings of
 * the JSON and UBJSON archives.
 */
#include "StorageTestSupport.h"
#include "TestClasses.h"

#include "storage/AttributeQueue.h"
#include "support/AsciiText.h"
#include "text/ExternalTools.h"

#include <gtest/gtest.h>

using namespace StorageTest;

namespace {

/** a = 1, b = {c: "x"}, d = 0.5, e void, f = 3.0, l = [1, 2] */
AutoPtr<Attributes> makeExample ()
{
	AutoPtr<Attributes> root (new Attributes);
	root->setAttribute ("a", Variant (int64_t (1)));
	// The list takes over the only reference to b, so b is neither held in an AutoPtr nor released
	// here.
	Attributes* b = new Attributes;
	b->setAttribute ("c", text ("x"));
	root->setAttribute ("b", Variant (b->asUnknown ()), IAttributeList::kTakeReference);
	root->setAttribute ("d", Variant (0.5));
	root->setAttribute ("e", Variant ());
	root->setAttribute ("f", Variant (3.0));
	// Queueing twice under one key builds a queue, which is written as an array. setAttribute()
	// would replace the first value instead.
	root->queueAttribute ("l", Variant (int64_t (1)));
	root->queueAttribute ("l", Variant (int64_t (2)));
	return root;
}

// In the indented form a nested object or array starts on a line of its own, and the space after
// the colon stays in front of the line break.
const char* const kExampleIndented = "{\n"
									 "\t\"a\": 1,\n"
									 "\t\"b\": \n"
									 "\t{\n"
									 "\t\t\"c\": \"x\"\n"
									 "\t},\n"
									 "\t\"d\": 0.5,\n"
									 "\t\"e\": null,\n"
									 "\t\"f\": 3.0,\n"
									 "\t\"l\": \n"
									 "\t[\n"
									 "\t\t1,\n"
									 "\t\t2\n"
									 "\t]\n"
									 "}";
const char* const kExampleCompact = "{\"a\": 1,\"b\": {\"c\": \"x\"},\"d\": 0.5,\"e\": null,\"f\": 3.0,\"l\": [1,2]}";

// The result of getAttribute() is ignored: a missing key leaves the Variant as constructed, and
// the kind checks of the callers then fail.
Variant valueOf (Attributes& list, const char* key)
{
	Variant v;
	list.getAttribute (v, key);
	return v;
}

} // namespace

TEST (JsonArchive, WritesTheExampleIndentedAndCompactByteForByte)
{
	AutoPtr<Attributes> example (makeExample ());
	std::string indented = json (*example);
	EXPECT_EQ (indented, kExampleIndented);
	EXPECT_EQ (std::count (indented.begin (), indented.end (), '\n'), 14) << "fifteen lines, no final line break";
	EXPECT_EQ (json (*example, JsonArchive::kCompact), kExampleCompact);
}

TEST (JsonArchive, OtherReadersTakeBothForms)
{
	AutoPtr<Attributes> example (makeExample ());
	// Python's json.dumps puts a space after each comma and colon by default, hence the spacing
	// here. Whichever form it reads, the output must be the same.
	const char* expected = R"({"a": 1, "b": {"c": "x"}, "d": 0.5, "e": null, "f": 3.0, "l": [1, 2]})";
	for (uint32_t flags : {0u, uint32_t (JsonArchive::kCompact)})
	{
		// The file has to outlive both commands, since each opens it by its path.
		ExternalTools::TempFile file (json (*example, flags));
		int status = -1;
		std::string python = ExternalTools::run (
			std::string (ExternalTools::kPython) +
				" -I -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1]))))' " + file.path,
			&status);
		EXPECT_EQ (status, 0);
		EXPECT_EQ (python, std::string (expected) + "\n");
		std::string jq = ExternalTools::run ("jq -c . " + file.path, &status);
		EXPECT_EQ (status, 0);
		// jq prints the real 3.0 in its own short form.
		EXPECT_EQ (jq, "{\"a\":1,\"b\":{\"c\":\"x\"},\"d\":0.5,\"e\":null,\"f\":3,\"l\":[1,2]}\n");
	}
}

TEST (JsonArchive, AnEmptyListIsTwoBraces)
{
	AutoPtr<Attributes> empty (new Attributes);
	// The line break after the opening brace and the one before the closing brace are both written
	// even with nothing between them, which leaves an empty line.
	EXPECT_EQ (json (*empty), "{\n\n}");
	EXPECT_EQ (json (*empty, JsonArchive::kCompact), "{}");
}

TEST (JsonArchive, ReadsBackWhatItWroteWithKindsKept)
{
	AutoPtr<Attributes> example (makeExample ());
	AutoPtr<Attributes> tree (new Attributes);
	ASSERT_TRUE (read (kExampleIndented, *tree));
	EXPECT_EQ (json (*tree), kExampleIndented);
	EXPECT_TRUE (valueOf (*tree, "f").isFloat ()) << "3.0 comes back as a real";
	EXPECT_TRUE (valueOf (*tree, "a").isInt ());
	EXPECT_TRUE (unknownCast<Attributes> (valueOf (*tree, "b").getObject ()));
	EXPECT_TRUE (unknownCast<AttributeQueue> (valueOf (*tree, "l").getObject ()));
}

// Not all documents come back as they were. Booleans turn into 1 and 0, and 1e2 becomes the real
// 100.0. A repeated key keeps its first place but takes the last value, so k is 3 and still stands
// before j. An empty array and an empty object stay distinct.
TEST (JsonArchive, ReadingFollowsTheDocumentsValues)
{
	struct Case
	{
		const char* document;
		const char* rewritten;
	} cases[] = {
		{R"({"t": true, "f": false})", R"({"t": 1,"f": 0})"},
		{R"({"k": 1, "j": 2, "k": 3})", R"({"k": 3,"j": 2})"},
		{R"({"r": 3, "s": 3.0, "e": 1e2})", R"({"r": 3,"s": 3.0,"e": 100.0})"},
		{R"([1, {"a": "b"}, [2]])", R"({"": [1,{"a": "b"},[2]]})"},
		{R"({"x": [], "y": {}})", R"({"x": [],"y": {}})"},
	};
	for (const Case& c : cases)
	{
		AutoPtr<Attributes> tree (new Attributes);
		ASSERT_TRUE (read (c.document, *tree)) << c.document;
		EXPECT_EQ (json (*tree, JsonArchive::kCompact), c.rewritten) << c.document;
	}
}

TEST (JsonArchive, ATopLevelArrayReadBackSurvivesAsAListUnderTheEmptyKey)
{
	AutoPtr<Attributes> tree (new Attributes);
	ASSERT_TRUE (read ("[1,2]", *tree));
	std::string written = json (*tree, JsonArchive::kCompact);
	EXPECT_EQ (written, R"({"": [1,2]})");
	AutoPtr<Attributes> again (new Attributes);
	ASSERT_TRUE (read (written, *again));
	EXPECT_EQ (json (*again, JsonArchive::kCompact), written);

	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	JsonArchive archive (stream);
	archive.setFlags (JsonArchive::kCompact);
	// writeQueue() writes the queue without an object around it, so it restores the original
	// top-level array that the plain write wraps under a key.
	ASSERT_TRUE (archive.writeQueue (*tree->getQueue ("")));
	EXPECT_EQ (contents (*stream), "[1,2]");
}

TEST (JsonArchive, AFailedReadKeepsThePartialTree)
{
	AutoPtr<Attributes> tree (new Attributes);
	tree->setAttribute ("before", Variant (int64_t (7)));
	EXPECT_FALSE (read (R"({"a": 1, "b": [2, )", *tree));
	// Reading adds to the list it is given: "before" survives, and so does all that was parsed
	// until the input broke off, even the unfinished array [2]. A caller that wants all or nothing
	// should read into a fresh list.
	EXPECT_EQ (json (*tree, JsonArchive::kCompact), R"({"before": 7,"a": 1,"b": [2]})");
	EXPECT_FALSE (read ("", *tree));
	// A bare number is refused, as a document has to start with an object or an array.
	EXPECT_FALSE (read ("42", *tree));
}

TEST (JsonArchive, IsJsonDataLooksAtTheFirstByte)
{
	struct Case
	{
		const char* bytes;
		bool json;
	} cases[] = {{"{", true}, {"[", true}, {"", false}, {" {", false}, {"\n[", false}, {"x", false}, {"{\"a\"", true}};
	// Leading white space is not skipped, so " {" is rejected, while the unfinished {"a" passes
	// because nothing after the first byte is looked at.
	for (const Case& c : cases)
		EXPECT_EQ (JsonArchive::isJsonData (c.bytes, uint32_t (strlen (c.bytes))), c.json) << '"' << c.bytes << '"';
	// With length 0 the byte lies outside the data and must not count, even though it is a brace.
	EXPECT_FALSE (JsonArchive::isJsonData ("{", 0));
}

TEST (JsonArchive, FormatsAndFileTypes)
{
	// No stream is needed here, since the archives are only asked for their settings and nothing
	// is read or written.
	JsonArchive json (nullptr);
	UBJsonArchive ubjson (nullptr);
	EXPECT_EQ (json.getFormat (), 2);
	EXPECT_EQ (ubjson.getFormat (), 3);
	// Without flags, objects have to be turned into nested lists before writing. kTypedObjects
	// lifts that need, as the archive then writes the objects themselves.
	EXPECT_TRUE (json.needsNestedLists ());
	json.setFlags (JsonArchive::kTypedObjects);
	EXPECT_FALSE (json.needsNestedLists ());
	EXPECT_EQ (TestSupport::ascii (JsonArchive::getFileType ().getMimeType ()), "application/json");
	EXPECT_EQ (TestSupport::ascii (UBJsonArchive::getFileType ().getMimeType ()), "application/ubjson");
	EXPECT_STREQ (JsonArchive::kMimeType.str (), "application/json");
	EXPECT_STREQ (UBJsonArchive::kMimeType.str (), "application/ubjson");
}
