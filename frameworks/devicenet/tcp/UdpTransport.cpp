/*
 * Sends single events as datagrams through one socket, opened by the first send and kept until
 * closeAll. The datagram is built in the shared scratch buffer, so sends must not overlap with
 * other uses of it.
 */
#include "tcp/UdpTransport.h"
#include "tcp/StreamFraming.h"

#include "events/EventFactory.h"
#include "netinfo/LocalNetworkInfo.h"
#include "devicenet/INetworkActivityManager.h"

#include <netinet/in.h>

using namespace StreamFraming;

UdpTransport::UdpTransport ()
: QueuedEndpoint (NetworkActivityCounters::kUdpTransport)
{}

UdpTransport::~UdpTransport ()
{
	closeAll ();
}

bool UdpTransport::process (bool sendOnly)
{
	return false;
}

bool UdpTransport::sendTo (const SocketAddress* address, const ZqEventRecord* record)
{
	if (address == nullptr || record == nullptr)
		return false;
	if (socket == nullptr)
	{
		socket = new (std::nothrow) Socket (kFamilyIPv4, SOCK_DGRAM, IPPROTO_UDP);
		if (socket == nullptr)
			return false;
	}
	uint8_t* buffer = Buffers::shared ().scratch;
	uint16_t tcpPort = LocalNetworkInfo::instance ().getTcpPort ();
	writeHeader (buffer, 0);
	// Overwrites the length field with this node's TCP port, low byte first: 8080 (0x1F90) becomes
	// 90 1F.
	buffer[4] = uint8_t (tcpPort & 0xFF);
	buffer[5] = uint8_t (tcpPort >> 8);
	int32_t length = EventFactory::instance ().writeEvent (buffer + kHeaderSize, kMaxPayload, *record);
	if (length <= 0)
		return false;
	int32_t total = length + kHeaderSize;
	// Only a datagram that went out whole is counted.
	if (socket->sendTo (buffer, total, *address) != total)
		return false;
	char text[kAddressTextSize] = {};
	addressToText (text, *address);
	countSent (*record, uint32_t (total), text);
	return true;
}

void UdpTransport::closeAll ()
{
	delete socket;
	// Null makes the next sendTo open a new socket.
	socket = nullptr;
}
