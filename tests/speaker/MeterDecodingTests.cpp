// Meter events decoded into values per group: levels, group routing, the
// 1024-value and 42-group bounds and the record's own size.

#include "speaker/MeterDecoding.h"

#include "devicenet/ZqEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// These tests feed hand-built event records to MeterDecoding::decode and check what it passes to a
// sink. Collect is that sink: it appends each reported group, index and level to a vector in call
// order, so a test can check both the number of values and their content. The first test covers
// scaling and routing for byte and short records. The second makes counts and record size disagree
// and checks which bound wins.
struct Value
{
	uint32_t group;
	int32_t index;
	float level;
};

struct Collect: MeterDecoding::Sink
{
	std::vector<Value> values;
	void onValue (uint32_t, uint32_t group, int32_t index, float level) override
	{
		values.push_back ({group, index, level});
	}
};

} // namespace

TEST (MeterDecoding, BytesAndShortsBecomeLevelsPerGroup)
{
	MeterBytesEvent bytes {};
	bytes.type = MeterBytesEvent::kType;
	bytes.size = sizeof (bytes);
	bytes.valueCount = 3;
	bytes.groupCount = 2;
	bytes.groups[0] = {0, 0, 1};
	// An entry holds the group, its first value and its count: group 4 takes values 1 and 2,
	// reported as indices 0 and 1.
	bytes.groups[1] = {4, 1, 2};
	bytes.values[0] = 255;
	bytes.values[1] = 0;
	// Full scale for bytes is 255, so 51 becomes 51 / 255 = 0.2.
	bytes.values[2] = 51;
	Collect collect;
	ASSERT_TRUE (MeterDecoding::decode (bytes, collect));
	ASSERT_EQ (collect.values.size (), 3u);
	EXPECT_FLOAT_EQ (collect.values[0].level, 1.f);
	EXPECT_EQ (collect.values[1].group, 4u);
	EXPECT_EQ (collect.values[1].index, 0);
	EXPECT_FLOAT_EQ (collect.values[1].level, 0.f);
	EXPECT_EQ (collect.values[2].index, 1);
	EXPECT_FLOAT_EQ (collect.values[2].level, 0.2f);

	MeterShortsEvent shorts {};
	shorts.type = MeterShortsEvent::kType;
	shorts.size = sizeof (shorts);
	shorts.valueCount = 1;
	shorts.groupCount = 1;
	shorts.groups[0] = {0, 0, 1};
	shorts.values[0] = 65535;
	Collect wide;
	ASSERT_TRUE (MeterDecoding::decode (shorts, wide));
	ASSERT_EQ (wide.values.size (), 1u);
	EXPECT_FLOAT_EQ (wide.values[0].level, 1.f);

	// A record of another type makes decode return false.
	ZqEventRecord other {ParamValueEvent::kType, sizeof (ZqEventRecord), 0, 0};
	EXPECT_FALSE (MeterDecoding::decode (other, wide));
}

TEST (MeterDecoding, ClaimsBeyondTheValuesTheGroupsOrTheRecordAreCut)
{
	MeterBytesEvent event {};
	event.type = MeterBytesEvent::kType;
	event.size = sizeof (event);
	event.valueCount = 2000; // more than any event carries: 1024 are used
	event.groupCount = 255;  // the table holds 42
	for (int g = 0; g < MeterBytesEvent::kMaxGroups; g++)
		event.groups[g] = {uint16_t (g), uint16_t (1000), uint16_t (100)};
	Collect collect;
	MeterDecoding::decode (event, collect);
	// Each group claims values 1000 to 1099, but 1024 is the end, so 24 remain for each of the 42
	// groups.
	EXPECT_EQ (collect.values.size (), size_t (42 * 24));
	for (const Value& value : collect.values)
		EXPECT_LT (value.index, 24);

	// A record shorter than its claims: only the values it holds.
	event.groupCount = 1;
	event.groups[0] = {0, 0, 1024};
	// The size ends ten bytes into the values, at one byte per value.
	event.size = uint32_t (reinterpret_cast<char*> (event.values) - reinterpret_cast<char*> (&event) + 10);
	Collect shortRecord;
	MeterDecoding::decode (event, shortRecord);
	EXPECT_EQ (shortRecord.values.size (), 10u);
	event.size = 20;
	Collect header;
	MeterDecoding::decode (event, header);
	EXPECT_TRUE (header.values.empty ());
}
