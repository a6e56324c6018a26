#pragma once
// The UDP datagram of the device protocol: "ZQ", the version 00 01, the
// sender's TCP port as a 16-bit little-endian number, then one event payload
// that runs to the end of the datagram.

#include "devicenet/EventObject.h"

#include <cstdint>

namespace ZQ {
namespace Datagram {

static constexpr int32_t kHeaderSize = 6;
/** The most a receiver reads of one datagram. */
static constexpr int32_t kBufferSize = 16384;
/** The largest payload a sender writes, so that nothing sent is cut on arrival. */
static constexpr int32_t kMaxPayload = kBufferSize - kHeaderSize;

enum ReadResult : int32_t
{
	kStop = 0, ///< not a datagram of the protocol: stop reading the socket this pass
	kDrop = 1, ///< a datagram that is dropped; reading goes on
	kEvent = 2 ///< an event was decoded
};

/** Writes a whole datagram into out (room for kBufferSize bytes); its length, or -1 when the payload is too large or the type unknown. */
int32_t write (uint8_t* out, uint16_t senderTcpPort, const ZqEventRecord& record);

/** Reads a datagram of the given length; on kEvent the event (the caller's) and the sender's TCP port are set. */
ReadResult read (const uint8_t* bytes, int32_t length, uint16_t& senderTcpPort, EventObject*& event);

} // namespace Datagram
} // namespace ZQ
