#pragma once
// The handlers that the file transfer manager asks for every block: the
// read callback fills the blocks to send from a stream, the write callback
// writes the received blocks into one, and the memory callback collects
// them in memory and reports the result when the transfer ends. A callback
// deletes itself when the manager drops its transfer.

#include "client/TransferStream.h"

#include "devicenet/IFileTransferManager.h"

#include <cstdint>
#include <memory>

namespace Core::IO {
class MemoryStream;
class MemoryStreamObject;
} // namespace Core::IO

/** Learns how a transfer into memory ended. */
class IFileTransferCompletion
{
public:
	virtual void retain () = 0;
	virtual void release () = 0;
	/** The data (at position 0) when the transfer completed with at least one block written, else null. */
	virtual void onTransferResult (Core::IO::MemoryStream* data) = 0;

protected:
	~IFileTransferCompletion () = default;
};

class FileTransferCallback: public IFileTransferHandler
{
public:
	/** Takes over the stream adapter. */
	explicit FileTransferCallback (TransferStream* stream);
	virtual ~FileTransferCallback ();

	FileTransferCallback (const FileTransferCallback&) = delete;
	FileTransferCallback& operator= (const FileTransferCallback&) = delete;

	bool fillBlock (FileDataEvent& record) override { return false; }
	bool onBlock (const FileDataEvent& record, double nowMs) override { return false; }
	/** Kept for the end: the manager tells it right before release. */
	void onTransferOutcome (FileTransferOutcome result) override { outcome = result; }
	/** The transfer is over: deletes the callback. */
	void release () override;

	TransferStream* getStream () const { return stream.get (); }
	FileTransferOutcome getOutcome () const { return outcome; }

private:
	std::unique_ptr<TransferStream> stream;
	FileTransferOutcome outcome = FileTransferOutcome::kCompleted;
};

/** The sender's side: blocks of at most 4096 bytes read from the stream. */
class FileTransferReadCallback: public FileTransferCallback
{
public:
	/** total is the size announced with every block; 0 when unknown. */
	FileTransferReadCallback (TransferStream* stream, uint32_t total);

	/** Always true: the status tells the manager what happened (1 more,
	    0 last, 2 failed: a read error, or a source that ended before the
	    total it announced). */
	bool fillBlock (FileDataEvent& record) override;

	uint32_t getBytesDone () const { return bytesDone; }

private:
	uint32_t total;
	uint32_t bytesDone = 0;
};

/** The receiver's side: every block written to the stream. */
class FileTransferWriteCallback: public FileTransferCallback
{
public:
	explicit FileTransferWriteCallback (TransferStream* stream);

	/** A failed block is not written; a failed write answers false, which ends the transfer. */
	bool onBlock (const FileDataEvent& record, double nowMs) override;

	bool hasWritten () const { return written; }

protected:
	bool written = false;
};

/** Collects the received blocks in a memory stream and hands it to the
    completion object at the end. */
class FileTransferMemoryCallback: public FileTransferWriteCallback
{
public:
	/** Retains the completion object; the memory stream's reference is taken over. */
	FileTransferMemoryCallback (Core::IO::MemoryStreamObject* memory, IFileTransferCompletion* completion);
	~FileTransferMemoryCallback () override;

	/** Rewinds the stream, reports it (or null when nothing was written or
	    the transfer did not complete: a cut listing is no listing) and
	    deletes the callback. */
	void release () override;

private:
	Core::IO::MemoryStreamObject* memory;
	IFileTransferCompletion* completion;
};
