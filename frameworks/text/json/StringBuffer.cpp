#include "json/StringBuffer.h"

#include <cstring>

namespace Core {
namespace Text {
namespace Json {

void StringBuffer::append (const char* bytes, int32_t count)
{
	if (count <= 0)
		return;
	if (overflow.isEmpty () && int64_t (length) + count < kInlineSize)
	{
		std::memcpy (inlineBytes + length, bytes, size_t (count));
		length += count;
	}
	else
		appendSlow (bytes, count);
}

void StringBuffer::terminate ()
{
	// Every append leaves room for the zero: the inline part holds at most
	// kInlineSize - 1 bytes, the overflow block is reserved one byte longer.
	if (overflow.isEmpty ())
		inlineBytes[length] = 0;
	else
		static_cast<char*> (overflow.getAddress ())[length] = 0;
}

void StringBuffer::keepZeros (int32_t from)
{
	const int32_t oldLength = length;
	int32_t zeros = 0;
	const char* text = getText ();
	for (int32_t i = from; i < oldLength; i++)
		zeros += text[i] == 0 ? 1 : 0;
	if (zeros == 0)
		return;
	for (int32_t i = 0; i < zeros; i++)
		append ('\x80');
	if (!isValid ())
		return;
	// From the end down, so that nothing is overwritten before it moved.
	char* bytes = getText ();
	int32_t out = length;
	for (int32_t i = oldLength - 1; i >= from; i--)
	{
		if (bytes[i] == 0)
		{
			bytes[--out] = '\x80';
			bytes[--out] = '\xC0';
		}
		else
			bytes[--out] = bytes[i];
	}
}

bool StringBuffer::reserve (int64_t needed)
{
	if (needed <= int64_t (overflow.getSize ()))
		return true;
	if (needed > INT32_MAX - 2 * kInlineSize)
	{
		failed = true;
		return false;
	}
	int64_t size = overflow.isEmpty () ? 2 * kInlineSize : int64_t (overflow.getSize ());
	while (size < needed)
		size += size / 2 > kInlineSize ? size / 2 : kInlineSize;
	size = (size + kInlineSize - 1) / kInlineSize * kInlineSize;
	if (size > INT32_MAX)
		size = INT32_MAX;
	bool wasEmpty = overflow.isEmpty ();
	if (!overflow.resize (uint32_t (size)) || overflow.getSize () != uint32_t (size))
	{
		failed = true;
		return false;
	}
	if (wasEmpty)
		std::memcpy (overflow.getAddress (), inlineBytes, size_t (length));
	return true;
}

void StringBuffer::appendSlow (const char* bytes, int32_t count)
{
	if (failed || !reserve (int64_t (length) + count + 1))
		return;
	std::memcpy (static_cast<char*> (overflow.getAddress ()) + length, bytes, size_t (count));
	length += count;
}

} // namespace Json
} // namespace Text
} // namespace Core
