#pragma once
// One server that the UDP discovery knows, own or remote. Its address is the
// handle that callers keep and observers use as the server's identity.

#include "sockets/ZQHeapObject.h"

#include <cstdint>

namespace ZQ {

/** The part of a server's description that travels in an alive event and
    sits in a registry slot: flags, UID and four texts, 276 bytes. */
struct DiscoveryBlock
{
	static constexpr int32_t kTextSize = 64;
	static constexpr int32_t kCounterShift = 16;
	static constexpr int32_t kCounterMask = 0xFF << kCounterShift;
	static constexpr uint32_t kHasUid = 0x80000000u;
	static constexpr int32_t kSlowQuery = 0x800; ///< queried three times less often

	int32_t flags = 0; ///< bits 0-15 option flags, 16-23 change counter, 31 kHasUid
	uint8_t uid[16] = {};
	char name[kTextSize] = {};
	char cat[kTextSize] = {};
	char pid[kTextSize] = {};
	char hostName[kTextSize] = {};

	uint8_t counter () const { return uint8_t ((uint32_t (flags) >> kCounterShift) & 0xFF); }
	void setCounter (uint8_t value)
	{
		flags = int32_t ((uint32_t (flags) & ~uint32_t (kCounterMask)) | (uint32_t (value) << kCounterShift));
	}
	/** Every text ends inside its field. */
	bool hasTerminatedTexts () const;
};

static_assert (sizeof (DiscoveryBlock) == 276, "the alive body and the registry slot carry 276 bytes");

struct DiscoveryEntry: ZQHeapObject
{
	static constexpr int32_t kAddressSize = 128;

	bool own = false;
	bool registrationPending = false;
	bool changePending = false;
	bool isPrivate = false; ///< never announced, never answers queries, not in the registry
	bool localOnly = false; ///< not announced by UDP, but in the registry
	int64_t lastSeen = 0;
	int32_t queryCount = 0;
	char address[kAddressSize] = {};
	uint16_t tcpPort = 0;
	uint16_t udpPort = 0;
	bool sameMachine = false;
	uint32_t hid = 0;
	DiscoveryBlock block;
};

/** Copies text into a field of the given size, cut to size - 1 characters. */
void copyText (char* out, int32_t size, const char* text);

} // namespace ZQ
