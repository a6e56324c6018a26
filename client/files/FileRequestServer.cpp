/*
 * Answers file requests by their verb. Deleting and renaming happen at once and are answered with
 * a status, while listing, reading and writing open a handler that the transfer manager takes
 * over. A null handler means the request is refused.
 */
#include "client/FileRequestServer.h"

#include "devicenet/ZQNet.h"

FileRequestServer::FileRequestServer (INetworkManager* network, IFileTransferManager* transfers)
: network (network ? *network : *ZQGetNetworkManager ()),
  transfers (transfers ? *transfers : *ZQGetFileTransferManager ())
{}

void FileRequestServer::onRequest (const FileRequestEvent& request)
{
	// The texts travel zero-terminated, but a record built in this process may not be.
	FileRequestEvent safe = request;
	// A text that fills the whole field loses its last character to the terminator.
	safe.path[sizeof (safe.path) - 1] = 0;
	safe.secondPath[sizeof (safe.secondPath) - 1] = 0;
	const char* path = safe.path;
	const char* argument = safe.secondPath;

	IFileTransferHandler* handler = nullptr;
	switch (request.verb)
	{
	case zqFourCC ('D', 'e', 'l', 'e'):
		reply (request, removeFile (path) ? kStatusDone : kStatusRefused);
		return;
	case zqFourCC ('R', 'e', 'n', 'a'):
		reply (request, renameFile (path, argument) ? kStatusDone : kStatusRefused);
		return;
	case zqFourCC ('L', 'i', 's', 't'):
		handler = openListing (path, argument);
		if (handler)
			transfers.acceptRequest (handler, 0, request);
		else
			reply (request, kStatusRefused);
		return;
	case zqFourCC ('R', 'e', 't', 'r'):
	case zqFourCC ('Z', 'R', 't', 'r'):
		handler = openForReading (path, isCompressed (request.verb));
		if (handler)
			transfers.acceptRequest (handler, 0, request);
		else
			reply (request, kStatusRefused);
		return;
	case zqFourCC ('S', 't', 'o', 'r'):
	case zqFourCC ('Z', 'S', 't', 'r'):
		// Storing is the one direction in which data flows to this side, hence kReceiving below,
		// where listing and reading pass 0.
		handler = openForWriting (path, isCompressed (request.verb));
		if (handler)
			transfers.acceptRequest (handler, IFileTransferManager::kReceiving, request);
		else
			reply (request, kStatusRefused);
		return;
	default:
		// An unknown verb is still answered, so the requester learns that it was refused.
		reply (request, kStatusRefused);
		return;
	}
}

void FileRequestServer::reply (const FileRequestEvent& request, uint16_t status)
{
	FileDataEvent answer {};
	answer.type = FileDataEvent::kType;
	answer.size = sizeof (answer);
	// Source and target swap: a request from 5 to 9 is answered from 9 to 5, with the same
	// transferId to match it.
	answer.a = request.b;
	answer.b = request.a;
	answer.transferId = request.transferId;
	answer.status = status;
	network.sendEvent (&answer, false);
}
