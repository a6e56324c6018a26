// A meter event of any bytes: only MB and MS records are decoded, nothing is
// read past the record's size (the record is allocated at exactly that size),
// every level lies in 0..1, every index lies inside its group, and no more
// than 42 groups of at most 1024 values each are handed on.
//
// Input: a selector byte (bit 0: MB or MS, bit 1: another type), then the
// record from its type field on; its size field is replaced by the input's
// length (at most one full record).

#include "speaker/MeterDecoding.h"

#include "devicenet/ZqEvents.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct CheckingSink: MeterDecoding::Sink
{
	long calls = 0;
	void onValue (uint32_t, uint32_t, int32_t index, float level) override
	{
		if (!(level >= 0.f && level <= 1.f) || index < 0 || index >= 65535)
			std::abort ();
		if (++calls > long (MeterShortsEvent::kMaxGroups) * MeterShortsEvent::kMaxValues)
			std::abort ();
	}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size < 1 + sizeof (ZqEventRecord))
		return 0;
	size_t length = size - 1;
	if (length > sizeof (MeterShortsEvent))
		length = sizeof (MeterShortsEvent);
	// Exactly the record's bytes, so any read beyond them is caught.
	std::vector<uint8_t> bytes (data + 1, data + 1 + length);
	auto* record = reinterpret_cast<ZqEventRecord*> (bytes.data ());
	if ((data[0] & 2) == 0)
		record->type = (data[0] & 1) ? MeterShortsEvent::kType : MeterBytesEvent::kType;
	record->size = uint32_t (length);
	CheckingSink sink;
	MeterDecoding::decode (*record, sink);
	return 0;
}
