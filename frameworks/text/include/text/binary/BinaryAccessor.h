#pragma once
// Reads and writes integers, floats, variable-length numbers and C texts
// through two byte operations that a subclass supplies. With swap set every
// multi-byte value is byte-reversed, so on the little-endian machines we run
// on the data is big-endian. Each operation answers true when all its bytes
// were moved; what was already written stays written.

#include <cstdint>

namespace Core {
namespace IO {

class BinaryAccessor
{
public:
	explicit BinaryAccessor (int32_t swap)
	: swap (swap)
	{}
	virtual ~BinaryAccessor () = default;

	/** Count read. */
	virtual int32_t readBytes (void* buffer, int32_t count) = 0;
	/** Count written. */
	virtual int32_t writeBytes (const void* buffer, int32_t count) = 0;

	bool isSwapped () const { return swap != 0; }
	void setSwapped (bool state) { swap = state ? 1 : 0; }

	bool writeInt8 (int8_t value) { return writeBytes (&value, 1) == 1; }
	bool readInt8 (int8_t& value) { return readBytes (&value, 1) == 1; }
	bool writeUInt8 (uint8_t value) { return writeBytes (&value, 1) == 1; }
	bool readUInt8 (uint8_t& value) { return readBytes (&value, 1) == 1; }

	bool writeInt16 (int16_t value);
	bool readInt16 (int16_t& value);
	bool writeInt32 (int32_t value);
	bool readInt32 (int32_t& value);
	bool writeInt64 (int64_t value);
	bool readInt64 (int64_t& value);
	bool writeFloat (float value);
	bool readFloat (float& value);
	bool writeDouble (double value);
	bool readDouble (double& value);

	/** Most significant byte first whatever swap says, so a four-character
	    code stands as its letters in order. */
	bool writeFourCC (uint32_t value);
	bool readFourCC (uint32_t& value);

	static constexpr uint32_t kMaxVarLength = 0x0FFFFFFF;

	/** 7 bits per byte, most significant group first, bit 7 set on all bytes
	    but the last: 1 to 4 bytes. Values above kMaxVarLength do not fit the
	    four bytes a reader takes and are refused (false, nothing written). */
	bool writeVarLength (uint32_t value);
	/** False when the data ends inside the number; the fourth byte ends it in any case. */
	bool readVarLength (uint32_t& value);

	/** The bytes FF FE, whatever swap says. */
	bool writeByteOrderMark ();
	/** Reads a 16-bit value in the current order: FEFF clears swap, FFFE sets
	    it; any other value answers false and leaves swap as it is. */
	bool readByteOrderMark ();

	/** The text's bytes and, with extra 1, its terminating zero; null is the empty text. */
	bool writeCStringBytes (const char* text, int32_t extra);
	/** Bytes up to and with a zero byte; true when the zero came within capacity. */
	bool readCStringBytes (char* buffer, int32_t capacity);

protected:
	int32_t swap;

	bool writeOrdered (const void* value, int32_t size, bool reverse);
	bool readOrdered (void* value, int32_t size, bool reverse);
};

} // namespace IO
} // namespace Core
