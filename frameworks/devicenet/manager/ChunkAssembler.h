#pragma once
// Joins the chunk events of large messages back into one event. Chunks come
// from the wire, so each is checked before its bytes are kept: only the
// message types that travel in chunks, offset + length within a total of
// sane size, and each chunk continuing where the last one of its message
// ended. A message whose chunks stop coming is dropped after a time-out or
// when its connection is lost.

#include "devicenet/ZqEvents.h"

#include "core/portable/Vector.h"

#include <cstdint>

namespace ZQ {

class ChunkAssembler
{
public:
	/** The largest whole message accepted. */
	static constexpr uint32_t kMaxMessage = 16u * 1024 * 1024;
	/** Messages being joined at one time; the oldest gives way to a new one. */
	static constexpr int32_t kMaxPending = 16;
	/** A message that gets no chunk for this long is dropped. */
	static constexpr int64_t kTimeout = 10000;

	enum Result : int32_t
	{
		kKept = 0,     ///< the chunk was taken into its message
		kComplete = 1, ///< the chunk completed its message
		kRefused = 2   ///< the chunk was dropped (and any message it broke)
	};

	ChunkAssembler () = default;
	~ChunkAssembler () { clear (); }
	ChunkAssembler (const ChunkAssembler&) = delete;
	ChunkAssembler& operator= (const ChunkAssembler&) = delete;

	/** Takes one chunk; on kComplete, message holds the joined record (its
	    bytes valid until the next call). */
	Result add (const ChunkEvent& chunk, int64_t now, JsonMessageEvent& message);
	/** Drops messages that got no chunk for kTimeout. */
	void expire (int64_t now);
	/** Drops every message whose source id satisfies the test. */
	void dropSources (bool (*test) (uint32_t id, void* context), void* context);
	void clear ();

	int32_t countPending () const { return pending.count (); }
	/** Chunks refused since construction. */
	uint32_t countRefused () const { return refused; }

	/** A message type that travels in chunks. */
	static bool isChunkedType (uint32_t type);

private:
	struct Message
	{
		uint32_t a = 0;
		uint32_t b = 0;
		uint32_t type = 0;
		uint32_t total = 0;
		uint32_t next = 0; ///< where the next chunk must begin
		int64_t lastChunk = 0;
		uint8_t* bytes = nullptr;
		uint32_t capacity = 0;
	};

	Core::Vector<Message*> pending {5};
	Message* completed = nullptr; ///< kept until the next call, so the caller can copy it
	uint32_t refused = 0;

	Message* find (const ChunkEvent& chunk) const;
	void drop (Message* message);
	static void destroy (Message* message);
};

} // namespace ZQ
