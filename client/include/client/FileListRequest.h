#pragma once
// Asks a device for the listing of one of its folders and collects the
// answer in memory.

#include "client/FileTransferCallback.h"

#include "devicenet/IFileTransferManager.h"
#include "devicenet/INetworkManager.h"

#include <cstdint>

class FileListRequest
{
public:
	static constexpr uint32_t kBufferStep = 8192;

	/** Requests go out from endpointId; the process's (exported) managers where left null. */
	explicit FileListRequest (uint32_t endpointId, INetworkManager* network = nullptr,
	                          IFileTransferManager* transfers = nullptr);

	/** Sends a 'List' request for the path and argument (each cut to 255
	    characters) to the server; the completion object gets the listing.
	    The file transfer manager's result. */
	int32_t list (uint32_t serverId, const char* path, const char* argument, IFileTransferCompletion* completion);

	INetworkManager& getNetworkManager () const { return network; }
	IFileTransferManager& getFileTransferManager () const { return transfers; }

private:
	uint32_t endpointId;
	INetworkManager& network;
	IFileTransferManager& transfers;
};
