#pragma once
// The URL of a file on a device: protocol "zqnet", the server id in decimal
// as host, the file's path on the device as path.

#include "storage/Url.h"

#include <cstdint>

class DeviceFileUrl: public Url
{
public:
	DECLARE_CLASS (DeviceFileUrl, Url)

	DeviceFileUrl (uint32_t serverId, const String& path, int32_t pathType = kFile);
	~DeviceFileUrl () override;

	/** The host of a device file URL read as a decimal server id; 0 when it is none. */
	static uint32_t serverIdOf (const IUrl& url);
};
