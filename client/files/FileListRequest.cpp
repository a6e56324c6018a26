/*
 * Asks a server for a listing and gathers the answer in a memory stream, which the completion is
 * handed when the transfer ends.
 */
#include "client/FileListRequest.h"

#include "core/streams/MemoryStreamObject.h"
#include "devicenet/ZQNet.h"

#include <cstdio>
#include <memory>

FileListRequest::FileListRequest (uint32_t endpointId, INetworkManager* network, IFileTransferManager* transfers)
: endpointId (endpointId),
  network (network ? *network : *ZQGetNetworkManager ()),
  transfers (transfers ? *transfers : *ZQGetFileTransferManager ())
{}

int32_t FileListRequest::list (uint32_t serverId, const char* path, const char* argument,
                               IFileTransferCompletion* completion)
{
	FileRequestEvent request {};
	request.type = FileRequestEvent::kType;
	request.size = sizeof (request);
	request.a = endpointId;
	request.b = serverId;
	request.verb = zqFourCC ('L', 'i', 's', 't');
	// A text too long for the field is cut and still terminated; null is sent as empty.
	std::snprintf (request.path, sizeof (request.path), "%s", path ? path : "");
	std::snprintf (request.secondPath, sizeof (request.secondPath), "%s", argument ? argument : "");

	auto* memory = new Core::IO::MemoryStreamObject (kBufferStep);
	memory->getStream ().allocate (kBufferStep, true);
	// If sendRequest fails, the unique_ptr deletes the callback without calling its release, so
	// the completion hears nothing and the caller learns of it from the nonzero result.
	std::unique_ptr<FileTransferMemoryCallback> callback (new FileTransferMemoryCallback (memory, completion));
	int32_t result = transfers.sendRequest (request, callback.get (), IFileTransferManager::kReceiving);
	if (result == 0)
		callback.release (); // the transfer owns it now: it deletes itself when the transfer ends
	return result;
}
