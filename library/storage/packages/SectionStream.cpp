/*
 * Presents a byte range of a seekable source as a stream with its own position. create clamps the
 * range to the source's size and returns null for a source it cannot measure; read and seek then
 * work relative to the range.
 */
#include "storage/SectionStream.h"

SectionStream* SectionStream::create (IStream& source, int64_t offset, int64_t length)
{
	if (offset < 0 || length < 0 || !source.isSeekable ())
		return nullptr;
	int64_t size = source.seek (0, kSeekEnd);
	if (size < 0)
		return nullptr;
	if (offset > size)
		offset = size;
	// Subtracting avoids the overflow that offset + length could cause: with size 100, offset 90
	// and length 50 become length 10.
	if (length > size - offset)
		length = size - offset;
	return new SectionStream (source, offset, length);
}

SectionStream::SectionStream (IStream& source, int64_t offset, int64_t length)
: source (source),
  offset (offset),
  length (length)
{
	source.retain ();
}

SectionStream::~SectionStream ()
{
	source.release ();
}

tresult SectionStream::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IStream> (this, iid, object);
}

int32_t SectionStream::read (void* buffer, int32_t size)
{
	if (size <= 0 || buffer == nullptr)
		return 0;
	int64_t left = length - position;
	if (left <= 0)
		return 0;
	if (int64_t (size) > left)
		size = int32_t (left);
	// The source is shared and may have been moved since the last read, so its position is set
	// before each transfer.
	if (source.seek (offset + position, kSeekSet) != offset + position)
		return -1;
	int32_t count = source.read (buffer, size);
	if (count > 0)
		position += count > size ? size : count;
	return count > size ? size : count;
}

int64_t SectionStream::seek (int64_t value, int32_t mode)
{
	int64_t base = mode == kSeekSet ? 0 : mode == kSeekCur ? position : mode == kSeekEnd ? length : -1;
	if (base < 0)
		return -1;
	// The end itself is a legal position: from base 40 in a section of 100, values from -40 to 60
	// are accepted.
	if ((value > 0 && value > length - base) || (value < 0 && -value > base))
		return -1;
	position = base + value;
	return position;
}
