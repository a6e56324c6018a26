#pragma once
// One TCP connection carrying framed events: the base of the incoming,
// outgoing and external connections. Events that the program addresses to a
// remote endpoint wait in the outgoing queue of the QueuedEndpoint base and
// are written by process (); records read from the stream are decoded into
// the receive queue and handed to the endpoint registry in the same cycle.

#include "queue/QueuedEndpoint.h"
#include "devicenet/IConnectionStream.h"
#include "sockets/ZQHeapObject.h"

#include "core/portable/Vector.h"

#include <cstdint>

namespace ZQ {

class ConnectionManager;
class EndpointRegistry;
class ProxyEndpoint;

class Connection: public QueuedEndpoint,
				  public ZQHeapObject
{
public:
	enum Type : int32_t
	{
		kIncoming = 0,
		kOutgoing = 1,
		kExternal = 2
	};

	static constexpr int32_t kNameSize = 256;
	static constexpr int32_t kMaxPassesPerCycle = 128;
	static constexpr int32_t kMaxPayloadWaits = 9;
	static constexpr int32_t kReadWait = 1;   ///< ms to wait for input in a cycle
	static constexpr int32_t kWriteWait = 10; ///< ms to wait for room to write
	/** The error check polls without waiting: a healthy connection costs no
	    time, and a failed one shows in the same pass. */
	static constexpr int32_t kErrorWait = 0;
	/** The connection's own receive buffer: several whole records. */
	static constexpr int32_t kReceiveBufferSize = 64 * 1024;

	Connection (int32_t transportKind, ConnectionManager* owner);
	~Connection () override;

	virtual int32_t getType () const = 0;
	/** The name and the peer's TCP port. */
	virtual void getPeer (const char*& host, uint16_t& port) const = 0;
	/** One cycle: receive, send, deliver; true when anything happened. */
	virtual bool process (bool sendOnly);
	/** Prepares a failed connection for another try; false when it is given up. */
	virtual bool retry () { return false; }
	/** Sets the ids of a record that crosses an external connection. */
	virtual void stampIds (ZqEventRecord& record, bool outgoing) {}
	/** Events the connection answers itself; true when it took the event. */
	virtual bool handleEvent (EventObject* event, ZqEventRecord& record);
	/** Sends an event by the peer's UDP port; true when it took the event. */
	virtual bool sendPeriodic (ZqEventRecord& record) { return false; }

	bool isFailed () const { return failed; }
	void setFailed () { failed = true; }
	bool isLocal () const { return local; }
	const char* getName () const { return name; }
	IConnectionStream* getStream () const { return stream; }
	int32_t getWriteLimit () const { return writeLimit; }

	/** The local id of the proxy for a remote endpoint id, made when missing; 0 when it cannot be made. */
	int32_t mapRemoteEndpoint (uint32_t remoteId);
	/** A new proxy for a remote endpoint id; its local id, or 0 when it cannot be made. */
	int32_t addProxy (uint32_t remoteId);
	/** The remote id behind a local proxy id of this connection, or 0. */
	uint32_t findRemoteId (uint32_t localId) const;
	/** Unregisters and destroys the first proxy for the remote id. */
	bool removeProxy (uint32_t remoteId);
	int32_t countProxies () const { return proxies.count (); }
	/** Unregisters and destroys every proxy; done before the connection is destroyed. */
	void destroyProxies ();
	/** Hands every proxy, with its id, to another connection; false (nothing moved) when memory is short. */
	bool moveProxiesTo (Connection& other);
	/** Reports, once for the connection it came from, an event from a peer
	    that was addressed to this connection's proxy and not relayed. Called
	    with the registry's mutex held. */
	void noteRefused (const ZqEventRecord& record);
	EndpointRegistry& getRegistry () const { return registry; }

protected:
	bool failed = false;
	bool local = false;
	char name[kNameSize] = {};
	ConnectionManager* owner;
	EndpointRegistry& registry;
	IConnectionStream* stream = nullptr;
	int32_t writeLimit = 4096;
	EventQueue receiveQueue;
	Core::Vector<ProxyEndpoint*> proxies;
	uint8_t* received = nullptr; ///< bytes read from the stream and not yet taken as records
	int32_t receivedStart = 0;   ///< the first byte not yet taken
	int32_t receivedEnd = 0;     ///< the end of what was read
	bool exchanged = false;      ///< a record was received or written in the last cycle
	bool refusedNoted = false;   ///< an event from this peer for another one was reported

	void setStream (IConnectionStream* newStream);
	void setName (const char* text);
	bool receiveEvents (bool& activity);
	/** Takes one whole record from the receive buffer: 1 taken, 0 not whole yet, -1 a framing error. */
	int32_t takeRecord ();
	/** A whole record waits in the receive buffer. */
	bool hasWholeRecord () const;
	bool sendPending (bool sendOnly, bool& activity);

	enum SendResult : int32_t
	{
		kSent = 0,    ///< packed or written
		kRefused = 1, ///< this record cannot be written; the rest can
		kWriteFailed = 2
	};
	/** Packs or writes one record; wroteStream tells whether the stream was written to. */
	SendResult sendEvent (const ZqEventRecord& record, bool& wroteStream);
	bool deliverEvents ();
	/** Runs the common cycle over the current stream. */
	bool processCommon (bool sendOnly);
	/** The error check that ends every kind's cycle. */
	void checkError (const char* message);
	void dropOutgoing () { queue.clear (); }
};

} // namespace ZQ
