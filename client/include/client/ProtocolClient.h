#pragma once
// The client side of one connection to one device: the endpoint registered
// with the network manager. It stamps every outgoing event with its own
// endpoint id (A) and the server's id (B), links to and unlinks from the
// server, sends the keep-alive, keeps the table of parameters the user edited
// recently, and sorts incoming events by type code into its operations. What
// a device says is taken only from the subscribed server's device, whichever
// of its endpoint ids it speaks from, never from another device.
//
// Threads: onEvent runs inside the network manager's processTick with the
// endpoint registry's mutex held. Handlers reached from it may send events
// and renew a link (subscribeUdp with on and wasOn set), nothing that takes
// the network manager's own mutex (such as adding or removing endpoints).

#include "devicenet/IFileTransferManager.h"
#include "devicenet/INetworkEndpoint.h"
#include "devicenet/INetworkManager.h"
#include "devicenet/ZqEvents.h"

#include <cstdint>

struct IParameter;

class ProtocolClient: public INetworkEndpoint
{
public:
	static constexpr int64_t kKeepAliveInterval = 1500; ///< ms between keep-alives
	static constexpr int kRecentChangeCapacity = 64;

	/** Registers with the given managers; the process's ones where left null. */
	explicit ProtocolClient (INetworkManager* network = nullptr, IFileTransferManager* transfers = nullptr);
	virtual ~ProtocolClient ();
	ProtocolClient (const ProtocolClient&) = delete;
	ProtocolClient& operator= (const ProtocolClient&) = delete;

	// INetworkEndpoint
	int32_t onEvent (EventObject* event, ZqEventRecord* record) override;
	void onNetworkState (bool) override {}
	void onIdle (int64_t) override {}

	/** Milliseconds of the client's clock. */
	virtual int64_t now () = 0;
	virtual void onMeterEvent (const ZqEventRecord& record) = 0;
	virtual void onTCEvent (const ZqEventRecord& record) = 0;
	virtual void onParamEvent (const ZqEventRecord& record) = 0;
	virtual void onJsonMessage (const ZqEventRecord& record) = 0;
	virtual void onBOEvent (const ZqEventRecord& record) = 0;
	virtual void onDebugTextEvent (const ZqEventRecord& record) = 0;
	virtual void onLREvent (const ZqEventRecord&) {}
	virtual void sendSynchronize () = 0;

	uint32_t getServerId () const { return serverId; }
	uint32_t getEndpointId () const { return endpointId; }
	/** The managers the client sends through (for file transfers of its own). */
	INetworkManager& getNetworkManager () const { return network; }
	IFileTransferManager& getFileTransferManager () const { return transfers; }
	uint32_t getMessageCode () const { return messageCode; }
	bool isBlocked () const { return blocked; }
	bool isLinked () const { return linked; }

	/** Stamps the ids and queues the record. */
	void send (ZqEventRecord& record);
	/** Takes the server, links to it and sends the record (the first message). */
	void connect (uint32_t serverId, ZqEventRecord& record);
	/** Sends the record (a renewed first message) to the same server from an
	    event handler: a link that is on is refreshed, one that is off stays
	    off, since linking anew takes the network manager's mutex. */
	void renew (ZqEventRecord& record);
	/** With a record: unlinks and sends it. Always: drops this endpoint's file
	    transfers and forgets the server. */
	void disconnect (ZqEventRecord* record);

	/** A keep-alive when the last one is at least kKeepAliveInterval old. */
	void keepAlive ();
	void markSent ();

	/** Notes the parameter as edited now (one entry each, newest last; the
	    oldest goes when the table is full). */
	void noteRecentChange (IParameter* parameter);
	/** True when the parameter was noted less than ageMs ago. */
	bool wasChangedRecently (IParameter* parameter, int32_t ageMs);
	void forgetRecentChange (IParameter* parameter);
	void clearRecentChanges ();
	int countRecentChanges () const { return recentCount; }

protected:
	INetworkManager& network;
	IFileTransferManager& transfers;
	uint32_t serverId = 0;
	uint32_t endpointId = 0;
	bool blocked = false;
	uint32_t messageCode = CompressedJsonMessageEvent::kType;

	/** Reports a failed send or link as a debug warning. */
	void check (int32_t result, const char* what) const;
	/** The record comes from the subscribed server's device (see INetworkManager::isFromServer). */
	bool isFromServer (const ZqEventRecord& record);

private:
	struct RecentChange
	{
		IParameter* object = nullptr;
		int64_t time = 0;
	};

	int64_t lastSendTime = 0;
	bool linked = false;
	RecentChange recentChanges[kRecentChangeCapacity];
	int recentCount = 0;

	void removeRecentAt (int index);
};
