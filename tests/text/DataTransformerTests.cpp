/*
 * Checks the base-N and zlib transformers, mostly through the streams that wrap them, and Crc32.
 * transformWriting pushes bytes through a stream into a target, transformReading pulls them out of
 * a source, and both can cut the data into pieces so that borders fall inside blocks. A writing
 * stream completes its output when it is released, so the target is looked at after that. Results
 * are held against literal bytes, command-line tools, Python's zlib or the transformer called
 * directly. Mode 1 encodes or deflates, mode 0 decodes or inflates.
 */
#include "text/streams/DataTransformers.h"
#include "streams/ReadTransformStream.h"
#include "streams/ZlibDeflater.h"

#include "ExternalTools.h"
#include "MemoryTestStream.h"

#include <gtest/gtest.h>

#include <random>

using namespace Core::Text;

namespace {

using namespace DataTransformerClass;

/** Pushes input through a writing transform stream and answers what reached the target. */
std::string transformWriting (UIDRef classId, int32_t mode, const std::string& input, size_t piece = SIZE_MAX)
{
	AutoPtr<MemoryTestStream> target (new MemoryTestStream);
	AutoPtr<IDataTransformer> transformer (CreateDataTransformer (classId, mode));
	IStream* stream = CreateTransformStream (target, transformer, true);
	EXPECT_NE (stream, nullptr);
	if (stream == nullptr)
		return {};
	// With the default piece the first pass takes the whole input and the offset jumps to
	// SIZE_MAX, which ends the loop. Empty input makes no write at all, so whatever comes out then
	// stems from the release.
	for (size_t offset = 0; offset < input.size (); offset += piece)
	{
		int32_t count = int32_t (std::min (piece, input.size () - offset));
		EXPECT_EQ (stream->write (input.data () + offset, count), count);
	}
	// Makes the transformer finish what it still holds, such as the single byte of "f" that
	// becomes "Zg=="; before this the target may lack its end.
	stream->release ();
	return target->data;
}

/** Reads input through a reading transform stream; answers the bytes and the last read result. */
std::string transformReading (UIDRef classId, int32_t mode, const std::string& input, int32_t* lastResult = nullptr,
                              size_t sourcePiece = SIZE_MAX, int32_t readSize = 4096)
{
	AutoPtr<MemoryTestStream> source (new MemoryTestStream (input));
	// Limits what one read of the source yields, so a block can arrive in several parts.
	source->maxRead = sourcePiece;
	AutoPtr<IDataTransformer> transformer (CreateDataTransformer (classId, mode));
	AutoPtr<IStream> stream (CreateTransformStream (source, transformer, false));
	EXPECT_NE (stream.get (), nullptr);
	std::string output;
	std::string buffer (size_t (readSize), '\0');
	int32_t n = 0;
	while (stream && (n = stream->read (buffer.data (), readSize)) > 0)
		output.append (buffer.data (), size_t (n));
	// The loop stops both at the end, 0, and at a failure, -1; callers need this value to tell
	// them apart, since the output so far is returned in either case.
	if (lastResult)
		*lastResult = n;
	return output;
}

// The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes in each
// run and a failure can be repeated.
std::string randomBytes (size_t size, uint32_t seed)
{
	std::mt19937 generator (seed);
	std::string bytes (size, '\0');
	for (char& c : bytes)
		c = char (generator () & 0xFF);
	return bytes;
}

struct CodingCase
{
	const UID& classId;
	const char* plain;
	const char* encoded;
};

} // namespace

// "f" is 01100110. Base-64 cuts it into 011001 and 10 filled up to 100000, the values 25 and 32,
// so "Zg" and two pads. Base-32 cuts it into 01100 and 11000, the values 12 and 24, so "MY" and
// six pads.
TEST (BaseNTransformers, EncodeAndDecodeTheRfc4648Vectors)
{
	const CodingCase cases[] = {
		{kBase64, "", ""},
		{kBase64, "f", "Zg=="},
		{kBase64, "fo", "Zm8="},
		{kBase64, "foo", "Zm9v"},
		{kBase64, "foob", "Zm9vYg=="},
		{kBase64, "fooba", "Zm9vYmE="},
		{kBase64, "foobar", "Zm9vYmFy"},
		{kBase32, "", ""},
		{kBase32, "f", "MY======"},
		{kBase32, "fo", "MZXQ===="},
		{kBase32, "foo", "MZXW6==="},
		{kBase32, "foob", "MZXW6YQ="},
		{kBase32, "fooba", "MZXW6YTB"},
		{kBase32, "foobar", "MZXW6YTBOI======"},
		{kBase16, "", ""},
		{kBase16, "f", "66"},
		{kBase16, "fo", "666F"},
		{kBase16, "foo", "666F6F"},
		{kBase16, "foob", "666F6F62"},
		{kBase16, "fooba", "666F6F6261"},
		{kBase16, "foobar", "666F6F626172"},
	};
	for (const CodingCase& c : cases)
	{
		SCOPED_TRACE (c.encoded);
		EXPECT_EQ (transformWriting (c.classId, IDataTransformer::kEncode, c.plain), c.encoded);
		EXPECT_EQ (transformReading (c.classId, IDataTransformer::kEncode, c.plain), c.encoded);
		EXPECT_EQ (transformWriting (c.classId, IDataTransformer::kDecode, c.encoded), c.plain);
		EXPECT_EQ (transformReading (c.classId, IDataTransformer::kDecode, c.encoded), c.plain);
		// One byte at a time in and out gives the same.
		EXPECT_EQ (transformWriting (c.classId, IDataTransformer::kEncode, c.plain, 1), c.encoded);
		EXPECT_EQ (transformReading (c.classId, IDataTransformer::kDecode, c.encoded, nullptr, 1, 1), c.plain);
	}
}

TEST (BaseNTransformers, DecodingReadsLowerCaseBase16AndBase32AndZeroBitsForForeignCharacters)
{
	EXPECT_EQ (transformWriting (kBase16, IDataTransformer::kDecode, "666f6F"), "foo");
	EXPECT_EQ (transformWriting (kBase32, IDataTransformer::kDecode, "mzxw6ytb"), "fooba");
	// The space is six zero bits: " Zm9" decodes to 01 99 BD; the incomplete block "v" gives nothing.
	EXPECT_EQ (transformWriting (kBase64, IDataTransformer::kDecode, "Zm9v Zm9v"), std::string ("foo\x01\x99\xBD"));
	// A line break is not skipped but counts as six zero bits like the space, so wrapped text
	// decodes to other bytes.
	EXPECT_EQ (transformWriting (kBase64, IDataTransformer::kDecode, "Zm9v\nZm9v"), std::string ("foo\x01\x99\xBD"));
}

TEST (BaseNTransformers, LargeRandomBufferMatchesCoreutils)
{
	// 2^20 leaves a remainder of 1 when divided by 3 or 5, so the base-64 and base-32 texts end in
	// a padded block.
	const std::string data = randomBytes (1 << 20, 4648);
	ExternalTools::TempFile file (data);
	struct
	{
		// The option -w0 turns off line wrapping; the decoder below would take the line breaks for
		// data.
		const UID& classId;
		std::string command;
	} tools[] = {
		{kBase64, "base64 -w0 "},
		{kBase32, "base32 -w0 "},
		{kBase16, "basenc --base16 -w0 "},
	};
	for (auto& tool : tools)
	{
		SCOPED_TRACE (tool.command);
		int status = -1;
		std::string expected = ExternalTools::run (tool.command + file.path, &status);
		ASSERT_EQ (status, 0);
		// 10007 is no multiple of 2, 3 or 5, so pieces end inside base-64 and base-32 blocks and
		// the rest must carry over to the next write.
		std::string encoded = transformWriting (tool.classId, IDataTransformer::kEncode, data, 10007);
		// Compared inside EXPECT_TRUE so that a mismatch does not print more than a megabyte.
		EXPECT_TRUE (encoded == expected);
		EXPECT_TRUE (transformReading (tool.classId, IDataTransformer::kDecode, expected) == data);
	}
}

/** The transformer called directly, one block per call, the way the
    IDataTransformer protocol is driven from outside the streams. */
std::string transformBlockByBlock (UIDRef classId, int32_t mode, const std::string& input)
{
	AutoPtr<IDataTransformer> transformer (CreateDataTransformer (classId, mode));
	transformer->begin (16384, 16384);
	std::string output;
	uint8_t out[16];
	TransformBlock block {reinterpret_cast<const uint8_t*> (input.data ()), out, int32_t (input.size ()), 16, false};
	for (;;)
	{
		int32_t consumed = 0, produced = 0;
		EXPECT_EQ (transformer->transform (block, consumed, produced), kResultOk);
		output.append (reinterpret_cast<char*> (out), size_t (produced));
		block.input += consumed;
		block.inputLength -= consumed;
		// The first call that neither takes nor gives anything means the transformer waits for
		// more input, so last is set to have the remainder finished. The second one means that
		// nothing is left, and the loop ends.
		if (consumed == 0 && produced == 0)
		{
			if (block.last)
				break;
			block.last = true;
		}
	}
	transformer->end ();
	return output;
}

TEST (TransformStreams, LargeBuffersGiveTheBytesOfTheBlockProtocol)
{
	// The streams convert large buffers many blocks at a time; every length,
	// piece size and read size must give what one block per call gives,
	// pads, spaces and foreign characters inside the text included.
	const std::string texts[] = {
		"QUJD" + std::string ("RA==") + "RUZH",
		"QU=D RUZH\nSUpL",
		std::string (4000, 'A') + "=" + std::string (3999, '/') + "*",
	};
	// The lengths lie around whole blocks of three bytes: 48 and 16383 are multiples of 3, while
	// 47, 49, 16384 and 16385 leave one or two bytes for a padded block.
	for (size_t length : {0, 1, 2, 3, 4, 5, 47, 48, 49, 16383, 16384, 16385, 50001})
	{
		std::string bytes = randomBytes (length, uint32_t (length));
		std::string encoded = transformBlockByBlock (kBase64, 1, bytes);
		for (size_t piece : {size_t (1), size_t (7), size_t (4096), SIZE_MAX})
			EXPECT_EQ (transformWriting (kBase64, 1, bytes, piece), encoded) << length << " " << piece;
		for (int32_t readSize : {1, 2, 5, 4096, 70000})
			EXPECT_EQ (transformReading (kBase64, 0, encoded, nullptr, SIZE_MAX, readSize), bytes)
				<< length << " " << readSize;
		// 13 is no multiple of 4, so blocks are split between reads of the source.
		EXPECT_EQ (transformReading (kBase64, 0, encoded, nullptr, 13, 4096), bytes) << length;
	}
	for (const std::string& text : texts)
	{
		// The expected text comes from the direct calls and not from literals: the loop checks
		// that both ways agree on pads and foreign characters in the middle.
		std::string decoded = transformBlockByBlock (kBase64, 0, text);
		for (int32_t readSize : {1, 3, 4096})
			EXPECT_EQ (transformReading (kBase64, 0, text, nullptr, SIZE_MAX, readSize), decoded) << readSize;
		EXPECT_EQ (transformWriting (kBase64, 0, text), decoded);
	}
}

TEST (DataTransformers, CreateRefusesUnknownClassesAndModes)
{
	EXPECT_EQ (CreateDataTransformer (kBase64, 2), nullptr);
	EXPECT_EQ (CreateDataTransformer (kZlib, -1), nullptr);
	EXPECT_EQ (CreateDataTransformer (UID (), 1), nullptr);
	// A valid UID that names an interface and no transformer is refused like the null one.
	EXPECT_EQ (CreateDataTransformer (IStream::kIID, 0), nullptr);

	AutoPtr<MemoryTestStream> target (new MemoryTestStream);
	EXPECT_EQ (CreateTransformStream (target, nullptr, true), nullptr);
	EXPECT_EQ (CreateTransformStream (target, nullptr, false), nullptr);
	// A refused creation must not keep a reference to the target, or the stream would never be
	// freed.
	EXPECT_EQ (target->getRefCount (), 1);
}

TEST (TransformStreams, DirectionAndPositionFollowTheStreamKind)
{
	AutoPtr<MemoryTestStream> target (new MemoryTestStream ("Zm9vYmFy"));
	AutoPtr<IDataTransformer> encoder (CreateDataTransformer (kBase64, 1));
	AutoPtr<IStream> writer (CreateTransformStream (target, encoder, true));
	char buffer[8];
	EXPECT_EQ (writer->write ("abcd", 4), 4);
	// The position counts the plain bytes accepted, not the base-64 characters they turn into.
	EXPECT_EQ (writer->tell (), 4);
	EXPECT_EQ (writer->read (buffer, 8), -1);
	EXPECT_FALSE (writer->isSeekable ());
	EXPECT_EQ (writer->seek (0, IStream::kSeekSet), -1);

	IFlushableStream* flushable = nullptr;
	ASSERT_EQ (writer->queryInterface (IFlushableStream::kIID, reinterpret_cast<void**> (&flushable)), kResultOk);
	// A successful queryInterface hands out a reference, which has to be given back for the writer
	// to be destroyed at the end of the test.
	flushable->release ();

	AutoPtr<IDataTransformer> decoder (CreateDataTransformer (kBase64, 0));
	AutoPtr<IStream> reader (CreateTransformStream (target, decoder, false));
	EXPECT_EQ (reader->write ("x", 1), -1);
	// A block decodes to three bytes, so the fourth byte needs the second block; the position then
	// counts decoded bytes, not the characters taken from the source.
	EXPECT_EQ (reader->read (buffer, 4), 4);
	EXPECT_EQ (reader->tell (), 4);
	EXPECT_EQ (reader->queryInterface (IFlushableStream::kIID, reinterpret_cast<void**> (&flushable)), kNoInterface);
}

TEST (TransformStreams, PushedBackBytesAreTransformedBeforeTheSource)
{
	AutoPtr<MemoryTestStream> source (new MemoryTestStream ("Yg=="));
	AutoPtr<IDataTransformer> decoder (CreateDataTransformer (kBase64, 0));
	auto* reader = new ReadTransformStream (source, decoder);
	ASSERT_TRUE (reader->setup ());
	// "Zm9v" stands for "foo" and the source's "Yg==" for "b", so "foob" shows that the
	// pushed-back characters went through the decoder, and did so first.
	EXPECT_EQ (reader->pushBack ("Zm9v", 4), 4);
	char buffer[16];
	int32_t n = reader->read (buffer, sizeof (buffer));
	EXPECT_EQ (std::string (buffer, size_t (n)), "foob");
	reader->release ();
}

TEST (TransformStreams, DestroyingAWriteStreamFlushesAFlushableTarget)
{
	// deflate, then base-64: the outer stream's end finishes the zlib data
	// and then makes the inner one pad its last block.
	AutoPtr<MemoryTestStream> target (new MemoryTestStream);
	AutoPtr<IDataTransformer> encoder (CreateDataTransformer (kBase64, 1));
	AutoPtr<IDataTransformer> deflater (CreateDataTransformer (kZlib, 1));
	IStream* base64 = CreateTransformStream (target, encoder, true);
	IStream* zlib = CreateTransformStream (base64, deflater, true);
	// The zlib stream holds its own reference to the inner stream. With this one gone, releasing
	// the outer stream ends both in the order needed: the compressed data is completed first, then
	// padded.
	base64->release ();
	const std::string text (1000, 'z');
	zlib->write (text.data (), int32_t (text.size ()));
	zlib->release ();

	// Base-64 text without its final pads could have a length that is no multiple of 4.
	EXPECT_EQ (target->data.size () % 4, 0u);
	std::string compressed = transformWriting (kBase64, 0, target->data);
	EXPECT_EQ (transformReading (kZlib, 0, compressed), text);
}

TEST (ZlibTransformers, DeflatedDataInflatesInPythonAndTheOtherWayRound)
{
	// Random bytes hardly compress and the run of one letter compresses almost to nothing, so both
	// kinds pass through one stream; the run is what makes the result smaller than the input.
	const std::string data = randomBytes (200000, 1) + std::string (300000, 'a') + randomBytes (1000, 2);
	std::string compressed = transformWriting (kZlib, 1, data, 70000);
	ASSERT_LT (compressed.size (), data.size ());
	ExternalTools::TempFile compressedFile (compressed);
	ExternalTools::TempFile expandedFile;
	int status = -1;
	ExternalTools::runPython ("import sys, zlib\n"
	                          "open(sys.argv[2], 'wb').write(zlib.decompress(open(sys.argv[1], 'rb').read()))\n",
	                          compressedFile.path + " " + expandedFile.path, &status);
	// zlib.decompress raises an exception on a bad or incomplete stream, which ends Python with a
	// status other than 0.
	ASSERT_EQ (status, 0);
	EXPECT_TRUE (expandedFile.read () == data);

	ExternalTools::TempFile plainFile (data);
	ExternalTools::TempFile pythonFile;
	ExternalTools::runPython ("import sys, zlib\n"
	                          "open(sys.argv[2], 'wb').write(zlib.compress(open(sys.argv[1], 'rb').read(), 6))\n",
	                          plainFile.path + " " + pythonFile.path, &status);
	ASSERT_EQ (status, 0);
	int32_t last = 0;
	EXPECT_TRUE (transformReading (kZlib, 0, pythonFile.read (), &last, 1000, 3000) == data);
	EXPECT_EQ (last, 0);
}

// The top two bits of the second header byte hold zlib's level class: 0x01 for levels 0 and 1,
// 0x5E for 2 to 5, 0x9C for 6 and 0xDA for 7 to 9. A level of -1 must act like 0 and not reach
// zlib as its default, which is 6 and would show 0x9C.
TEST (ZlibTransformers, LevelSelectsTheHeader)
{
	struct
	{
		float level;
		uint8_t flags; ///< second header byte: zlib's level class
	} cases[] = {
		{0.f, 0x01}, {-1.f, 0x01}, {0.1f, 0x01}, {0.5f, 0x5E}, {0.7f, 0x9C}, {1.f, 0xDA}, {3.f, 0xDA},
	};
	for (auto& c : cases)
	{
		SCOPED_TRACE (c.level);
		AutoPtr<MemoryTestStream> target (new MemoryTestStream);
		AutoPtr<IDataTransformer> deflater (CreateDataTransformer (kZlib, 1));
		ICompressionLevel* level = nullptr;
		ASSERT_EQ (deflater->queryInterface (ICompressionLevel::kIID, reinterpret_cast<void**> (&level)), kResultOk);
		EXPECT_EQ (level->setLevel (c.level), kResultOk);
		level->release ();
		IStream* stream = CreateTransformStream (target, deflater, true);
		stream->write ("hello", 5);
		stream->release ();
		ASSERT_GE (target->data.size (), 2u);
		// The low digit 8 names deflate, and the 7 stands for a window of 2^(7+8) bytes, the same
		// 15 bits that the inflater reports below.
		EXPECT_EQ (uint8_t (target->data[0]), 0x78);
		EXPECT_EQ (uint8_t (target->data[1]), c.flags);
	}
	EXPECT_EQ (ZlibDeflater::zlibLevel (0.5f), 5);

	// Without a level the deflater compresses best; the inflater has no level.
	EXPECT_EQ (uint8_t (transformWriting (kZlib, 1, "x")[1]), 0xDA);
	AutoPtr<IDataTransformer> inflater (CreateDataTransformer (kZlib, 0));
	void* none = nullptr;
	EXPECT_EQ (inflater->queryInterface (ICompressionLevel::kIID, &none), kNoInterface);
	IZlibSettings* settings = nullptr;
	ASSERT_EQ (inflater->queryInterface (IZlibSettings::kIID, reinterpret_cast<void**> (&settings)), kResultOk);
	EXPECT_EQ (settings->getWindowBits (), 15);
	settings->release ();
}

TEST (ZlibTransformers, WritingNothingStillGivesACompleteStream)
{
	std::string empty = transformWriting (kZlib, 1, "");
	// The header 78 DA, an empty final block 03 00, and the Adler-32 checksum, which is 1 for no
	// data.
	EXPECT_EQ (empty, std::string ("\x78\xDA\x03\x00\x00\x00\x00\x01", 8));
	int32_t last = -1;
	EXPECT_EQ (transformReading (kZlib, 0, empty, &last), "");
	EXPECT_EQ (last, 0);
}

TEST (ZlibTransformers, DamagedOrTruncatedDataFailsTheRead)
{
	const std::string data = randomBytes (5000, 7) + std::string (5000, 'q');
	const std::string compressed = transformWriting (kZlib, 1, data);

	std::string damaged = compressed;
	// The middle lies in the random part, where a changed byte may still inflate to something; the
	// checksum at the end then no longer matches.
	damaged[damaged.size () / 2] ^= 0x55;
	std::string badHeader = compressed;
	// The low digit 2 is not deflate's method number, so the header itself is refused.
	badHeader[0] = 0x12;
	// Takes away the four checksum bytes and the last six bytes of deflate data.
	std::string truncated = compressed.substr (0, compressed.size () - 10);
	std::string badChecksum = compressed;
	badChecksum.back () ^= 1;

	for (const std::string* input : {&damaged, &badHeader, &truncated, &badChecksum})
	{
		int32_t last = 0;
		transformReading (kZlib, 0, *input, &last);
		// The end of truncated data must not look like a normal end, which would give 0.
		EXPECT_EQ (last, -1);
	}
}

TEST (ZlibTransformers, BytesBehindTheEndOfTheDataEndTheReadWithoutHanging)
{
	const std::string compressed = transformWriting (kZlib, 1, "payload");
	int32_t last = -1;
	EXPECT_EQ (transformReading (kZlib, 0, compressed + std::string (100000, 'x'), &last), "payload");
	// The inflater takes nothing behind its checksum, so the read has to report the end, 0,
	// although the source still has bytes.
	EXPECT_EQ (last, 0);
}

TEST (ZlibTransformers, RunSeveralConversionsOneAfterAnother)
{
	AutoPtr<IDataTransformer> deflater (CreateDataTransformer (kZlib, 1));
	uint8_t output[256];
	for (int round = 0; round < 2; round++)
	{
		// The same transformer is begun again after end(); the header checked below appears in the
		// second round only if no state of the first is left.
		ASSERT_EQ (deflater->begin (0, 0), kResultOk);
		TransformBlock block;
		block.input = reinterpret_cast<const uint8_t*> ("abc");
		block.inputLength = 3;
		block.output = output;
		block.outputLength = sizeof (output);
		// With last set and room for the whole result, a single call takes the input and finishes
		// the stream.
		block.last = true;
		int32_t consumed = 0, produced = 0;
		ASSERT_EQ (deflater->transform (block, consumed, produced), kResultOk);
		EXPECT_EQ (consumed, 3);
		EXPECT_EQ (std::string (reinterpret_cast<char*> (output), 2), "\x78\xDA");
		deflater->end ();
	}
}

TEST (Crc32, MatchesTheCheckValueAndContinuesOverPieces)
{
	EXPECT_EQ (Crc32 ("123456789", 9, 0), 0xCBF43926u);
	EXPECT_EQ (Crc32 ("", 0, 0), 0u);

	const std::string data = randomBytes (100000, 32);
	uint32_t whole = Crc32 (data.data (), uint32_t (data.size ()), 0);
	for (size_t split : {size_t (0), size_t (1), size_t (4095), data.size ()})
	{
		uint32_t first = Crc32 (data.data (), uint32_t (split), 0);
		// The third argument is the checksum of the bytes before, 0 at the start. The splits at 0
		// and at the full size make one piece empty, which must leave the checksum unchanged.
		EXPECT_EQ (Crc32 (data.data () + split, uint32_t (data.size () - split), first), whole) << split;
	}
}

TEST (DataTransformers, ZeroLengthsTransformNothingAndFailNothing)
{
	for (const UID* classId : {&kZlib, &kBase16, &kBase32, &kBase64})
		for (int32_t mode : {0, 1})
		{
			AutoPtr<IDataTransformer> transformer (CreateDataTransformer (*classId, mode));
			ASSERT_EQ (transformer->begin (0, 0), kResultOk);
			uint8_t byte = 0;
			TransformBlock empty;
			empty.input = &byte;
			empty.output = &byte;
			// Starts at -1 to show that the call itself sets both counts to 0.
			int32_t consumed = -1, produced = -1;
			transformer->transform (empty, consumed, produced);
			EXPECT_EQ (consumed, 0);
			EXPECT_EQ (produced, 0);
			transformer->end ();

			AutoPtr<MemoryTestStream> target (new MemoryTestStream ("x"));
			AutoPtr<IStream> writer (CreateTransformStream (target, transformer, true));
			EXPECT_EQ (writer->write ("", 0), 0);
			AutoPtr<IStream> reader (CreateTransformStream (target, transformer, false));
			char buffer[4];
			// Asking for no bytes gives 0 and leaves the position at 0, although the source holds
			// an incomplete block.
			EXPECT_EQ (reader->read (buffer, 0), 0);
			EXPECT_EQ (reader->tell (), 0);
		}
}
