#pragma once
// The position in a payload buffer while an event is encoded or decoded.
//
// Integers travel little-endian, type codes and four-character codes
// big-endian, texts with their terminating zero, nothing padded. Every
// operation first checks that its field fits within the limit and fails
// without moving when it does not.

#include <cstdint>
#include <cstring>

namespace ZQ {

struct PayloadCursor
{
	uint8_t* start = nullptr;
	uint8_t* position = nullptr;
	int32_t limit = 0; ///< capacity when writing, payload length when reading

	PayloadCursor () = default;
	/** A cursor for writing into a buffer of the given capacity. */
	PayloadCursor (uint8_t* buffer, int32_t capacity)
	: start (buffer),
	  position (buffer),
	  limit (buffer != nullptr && capacity > 0 ? capacity : 0)
	{}
	/** A cursor for reading a payload of the given length. */
	PayloadCursor (const uint8_t* bytes, int32_t length)
	: PayloadCursor (const_cast<uint8_t*> (bytes), length)
	{}

	int32_t used () const { return int32_t (position - start); }
	int64_t remaining () const { return int64_t (limit) - used (); }
	bool fits (int64_t n) const { return n >= 0 && used () + n <= limit; }

	// Writing ---------------------------------------------------------------

	bool writeBytes (const void* bytes, int64_t n)
	{
		if (!fits (n))
			return false;
		if (n > 0)
			std::memcpy (position, bytes, size_t (n));
		position += n;
		return true;
	}

	bool writeUInt8 (uint8_t value) { return writeBytes (&value, 1); }

	bool writeUInt16 (uint16_t value)
	{
		uint8_t b[2] = {uint8_t (value), uint8_t (value >> 8)};
		return writeBytes (b, 2);
	}

	bool writeUInt32 (uint32_t value)
	{
		uint8_t b[4] = {uint8_t (value), uint8_t (value >> 8), uint8_t (value >> 16), uint8_t (value >> 24)};
		return writeBytes (b, 4);
	}

	bool writeUInt64 (uint64_t value)
	{
		uint8_t b[8];
		for (int i = 0; i < 8; i++)
			b[i] = uint8_t (value >> (8 * i));
		return writeBytes (b, 8);
	}

	bool writeFloat (float value)
	{
		uint32_t bits;
		std::memcpy (&bits, &value, 4);
		return writeUInt32 (bits);
	}

	bool writeUInt16BE (uint16_t value)
	{
		uint8_t b[2] = {uint8_t (value >> 8), uint8_t (value)};
		return writeBytes (b, 2);
	}

	bool writeUInt32BE (uint32_t value)
	{
		uint8_t b[4] = {uint8_t (value >> 24), uint8_t (value >> 16), uint8_t (value >> 8), uint8_t (value)};
		return writeBytes (b, 4);
	}

	/** Writes the text of a field of fieldSize bytes with its zero. A field
	    without a zero is not a valid text and fails the write. */
	bool writeText (const char* field, int32_t fieldSize)
	{
		const void* zero = std::memchr (field, 0, size_t (fieldSize));
		if (zero == nullptr)
			return false;
		return writeBytes (field, static_cast<const char*> (zero) - field + 1);
	}

	// Reading ---------------------------------------------------------------

	bool readBytes (void* bytes, int64_t n)
	{
		if (!fits (n))
			return false;
		if (n > 0)
			std::memcpy (bytes, position, size_t (n));
		position += n;
		return true;
	}

	bool skip (int64_t n)
	{
		if (!fits (n))
			return false;
		position += n;
		return true;
	}

	bool readUInt8 (uint8_t& value) { return readBytes (&value, 1); }

	bool readUInt16 (uint16_t& value)
	{
		if (!fits (2))
			return false;
		value = uint16_t (position[0] | (position[1] << 8));
		position += 2;
		return true;
	}

	bool readInt16 (int16_t& value)
	{
		uint16_t bits;
		if (!readUInt16 (bits))
			return false;
		value = int16_t (bits);
		return true;
	}

	bool readUInt32 (uint32_t& value)
	{
		if (!fits (4))
			return false;
		value = uint32_t (position[0]) | (uint32_t (position[1]) << 8) | (uint32_t (position[2]) << 16) |
		        (uint32_t (position[3]) << 24);
		position += 4;
		return true;
	}

	bool readInt32 (int32_t& value)
	{
		uint32_t bits;
		if (!readUInt32 (bits))
			return false;
		value = int32_t (bits);
		return true;
	}

	bool readUInt64 (uint64_t& value)
	{
		if (!fits (8))
			return false;
		value = 0;
		for (int i = 7; i >= 0; i--)
			value = (value << 8) | position[i];
		position += 8;
		return true;
	}

	bool readFloat (float& value)
	{
		uint32_t bits;
		if (!readUInt32 (bits))
			return false;
		std::memcpy (&value, &bits, 4);
		return true;
	}

	bool readUInt16BE (uint16_t& value)
	{
		if (!fits (2))
			return false;
		value = uint16_t ((position[0] << 8) | position[1]);
		position += 2;
		return true;
	}

	bool readUInt32BE (uint32_t& value)
	{
		if (!fits (4))
			return false;
		value = (uint32_t (position[0]) << 24) | (uint32_t (position[1]) << 16) | (uint32_t (position[2]) << 8) |
		        uint32_t (position[3]);
		position += 4;
		return true;
	}

	/** Copies a text into a field of fieldSize bytes up to and including its
	    zero; the zero must come within the field and within the payload.
	    On failure the field is left empty, never unterminated. */
	bool readText (char* field, int32_t fieldSize)
	{
		// The zero is found in one search and the text copied once; a text
		// without its zero within the field or the payload fails.
		int64_t room = remaining ();
		size_t window = size_t (room < fieldSize ? (room > 0 ? room : 0) : fieldSize);
		const void* zero = window > 0 ? std::memchr (position, 0, window) : nullptr;
		if (zero == nullptr)
		{
			position += window;
			if (fieldSize > 0)
				field[0] = 0;
			return false;
		}
		size_t length = size_t (static_cast<const uint8_t*> (zero) - position) + 1;
		std::memcpy (field, position, length);
		position += length;
		return true;
	}
};

} // namespace ZQ
