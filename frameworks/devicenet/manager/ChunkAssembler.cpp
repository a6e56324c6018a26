/*
 * Turns a stream of chunks into whole messages, at most one completed per call. add looks up the
 * chunk's message by a, b and inner type, checks that the chunk fits, copies its bytes and, on the
 * last one, moves the message from pending to completed. The joined record points into that
 * message's buffer, so add and clear free it first. Nothing here locks; the owner must serialise
 * the calls.
 */
#include "manager/ChunkAssembler.h"

#include "base/ZQAllocation.h"
#include "sockets/ZQHeapObject.h"

#include <cstring>
#include <new>

namespace ZQ {

bool ChunkAssembler::isChunkedType (uint32_t type)
{
	return type == JsonMessageEvent::kType || type == BinaryJsonMessageEvent::kType ||
	       type == CompressedBinaryJsonMessageEvent::kType || type == CompressedJsonMessageEvent::kType;
}

// The block comes from zq_malloc with placement new, so the destructor is run by hand and the
// memory goes back through zq_free.
void ChunkAssembler::destroy (Message* message)
{
	if (message == nullptr)
		return;
	zq_free (message->bytes);
	message->~Message ();
	zq_free (message);
}

void ChunkAssembler::drop (Message* message)
{
	pending.remove (message);
	destroy (message);
}

void ChunkAssembler::clear ()
{
	for (Message* message : pending)
		destroy (message);
	pending.removeAll ();
	destroy (completed);
	completed = nullptr;
}

ChunkAssembler::Message* ChunkAssembler::find (const ChunkEvent& chunk) const
{
	for (Message* message : pending)
		if (message->a == chunk.a && message->b == chunk.b && message->type == chunk.innerType)
			return message;
	return nullptr;
}

ChunkAssembler::Result ChunkAssembler::add (const ChunkEvent& chunk, int64_t now, JsonMessageEvent& message)
{
	destroy (completed);
	completed = nullptr;

	Message* current = find (chunk);
	// offset is compared with total before the subtraction, which therefore cannot wrap: total
	// 100, offset 90 and length 20 fail, as 20 > 10.
	bool valid = isChunkedType (chunk.innerType) && chunk.total <= kMaxMessage && chunk.length > 0 &&
	             chunk.length <= ChunkEvent::kMaxChunk && chunk.data != nullptr && chunk.offset <= chunk.total &&
	             chunk.length <= chunk.total - chunk.offset;
	// A chunk at offset 0 begins a message anew; any other must continue the
	// message of its key exactly where it ended, with the same total.
	if (valid && chunk.offset != 0)
		valid = current && current->total == chunk.total && current->next == chunk.offset;
	if (!valid)
	{
		refused++;
		if (current)
			drop (current);
		return kRefused;
	}
	if (chunk.offset == 0)
	{
		if (current)
			drop (current);
		current = nullptr;
		if (pending.count () >= kMaxPending)
		{
			Message* oldest = pending[0];
			for (Message* each : pending)
				if (each->lastChunk < oldest->lastChunk)
					oldest = each;
			drop (oldest);
		}
		void* block = zq_malloc (sizeof (Message));
		if (block == nullptr)
			return kRefused;
		current = new (block) Message;
		current->a = chunk.a;
		current->b = chunk.b;
		current->type = chunk.innerType;
		current->total = chunk.total;
		if (!pending.add (current))
		{
			destroy (current);
			return kRefused;
		}
	}

	// The buffer grows with what has arrived, never ahead of it.
	uint32_t end = chunk.offset + chunk.length;
	if (end > current->capacity)
	{
		// Doubling stops at total, and the test against half of it keeps the product from
		// overflowing. With a total of five full chunks, the capacity goes 1, 2, 4, then 5 chunks.
		uint32_t capacity = current->capacity ? current->capacity : ChunkEvent::kMaxChunk;
		while (capacity < end)
			capacity = capacity > chunk.total / 2 ? chunk.total : capacity * 2;
		// Needed for a message shorter than kMaxChunk, whose first capacity would exceed its
		// total.
		if (capacity > chunk.total)
			capacity = chunk.total;
		auto* bytes = static_cast<uint8_t*> (zq_realloc (current->bytes, capacity));
		if (bytes == nullptr)
		{
			drop (current);
			return kRefused;
		}
		current->bytes = bytes;
		current->capacity = capacity;
	}
	std::memcpy (current->bytes + chunk.offset, chunk.data, chunk.length);
	current->next = end;
	current->lastChunk = now;
	if (end < chunk.total)
		return kKept;

	// Ownership passes from the list to completed, without a destroy, because message.data points
	// into this buffer.
	pending.remove (current);
	completed = current;
	message = JsonMessageEvent {};
	message.type = current->type;
	message.size = sizeof (JsonMessageEvent);
	message.a = current->a;
	message.b = current->b;
	message.data = current->bytes;
	message.length = current->total;
	return kComplete;
}

void ChunkAssembler::expire (int64_t now)
{
	// Walks backwards, as drop takes entry i out and must not shift those still to be visited.
	for (int32_t i = pending.count () - 1; i >= 0; i--)
		if (now - pending[i]->lastChunk > kTimeout)
			drop (pending[i]);
}

void ChunkAssembler::dropSources (bool (*test) (uint32_t id, void* context), void* context)
{
	for (int32_t i = pending.count () - 1; i >= 0; i--)
		if (test (pending[i]->a, context))
			drop (pending[i]);
}

} // namespace ZQ
