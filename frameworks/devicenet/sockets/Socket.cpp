/*
 * Wraps one TCP or UDP descriptor, which a Socket makes or adopts and which close or the
 * destructor gives back. A successful or pending connect sets the connected flag; a shutdown, or a
 * transfer error that is more than a pending state, clears it, and close reads it to decide
 * whether to shut down first. Failing operations such as connect, bind and the transfers keep
 * errno in one field, which isWouldBlock and lastError read afterwards. The waiting methods share
 * one poll helper and then ask the socket for its own error as well.
 */
#include "sockets/Socket.h"
#include "base/Clock.h"
#include "text/threads/ThreadFunctions.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ZQ {

namespace {

// Errors that leave a non-blocking operation under way rather than failed.
bool isPending (int code, bool countTimeout)
{
	// recv passes false for countTimeout and the send path passes true, so ETIMEDOUT clears the
	// connected flag on recv but not on send.
	return code == EAGAIN || code == EWOULDBLOCK || code == EINPROGRESS || (countTimeout && code == ETIMEDOUT);
}

// Reading SO_ERROR also clears it, so a pending error is seen by one query only. A query that
// itself fails, as on a closed descriptor, counts as an error.
bool hasSocketError (int descriptor)
{
	int value = 0;
	socklen_t length = sizeof (value);
	if (getsockopt (descriptor, SOL_SOCKET, SO_ERROR, &value, &length) != 0)
		return true;
	return value != 0;
}

// One poll of one descriptor; answers poll's count and the returned events.
int pollOne (int descriptor, short events, int32_t milliseconds, short& returned)
{
	pollfd entry {descriptor, events, 0};
	int count;
	// A signal may interrupt poll with EINTR; waiting again keeps callers from taking that for a
	// socket failure.
	do
		count = ::poll (&entry, 1, milliseconds < 0 ? -1 : milliseconds);
	while (count < 0 && errno == EINTR);
	returned = entry.revents;
	return count;
}

// poll reports these three whether or not they were requested, so callers must test for them even
// when they asked for POLLIN or POLLOUT alone.
const short kErrorEvents = POLLERR | POLLHUP | POLLNVAL;

} // namespace

//************************************************************************************************
// Socket
//************************************************************************************************

Socket::Socket (uint32_t family, Kind kind)
{
	// An unknown family maps to -1, which makes this call fail. The constructor cannot return
	// that, so it shows as descriptor -1 with the reason in lastError.
	descriptor = ::socket (toPlatformFamily (family), kind == kDatagram ? SOCK_DGRAM : SOCK_STREAM,
	                       kind == kDatagram ? IPPROTO_UDP : IPPROTO_TCP);
	if (descriptor < 0)
	{
		error = errno;
		descriptor = -1;
	}
}

// The connected flag stays false for an adopted descriptor, so close releases it without a
// shutdown. From here on the Socket owns the descriptor.
Socket::Socket (int32_t adopted)
: descriptor (adopted)
{}

Socket::~Socket ()
{
	close ();
}

void Socket::close ()
{
	// Shutdown must come before the descriptor is closed. It ends the connection itself, even if a
	// duplicate of the descriptor is still open elsewhere.
	if (connected)
		::shutdown (descriptor, SHUT_RDWR);
	connected = false;
	if (descriptor != -1)
		::close (descriptor);
	// With -1 stored, a second close, such as the destructor's after an explicit one, does
	// nothing.
	descriptor = -1;
}

bool Socket::disconnect ()
{
	if (!connected)
		return true;
	if (::shutdown (descriptor, SHUT_RDWR) == 0)
	{
		connected = false;
		return true;
	}
	error = errno;
	// These errors mean that there is no live connection left to shut down or that the shutdown is
	// under way. The descriptor stays open in either case; only close releases it.
	if (isPending (error, true) || error == ENOTCONN || error == EHOSTDOWN)
	{
		connected = false;
		return true;
	}
	return false;
}

bool Socket::connect (const SocketAddress& address)
{
	if (connected)
		return false;
	sockaddr_storage storage;
	int32_t length = sizeof (storage);
	if (!toPlatformAddress (reinterpret_cast<sockaddr*> (&storage), length, address))
		return false;
	if (::connect (descriptor, reinterpret_cast<sockaddr*> (&storage), socklen_t (length)) != 0)
	{
		error = errno;
		// A non-blocking connect normally ends here with EINPROGRESS. The final outcome comes
		// later: waitWritable answers true once the connection stands and false if the attempt
		// failed.
		if (!isPending (error, true))
			return false;
	}
	connected = true;
	return true;
}

// Port 0 lets the system pick a free port, which getLocalAddress then tells.
bool Socket::bind (const SocketAddress& address)
{
	sockaddr_storage storage;
	int32_t length = sizeof (storage);
	if (!toPlatformAddress (reinterpret_cast<sockaddr*> (&storage), length, address))
		return false;
	if (::bind (descriptor, reinterpret_cast<sockaddr*> (&storage), socklen_t (length)) != 0)
		return readError ();
	return true;
}

bool Socket::listen (int32_t backlog)
{
	if (::listen (descriptor, backlog) != 0)
		return readError ();
	return true;
}

// The peer's address is not asked for here; a Socket that adopts the result can get it from
// getPeerAddress. The caller owns the new descriptor, and on Linux it does not inherit
// non-blocking mode.
int32_t Socket::accept ()
{
	int32_t result = ::accept (descriptor, nullptr, nullptr);
	if (result < 0)
	{
		error = errno;
		return -1;
	}
	return result;
}

bool Socket::getLocalAddress (SocketAddress& address) const
{
	sockaddr_storage storage;
	socklen_t length = sizeof (storage);
	if (::getsockname (descriptor, reinterpret_cast<sockaddr*> (&storage), &length) != 0)
		return false;
	return fromPlatformAddress (address, reinterpret_cast<sockaddr*> (&storage), int32_t (length));
}

bool Socket::getPeerAddress (SocketAddress& address) const
{
	sockaddr_storage storage;
	socklen_t length = sizeof (storage);
	if (::getpeername (descriptor, reinterpret_cast<sockaddr*> (&storage), &length) != 0)
		return false;
	return fromPlatformAddress (address, reinterpret_cast<sockaddr*> (&storage), int32_t (length));
}

bool Socket::setOption (int32_t code, int32_t value)
{
	int level = SOL_SOCKET;
	int name = 0;
	switch (code)
	{
	case kSocketNonBlocking:
	{
		// The flags are read first so that changing O_NONBLOCK leaves the descriptor's other
		// status flags as they were.
		int flags = ::fcntl (descriptor, F_GETFL, 0);
		if (flags == -1)
			return readError ();
		flags = value ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
		if (::fcntl (descriptor, F_SETFL, flags) == -1)
			return readError ();
		return true;
	}
	case kSocketBroadcast:
		name = SO_BROADCAST;
		break;
	case kSocketReuseAddress:
		name = SO_REUSEADDR;
		break;
	case kSocketReusePort:
		name = SO_REUSEPORT;
		break;
	case kSocketSendBufferSize:
		name = SO_SNDBUF;
		break;
	case kSocketReceiveBufferSize:
		name = SO_RCVBUF;
		break;
	case kSocketNoDelay:
		level = IPPROTO_TCP;
		name = TCP_NODELAY;
		break;
	// An unknown code fails without touching the stored error, so lastError still tells of an
	// earlier call.
	default:
		return false;
	}
	int setting = value;
	if (::setsockopt (descriptor, level, name, &setting, sizeof (setting)) != 0)
		return readError ();
	return true;
}

// Linux doubles a buffer size when it is set, so 65536 set within the system's limit reads back as
// 131072. A failure here is not stored in lastError.
bool Socket::getOption (int32_t code, int32_t& value) const
{
	int name;
	if (code == kSocketSendBufferSize)
		name = SO_SNDBUF;
	else if (code == kSocketReceiveBufferSize)
		name = SO_RCVBUF;
	else
		return false;
	int setting = 0;
	socklen_t length = sizeof (setting);
	if (::getsockopt (descriptor, SOL_SOCKET, name, &setting, &length) != 0)
		return false;
	value = setting;
	return true;
}

bool Socket::joinGroup (const SocketAddress& group, const SocketAddress& interfaceAddress)
{
	if (!group.isValid () || group.family != kFamilyIPv4 || !interfaceAddress.isValid ())
		return false;
	ip_mreq request {};
	std::memcpy (&request.imr_multiaddr, group.address, 4);
	if (interfaceAddress.isAnyAddress ())
	{
		// Adding a membership that already exists fails, hence the drop before the add. The drop's
		// result is ignored because it fails whenever there was no membership.
		request.imr_interface.s_addr = htonl (INADDR_ANY);
		::setsockopt (descriptor, IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof (request));
	}
	else if (interfaceAddress.family == kFamilyIPv4)
		std::memcpy (&request.imr_interface, interfaceAddress.address, 4);
	else
		request.imr_interface.s_addr = htonl (INADDR_ANY);
	if (::setsockopt (descriptor, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof (request)) != 0)
		return readError ();
	return true;
}

bool Socket::joinGroup (int32_t descriptor, uint32_t group, bool join)
{
	ip_mreq request {};
	request.imr_multiaddr.s_addr = htonl (group);
	request.imr_interface.s_addr = htonl (INADDR_ANY);
	int dropped = ::setsockopt (descriptor, IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof (request));
	// Leaving reports the drop's own result, so leaving a group that was never joined answers
	// false. A join ignores that result.
	if (!join)
		return dropped == 0;
	return ::setsockopt (descriptor, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof (request)) == 0;
}

bool Socket::waitReadable (int32_t milliseconds)
{
	short returned = 0;
	if (pollOne (descriptor, POLLIN, milliseconds, returned) != 1)
		return false;
	// An orderly close by a TCP peer also makes the socket readable, without an error flag. The
	// answer is then true and the next recv gives 0.
	return (returned & kErrorEvents) == 0 && !hasSocketError (descriptor);
}

bool Socket::waitWritable (int32_t milliseconds)
{
	short returned = 0;
	if (pollOne (descriptor, POLLOUT, milliseconds, returned) != 1)
		return false;
	return (returned & kErrorEvents) == 0 && !hasSocketError (descriptor);
}

bool Socket::hasError (int32_t milliseconds)
{
	// Linux reports a peer's orderly close only when asked for it (POLLRDHUP),
	// so that a closed peer shows at once.
	short returned = 0;
	// Any count but 0 means trouble: 1 is a close or error event, negative is a failed poll.
	// Waiting input does not end the wait, since POLLIN is not requested.
	if (pollOne (descriptor, POLLRDHUP, milliseconds, returned) != 0)
		return true;
	return hasSocketError (descriptor);
}

int32_t Socket::pollDescriptor (int32_t descriptor, int32_t mode, int32_t milliseconds)
{
	// A mode other than input or output watches for the peer's close. POLLRDHUP is reported only
	// when requested, so in input mode a closed peer gives 1, not -1.
	short events = mode == kPollInput ? POLLIN : mode == kPollOutput ? POLLOUT : POLLRDHUP;
	short returned = 0;
	int count = pollOne (descriptor, events, milliseconds, returned);
	if (count < 0 || (returned & (kErrorEvents | POLLRDHUP)) || hasSocketError (descriptor))
		return -1;
	return count;
}

int32_t Socket::send (const void* data, int32_t size, int32_t flags)
{
	ssize_t result = ::send (descriptor, data, size_t (size), flags | MSG_NOSIGNAL);
	if (result < 0)
		noteSendError ();
	return int32_t (result);
}

int32_t Socket::recv (void* buffer, int32_t size, int32_t flags)
{
	ssize_t result = ::recv (descriptor, buffer, size_t (size), flags);
	if (result < 0)
	{
		error = errno;
		// A result of 0, the end of a stream, does not come through here and leaves the connected
		// flag set.
		if (!isPending (error, false))
			connected = false;
	}
	return int32_t (result);
}

int32_t Socket::sendAll (const void* data, int32_t size, int32_t flags)
{
	const uint8_t* bytes = static_cast<const uint8_t*> (data);
	int32_t sent = 0;
	// Start of the current stall, or -1 while bytes are flowing. Any accepted bytes reset it, so
	// the limit bounds one pause and not the whole transfer. With a stall begun at 5000, a failure
	// at 6999 still retries and one at 7000 gives up.
	int64_t stalledSince = -1;
	while (sent < size)
	{
		ssize_t result = ::send (descriptor, bytes + sent, size_t (size - sent), flags | MSG_NOSIGNAL);
		if (result < 0)
		{
			noteSendError ();
			// On -1 the caller cannot tell how many bytes had already gone out, so the same data
			// cannot simply be sent again on that stream.
			if (!isPending (error, true))
				return -1;
			int64_t now = Clock::now ();
			if (stalledSince < 0)
				stalledSince = now;
			else if (now - stalledSince >= kSendStallLimit)
				return -1;
			Clock::sleep (1);
			continue;
		}
		sent += int32_t (result);
		stalledSince = -1;
	}
	return size;
}

int32_t Socket::sendTo (const void* data, int32_t size, const SocketAddress& to, int32_t flags)
{
	sockaddr_storage storage;
	int32_t length = sizeof (storage);
	if (!toPlatformAddress (reinterpret_cast<sockaddr*> (&storage), length, to))
		return -1;
	ssize_t result = ::sendto (descriptor, data, size_t (size), flags | MSG_NOSIGNAL,
	                           reinterpret_cast<sockaddr*> (&storage), socklen_t (length));
	if (result < 0)
		noteSendError ();
	return int32_t (result);
}

int32_t Socket::recvFrom (void* buffer, int32_t size, SocketAddress& from, int32_t flags)
{
	// The caller must set the family of from beforehand, since it fixes the address room offered
	// to the system. On success the record is overwritten with the sender's address.
	if (!from.isValid ())
		return -1;
	sockaddr_storage storage {};
	socklen_t length = from.family == kFamilyIPv4 ? sizeof (sockaddr_in) : sizeof (sockaddr_in6);
	ssize_t result =
		::recvfrom (descriptor, buffer, size_t (size), flags, reinterpret_cast<sockaddr*> (&storage), &length);
	if (result < 0)
	{
		noteSendError ();
		return -1;
	}
	fromPlatformAddress (from, reinterpret_cast<sockaddr*> (&storage), int32_t (length));
	return int32_t (result);
}

// A 2000-byte datagram read into a 1500-byte buffer answers 2000, with only the first 1500 bytes
// stored.
int32_t Socket::receiveDatagram (void* buffer, int32_t size, SocketAddress& from)
{
	// MSG_TRUNC makes the call answer the datagram's real length, so a cut
	// datagram is told apart from one that just fills the buffer.
	return recvFrom (buffer, size, from, MSG_TRUNC);
}

int32_t Socket::bytesAvailable () const
{
	int count = 0;
	if (::ioctl (descriptor, FIONREAD, &count) != 0)
		return 0;
	return count;
}

// Successful calls do not reset the stored error, so ask this only right after a call that failed.
bool Socket::isWouldBlock (bool countTimeout) const
{
	return isPending (error, countTimeout);
}

// Must run directly after the failing call, before anything else can change errno. It answers
// false so that callers can return it as their own result.
bool Socket::readError ()
{
	error = errno;
	return false;
}

void Socket::noteSendError ()
{
	error = errno;
	if (!isPending (error, true))
		connected = false;
}

//************************************************************************************************

int32_t processId ()
{
	return int32_t (::getpid ());
}

bool isProcessAlive (int64_t pid)
{
	// For kill, 0 and negative ids mean process groups, so they are turned away. A larger id would
	// be cut by the cast: 4294967297 would become process 1.
	if (pid <= 0 || pid > INT32_MAX)
		return false;
	// Signal 0 delivers nothing and only checks the target. EPERM means that the process exists
	// but may not be signalled by this user.
	return ::kill (pid_t (pid), 0) == 0 || errno == EPERM;
}

bool startNetworking ()
{
	return true;
}

void stopNetworking () {}

} // namespace ZQ
