#pragma once
// The stream the text benchmarks feed and drain: reads come from a string
// held by the caller, writes are only counted, so a benchmark measures the
// code under test rather than the stream.

#include "text/streams/IStream.h"
#include "core/portable/RefCounted.h"

#include <algorithm>
#include <cstring>
#include <string>

/** Reads a string; counts and drops what is written. */
class BenchmarkStream: public RefCounted,
					   public IStream
{
public:
	explicit BenchmarkStream (const std::string* text = nullptr)
	: text (text)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IStream> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void* buffer, int32_t size) override
	{
		size_t count = std::min (size_t (size), text->size () - position);
		std::memcpy (buffer, text->data () + position, count);
		position += count;
		return int32_t (count);
	}
	int32_t write (const void*, int32_t size) override
	{
		written += size_t (size);
		return size;
	}
	int64_t tell () override { return int64_t (position); }
	bool isSeekable () override { return false; }
	int64_t seek (int64_t, int32_t) override { return -1; }

	const std::string* text;
	size_t position = 0;
	size_t written = 0;
};
