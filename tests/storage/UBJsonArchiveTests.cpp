/*
 * Checks the binary UBJSON archive in three ways: against fixed bytes, against Python's ubjson
 * module in both directions, and against the JSON archive. Trees are mostly compared through their
 * JSON text, which shows order, number kinds and nesting at once. The last test covers the
 * precision of reals, which depends on a flag given when writing.
 */
#include "StorageTestSupport.h"

#include "storage/AttributeQueue.h"
#include "text/ExternalTools.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace StorageTest;

namespace {

// The bytes are taken as unsigned char, as a negative char would be widened and printed with
// leading FF digits. Four chars hold a space, two digits and the final null.
std::string hex (const std::string& bytes)
{
	std::string out;
	char buffer[4];
	for (unsigned char c : bytes)
	{
		snprintf (buffer, sizeof (buffer), out.empty () ? "%02X" : " %02X", c);
		out += buffer;
	}
	return out;
}

/** {a: 1, s: "hi", f: 0.5, n: void, l: [1, 300]} */
AutoPtr<Attributes> makeSample ()
{
	AutoPtr<Attributes> root (new Attributes);
	root->setAttribute ("a", Variant (int64_t (1)));
	root->setAttribute ("s", text ("hi"));
	root->setAttribute ("f", Variant (0.5));
	root->setAttribute ("n", Variant ());
	// Queueing twice under one key builds the list [1, 300].
	root->queueAttribute ("l", Variant (int64_t (1)));
	root->queueAttribute ("l", Variant (int64_t (300)));
	return root;
}

// Keys carry a length but no string marker: 69 01 61 is an 8-bit length of 1, then "a". The value
// 300 doesn't fit 8 bits and becomes 49 01 2C, a big-endian 16-bit integer (1 * 256 + 44). The
// real 0.5 is 64 3F 00 00 00 in 32 bits, and 5A is null.
const char* const kSampleBytes =
	"7B 69 01 61 69 01 69 01 73 53 69 02 68 69 69 01 66 64 3F 00 00 00 69 01 6E 5A 69 01 6C "
	"5B 69 01 49 01 2C 5D 7D";

} // namespace

TEST (UBJsonArchive, WritesTheSampleByteForByte)
{
	AutoPtr<Attributes> sample (makeSample ());
	EXPECT_EQ (hex (ubjson (*sample)), kSampleBytes);
}

TEST (UBJsonArchive, PythonsDecoderReadsTheSampleAndWhatPythonWritesReadsBack)
{
	AutoPtr<Attributes> sample (makeSample ());
	ExternalTools::TempFile ours (ubjson (*sample));
	int status = -1;
	std::string decoded = StorageTest::runPython ("import sys, ubjson\n"
	                                              "print(ubjson.loadb(open(sys.argv[1], 'rb').read()) == {'a': 1, "
	                                              "'s': 'hi', 'f': 0.5, 'n': None, 'l': [1, 300]})\n",
	                                              ours.path, &status);
	EXPECT_EQ (status, 0);
	EXPECT_EQ (decoded, "True\n");

	std::string expected = json (*sample, JsonArchive::kCompact);
	// The switch decides whether Python stores 0.5 in 32 or 64 bits. The reader has to give the
	// same tree for both.
	for (const char* float32 : {"False", "True"})
	{
		ExternalTools::TempFile theirs;
		StorageTest::runPython (std::string ("import sys, ubjson\n"
		                                     "value = {'a': 1, 's': 'hi', 'f': 0.5, 'n': None, 'l': [1, 300]}\n"
		                                     "open(sys.argv[1], 'wb').write(ubjson.dumpb(value, no_float32=") +
		                            float32 + "))\n",
		                        theirs.path, &status);
		ASSERT_EQ (status, 0);
		AutoPtr<Attributes> tree (new Attributes);
		ASSERT_TRUE (read<UBJsonArchive> (theirs.read (), *tree)) << float32;
		EXPECT_EQ (json (*tree, JsonArchive::kCompact), expected) << float32;
	}
}

TEST (UBJsonArchive, TheExampleThroughUBJsonGivesTheSameIndentedText)
{
	// The 3.0 is there to show that a whole real stays a real and doesn't come back as the integer
	// 3.
	const char* example =
		"{\n\t\"a\": 1,\n\t\"b\": \n\t{\n\t\t\"c\": \"x\"\n\t},\n\t\"d\": 0.5,\n\t\"e\": null,\n\t\"f\": "
		"3.0,\n\t\"l\": \n\t[\n\t\t1,\n\t\t2\n\t]\n}";
	AutoPtr<Attributes> tree (new Attributes);
	ASSERT_TRUE (read (example, *tree));
	std::string binary = ubjson (*tree);
	AutoPtr<Attributes> back (new Attributes);
	ASSERT_TRUE (read<UBJsonArchive> (binary, *back));
	EXPECT_EQ (json (*back), example);
}

TEST (UBJsonArchive, RealsComeBackIn32BitPrecisionUnlessDoublePrecisionIsSet)
{
	AutoPtr<Attributes> root (new Attributes);
	root->setAttribute ("r", Variant (0.1));
	AutoPtr<Attributes> single (new Attributes);
	ASSERT_TRUE (read<UBJsonArchive> (ubjson (*root), *single));
	// 0.1 has no exact binary form; these digits are the exact value of the 32-bit float nearest
	// to it.
	EXPECT_EQ (json (*single, JsonArchive::kCompact), R"({"r": 0.100000001490116119384765625})");

	AutoPtr<Attributes> full (new Attributes);
	std::string precise = ubjson (*root, JsonArchive::kDoublePrecision);
	// Bytes 0 to 3 are the opening brace, the length type, the length 1 and the key "r", so byte 4
	// is the type marker of the value.
	EXPECT_EQ (precise[4], 'D');
	ASSERT_TRUE (read<UBJsonArchive> (precise, *full));
	Variant value;
	full->getAttribute (value, "r");
	EXPECT_EQ (value.getFloat (), 0.1);
}
