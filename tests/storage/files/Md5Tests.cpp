/*
 * Checks the MD5 code against fixed digests, against the md5sum command on pseudo-random bytes,
 * and against the text of checksum files. Hashing in one call and feeding pieces to update before
 * finishHex must lead to the same hex text.
 */
#include "storage/Md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

/** What md5sum prints for the bytes, or "" when it can't run. */
std::string md5sumOf (const std::vector<uint8_t>& bytes)
{
	// mkstemp writes the final name over the X's, so this has to be a writable array; md5sum and
	// unlink then use the result.
	char name[] = "/tmp/md5-test-XXXXXX";
	int descriptor = mkstemp (name);
	if (descriptor < 0)
		return "";
	// A failed write returns -1, which turns into a huge size_t and so differs from the real size,
	// as a short write does. In both cases the digest stays empty.
	size_t written = bytes.empty () ? 0 : size_t (write (descriptor, bytes.data (), bytes.size ()));
	close (descriptor);
	std::string digest;
	if (written == bytes.size ())
		if (FILE* pipe = popen ((std::string ("md5sum ") + name).c_str (), "r"))
		{
			char line[128] = {};
			// The digest is the first 32 characters of the line; the file name follows it.
			if (fgets (line, sizeof (line), pipe))
				digest.assign (line, 32);
			pclose (pipe);
		}
	unlink (name);
	return digest;
}

// The same seed gives the same bytes on each run, so a failure can be repeated.
std::vector<uint8_t> randomBytes (size_t count, uint32_t seed)
{
	std::mt19937 random (seed);
	std::vector<uint8_t> bytes (count);
	for (uint8_t& byte : bytes)
		byte = uint8_t (random ());
	return bytes;
}

} // namespace

TEST (Md5, KnownDigestsOfTheStandard)
{
	struct Case
	{
		const char* text;
		const char* digest;
	} cases[] = {
		{"", "d41d8cd98f00b204e9800998ecf8427e"},
		{"a", "0cc175b9c0f1b6a831c399e269772661"},
		{"abc", "900150983cd24fb0d6963f7d28e17f72"},
		{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
		{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
		{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
	     "57edf4a22be3c955ac49da2e2107b67a"},
	};
	// The last text has 80 bytes and so runs past the first 64-byte block.
	for (const Case& c : cases)
		EXPECT_EQ (md5Hex (reinterpret_cast<const uint8_t*> (c.text), std::string (c.text).size ()), c.digest)
			<< c.text;
}

// Lengths around the 56-byte padding limit and the 64-byte block, and a large
// block, each hashed whole and in pieces of odd sizes, against md5sum.
TEST (Md5, AgreesWithMd5sumWholeAndInPieces)
{
	// With 55 bytes, the padding byte and the 8 length bytes just fill one block of 64; 56 bytes
	// need a second. 119 and 120 repeat this one block later.
	for (size_t length : {size_t (0), size_t (1), size_t (55), size_t (56), size_t (63), size_t (64), size_t (65),
	                      size_t (119), size_t (120), size_t (1000), size_t (1) << 20})
	{
		std::vector<uint8_t> bytes = randomBytes (length, uint32_t (length) + 7);
		std::string expected = md5sumOf (bytes);
		if (expected.empty ())
			GTEST_SKIP () << "md5sum is not available";
		EXPECT_EQ (Md5::hex (bytes.data (), bytes.size ()), expected) << length;

		Md5 pieces;
		size_t offset = 0;
		// The steps run 1, 4, 13, 40, 24, 73 and so on. They stay between 1 and 97, so the offset
		// moves forward each time and the pieces cut across block borders.
		for (size_t step = 1; offset < bytes.size (); step = step * 3 % 97 + 1)
		{
			size_t take = std::min (step, bytes.size () - offset);
			pieces.update (bytes.data () + offset, take);
			offset += take;
		}
		EXPECT_EQ (pieces.finishHex (), expected) << length;
		// Finishing starts a new message.
		EXPECT_EQ (pieces.finishHex (), "d41d8cd98f00b204e9800998ecf8427e");
	}
}

TEST (Md5, ChecksumTextMatchesByItsFirst32DigitsIgnoringCase)
{
	const std::string digest = "900150983cd24fb0d6963f7d28e17f72";
	struct Case
	{
		// A std::string can hold the zero byte of the last case: 16 digits, the zero and 16 more
		// digits make the 33 given there.
		std::string text;
		bool matches;
	} cases[] = {
		{"900150983cd24fb0d6963f7d28e17f72  upgrade.bin\n", true},
		{"900150983CD24FB0D6963F7D28E17F72", true},
		{"900150983cd24fb0d6963f7d28e17f72extra", true},
		{"900150983cd24fb0d6963f7d28e17f7", false},
		{"", false},
		{"  900150983cd24fb0d6963f7d28e17f72", false},
		{"d41d8cd98f00b204e9800998ecf8427e  upgrade.bin", false},
		{std::string ("900150983cd24fb0\0d6963f7d28e17f72", 33), false},
	};
	for (const Case& c : cases)
		EXPECT_EQ (Md5::matchesChecksumText (digest, c.text), c.matches) << c.text;
	// An empty digest matches nothing, not even an empty text.
	EXPECT_FALSE (Md5::matchesChecksumText ("", ""));
}
