#pragma once
// MD5 (RFC 1321), as md5sum prints it: the checksum that firmware packages
// carry beside their image. It guards against damage in storage or transit,
// not against forgery.

#include <cstddef>
#include <cstdint>
#include <string>

class Md5
{
public:
	Md5 ();

	/** Adds bytes to the message; may be called any number of times. */
	void update (const uint8_t* data, size_t length);
	/** The digest of everything added, as 32 lower-case hexadecimal digits.
	    Ends the message: a later update starts a new one. */
	std::string finishHex ();

	/** The digest of one block. */
	static std::string hex (const uint8_t* data, size_t length);
	/** Whether the text (a checksum file's content) begins with 32 hexadecimal
	    digits equal to the digest, letter case ignored. */
	static bool matchesChecksumText (const std::string& digest, const std::string& text);

private:
	uint32_t state[4];
	uint8_t pending[64];
	size_t pendingLength = 0;
	uint64_t total = 0;

	void reset ();
};

/** The digest of a block as 32 lower-case hexadecimal digits. */
inline std::string md5Hex (const uint8_t* data, size_t length)
{
	return Md5::hex (data, length);
}
