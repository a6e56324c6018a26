/*
 * Keeps a list of running transfers, each an Entry tied to a handler, and drives them from two
 * sides: onEvent reacts to the peer's records, while tick sends due blocks and status reports and
 * checks the time limits. An entry starts in sendRequest, which allocates its id, or in
 * acceptRequest, which adopts the peer's id. Each side stores its own end in from, so incoming
 * records are looked up with their ends swapped. Outside the destructor, listed entries leave
 * through remove. A sender can stay listed after its last block, waiting for the receiver's
 * verdict.
 */
#include "transfer/FileTransferManager.h"

#include "base/Clock.h"
#include "base/ZQReport.h"
#include "devicenet/INetworkManager.h"
#include "devicenet/ZQResult.h"

#include <cmath>

namespace ZQ {

namespace {

/** A record of one transfer: type and size set, addressed from and to the
    transfer's ends with its id, everything else zero. */
template<class Record, class Transfer>
Record transferRecord (const Transfer& entry)
{
	Record record {};
	record.type = Record::kType;
	record.size = sizeof (record);
	record.a = entry.from;
	record.b = entry.to;
	record.transferId = entry.id;
	return record;
}

} // namespace

FileTransferManager::FileTransferManager (INetworkManager& networkManager)
: network (networkManager)
{}

// Tells the remaining handlers kCanceled and releases them, but sends no abort. cancelAll has to
// run first if the peers are to learn that their transfers ended.
FileTransferManager::~FileTransferManager ()
{
	for (Entry* entry : entries)
	{
		if (entry->handler)
		{
			entry->handler->onTransferOutcome (FileTransferOutcome::kCanceled);
			entry->handler->release ();
		}
		delete entry;
	}
	entries.removeAll ();
}

//************************************************************************************************
// Ids and entries
//************************************************************************************************

uint32_t FileTransferManager::allocateId ()
{
	// Takes the lowest free id by looking for the first word with a clear bit, adding a zero word
	// when all existing ones are full. With word 0 full and word 1 holding 0x7, bit 3 is free and
	// the id is 1 * 32 + 3 + 1 = 36. Id 0 is never handed out, so it can stand for failure.
	for (int32_t word = 0;; word++)
	{
		if (word == usedIds.count () && !usedIds.add (0))
			return 0;
		uint32_t bits = usedIds[word];
		if (bits == 0xFFFFFFFFu)
			continue;
		int32_t bit = __builtin_ctz (~bits);
		uint32_t id = uint32_t (word * 32 + bit + 1);
		if (id > 0xFFFF)
			return 0; // the id travels in 16 bits
		usedIds[word] = bits | (1u << bit);
		return id;
	}
}

// Reverses the mapping of allocateId: id 36 gives word 35 / 32 = 1 and bit 35 % 32 = 3. Id 0 is
// ignored, which lets sendRequest call this after a failed allocation.
void FileTransferManager::freeId (uint32_t id)
{
	if (id == 0)
		return;
	int32_t word = int32_t ((id - 1) / 32);
	if (word < usedIds.count ())
		usedIds[word] &= ~(1u << ((id - 1) % 32));
}

bool FileTransferManager::isListening (const Entry& entry)
{
	return (entry.flags & Entry::kLastSent) && !(entry.flags & Entry::kWillBeConfirmed);
}

FileTransferManager::Entry* FileTransferManager::find (uint32_t id, uint32_t from, uint32_t to) const
{
	// A sender that only listens after its last block yields to a newer
	// transfer that the peer started under the same id.
	Entry* listening = nullptr;
	for (Entry* entry : entries)
		if (entry->id == id && entry->from == from && entry->to == to)
		{
			// An entry that is not merely listening wins at once; a listening one is only
			// remembered in case nothing better follows.
			if (!isListening (*entry))
				return entry;
			if (listening == nullptr)
				listening = entry;
		}
	return listening;
}

FileTransferManager::Entry* FileTransferManager::findByHandler (IFileTransferHandler* handler) const
{
	for (Entry* entry : entries)
		if (entry->handler == handler)
			return entry;
	return nullptr;
}

// Frees the id only if it was allocated here, since an accepted transfer carries an id from the
// peer's bitmap. The entry leaves the list before the handler is called, so a lookup made from the
// callback no longer finds it. The entry is deleted on return, so callers must not touch it
// afterwards.
void FileTransferManager::remove (Entry* entry, FileTransferOutcome outcome)
{
	if (entry->flags & Entry::kOwnId)
		freeId (entry->id);
	entries.remove (entry);
	if (entry->handler)
	{
		entry->handler->onTransferOutcome (outcome);
		entry->handler->release ();
	}
	delete entry;
}

void FileTransferManager::sendAbort (const Entry& entry)
{
	FileAbortEvent abort = transferRecord<FileAbortEvent> (entry);
	network.sendEvent (&abort, false);
}

void FileTransferManager::sendStatus (const Entry& entry, float rate, uint32_t flags)
{
	FileStatusEvent status = transferRecord<FileStatusEvent> (entry);
	status.rate = rate;
	// The count is cut to 32 bits for the record, while the entry keeps counting in 64.
	status.bytesReceived = uint32_t (entry.bytes);
	status.flags = flags;
	network.sendEvent (&status, false);
}

float FileTransferManager::rateOf (const Entry& entry, int64_t now)
{
	int64_t elapsed = now - entry.started;
	if (elapsed <= 0)
		return 0;
	// Times are in milliseconds: 50000 bytes after 2500 ms give 50000 / 2.5 = 20000 bytes per
	// second.
	return float (double (entry.bytes) / (double (elapsed) / 1000.0));
}

void FileTransferManager::cancel (Entry* entry, FileTransferOutcome outcome)
{
	ZQReportMessage (0, "Canceling file transfer request %d from %d to %d", int (entry->id), int (entry->from),
	                 int (entry->to));
	// The abort is addressed from the entry, so it has to go out before remove deletes it.
	sendAbort (*entry);
	remove (entry, outcome);
}

//************************************************************************************************
// Operations
//************************************************************************************************

int32_t FileTransferManager::sendRequest (FileRequestEvent& record, IFileTransferHandler* handler, uint32_t flags)
{
	if (handler == nullptr)
		return kZQFailed;
	Entry* entry = new (std::nothrow) Entry;
	uint32_t id = entry ? allocateId () : 0;
	// Either failure is undone in one place: freeId skips id 0 and delete accepts null. The
	// handler is neither called nor released on this path.
	if (id == 0 || !entries.add (entry))
	{
		freeId (id);
		delete entry;
		return kZQFailed;
	}
	// The id is written into the caller's record before it is sent, because the peer's
	// acceptRequest takes it from there.
	record.transferId = id;
	int64_t now = Clock::now ();
	entry->from = record.a;
	entry->to = record.b;
	entry->id = id;
	entry->flags = Entry::kOwnId;
	entry->handler = handler;
	entry->receiving = (flags & 0xFF) == kReceiving;
	entry->started = now;
	// Only a receiver needs the time stamp now, as the start of its receive time-out. A sender
	// sets lastActivity when its last block is out.
	if (entry->receiving)
		entry->lastActivity = now;
	network.sendEvent (&record, false);
	ZQReportMessage (0, "Sending file transfer request %d from %d to %d", int (id), int (entry->from), int (entry->to));
	return kZQOk;
}

int32_t FileTransferManager::acceptRequest (IFileTransferHandler* handler, uint32_t flags,
                                            const FileRequestEvent& record)
{
	if (handler == nullptr)
		return kZQFailed;
	Entry* entry = new (std::nothrow) Entry;
	if (entry == nullptr || !entries.add (entry))
	{
		delete entry;
		return kZQFailed;
	}
	int64_t now = Clock::now ();
	// The request is addressed from the peer's point of view, so its ends are swapped to make from
	// the local end.
	entry->from = record.b;
	entry->to = record.a;
	entry->id = record.transferId & 0xFFFF;
	// The peer hands out an id again only after it let the transfer that had
	// it go: a sender still listening under that id has been heard to the end.
	for (int32_t i = entries.count () - 1; i >= 0; i--)
		if (Entry* other = entries[i]; other != entry && other->id == entry->id && other->from == entry->from &&
		                               other->to == entry->to && isListening (*other))
			remove (other, other->outcome);
	// kOwnId stays clear, so remove will not free an id that the peer allocated.
	entry->flags = (flags & kConfirmsCompletion) ? uint32_t (Entry::kConfirms) : 0u;
	entry->handler = handler;
	entry->receiving = (flags & 0xFF) == kReceiving;
	entry->started = now;
	if (entry->receiving)
		entry->lastActivity = now;
	ZQReportMessage (0, "Accepted file transfer request %d from %d to %d", int (entry->id), int (entry->from),
	                 int (entry->to));
	return kZQOk;
}

int32_t FileTransferManager::cancelRequest (IFileTransferHandler* handler)
{
	if (handler == nullptr)
		return kZQFailed;
	Entry* entry = findByHandler (handler);
	if (entry == nullptr)
		return kZQNoSuchId;
	cancel (entry, FileTransferOutcome::kCanceled);
	return kZQOk;
}

int32_t FileTransferManager::cancelEndpoint (int32_t endpointId, bool abort)
{
	bool found = false;
	// Runs backwards because remove takes the current entry out and moves later ones down.
	for (int32_t i = entries.count () - 1; i >= 0; i--)
	{
		Entry* entry = entries[i];
		if (entry->from != uint32_t (endpointId) && entry->to != uint32_t (endpointId))
			continue;
		found = true;
		if (abort)
			sendAbort (*entry);
		remove (entry, FileTransferOutcome::kCanceled);
	}
	return found ? kZQOk : kZQNoSuchId;
}

// Levels 0 and 1 send one block per tick and level 2 sends four. Other levels leave the setting as
// it is and still return kZQOk.
int32_t FileTransferManager::setSpeedLevel (int32_t level)
{
	if (level == 0 || level == 1)
		blocksPerTick = 1;
	else if (level == 2)
		blocksPerTick = 4;
	return kZQOk;
}

int32_t FileTransferManager::setRate (IFileTransferHandler* handler, int32_t bytesPerSecond)
{
	Entry* entry = findByHandler (handler);
	if (entry == nullptr)
		return kZQNoSuchId;
	// This value is stored as given, without the kMinimumRate floor applied to reported rates, and
	// the next accepted status report replaces it. At 0 or below, tick does not pace the sender.
	entry->rate = float (bytesPerSecond);
	return kZQOk;
}

int32_t FileTransferManager::enableStatusEvents (bool state)
{
	statusEvents = state;
	return kZQOk;
}

void FileTransferManager::cancelAll ()
{
	// Takes the first entry until none is left instead of iterating, so the loop does not depend
	// on positions that remove changes.
	while (!entries.isEmpty ())
	{
		Entry* entry = entries[0];
		ZQReportMessage (0, "Canceling file transfer %d on shutdown (from %d to %d)", int (entry->id),
		                 int (entry->from), int (entry->to));
		sendAbort (*entry);
		remove (entry, FileTransferOutcome::kCanceled);
	}
}

//************************************************************************************************
// Events
//************************************************************************************************

int32_t FileTransferManager::onEvent (EventObject*, ZqEventRecord* record)
{
	if (record == nullptr)
		return 0;
	int64_t now = Clock::now ();
	switch (record->type)
	{
	case FileAbortEvent::kType:
	{
		const auto& abort = *static_cast<const FileAbortEvent*> (record);
		// The peer put its own end in a and ours in b, so b is matched against from. The data and
		// status cases do the same.
		if (Entry* entry = find (abort.transferId, abort.b, abort.a))
		{
			ZQReportMessage (0, "File transfer %d removed - FileAbortEvent received.", int (entry->id));
			remove (entry, FileTransferOutcome::kAborted);
		}
		break;
	}
	case FileStatusEvent::kType:
	{
		const auto& status = *static_cast<const FileStatusEvent*> (record);
		Entry* entry = find (status.transferId, status.b, status.a);
		// Status reports matter only to a sender that has already counted some sent bytes.
		if (entry == nullptr || entry->receiving || entry->bytes <= 0)
			break;
		if (status.flags & FileStatusEvent::kWillConfirm)
			entry->flags |= Entry::kWillBeConfirmed;
		if (status.flags & FileStatusEvent::kConfirmed)
			entry->flags |= Entry::kConfirmed;
		// A rate that is not a finite number would stall or race the pacing.
		if (std::isfinite (status.rate))
			entry->rate = status.rate > kMinimumRate ? status.rate : kMinimumRate;
		break;
	}
	case FileDataEvent::kType:
	{
		const auto& data = *static_cast<const FileDataEvent*> (record);
		Entry* entry = find (data.transferId, data.b, data.a);
		if (entry == nullptr)
			break;
		if (!entry->receiving)
		{
			// A sender gets a data record only as a failure notice from the receiver; statuses up
			// to kMore are ignored here.
			if (data.status > FileDataEvent::kMore)
			{
				ZQReportMessage (0, "File transfer %d removed - FileDataEvent with error status received.",
				                 int (entry->id));
				remove (entry, FileTransferOutcome::kFailed);
			}
			break;
		}
		entry->lastActivity = now;
		// A block lost on the way (a connection drops what it cannot write)
		// would leave a hole in the data: a block must start where the bytes
		// before it ended. Offsets travel in 32 bits and wrap with the count.
		if (data.status <= FileDataEvent::kMore && data.offset != uint32_t (entry->bytes))
		{
			ZQReportMessage (0, "File transfer %d removed - FileDataEvent at offset %u after %u bytes.",
			                 int (entry->id), unsigned (data.offset), unsigned (uint32_t (entry->bytes)));
			sendAbort (*entry);
			remove (entry, FileTransferOutcome::kMissingData);
			break;
		}
		// The block is counted before the handler sees it, so the confirmation below includes the
		// last block. After 4294967296 + 100 bytes the next expected offset is 100.
		entry->bytes += data.length;
		if (!entry->handler->onBlock (data, double (now)))
		{
			cancel (entry, FileTransferOutcome::kCanceled);
			break;
		}
		if (data.status == FileDataEvent::kMore)
			break;
		// Sent before remove, which deletes the entry that the record is addressed from.
		if (statusEvents && (entry->flags & Entry::kConfirms))
			sendStatus (*entry, rateOf (*entry, now), FileStatusEvent::kConfirmed);
		if (data.status == FileDataEvent::kFailed)
			ZQReportMessage (0, "File transfer %d removed - File transfer failed with error FileDataEvent::kFailed\n",
			                 int (entry->id));
		remove (entry,
		        data.status == FileDataEvent::kLast ? FileTransferOutcome::kCompleted : FileTransferOutcome::kFailed);
		break;
	}
	default:
		break;
	}
	return 0;
}

//************************************************************************************************
// Tick
//************************************************************************************************

void FileTransferManager::tick ()
{
	// The ticking flag stays set while handlers are called, so a tick started from inside a
	// callback returns at once.
	if (entries.isEmpty () || ticking)
		return;
	ticking = true;
	int64_t now = Clock::now ();
	// One clock serves all entries: a pass comes at most every kStatusPeriod, and a receiver
	// younger than that is left out until a later pass.
	bool statusPass = statusEvents && now - lastStatusPass >= kStatusPeriod;
	if (statusPass)
		lastStatusPass = now;

	// Ended transfers are collected and removed after the loop, because remove would shift the
	// entries that the loop is still indexing.
	Core::Vector<Entry*> finished (5);
	for (int32_t i = 0; i < entries.count (); i++)
	{
		Entry* entry = entries[i];
		if (entry->receiving)
		{
			if (now - entry->lastActivity > kReceiveTimeout)
			{
				ZQReportMessage (0, "File transfer %d removed - TIMED OUT!", int (entry->id));
				entry->outcome = FileTransferOutcome::kTimedOut;
				finished.add (entry);
			}
			else if (statusPass && now - entry->started >= kStatusPeriod)
			{
				float rate = rateOf (*entry, now);
				if (rate > 0)
					sendStatus (*entry, rate, (entry->flags & Entry::kConfirms) ? FileStatusEvent::kWillConfirm : 0u);
			}
			continue;
		}
		// nextDue is 0 until pacing sets it, so a new sender is due at its first tick.
		if (now < entry->nextDue)
			continue;
		if (entry->flags & Entry::kLastSent)
		{
			// For a sender that is waiting, lastActivity holds the time of its last block, and
			// both waiting limits count from there.
			if (entry->flags & Entry::kConfirmed)
				finished.add (entry);
			else if (!(entry->flags & Entry::kWillBeConfirmed))
			{
				// No announcement came: silence to the window's end is success.
				if (now - entry->lastActivity > kAnnounceWindow)
					finished.add (entry);
			}
			else if (now - entry->lastActivity > kConfirmTimeout)
			{
				// The receiver promised a confirmation and never gave it: the
				// data may not have arrived.
				if (entry->outcome == FileTransferOutcome::kCompleted)
					entry->outcome = FileTransferOutcome::kTimedOut;
				finished.add (entry);
			}
			continue;
		}

		int64_t sum = 0;
		uint16_t status = FileDataEvent::kMore;
		bool sent = false;
		for (int32_t block = 0; block < blocksPerTick; block++)
		{
			FileDataEvent data = transferRecord<FileDataEvent> (*entry);
			// The handler fills in the block and its status. Returning false with kMore sends
			// nothing and keeps the transfer alive for another try.
			sent = entry->handler->fillBlock (data);
			if (sent)
			{
				if (data.length > FileDataEvent::kMaxData)
					data.length = FileDataEvent::kMaxData;
				network.sendEvent (&data, false);
				sum += data.length;
			}
			status = data.status;
			if (status != FileDataEvent::kMore)
				break;
		}
		if (status == FileDataEvent::kMore)
		{
			entry->bytes += sum;
			// With no rate known yet, the sender puts out blocksPerTick blocks at every tick.
			if (entry->rate > 0)
			{
				// Run no faster than the receiver's rate measured from the start.
				double ahead = (double (entry->bytes) - double (entry->rate) * double (now - entry->started) / 1000.0) /
				               double (entry->rate) * 1000.0;
				// With 32768 bytes sent after 1000 ms at a rate of 16384, the sender is 16384
				// bytes ahead, which is 1000 ms of sending, so the next block is due at now +
				// 1000. A sender that is behind is due again at once.
				entry->nextDue = now + (ahead > 0 ? int64_t (ahead) : 0);
			}
		}
		else
		{
			entry->bytes += sum;
			// Only a last block that went out with status 0 ends the transfer well.
			entry->outcome =
				sent && status == FileDataEvent::kLast ? FileTransferOutcome::kCompleted : FileTransferOutcome::kFailed;
			// A good last block waits: for the confirmation announced, or,
			// unannounced, for the window in which the receiver could still
			// announce it, abort or fail the transfer.
			if (entry->outcome == FileTransferOutcome::kCompleted || (entry->flags & Entry::kWillBeConfirmed))
			{
				entry->flags |= Entry::kLastSent;
				entry->lastActivity = now;
			}
			else
				finished.add (entry);
		}
	}
	for (Entry* entry : finished)
		remove (entry, entry->outcome);
	ticking = false;
}

} // namespace ZQ
