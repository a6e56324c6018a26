// The JSON and UBJSON readers and writers against Python's json module and
// Debian's python3-ubjson, on random trees from both sides.

#include "ExternalTools.h"
#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

using namespace JsonTestSupport;

namespace {

// An absolute path under the source folder, so the tests do not depend on the working directory.
const std::string kHelper = std::string (ZC_SOURCE_DIR) + "/tests/text/tools/json_events.py";

// Each listing has to be followed by the line "=====", whose six characters are skipped; text
// after the last such line is dropped. No event line begins with "=", so listings cannot be split
// by their own content.
std::vector<std::string> splitListings (const std::string& output)
{
	std::vector<std::string> listings;
	size_t start = 0, end;
	while ((end = output.find ("=====\n", start)) != std::string::npos)
	{
		listings.push_back (output.substr (start, end - start));
		start = end + 6;
	}
	return listings;
}

/** What Python reads from each document, as listings. */
std::vector<std::string> pythonListings (const char* kind, const std::vector<std::string>& documents)
{
	// A TempFile deletes its file when destroyed. The pointers keep a growing vector from copying
	// and destroying the objects, and the vector keeps the files in place until Python has read
	// them.
	std::vector<std::unique_ptr<ExternalTools::TempFile>> files;
	std::string arguments = std::string ("dump ") + kind;
	for (const std::string& document : documents)
	{
		files.push_back (std::make_unique<ExternalTools::TempFile> (document));
		arguments += " " + files.back ()->path;
	}
	int status = -1;
	std::string output =
		ExternalTools::run (std::string (ExternalTools::kPython) + " " + kHelper + " " + arguments, &status);
	EXPECT_EQ (status, 0);
	return splitListings (output);
}

struct PythonDocument
{
	std::string bytes;
	std::string listing;
};

/** Documents that Python generates and writes, with the listings of what it wrote. */
std::vector<PythonDocument> pythonDocuments (const char* kind, int first, int count)
{
	// Reserves a unique name to which the helper adds a dot and the document's number: with first
	// = 1 the files end in ".1", ".2" and so on.
	ExternalTools::TempFile prefix;
	int status = -1;
	std::string output =
		ExternalTools::run (std::string (ExternalTools::kPython) + " " + kHelper + " generate " + kind + " " +
	                            std::to_string (first) + " " + std::to_string (count) + " " + prefix.path,
	                        &status);
	EXPECT_EQ (status, 0);
	std::vector<std::string> listings = splitListings (output);
	std::vector<PythonDocument> documents;
	// Stops at the shorter of the two counts, so a helper that failed part-way cannot cause reads
	// past the listings.
	for (int i = 0; i < count && i < int (listings.size ()); i++)
	{
		std::string path = prefix.path + "." + std::to_string (first + i);
		std::ifstream file (path, std::ios::binary);
		documents.push_back ({std::string (std::istreambuf_iterator<char> (file), {}), listings[size_t (i)]});
		// The TempFile removes only the bare prefix, so the numbered files have to be deleted
		// here.
		unlink (path.c_str ());
	}
	return documents;
}

// The number of random trees for each test, or for each kind of document where Python writes them.
constexpr int kTrees = 60;

} // namespace

TEST (JsonInterop, PythonReadsWhatTheWriterWrites)
{
	std::vector<std::string> listings, documents;
	for (uint32_t seed = 1000; seed < 1000 + kTrees; seed++)
	{
		// Seeds divisible by four give an array as the root, the others an object.
		listings.push_back (EventListing::TreeGenerator (seed).generate (seed % 4 != 0));
		documents.push_back (writeJson (listings.back (), seed % 2 == 0));
	}
	std::vector<std::string> read = pythonListings ("json", documents);
	// Stops the test if Python answered fewer listings, since the loop below uses one index for
	// both vectors.
	ASSERT_EQ (read.size (), listings.size ());
	for (size_t i = 0; i < read.size (); i++)
		EXPECT_EQ (read[i], listings[i]) << documents[i];
}

TEST (JsonInterop, ReadsWhatPythonWrites)
{
	// Both kinds start at number 1 and go through the same reader.
	for (const char* kind : {"json", "json-ascii"})
		for (const PythonDocument& document : pythonDocuments (kind, 1, kTrees))
		{
			ParseResult result = parseJson (document.bytes);
			// Checked apart from the listing, because a reader can deliver events and still fail
			// afterwards.
			EXPECT_TRUE (result.ok) << document.bytes;
			EXPECT_EQ (result.listing, document.listing) << kind << ": " << document.bytes;
		}
}

TEST (UBJsonInterop, PythonReadsWhatTheWriterWrites)
{
	std::vector<std::string> listings, documents;
	// A seed range of its own, so these trees differ from those of the JSON test.
	for (uint32_t seed = 2000; seed < 2000 + kTrees; seed++)
	{
		listings.push_back (EventListing::TreeGenerator (seed).generate (seed % 4 != 0));
		documents.push_back (writeUBJson (listings.back (), true));
	}
	std::vector<std::string> read = pythonListings ("ubjson", documents);
	ASSERT_EQ (read.size (), listings.size ());
	// Prints only the index, as the documents are binary; adding 2000 gives the seed.
	for (size_t i = 0; i < read.size (); i++)
		EXPECT_EQ (read[i], listings[i]) << i;
}

TEST (UBJsonInterop, ReadsWhatPythonWritesWithoutContainerOptimisation)
{
	for (const PythonDocument& document : pythonDocuments ("ubjson", 1, kTrees))
	{
		ParseResult result = parseUBJson (document.bytes);
		EXPECT_TRUE (result.ok);
		// Reals are compared by their 64 bits, so a value that changed in its last digit would
		// fail.
		EXPECT_EQ (result.listing, document.listing);
	}
}
