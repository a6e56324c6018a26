/*
 * Moves file data between transfer blocks and a stream: the read callback fills outgoing blocks,
 * the write callback stores incoming ones, and the memory callback collects them for a completion.
 * The transfer ends a callback through release, which deletes it, so callbacks have to be made
 * with new and not used afterwards.
 */
#include "client/FileTransferCallback.h"

#include "core/streams/MemoryStreamObject.h"

FileTransferCallback::FileTransferCallback (TransferStream* stream)
: stream (stream)
{}

FileTransferCallback::~FileTransferCallback () = default;

void FileTransferCallback::release ()
{
	delete this;
}

//************************************************************************************************
// FileTransferReadCallback
//************************************************************************************************

FileTransferReadCallback::FileTransferReadCallback (TransferStream* stream, uint32_t total)
: FileTransferCallback (stream),
  total (total)
{}

// Returns true even on failure, which travels in the status. With total 10, a read of 10 gives
// kLast, but 4 and then 0 gives kMore and then kFailed. With total 0, total - 1u wraps to the
// largest value, so blocks are kMore until a read of 0 gives kLast.
bool FileTransferReadCallback::fillBlock (FileDataEvent& record)
{
	// Taken before bytesDone grows, so it is where this block starts.
	record.offset = bytesDone;
	record.totalSize = total;
	int32_t count = getStream () ? getStream ()->read (record.data, FileDataEvent::kMaxData) : -1;
	if (count < 0)
	{
		record.status = FileDataEvent::kFailed;
		return true;
	}
	if (count > FileDataEvent::kMaxData)
		count = FileDataEvent::kMaxData;
	record.length = uint16_t (count);
	bytesDone += uint32_t (count);
	// A total of 0 is unknown: every block with data says more may follow.
	if (count != 0 && bytesDone <= total - 1u)
		record.status = FileDataEvent::kMore;
	else if (total != 0 && bytesDone < total)
		record.status = FileDataEvent::kFailed; // the source ended short: a cut file must not read as stored
	else
		record.status = FileDataEvent::kLast;
	return true;
}

//************************************************************************************************
// FileTransferWriteCallback
//************************************************************************************************

FileTransferWriteCallback::FileTransferWriteCallback (TransferStream* stream)
: FileTransferCallback (stream)
{}

bool FileTransferWriteCallback::onBlock (const FileDataEvent& record, double nowMs)
{
	// A status above kMore brings no data to store, and written stays as it was.
	if (record.status > FileDataEvent::kMore)
		return true;
	// A block of length 0 counts too, so an empty file can still complete.
	written = true;
	int32_t length = record.length <= FileDataEvent::kMaxData ? record.length : FileDataEvent::kMaxData;
	if (!getStream () || getStream ()->write (record.data, length) < 0)
	{
		written = false;
		return false;
	}
	return true;
}

//************************************************************************************************
// FileTransferMemoryCallback
//************************************************************************************************

FileTransferMemoryCallback::FileTransferMemoryCallback (Core::IO::MemoryStreamObject* memory,
                                                        IFileTransferCompletion* completion)
: FileTransferWriteCallback (new TransferStream (memory)),
  memory (memory),
  completion (completion)
{
	if (completion)
		completion->retain ();
}

FileTransferMemoryCallback::~FileTransferMemoryCallback ()
{
	if (completion)
		completion->release ();
	if (memory)
		memory->release ();
}

void FileTransferMemoryCallback::release ()
{
	// Writing left the position at the end; the completion reads from the start.
	if (memory)
		memory->getStream ().seek (0, 0);
	// The completion gets null unless a block was stored and the transfer completed. Its call
	// comes before the delete, which gives up the stream.
	bool complete = written && memory && getOutcome () == FileTransferOutcome::kCompleted;
	if (completion)
		completion->onTransferResult (complete ? &memory->getStream () : nullptr);
	delete this;
}
