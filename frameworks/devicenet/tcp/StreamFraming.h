#pragma once
// The record framing of the TCP stream: "ZQ", the framing version 00 01, the
// payload length as a 16-bit little-endian number (at most 16384), then one
// event payload. The same four leading bytes begin every UDP datagram.

#include <cstdint>

namespace ZQ {

namespace StreamFraming {

static constexpr uint8_t kPrefix[2] = {'Z', 'Q'};
static constexpr uint8_t kVersion[2] = {0x00, 0x01};
static constexpr int32_t kHeaderSize = 6;
static constexpr int32_t kMaxPayload = 16384;
static constexpr int32_t kWriteBufferSize = 4096;

/** Writes the header of a record with the given payload length. */
inline void writeHeader (uint8_t* out, uint16_t length)
{
	out[0] = kPrefix[0];
	out[1] = kPrefix[1];
	out[2] = kVersion[0];
	out[3] = kVersion[1];
	out[4] = uint8_t (length & 0xFF);
	out[5] = uint8_t (length >> 8);
}

inline uint16_t readLength (const uint8_t* header)
{
	return uint16_t (header[4] | (header[5] << 8));
}
inline bool hasPrefix (const uint8_t* header)
{
	return header[0] == kPrefix[0] && header[1] == kPrefix[1];
}

/** The process-wide buffers of the network thread: the write buffer that
    packs small records into one write, and the scratch area for one header
    and the largest payload (also the UDP transport's datagram buffer). */
struct Buffers
{
	uint8_t write[kWriteBufferSize];
	int32_t writeUsed = 0;
	uint8_t scratch[kHeaderSize + kMaxPayload];

	static Buffers& shared ();
};

} // namespace StreamFraming

} // namespace ZQ
