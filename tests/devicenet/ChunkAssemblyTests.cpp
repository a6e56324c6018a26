/*
 * Checks how the chunks of a larger message are joined, first on ChunkAssembler alone and then
 * through a manager that delivers the result. Each test describes chunks as Piece values, and
 * chunkOf turns them into events that point into a byte buffer, which must outlive them. The
 * assembler answers a chunk with refused, kept or complete, and countPending shows what it still
 * holds. The assembler tests pass times in as plain numbers, so expiry needs no waiting.
 */
#include "manager/ChunkAssembler.h"

#include "ManagerTestSupport.h"

#include <gtest/gtest.h>

using namespace ManagerTest;

namespace {

struct Piece
{
	uint32_t offset;
	uint32_t length;
	uint32_t total;
	uint32_t innerType = JsonMessageEvent::kType;
	uint32_t a = 5;
};

ChunkEvent chunkOf (const Piece& piece, const Bytes& bytes)
{
	ChunkEvent chunk {};
	chunk.type = ChunkEvent::kType;
	chunk.size = sizeof (chunk);
	chunk.a = piece.a;
	chunk.b = 7;
	// An offset at or past the buffer's end falls back to its start, so no pointer beyond the
	// buffer is formed.
	chunk.data = bytes.data () + (piece.offset < bytes.size () ? piece.offset : 0);
	chunk.length = piece.length;
	chunk.innerType = piece.innerType;
	chunk.offset = piece.offset;
	chunk.total = piece.total;
	return chunk;
}

} // namespace

TEST (ChunkAssembly, ChunksAreJoinedOnlyWhenEachContinuesItsMessageExactly)
{
	Bytes bytes (100000, 'x');
	const uint32_t kMax = ChunkEvent::kMaxChunk;
	// A chunk must start where the last one ended: 0 + 100, 100 + 100 and 200 + 50 reach the total
	// of 250. The overlapping case breaks at offset 50, where 100 was due, and its later piece at
	// 150 finds no message to continue.
	struct Case
	{
		const char* name;
		std::vector<Piece> pieces;
		bool completes;
	} cases[] = {
		{"in order", {{0, 100, 250}, {100, 100, 250}, {200, 50, 250}}, true},
		{"one chunk that is the whole message", {{0, 80, 80}}, true},
		{"a chunk that overlaps the last", {{0, 100, 250}, {50, 100, 250}, {150, 100, 250}}, false},
		{"a chunk that skips", {{0, 100, 250}, {150, 100, 250}}, false},
		{"offset and length past the total", {{0, 100, 150}, {100, 100, 150}}, false},
		{"a total that changes", {{0, 100, 250}, {100, 150, 300}}, false},
		{"a continuation without a beginning", {{100, 150, 250}}, false},
		{"an inner type that does not travel in chunks", {{0, 80, 80, KeepAliveEvent::kType}}, false},
		{"an inner type of another blob", {{0, 80, 80, BinaryObjectEvent::kType}}, false},
		{"a total beyond the limit", {{0, kMax, ChunkAssembler::kMaxMessage + 1}}, false},
		{"a chunk longer than a chunk may be", {{0, kMax + 1, kMax + 1}}, false},
		{"an empty chunk", {{0, 0, 10}}, false},
		{"a restart at offset 0 replaces the unfinished message",
	     {{0, 100, 250}, {0, 100, 200}, {100, 100, 200}},
	     true},
	};
	for (const Case& c : cases)
	{
		ChunkAssembler assembler;
		JsonMessageEvent message {};
		ChunkAssembler::Result last = ChunkAssembler::kRefused;
		for (const Piece& piece : c.pieces)
			last = assembler.add (chunkOf (piece, bytes), 0, message);
		EXPECT_EQ (last == ChunkAssembler::kComplete, c.completes) << c.name;
		if (!c.completes)
		{
			EXPECT_LE (assembler.countPending (), 1) << c.name;
		}
		if (c.completes)
		{
			// In the restart case this is 200, the total of the second beginning, not the 250 it
			// replaced.
			EXPECT_EQ (message.length, c.pieces.back ().total) << c.name;
			EXPECT_EQ (message.type, JsonMessageEvent::kType) << c.name;
			EXPECT_EQ (assembler.countPending (), 0) << c.name;
		}
	}
}

TEST (ChunkAssembly, MismatchDropsTheMessageSoItsRestCannotComplete)
{
	Bytes bytes (1000, 'x');
	ChunkAssembler assembler;
	JsonMessageEvent message {};
	EXPECT_EQ (assembler.add (chunkOf ({0, 100, 300}, bytes), 0, message), ChunkAssembler::kKept);
	EXPECT_EQ (assembler.add (chunkOf ({150, 50, 300}, bytes), 0, message), ChunkAssembler::kRefused);
	EXPECT_EQ (assembler.countPending (), 0);
	// This piece covers 100 to 300 and would complete the message had the gap at 150 not dropped
	// it.
	EXPECT_EQ (assembler.add (chunkOf ({100, 200, 300}, bytes), 0, message), ChunkAssembler::kRefused);
}

TEST (ChunkAssembly, UnfinishedMessagesGoAfterTheTimeOutOrWithTheirSource)
{
	Bytes bytes (1000, 'x');
	ChunkAssembler assembler;
	JsonMessageEvent message {};
	assembler.add (chunkOf ({0, 100, 300, JsonMessageEvent::kType, 5}, bytes), 1000, message);
	assembler.add (chunkOf ({0, 100, 300, JsonMessageEvent::kType, 6}, bytes), 1000, message);
	// Both messages began at 1000, and an age of exactly kTimeout is still in time; one unit more,
	// at 1001, removes them.
	assembler.expire (1000 + ChunkAssembler::kTimeout);
	EXPECT_EQ (assembler.countPending (), 2);
	assembler.dropSources ([] (uint32_t id, void*) { return id == 5; }, nullptr);
	EXPECT_EQ (assembler.countPending (), 1);
	assembler.expire (1001 + ChunkAssembler::kTimeout);
	EXPECT_EQ (assembler.countPending (), 0);
}

TEST (ChunkAssembly, ManyUnfinishedMessagesAreBounded)
{
	Bytes bytes (1000, 'x');
	ChunkAssembler assembler;
	JsonMessageEvent message {};
	// A different source each time keeps the beginnings apart; from a single source each would
	// replace the one before.
	for (uint32_t source = 1; source <= 100; source++)
		assembler.add (chunkOf ({0, 100, 300, JsonMessageEvent::kType, source}, bytes), source, message);
	EXPECT_EQ (assembler.countPending (), ChunkAssembler::kMaxPending);
}

TEST (ChunkAssembly, ManagerDeliversAJoinedMessageToItsTargetOnly)
{
	ManualClock clock;
	Node node ("chunks");
	ClientEndpoint target (node.manager);
	Bytes bytes (300);
	// The values wrap after 255, yet pieces 100 bytes apart still differ, so chunks joined in the
	// wrong order would show.
	for (size_t i = 0; i < bytes.size (); i++)
		bytes[i] = uint8_t (i);
	for (const Piece& piece : {Piece {0, 100, 300}, Piece {100, 100, 300}, Piece {200, 100, 300}})
	{
		ChunkEvent chunk = chunkOf (piece, bytes);
		// chunkOf fills in a fixed 7; delivery needs the endpoint's own id here.
		chunk.b = uint32_t (target.id);
		EXPECT_EQ (node.manager.onEvent (nullptr, &chunk), 0) << "chunks are copied, never kept";
	}
	ASSERT_EQ (target.of (JsonMessageEvent::kType).size (), 1u);
	EXPECT_EQ (target.of (JsonMessageEvent::kType)[0].data, bytes);
	EXPECT_EQ (node.manager.getChunks ().countPending (), 0);
}
