#pragma once
// An in-memory IStream for tests: reads what it holds, appends what is
// written, and can hand out its bytes in small pieces or refuse writes;
// and contents written as byte values.

#include "text/streams/IStream.h"
#include "core/portable/RefCounted.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

class MemoryTestStream: public RefCounted,
						public IStream
{
public:
	explicit MemoryTestStream (std::string bytes = {})
	: data (std::move (bytes))
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (IStream)
		return RefCounted::queryInterface (iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void* buffer, int32_t size) override
	{
		readCalls++;
		if (size <= 0)
			return 0;
		size_t count = std::min<size_t> ({size_t (size), data.size () - readPosition, maxRead});
		std::memcpy (buffer, data.data () + readPosition, count);
		readPosition += count;
		return int32_t (count);
	}

	int32_t write (const void* buffer, int32_t size) override
	{
		writeCalls++;
		if (size <= 0)
			return 0;
		size_t count = std::min<size_t> (size_t (size), writeLimit - std::min (writeLimit, data.size ()));
		data.append (static_cast<const char*> (buffer), count);
		return int32_t (count);
	}

	int64_t tell () override { return int64_t (readPosition); }
	bool isSeekable () override { return false; }
	int64_t seek (int64_t, int32_t) override { return -1; }

	std::string data;
	size_t readPosition = 0;
	size_t maxRead = SIZE_MAX;    ///< largest count one read hands out
	size_t writeLimit = SIZE_MAX; ///< writes beyond this many bytes are refused
	int readCalls = 0;
	int writeCalls = 0;
};

/** Stream contents given as byte values: bytes ({0x5A, 'i', 3}). */
inline std::string bytes (std::initializer_list<int> values)
{
	std::string result;
	for (int v : values)
		result += char (v);
	return result;
}
