/*
 * Adapts an owned Socket to the connection stream interface by forwarding each call; only read
 * adds logic, a loop that gathers bytes.
 */
#include "sockets/SocketStream.h"

namespace ZQ {

SocketStream::SocketStream (Socket* socket)
: socket (socket)
{}

SocketStream::~SocketStream ()
{
	delete socket;
}

bool SocketStream::waitReadable (int32_t milliseconds)
{
	return socket->waitReadable (milliseconds);
}

int32_t SocketStream::bytesAvailable ()
{
	return socket->bytesAvailable ();
}

int32_t SocketStream::read (void* buffer, int32_t size)
{
	uint8_t* bytes = static_cast<uint8_t*> (buffer);
	int32_t total = 0;
	while (total < size)
	{
		int32_t result = socket->recv (bytes + total, size - total);
		// Bytes already read are not lost to a later failure: after 1000 bytes and then
		// would-block, this answers 1000. With nothing read, -1 means failure and 0 the stream's
		// end.
		if (result < 0)
			return total > 0 ? total : -1;
		if (result == 0)
			break; // end of stream
		total += result;
	}
	return total;
}

bool SocketStream::waitWritable (int32_t milliseconds)
{
	return socket->waitWritable (milliseconds);
}

int32_t SocketStream::write (const void* data, int32_t size)
{
	return socket->sendAll (data, size);
}

bool SocketStream::hasError (int32_t milliseconds)
{
	return socket->hasError (milliseconds);
}

} // namespace ZQ
