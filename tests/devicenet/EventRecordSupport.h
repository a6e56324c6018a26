#pragma once
// Event records built by hand for the tests: type, size and the two ids set,
// everything else zero.

#include "devicenet/ZqEvents.h"

#include <cstdint>
#include <vector>

namespace EventRecordTest {

template<class Record>
inline Record plainRecord (uint32_t a, uint32_t b)
{
	Record record {};
	record.type = Record::kType;
	record.size = sizeof (record);
	record.a = a;
	record.b = b;
	return record;
}

/** A JM record over the given bytes (kept by the caller). */
inline JsonMessageEvent jsonMessage (uint32_t a, uint32_t b, const std::vector<uint8_t>& data)
{
	auto record = plainRecord<JsonMessageEvent> (a, b);
	record.data = data.data ();
	record.length = uint32_t (data.size ());
	return record;
}

} // namespace EventRecordTest
