#include "streams/ZlibInflater.h"

namespace Core {
namespace Text {

ZlibInflater::~ZlibInflater ()
{
	end ();
}

tresult ZlibInflater::begin (int32_t, int32_t)
{
	if (active)
		end ();
	prepareStream ();
	if (inflateInit2 (&stream, windowBits) != Z_OK)
		return 1;
	active = true;
	return kResultOk;
}

tresult ZlibInflater::transform (const TransformBlock& block, int32_t& consumed, int32_t& produced)
{
	consumed = produced = 0;
	if (!active)
		return 1;
	setupStream (block);
	// The end of the data is in the data itself: the flush mode does not depend on last.
	int result = inflate (&stream, Z_NO_FLUSH);
	countProgress (block, consumed, produced);
	return result == Z_OK || result == Z_STREAM_END ? kResultOk : 1;
}

void ZlibInflater::end ()
{
	if (active)
		inflateEnd (&stream);
	active = false;
}

void ZlibInflater::reset ()
{
	if (active)
		inflateReset (&stream);
}

} // namespace Text
} // namespace Core
