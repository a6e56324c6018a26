#pragma once
// Moves files between two endpoints as requests, data blocks, status
// reports and aborts. Reached through ZQGetFileTransferManager; every
// operation and the tick run on the thread that calls the network
// manager's processTick.

#include "devicenet/EventObject.h"
#include "devicenet/ZqEvents.h"

#include <cstdint>

/** How a transfer ended. Only kCompleted is a success. */
enum class FileTransferOutcome : int32_t
{
	/** Sender: its last block went out with status 0 (and was confirmed, when
	    the receiver had announced that it confirms). Receiver: the last block
	    arrived with status 0 and every block at the offset where the bytes
	    before it ended. */
	kCompleted = 0,
	kAborted,     ///< the other side sent an abort
	kFailed,      ///< a block with a failed status, or a sender's last block that did not go out
	kTimedOut,    ///< receiver: no block for 10000 ms; sender: no confirmation within 30000 ms
	kMissingData, ///< a block did not start where the bytes received before it ended
	kCanceled     ///< cancelRequest, cancelEndpoint or shutdown, or the handler refused a block
};

/** The user's side of one transfer. */
class IFileTransferHandler
{
public:
	/** Sender: fills data, length, offset, total and status of the next block; true to send it. */
	virtual bool fillBlock (FileDataEvent& record) = 0;
	/** Receiver: takes one block; false cancels the transfer. */
	virtual bool onBlock (const FileDataEvent& record, double nowMs) = 0;
	/** The transfer is gone, for whatever reason. */
	virtual void release () = 0;
	/** How the transfer ended: called once, right before release. A handler
	    that needs to tell success from failure overrides it. */
	virtual void onTransferOutcome (FileTransferOutcome outcome) { (void)outcome; }

protected:
	~IFileTransferHandler () = default;
};

class IFileTransferManager
{
public:
	/** Flags of sendRequest and acceptRequest. */
	enum : uint32_t
	{
		kReceiving = 1u << 0,         ///< this side receives the data
		kConfirmsCompletion = 1u << 8 ///< acceptRequest: this receiver confirms completion
	};

	/** Takes FA, FS and FD events; 0. */
	virtual int32_t onEvent (EventObject* event, ZqEventRecord* record) = 0;
	/** Gives the request a transfer id and sends it. */
	virtual int32_t sendRequest (FileRequestEvent& record, IFileTransferHandler* handler, uint32_t flags) = 0;
	virtual int32_t acceptRequest (IFileTransferHandler* handler, uint32_t flags, const FileRequestEvent& record) = 0;
	virtual int32_t cancelRequest (IFileTransferHandler* handler) = 0;
	virtual int32_t cancelEndpoint (int32_t endpointId, bool sendAbort) = 0;
	/** 0 and 1: one block per tick and transfer; 2: four. */
	virtual int32_t setSpeedLevel (int32_t level) = 0;
	virtual int32_t setRate (IFileTransferHandler* handler, int32_t bytesPerSecond) = 0;
	virtual int32_t enableStatusEvents (bool state) = 0;
	virtual bool isActive () = 0;

protected:
	virtual ~IFileTransferManager () = default;
};
