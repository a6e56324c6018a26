#pragma once
// Reading and building DNS-SD TXT records: a sequence of strings, each one
// length byte followed by that many bytes of "key=value" (or "key" alone, a
// key without a value). Keys compare without regard to ASCII case.
//
// This is our own small implementation of the byte format rather than the
// platform's TXTRecord functions, so that TXT records can be read and built
// without the DNS-SD client library (which complains to stderr when it is
// first used) and never read outside the bytes they are given.

#include <cstdint>

namespace ZQ {

/** Sizes of the texts that the reader fills. */
enum : int32_t
{
	kTxtKeySize = 64,
	kTxtValueSize = 64
};

/** A view of a TXT record owned elsewhere. A record whose length bytes point
    past its end is malformed and reads as empty. */
struct TxtRecordReader
{
	const void* bytes = nullptr;
	uint16_t length = 0;

	/** The number of strings in the record; 0 when it is malformed. */
	uint16_t count () const;

	/** The key (cut to 63 characters) and the value (at most 63 bytes; empty
	    when there is none) of the string at index; false when out of range. */
	bool itemAt (uint16_t index, char key[kTxtKeySize], char value[kTxtValueSize]) const;

	/** Appends the value of key to text, never beyond 63 characters. False when
	    the key is absent or has no value; an empty value leaves text as it is. */
	bool value (const char* key, char text[kTxtValueSize]) const;

	/** The value of key read as a signed decimal number; false, and 0, when the
	    key is absent or its value does not start with a number. */
	bool intValue (const char* key, int64_t& number) const;
};

/** Builds a TXT record of at most kCapacity bytes. */
class TxtRecordBuilder
{
public:
	static constexpr uint16_t kCapacity = 512;

	TxtRecordBuilder () = default;

	TxtRecordBuilder (const TxtRecordBuilder&) = delete;
	TxtRecordBuilder& operator= (const TxtRecordBuilder&) = delete;

	/** Sets key to text, replacing an earlier value of the key. The text's
	    length counts modulo 256, as in the one-byte length of the format; a null
	    text adds the key without a value. False, and the record unchanged, when
	    the key is empty or holds anything but printable ASCII other than "=",
	    when "key=value" exceeds 255 bytes or when the record has no room. */
	bool setValue (const char* key, const char* text);

	/** Sets key to a number as signed decimal text. */
	bool setIntValue (const char* key, int64_t number);

	/** The record built so far, in the form that a service info's TXT view takes. */
	TxtRecordReader bytes () const { return {buffer, length}; }

private:
	uint8_t buffer[kCapacity] = {};
	uint16_t length = 0;
};

} // namespace ZQ
