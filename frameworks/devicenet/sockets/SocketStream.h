#pragma once
// The connection stream over a socket that it owns and closes.

#include "devicenet/IConnectionStream.h"
#include "sockets/Socket.h"

namespace ZQ {

class SocketStream: public IConnectionStream,
					public ZQHeapObject
{
public:
	/** Takes the socket over. */
	explicit SocketStream (Socket* socket);
	~SocketStream () override;

	Socket* getSocket () const { return socket; }

	bool waitReadable (int32_t milliseconds) override;
	int32_t bytesAvailable () override;
	int32_t read (void* buffer, int32_t size) override;
	bool waitWritable (int32_t milliseconds) override;
	int32_t blockSize () override { return kBlockSize; }
	int32_t write (const void* data, int32_t size) override;
	bool hasError (int32_t milliseconds) override;

	static constexpr int32_t kBlockSize = 4096;

private:
	Socket* socket;
};

} // namespace ZQ
