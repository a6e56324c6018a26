#pragma once
// A batch task that runs one file request between a local file and a device
// file: delete, list or rename a device file, retrieve one into a local file
// or store a local file on the device. A retrieve writes beside the
// destination and takes the destination's place only once it completed, so
// that a failed download leaves a file that was there untouched.

#include "client/FileRequestOperation.h"

#include "app/BatchOperation.h"

class FileTransferTask: public BatchOperation::Task,
						public IAsyncCompletionHandler
{
public:
	/** Requests go out from endpointId; the process's managers where left null. */
	FileTransferTask (uint32_t verb, uint32_t endpointId, INetworkManager* network = nullptr,
	                  IFileTransferManager* transfers = nullptr);
	~FileTransferTask () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	void setConversion (int32_t value) { conversion = value; }

	/** 'Stor': the destination's file name; other verbs: the source's path. */
	String getTitle () const override;
	/** Opens the local file and sends the request; false when nothing runs. */
	bool prepare () override;
	/** Passes of the GUI loop until the request ends; true when it completed. */
	bool run (IProgressSink* progress) override;
	/** An operation that follows the request's state. */
	IAsyncOperation* runAsync () override;
	/** Cancels the running request. */
	void cancel () override;

	// IAsyncCompletionHandler
	void onCompletion (IAsyncOperation* operation) override { onCompleted (operation); }
	void onCompleted (IAsyncOperation* operation);

	IAsyncOperation* getOperation () const { return operation; }
	/** Where a retrieve writes until it completed. */
	static void partialUrlOf (Url& partial, const Url& destination);

private:
	uint32_t verb;
	uint32_t endpointId;
	INetworkManager* network;
	IFileTransferManager* transfers;
	AutoPtr<IStream> localStream;
	AutoPtr<IAsyncOperation> operation;
	AutoPtr<AsyncOperation> ownOperation;
	int32_t conversion = 0;

	bool isRetrieve () const;
	/** Releases the local stream and the request's callback and result. */
	void cleanUp ();
	/** After the request ended: a completed retrieve takes the destination's
	    place; a failed one is removed. True when the request completed. */
	bool finish ();
};
