#pragma once
// Decoding of MB (8-bit) and MS (16-bit) meter events: every value as a
// linear level, handed on per group with the group's id and the value's index
// within the group. At most 1024 values and 42 groups are read, and nothing
// beyond the record's own size.

#include <cstdint>

struct ZqEventRecord;

namespace MeterDecoding {

constexpr uint32_t fourCC (const char (&text)[5])
{
	return uint32_t (uint8_t (text[0])) << 24 | uint32_t (uint8_t (text[1])) << 16 | uint32_t (uint8_t (text[2])) << 8 |
	       uint32_t (uint8_t (text[3]));
}

constexpr uint32_t kLevels = fourCC ("levl");
constexpr uint32_t kReduction = fourCC ("redu");
constexpr uint32_t kCompReduction = fourCC ("cred");
constexpr uint32_t kLimitReduction = fourCC ("lred");

/** Called per routed value. */
struct Sink
{
	virtual void onValue (uint32_t meterId, uint32_t groupId, int32_t index, float level) = 0;

protected:
	~Sink () = default;
};

/** False for records that are no meter event. */
bool decode (const ZqEventRecord& record, Sink& sink);

} // namespace MeterDecoding
