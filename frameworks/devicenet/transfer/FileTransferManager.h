#pragma once
// Runs file transfers between two endpoints: asks the sender's handler for
// each block and paces the blocks by the rate that the receiver reports,
// hands each received block to the receiver's handler, sends status
// reports, and removes transfers that end, fail or time out. Everything runs
// on the thread that calls the network manager's processTick.

#include "devicenet/IFileTransferManager.h"
#include "sockets/ZQHeapObject.h"

#include "core/portable/Vector.h"

#include <cstdint>

class INetworkManager;

namespace ZQ {

class FileTransferManager: public IFileTransferManager,
						   public ZQHeapObject
{
public:
	static constexpr float kMinimumRate = 16384.0f;
	static constexpr int64_t kStatusPeriod = 2000;
	static constexpr int64_t kReceiveTimeout = 10000;
	static constexpr int64_t kConfirmTimeout = 30000;
	/** A receiver announces a confirmation at the earliest 2000 ms after its
	    start (a status pass): a sender whose last block went out unannounced
	    listens this long more for an abort, a failure or a confirmation. */
	static constexpr int64_t kAnnounceWindow = 3000;

	/** Sends through the given network manager. */
	explicit FileTransferManager (INetworkManager& network);
	~FileTransferManager () override;

	// IFileTransferManager
	int32_t onEvent (EventObject* event, ZqEventRecord* record) override;
	int32_t sendRequest (FileRequestEvent& record, IFileTransferHandler* handler, uint32_t flags) override;
	int32_t acceptRequest (IFileTransferHandler* handler, uint32_t flags, const FileRequestEvent& record) override;
	int32_t cancelRequest (IFileTransferHandler* handler) override;
	int32_t cancelEndpoint (int32_t endpointId, bool sendAbort) override;
	int32_t setSpeedLevel (int32_t level) override;
	int32_t setRate (IFileTransferHandler* handler, int32_t bytesPerSecond) override;
	int32_t enableStatusEvents (bool state) override;
	bool isActive () override { return !entries.isEmpty (); }

	/** One round of sending, status reports and time-outs. */
	void tick ();
	/** Cancels every transfer, each with an abort. */
	void cancelAll ();

	struct Entry: ZQHeapObject
	{
		enum Flags : uint32_t
		{
			kOwnId = 1u << 0,           ///< the id was allocated here
			kConfirms = 1u << 1,        ///< this receiver confirms completion
			kLastSent = 1u << 2,        ///< the sender has sent its last block
			kWillBeConfirmed = 1u << 3, ///< the receiver announced that it confirms
			kConfirmed = 1u << 4        ///< the receiver confirmed completion
		};
		uint32_t from = 0;
		uint32_t to = 0;
		uint32_t id = 0;
		uint32_t flags = 0;
		IFileTransferHandler* handler = nullptr;
		bool receiving = false;
		int64_t started = 0;
		int64_t bytes = 0;
		int64_t lastActivity = 0;
		float rate = 0;
		int64_t nextDue = 0;
		/** How the transfer ends once it is removed: set when the tick
		    collects it, and by a sender's last block while it waits for
		    confirmation. */
		FileTransferOutcome outcome = FileTransferOutcome::kCompleted;
	};

	const Core::Vector<Entry*>& getEntries () const { return entries; }
	int32_t getBlocksPerTick () const { return blocksPerTick; }

private:
	INetworkManager& network;
	Core::Vector<uint32_t> usedIds {4}; ///< bitmap of allocated transfer ids, bit i for id i + 1
	Core::Vector<Entry*> entries {5};
	int32_t blocksPerTick = 1;
	bool statusEvents = false;
	int64_t lastStatusPass = 0;
	bool ticking = false;

	uint32_t allocateId ();
	void freeId (uint32_t id);
	Entry* find (uint32_t id, uint32_t from, uint32_t to) const;
	Entry* findByHandler (IFileTransferHandler* handler) const;
	/** Takes the entry out; its handler learns the outcome and is released. */
	void remove (Entry* entry, FileTransferOutcome outcome);
	/** A sender whose last block went out unannounced, listening for the peer's answer. */
	static bool isListening (const Entry& entry);
	void sendAbort (const Entry& entry);
	void sendStatus (const Entry& entry, float rate, uint32_t flags);
	/** Report, abort to the other side, removal. */
	void cancel (Entry* entry, FileTransferOutcome outcome);
	/** Bytes per second over the time since the start; 0 over no time. */
	static float rateOf (const Entry& entry, int64_t now);
};

} // namespace ZQ
