#pragma once
// Serves the file requests that reach a server endpoint: removes and renames
// at once and answers with a status, and hands listing, reading and writing
// to the file transfer manager with a handler that a subclass supplies.

#include "devicenet/IFileTransferManager.h"
#include "devicenet/INetworkManager.h"
#include "devicenet/ZqEvents.h"

#include <cstdint>

class FileRequestServer
{
public:
	static constexpr uint16_t kStatusDone = 0;
	static constexpr uint16_t kStatusRefused = 3;

	/** Works with the given managers; the process's (exported) ones where left null. */
	explicit FileRequestServer (INetworkManager* network = nullptr, IFileTransferManager* transfers = nullptr);
	virtual ~FileRequestServer () = default;

	FileRequestServer (const FileRequestServer&) = delete;
	FileRequestServer& operator= (const FileRequestServer&) = delete;

	/** Serves one request by its verb: 'Dele', 'Rena', 'List', 'Retr',
	    'ZRtr', 'Stor', 'ZStr'; any other verb is refused. */
	virtual void onRequest (const FileRequestEvent& request);

	/** The status answer to a request: an empty FD with the ids swapped and the request's transfer id. */
	void reply (const FileRequestEvent& request, uint16_t status);

	INetworkManager& getNetworkManager () const { return network; }
	IFileTransferManager& getFileTransferManager () const { return transfers; }

protected:
	virtual bool removeFile (const char* path) = 0;
	virtual bool renameFile (const char* path, const char* newName) = 0;
	/** A handler that sends the listing, or null. */
	virtual IFileTransferHandler* openListing (const char* path, const char* argument) = 0;
	/** A handler that sends the file (compressed for 'ZRtr'), or null. */
	virtual IFileTransferHandler* openForReading (const char* path, bool compressed) { return nullptr; }
	/** A handler that receives the file (compressed for 'ZStr'), or null. */
	virtual IFileTransferHandler* openForWriting (const char* path, bool compressed) = 0;

	/** True for the two compressed verbs, 'ZRtr' and 'ZStr'. */
	static bool isCompressed (uint32_t verb) { return (verb | 0x10000u) == zqFourCC ('Z', 'S', 't', 'r'); }

private:
	INetworkManager& network;
	IFileTransferManager& transfers;
};
