#pragma once
// Records of the servers the network manager knows.

#include <cstdint>

/** One known server, filled by the network manager; the caller sets size. */
struct ServerInfo
{
	enum Kind : uint8_t
	{
		kRemote = 0,           ///< a server on another host
		kRemoteOnThisHost = 1, ///< a server on this machine, in another node
		kLocal = 2             ///< a server of this node
	};

	uint32_t size; ///< set by the caller to sizeof(ServerInfo)
	uint8_t kind;
	char address[64];  ///< host name or address used to reach the server
	char hostName[64]; ///< the host name the server announced
	uint16_t tcpPort;
	uint16_t udpPort;
};

static_assert (sizeof (ServerInfo) == 140, "ServerInfo is a 140-byte record");

/** A server's announced texts, valid during the call that passes it; the
    receiver copies what it keeps. */
struct ServerRecord
{
	uint32_t size; ///< sizeof(ServerRecord)
	const char* name;
	const char* cat; ///< category, such as the device type
	const char* cid; ///< class id in braced text form, or empty
	const char* pid;
	uint32_t opt; ///< option bits
};

static_assert (sizeof (ServerRecord) == 48, "ServerRecord is a 48-byte record");
