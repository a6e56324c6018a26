// "array:" items: several elements in one package item with an offset table,
// written when the package closes and read back through section streams.

#include "PackageTestSupport.h"

#include "storage/ArchiveHandler.h"
#include "storage/SectionStream.h"

#include "core/streams/MemoryStreamObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace PackageTest;
using Core::IO::MemoryStreamObject;
using TestSupport::TestFolder;

namespace {

// Reads from the stream's current position in 64-byte chunks until a read gives 0 or less, so a
// read error ends the text just as the end of the stream does.
std::string readAll (IStream& stream)
{
	std::string bytes;
	char buffer[64];
	int32_t count;
	while ((count = stream.read (buffer, sizeof (buffer))) > 0)
		bytes.append (buffer, size_t (count));
	return bytes;
}

// Packs each number as 8 raw bytes in the host's order, which is little-endian only on a
// little-endian host. A table entry is two such numbers, offset and length, and the trailer is
// one.
std::string le64 (std::initializer_list<int64_t> numbers)
{
	std::string bytes;
	for (int64_t number : numbers)
	{
		char raw[8];
		std::memcpy (raw, &number, 8);
		bytes.append (raw, 8);
	}
	return bytes;
}

AutoPtr<ArchiveHandler::ArrayStream> arrayOf (const std::string& bytes)
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	// With no bytes nothing is written, so the "empty item" case gets a stream of length 0.
	if (!bytes.empty ())
		stream->write (bytes.data (), int32_t (bytes.size ()));
	// Writing left the position at the end, so the stream is rewound before it is handed over.
	// detach gives up the local reference to the new ArrayStream.
	stream->seek (0, IStream::kSeekSet);
	return AutoPtr<ArchiveHandler::ArrayStream> (new ArchiveHandler::ArrayStream (stream.detach ()));
}

} // namespace

TEST (ArrayItem, ThreeElementsMakeA71ByteItemReadBackBySection)
{
	TestFolder folder;
	std::string packagePath = folder / "array.pkg";
	{
		// The block ends the writing side first: the file is complete only after close, and the
		// checks below read it from disk.
		AutoPtr<IPackage> package (createPackage (packagePath));
		ASSERT_TRUE (package);
		AutoPtr<ArchiveHandler> handler (new ArchiveHandler (*package->getFileSystem (), ""));
		EXPECT_EQ (handler->addArrayElement ("items.bin", new BytesTask ("0123456789")), 0);
		// An empty element still takes an index and a table entry, so the next one gets 2.
		EXPECT_EQ (handler->addArrayElement ("items.bin", new BytesTask ("")), 1);
		EXPECT_EQ (handler->addArrayElement ("items.bin", new BytesTask ("abcde")), 2);
		EXPECT_FALSE (PlatformFiles::NativeFileSystem::exists (packagePath + "/items.bin")); // deferred
		EXPECT_TRUE (package->close ());
	}

	int status = 0;
	// A separate program decodes the file, so writer and reader cannot agree on a wrong layout
	// unnoticed. The last 56 bytes are seven 8-byte numbers: three pairs of offset and length,
	// then the trailer.
	std::string checked =
		TestSupport::runCommand ("/usr/bin/python3 -I -c " +
	                                 TestSupport::shellQuote ("import struct,sys\nd=open(sys.argv[1],'rb').read()\n"
	                                                          "print(len(d), struct.unpack('<7q', d[-56:]))") +
	                                 " " + TestSupport::shellQuote (packagePath + "/items.bin"),
	                             &status);
	EXPECT_EQ (status, 0);
	// The data takes 10 + 0 + 5 = 15 bytes, the table 3 * 16 = 48 and the trailer 8, which makes
	// 71. The trailer, 15, is the offset where the table starts; the empty element has the pair
	// 10, 0.
	EXPECT_EQ (checked, "71 (0, 10, 10, 0, 10, 5, 15)\n");

	AutoPtr<IPackage> package (openPackage (packagePath));
	ASSERT_TRUE (package);
	AutoPtr<ArchiveHandler> handler (new ArchiveHandler (*package->getFileSystem (), ""));
	const char* expected[] = {"0123456789", "", "abcde"};
	for (int32_t i = 0; i < 3; i++)
	{
		AutoPtr<IStream> element (handler->openArrayElement ("items.bin", i));
		ASSERT_TRUE (element) << i;
		EXPECT_EQ (readAll (*element), expected[i]) << i;
	}
	EXPECT_FALSE (AutoPtr<IStream> (handler->openArrayElement ("items.bin", -1)));
	EXPECT_FALSE (AutoPtr<IStream> (handler->openArrayElement ("items.bin", 3)));
	EXPECT_FALSE (AutoPtr<IStream> (handler->openArrayElement ("missing.bin", 0)));
	package->close ();
}

TEST (ArrayItem, PackageThatWritesAtOnceRefusesElements)
{
	TestFolder folder;
	AutoPtr<IPackage> package (createPackage (folder / "now.pkg"));
	ASSERT_TRUE (package);
	// The state must be set before any element is added: the offset table is known only once all
	// elements are, which writing at once does not allow.
	writerOf (*package->getFileSystem ())->setWriteState (IPackageWriter::kWriteAtOnce);
	AutoPtr<ArchiveHandler> handler (new ArchiveHandler (*package->getFileSystem (), ""));
	EXPECT_EQ (handler->addArrayElement ("items.bin", new BytesTask ("abc")), -1);
	EXPECT_EQ (handler->addArrayElement ("items.bin", new BytesTask ("def")), -1);
	EXPECT_EQ (handler->getContext ().countAttributes (), 1); // only "ArchiveHandler"
	package->close ();
	EXPECT_FALSE (PlatformFiles::NativeFileSystem::exists (folder / "now.pkg/items.bin"));
}

TEST (ArrayItem, DamagedTablesGiveNoEntriesOrNullSections)
{
	std::string data = "0123456789";
	struct Case
	{
		// In the 34-byte cases the trailer begins at 26, so a table at 20 has 6 bytes, less than
		// one 16-byte entry. In "entries past the data" only the pair 0, 10 fits the 10 data
		// bytes: 5 + 6 ends at 11, 11 starts too late, -1 is negative and 3 + INT64_MAX would
		// overflow.
		const char* what;
		std::string bytes;
		int32_t entries;
		std::vector<int32_t> readable; // entries that give a section
	} cases[] = {
		{"empty item", "", 0, {}},
		{"fewer than 8 bytes", "1234567", 0, {}},
		{"trailer past the end", data + le64 ({0, 10}) + le64 ({1000}), 0, {}},
		{"table shorter than one entry", data + le64 ({0, 10}) + le64 ({20}), 0, {}},
		{"negative trailer", data + le64 ({0, 10}) + le64 ({-16}), 0, {}},
		{"entries past the data", data + le64 ({0, 10, 5, 6, 11, 0, -1, 2, 3, INT64_MAX}) + le64 ({10}), 5, {0}},
		{"huge count from a trailer at 0", le64 ({0, 0, 0, 0}) + le64 ({0}), 2, {0, 1}},
		{"table only, no trailer room", le64 ({8}), 0, {}},
	};
	for (const Case& c : cases)
	{
		AutoPtr<ArchiveHandler::ArrayStream> array (arrayOf (c.bytes));
		EXPECT_EQ (array->countEntries (), c.entries) << c.what;
		// Runs from -1 up to the count itself, so the index on either side of the table is tried
		// too.
		for (int32_t i = -1; i <= array->countEntries (); i++)
		{
			AutoPtr<IStream> element (array->openElement (i));
			bool readable = std::find (c.readable.begin (), c.readable.end (), i) != c.readable.end ();
			EXPECT_EQ (bool (element), readable) << c.what << " entry " << i;
		}
	}
	// A sound entry after a damaged one keeps its index.
	AutoPtr<ArchiveHandler::ArrayStream> array (arrayOf (data + le64 ({0, 99, 4, 6}) + le64 ({10})));
	// The pair 0, 99 runs past the 10 data bytes, while 4, 6 covers bytes 4 to 9.
	ASSERT_EQ (array->countEntries (), 2);
	EXPECT_FALSE (AutoPtr<IStream> (array->openElement (0)));
	AutoPtr<IStream> second (array->openElement (1));
	ASSERT_TRUE (second);
	EXPECT_EQ (readAll (*second), "456789");
}

TEST (SectionStream, ViewIsClampedToItsSourceAndReadOnly)
{
	AutoPtr<MemoryStreamObject> source (new MemoryStreamObject);
	source->write ("0123456789", 10);

	// Only 2 of the 5 bytes asked for exist from offset 8 on, so the length becomes 2.
	AutoPtr<SectionStream> tail (SectionStream::create (*source, 8, 5));
	ASSERT_TRUE (tail);
	EXPECT_EQ (tail->getLength (), 2);
	EXPECT_EQ (readAll (*tail), "89");

	// A start beyond the source gives an empty view, not null; null is kept for a negative offset
	// or length.
	AutoPtr<SectionStream> past (SectionStream::create (*source, 20, 5));
	ASSERT_TRUE (past);
	EXPECT_EQ (past->getLength (), 0);
	EXPECT_EQ (readAll (*past), "");

	EXPECT_FALSE (AutoPtr<SectionStream> (SectionStream::create (*source, -1, 5)));
	EXPECT_FALSE (AutoPtr<SectionStream> (SectionStream::create (*source, 0, -1)));

	AutoPtr<SectionStream> middle (SectionStream::create (*source, 2, 4));
	EXPECT_EQ (middle->write ("x", 1), -1);
	// The view has 4 bytes, so 5 lies outside it, although the source does have a byte there.
	EXPECT_EQ (middle->seek (5, IStream::kSeekSet), -1);
	EXPECT_EQ (middle->seek (-1, IStream::kSeekSet), -1);
	EXPECT_EQ (middle->seek (-1, IStream::kSeekEnd), 3);
	char last = 0;
	// One byte is left from position 3, so a request for 8 returns 1: the source byte at 2 + 3 =
	// 5.
	EXPECT_EQ (middle->read (&last, 8), 1);
	EXPECT_EQ (last, '5');
	// The source moved meanwhile: the view still reads its own part.
	source->seek (0, IStream::kSeekSet);
	// The read above left the view at its end, so it needs its own rewind. A view that read on
	// from the source's position, now 0, would give "0123".
	middle->seek (0, IStream::kSeekSet);
	EXPECT_EQ (readAll (*middle), "2345");
}
