// libFuzzer target of the chunk assembly: every chunk comes from the wire.
// The input is a run of chunk headers (source, type, offset, length, total);
// each chunk carries one pattern's bytes at its offset, so a message that
// completes must hold exactly the pattern.

#include "manager/ChunkAssembler.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check (bool condition)
{
	if (!condition)
		std::abort ();
}

uint32_t read32 (const uint8_t* bytes)
{
	uint32_t value;
	std::memcpy (&value, bytes, 4);
	return value;
}

const uint32_t kTypes[] = {JsonMessageEvent::kType, BinaryJsonMessageEvent::kType, ChunkEvent::kType,
                           KeepAliveEvent::kType, CompressedJsonMessageEvent::kType};

} // namespace

uint8_t patternByte (uint64_t index)
{
	return uint8_t (index * 7 + (index >> 8));
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	ZQ::ChunkAssembler assembler;
	int64_t now = 0;
	std::vector<uint8_t> bytes;
	for (size_t at = 0; at + 13 <= size; at += 13)
	{
		const uint8_t* header = data + at;
		ChunkEvent chunk {};
		chunk.type = ChunkEvent::kType;
		chunk.size = sizeof (chunk);
		chunk.a = header[0] & 3;
		chunk.b = 1;
		chunk.innerType = kTypes[(header[0] >> 2) % 5];
		// Mostly totals a run of chunks can reach, sometimes any number.
		uint32_t range = (header[0] & 0x40) ? 0xFFFFFFFFu : 300000u;
		chunk.offset = read32 (header + 1) % range;
		chunk.length = read32 (header + 5) % (ChunkEvent::kMaxChunk + 2);
		chunk.total = read32 (header + 9) % range;
		// Every chunk carries the pattern's bytes at its offset.
		bytes.resize (chunk.length);
		for (uint32_t i = 0; i < chunk.length; i++)
			bytes[i] = patternByte (uint64_t (chunk.offset) + i);
		chunk.data = bytes.data ();
		now += (header[0] & 0x80) ? ZQ::ChunkAssembler::kTimeout : 1;
		JsonMessageEvent message {};
		ZQ::ChunkAssembler::Result result = assembler.add (chunk, now, message);
		if (result == ZQ::ChunkAssembler::kComplete)
		{
			check (message.length == chunk.total && message.length <= ZQ::ChunkAssembler::kMaxMessage);
			check (ZQ::ChunkAssembler::isChunkedType (message.type));
			for (uint32_t i = 0; i < message.length; i++)
				check (message.data[i] == patternByte (i));
		}
		check (assembler.countPending () <= ZQ::ChunkAssembler::kMaxPending);
		assembler.expire (now);
	}
	return 0;
}
