#pragma once
// A block of memory that is either owned or only wrapped.
//
// An owned buffer allocates its block from the process allocator and frees it
// in its destructor and on resize to 0; a wrapped one never frees. With an
// alignment set, an owned block is allocated that many bytes larger and its
// bytes begin at the aligned address, which every operation works on.

#include <cstdint>

namespace Core {

class Buffer
{
public:
	/** An empty owned buffer. */
	Buffer () = default;
	/** With copy an owned copy of the bytes (empty when memory is short), else
	    the bytes wrapped without a copy. Null data or size 0 give an empty
	    owned buffer. A wrapped block is written through as it is given. */
	Buffer (const void* data, uint32_t size, bool copy);
	/** An owned block of size bytes (size 0 when memory is short), cleared when zero is set. */
	explicit Buffer (uint32_t size, bool zero = false);
	~Buffer ();
	Buffer (const Buffer&) = delete;
	Buffer& operator= (const Buffer&) = delete;

	/** Owned: 0 frees the block, any other size reallocates it (false and no
	    change when that fails). Wrapped: 0 forgets the block, any other size
	    is refused. */
	bool resize (uint32_t newSize);
	/** Stores the alignment (0 or a power of two); an owned non-empty block is
	    reallocated to size + alignment (and left as it is when that fails). */
	void setAlignment (uint32_t newAlignment);
	/** Shortens the size without touching the block; false for a larger size. */
	bool setSize (uint32_t newSize);

	/** The block's address rounded up to the alignment; null without a block. */
	void* getAlignedAddress () const;
	void* getAddress () const { return getAlignedAddress (); }
	uint32_t getSize () const { return size; }
	uint32_t getAlignment () const { return alignment; }
	bool isOwned () const { return owned; }
	bool isEmpty () const { return data == nullptr || size == 0; }

	void zero ();
	void fill (uint8_t byte);
	/** Copies min(count, size) bytes to the start; answers the count copied. */
	uint32_t copyFrom (const void* source, uint32_t count);
	/** Copies min(count, size - offset) bytes at offset; 0 when offset is not below the size. */
	uint32_t copyAt (uint32_t offset, const void* source, uint32_t count);
	/** Copies min(count, size) bytes out; answers the count copied. */
	uint32_t copyTo (void* destination, uint32_t count) const;
	/** Same size and bytes; two empty buffers are equal, a buffer with a size
	    but no block equals nothing. */
	bool equals (const Buffer& other) const;
	/** Takes over the other's block, size, alignment and ownership; the other
	    is left empty and not owning. A block this buffer owned is freed first. */
	void take (Buffer& other);

	uint8_t* begin () const { return static_cast<uint8_t*> (getAlignedAddress ()); }

private:
	void* data = nullptr;
	uint32_t size = 0;
	uint32_t alignment = 0;
	bool owned = true;

	bool reallocate (uint32_t newSize, uint32_t newAlignment);
	void release ();
};

} // namespace Core
