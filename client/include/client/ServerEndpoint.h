#pragma once
// The base of a server-side endpoint of the ZQ device protocol: it keeps a
// registry of the clients attached to it, dispatches their events by type,
// drops clients that fall silent and sends events to one client or to all.
// A program acting as a ZQ server derives from it and registers it with the
// network manager (openServer), which writes the endpoint id.
//
// Everything runs on the thread that calls the network manager's
// processTick; onEvent is called there with the endpoint registry's mutex
// held, so nothing here takes the network manager's mutex.

#include "devicenet/IFileTransferManager.h"
#include "devicenet/INetworkEndpoint.h"
#include "devicenet/INetworkManager.h"
#include "devicenet/ZqEvents.h"

#include "core/portable/Vector.h"

#include <cstdint>

class ServerEndpoint: public INetworkEndpoint
{
public:
	static constexpr uint32_t kDefaultClientTimeout = 6000; ///< ms of silence before a client is dropped
	static constexpr int64_t kCheckInterval = 1500;         ///< checks closer than this do nothing
	static constexpr int64_t kStallLimit = 3000;            ///< a longer gap between checks refreshes every client

	/** One attached client. */
	struct ClientRecord
	{
		static constexpr int kTextSize = 64;
		static constexpr int kTextCount = 6;

		uint32_t clientId = 0; ///< the client's endpoint id
		int64_t lastSeen = 0;  ///< ms
		bool remove = false;   ///< removed by the next removeMarkedClients
		uint32_t value = 0;
		char texts[kTextCount][kTextSize] = {};
	};

	/** Works with the given managers; the process's (exported) ones where left null. */
	explicit ServerEndpoint (INetworkManager* network = nullptr, IFileTransferManager* transfers = nullptr);
	virtual ~ServerEndpoint ();

	ServerEndpoint (const ServerEndpoint&) = delete;
	ServerEndpoint& operator= (const ServerEndpoint&) = delete;

	// INetworkEndpoint
	/** Dispatches by type (messages, keep-alives, file events, requests,
	    blobs, parameter, timecode and type-info events; anything else goes
	    to the network manager), then afterEvent. */
	int32_t onEvent (EventObject* event, ZqEventRecord* record) override;
	void onNetworkState (bool started) override {}
	void onIdle (int64_t nowMs) override {}

	/** The record of the client; a new one (reported) for an id not yet
	    known; null for id 0. */
	ClientRecord* attachClient (uint32_t clientId);
	/** Drops the client and its file transfers (without aborts); false when unknown. */
	bool removeClient (uint32_t clientId);
	bool hasClients () const { return !clients.isEmpty (); }
	bool hasClient (uint32_t clientId) const { return findClient (clientId) != nullptr; }
	ClientRecord* findClient (uint32_t clientId) const;
	int32_t countClients () const { return clients.count (); }
	ClientRecord* getClient (int32_t index) const { return clients.at (index); }
	/** The sender of the record (field A) was heard now. */
	void touchClient (const ZqEventRecord& record);

	/** Stamps the endpoint id as source and queues the record; afterEvent unless noSplit. */
	int32_t send (ZqEventRecord& record, bool noSplit = false);
	/** The record to every client; afterEvent unless noSplit. */
	void sendToAll (ZqEventRecord& record, bool noSplit = false);
	/** Stamps the endpoint id and queues the record at once (the framework
	    has no immediate send: it goes with the next pass like any other). */
	int32_t sendNow (ZqEventRecord& record);
	/** A debug text (at most 1023 bytes) to one client, or to every client for id 0. */
	void sendDebugText (const char* text, uint32_t clientId = 0);

	/** Drops the clients silent for the client time-out; see the source for the rules. */
	void checkTimeouts ();
	/** Drops the clients marked for removal, as timed out. */
	void removeMarkedClients ();

	uint32_t getEndpointId () const { return endpointId; }
	uint32_t getMessageCode () const { return messageCode; }
	void setMessageCode (uint32_t code) { messageCode = code; }
	uint32_t getClientTimeout () const { return clientTimeout; }
	void setClientTimeout (uint32_t milliseconds) { clientTimeout = milliseconds; }
	INetworkManager& getNetworkManager () const { return network; }
	IFileTransferManager& getFileTransferManager () const { return transfers; }

protected:
	/** Milliseconds of the clock that client times are measured on. */
	virtual int64_t now () = 0;
	virtual void onParameterEvent (ZqEventRecord* record) = 0;
	virtual void onMessage (ZqEventRecord* record) = 0;
	virtual void onBlobEvent (ZqEventRecord* record) = 0;
	virtual void onFileRequest (ZqEventRecord* record) = 0;
	virtual void onTimecodeEvent (ZqEventRecord* record) = 0;
	virtual void onMiEvent (ZqEventRecord* record) = 0;
	virtual void onClientTimedOut (ClientRecord& client) = 0;
	virtual void onClientsChanged () = 0;
	/** After every event handled and every send that may split. */
	virtual void afterEvent () = 0;

	uint32_t endpointId = 0; ///< written by openServer or addEndpoint

private:
	uint32_t messageCode = CompressedJsonMessageEvent::kType;
	uint32_t clientTimeout = kDefaultClientTimeout;
	INetworkManager& network;
	IFileTransferManager& transfers;
	Core::Vector<ClientRecord*> clients {5}; ///< owned
	int64_t lastCheck = 0;

	void removeTimedOut (int32_t index);
	void afterRemovals ();
};
