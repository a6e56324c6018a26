/*
 * Frames one event payload behind a six-byte header and checks that header again on reading.
 */
#include "discovery/Datagram.h"

#include "events/EventFactory.h"

namespace ZQ {
namespace Datagram {

int32_t write (uint8_t* out, uint16_t senderTcpPort, const ZqEventRecord& record)
{
	out[0] = 'Z';
	out[1] = 'Q';
	out[2] = 0x00;
	out[3] = 0x01;
	// Low byte first: port 8080 (0x1F90) is written as 90 1F.
	out[4] = uint8_t (senderTcpPort & 0xFF);
	out[5] = uint8_t (senderTcpPort >> 8);
	int32_t length = EventFactory::instance ().writeEvent (out + kHeaderSize, kMaxPayload, record);
	return length > 0 ? kHeaderSize + length : -1;
}

ReadResult read (const uint8_t* bytes, int32_t length, uint16_t& senderTcpPort, EventObject*& event)
{
	event = nullptr;
	if (bytes == nullptr || length <= 1)
		return kStop;
	// Header fields beyond the datagram's end read as 0.
	auto at = [&] (int32_t index) { return index < length ? bytes[index] : uint8_t (0); };
	// A wrong signature answers kStop, a wrong version only kDrop.
	if (at (0) != 'Z' || at (1) != 'Q')
		return kStop;
	if (at (2) != 0x00 || at (3) != 0x01)
		return kDrop;
	// The port is set before the length checks, so it can change even when the answer is kDrop.
	senderTcpPort = uint16_t (at (4) | (at (5) << 8));
	if (length > kBufferSize || length <= kHeaderSize)
		return kDrop;
	event = EventFactory::instance ().readEvent (bytes + kHeaderSize, length - kHeaderSize);
	return event ? kEvent : kDrop;
}

} // namespace Datagram
} // namespace ZQ
