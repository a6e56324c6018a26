#pragma once
// A thin wrapper over one BSD socket descriptor. It holds no state beyond the
// descriptor and whether a shutdown is due at close, never logs and takes no
// lock; every failure comes back as the result.
//
// A write to a peer that has gone returns an error rather than raising
// SIGPIPE: every send passes MSG_NOSIGNAL, so the library never touches the
// process's signal handling.

#include "sockets/SocketAddress.h"
#include "sockets/ZQHeapObject.h"

#include <cstdint>

namespace ZQ {

/** Codes of setOption and getOption. */
enum SocketOption : int32_t
{
	kSocketNonBlocking = 100,
	kSocketBroadcast = 101,
	kSocketReuseAddress = 102,
	kSocketReusePort = 103,
	kSocketSendBufferSize = 104,
	kSocketReceiveBufferSize = 105,
	kSocketNoDelay = 106
};

class Socket: public ZQHeapObject
{
public:
	/** Modes of pollDescriptor. */
	enum PollMode : int32_t
	{
		kPollInput = 0,
		kPollOutput = 1,
		kPollError = 2
	};

	/** What kind of socket to make, by meaning. */
	enum Kind : int32_t
	{
		kStream = 0,  ///< TCP
		kDatagram = 1 ///< UDP
	};

	/** A TCP or UDP socket of the family (kFamilyIPv4 or kFamilyIPv6). */
	Socket (uint32_t family, Kind kind);
	/** Adopts a descriptor, e.g. one that accept answered. */
	explicit Socket (int32_t descriptor);
	~Socket ();

	Socket (const Socket&) = delete;
	Socket& operator= (const Socket&) = delete;

	int32_t getDescriptor () const { return descriptor; }
	bool isConnected () const { return connected; }

	/** Shuts both directions down when connected, then closes the descriptor. */
	void close ();

	/** Shuts both directions down; transient errors count as done. */
	bool disconnect ();

	/** Starts or makes a connection; a non-blocking connect under way counts as connected. */
	bool connect (const SocketAddress& address);
	bool bind (const SocketAddress& address);
	bool listen (int32_t backlog);
	/** A new descriptor, or -1. */
	int32_t accept ();

	bool getLocalAddress (SocketAddress& address) const;
	bool getPeerAddress (SocketAddress& address) const;

	bool setOption (int32_t code, int32_t value);
	/** Reads the buffer sizes only. */
	bool getOption (int32_t code, int32_t& value) const;

	/** Joins an IPv4 multicast group on an interface; an any-address (or IPv6)
	    interface means the any-interface, where the membership is dropped
	    first so that a repeated join succeeds. */
	bool joinGroup (const SocketAddress& group, const SocketAddress& interfaceAddress);
	/** Joins (drop, then add on the any-interface) or leaves a group given as a host-order IPv4 number. */
	static bool joinGroup (int32_t descriptor, uint32_t group, bool join);

	/** Input can be read without blocking and the socket has no error. A negative time waits without limit. */
	bool waitReadable (int32_t milliseconds);
	/** Output can be written and the socket has no error. */
	bool waitWritable (int32_t milliseconds);
	/** The socket is in an error state or its peer has closed the connection. */
	bool hasError (int32_t milliseconds);
	/** -1 on an error condition, else poll's count. */
	static int32_t pollDescriptor (int32_t descriptor, int32_t mode, int32_t milliseconds);

	int32_t send (const void* data, int32_t size, int32_t flags = 0);
	int32_t recv (void* buffer, int32_t size, int32_t flags = 0);
	/** Sends until every byte is taken; n, or -1. Gives up when the peer takes
	    nothing for kSendStallLimit milliseconds. */
	int32_t sendAll (const void* data, int32_t size, int32_t flags = 0);
	int32_t sendTo (const void* data, int32_t size, const SocketAddress& to, int32_t flags = 0);
	/** The family of from chooses the address size expected. */
	int32_t recvFrom (void* buffer, int32_t size, SocketAddress& from, int32_t flags = 0);

	/** Reads one datagram of at most size bytes; the datagram's whole length
	    (more than size when it was cut), or -1. */
	int32_t receiveDatagram (void* buffer, int32_t size, SocketAddress& from);

	/** Bytes that can be read now; 0 when unknown. */
	int32_t bytesAvailable () const;

	/** The last error is would-block or in-progress, or a time-out when countTimeout. */
	bool isWouldBlock (bool countTimeout) const;
	/** The platform error number of the last failed call. */
	int32_t lastError () const { return error; }

	/** How long sendAll waits for a peer that takes no bytes at all. */
	static constexpr int32_t kSendStallLimit = 2000;

private:
	int32_t descriptor = -1;
	bool connected = false;
	int32_t error = 0;

	bool readError ();
	void noteSendError ();
};

/** The process id. */
int32_t processId ();
/** A process of that id exists (possibly owned by another user). */
bool isProcessAlive (int64_t pid);
/** The platform needs no preparation for networking. */
bool startNetworking ();
void stopNetworking ();

} // namespace ZQ
