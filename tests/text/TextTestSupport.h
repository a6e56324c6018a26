/*
 * Keeps a stream's bytes in a std::string with one position that reading, writing and seeking
 * share, while the size comes from the string itself. The text helpers convert between String and
 * standard strings, so that tests can compare with plain ==.
 */
#pragma once
// Shared helpers of the text, XML and translation tests: a seekable memory
// stream that also answers IMemoryStream, and Strings to and from UTF-8 and
// UTF-16 for comparisons.

#include "text/streams/IMemoryStream.h"
#include "core/portable/RefCounted.h"
#include "core/values/String.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace TextTestSupport {

class BlockStream: public RefCounted,
				   public IMemoryStream
{
public:
	explicit BlockStream (std::string bytes = {})
	: data (std::move (bytes))
	{}

	// Both interfaces are answered with the same IMemoryStream pointer, which serves as an IStream
	// too. The reference is added here; other interfaces are left to RefCounted.
	tresult queryInterface (UIDRef iid, void** object) override
	{
		if (iid == IStream::kIID || iid == IMemoryStream::kIID)
		{
			*object = static_cast<IMemoryStream*> (this);
			retain ();
			return kResultOk;
		}
		return RefCounted::queryInterface (iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void* buffer, int32_t size) override
	{
		// Seeking may put the position behind the end. Testing this first keeps the unsigned
		// subtraction below from wrapping.
		if (size <= 0 || position >= data.size ())
			return 0;
		size_t count = std::min (size_t (size), data.size () - position);
		std::memcpy (buffer, data.data () + position, count);
		position += count;
		return int32_t (count);
	}
	int32_t write (const void* buffer, int32_t size) override
	{
		if (size <= 0)
			return 0;
		// A write behind the end first fills the gap with zero bytes. It has to come before
		// replace, which throws for a position beyond the size.
		if (position > data.size ())
			data.resize (position);
		// Overwrites what lies under the new bytes and appends the rest: with 5 bytes, position 3
		// and size 4, two bytes are replaced and the data grows to 7.
		data.replace (position, std::min (size_t (size), data.size () - position), static_cast<const char*> (buffer),
		              size_t (size));
		position += size_t (size);
		return size;
	}
	int64_t tell () override { return int64_t (position); }
	bool isSeekable () override { return true; }
	int64_t seek (int64_t offset, int32_t mode) override
	{
		int64_t base = mode == kSeekCur ? int64_t (position) : mode == kSeekEnd ? int64_t (data.size ()) : 0;
		// A target before the start fails and leaves the position alone; one behind the end is
		// accepted.
		if (base + offset < 0)
			return -1;
		position = size_t (base + offset);
		return int64_t (position);
	}
	// The address holds only until the data next grows or is resized.
	void* getMemoryAddress () override { return data.data (); }
	uint32_t getBytesWritten () override { return uint32_t (data.size ()); }
	bool setBytesWritten (uint32_t count) override
	{
		// Can only shorten the data. The position is not moved and may then lie behind the end.
		if (count > data.size ())
			return false;
		data.resize (count);
		return true;
	}
	bool allocateMemory (uint32_t size) override
	{
		// Reserves room without changing the size, so getBytesWritten stays the same.
		data.reserve (size);
		return true;
	}

	std::string data;
	size_t position = 0;
};

/** The String as UTF-8 bytes. */
inline std::string utf8 (const String& text)
{
	std::string result;
	const int32_t length = text.length ();
	for (int32_t i = 0; i < length; i++)
	{
		uint32_t c = text.charAt (i);
		if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length)
		{
			uint32_t low = text.charAt (i + 1);
			if (low >= 0xDC00 && low <= 0xDFFF)
			{
				// Joins a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
				// 0x1F600. The extra i++ skips the low half. A lone surrogate stays as it is and
				// is written as three bytes.
				c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
				i++;
			}
		}
		if (c < 0x80)
			result += char (c);
		else if (c < 0x800)
			result += char (0xC0 | (c >> 6)), result += char (0x80 | (c & 0x3F));
		else if (c < 0x10000)
			result += char (0xE0 | (c >> 12)), result += char (0x80 | ((c >> 6) & 0x3F)),
				result += char (0x80 | (c & 0x3F));
		else
			result += char (0xF0 | (c >> 18)), result += char (0x80 | ((c >> 12) & 0x3F)),
				result += char (0x80 | ((c >> 6) & 0x3F)), result += char (0x80 | (c & 0x3F));
	}
	return result;
}

/** A String from UTF-8 bytes. */
inline String fromUtf8 (const std::string& bytes)
{
	String result;
	if (!bytes.empty ())
		result.appendCString (TextEncoding::kUTF8, bytes.data (), int32_t (bytes.size ()));
	return result;
}

/** The String's UTF-16 units. */
inline std::u16string units (const String& text)
{
	std::u16string result;
	for (int32_t i = 0; i < text.length (); i++)
		result += char16_t (text.charAt (i));
	return result;
}

/** A String of UTF-16 units. */
inline String fromUnits (const std::u16string& units)
{
	String result;
	if (!units.empty ())
		result.appendChars (units.data (), int32_t (units.size ()));
	return result;
}

} // namespace TextTestSupport
