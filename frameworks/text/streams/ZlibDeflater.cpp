/*
 * Runs zlib's deflate over the stream record kept by the base class. begin must succeed before
 * transform will work; later calls to transform continue the same compressed stream. end frees
 * zlib's state, and both begin and the destructor go through it.
 */
#include "streams/ZlibDeflater.h"

namespace Core {
namespace Text {

ZlibDeflater::~ZlibDeflater ()
{
	end ();
}

tresult ZlibDeflater::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<ZlibTransformer, ICompressionLevel> (this, iid, object);
}

tresult ZlibDeflater::begin (int32_t, int32_t)
{
	if (active)
		end ();
	prepareStream ();
	const int kMemoryLevel = 8;
	if (deflateInit2 (&stream, zlibLevel (level), Z_DEFLATED, windowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
		return 1;
	active = true;
	return kResultOk;
}

tresult ZlibDeflater::transform (const TransformBlock& block, int32_t& consumed, int32_t& produced)
{
	consumed = produced = 0;
	if (!active)
		return kResultFailed;
	setupStream (block);
	// Z_FINISH also makes zlib write out what it still holds, which may take several calls when
	// the output block is small.
	int result = deflate (&stream, block.last ? Z_FINISH : Z_NO_FLUSH);
	countProgress (block, consumed, produced);
	return result < 0 ? kResultFailed : kResultOk;
}

void ZlibDeflater::end ()
{
	if (active)
		deflateEnd (&stream);
	active = false;
}

void ZlibDeflater::reset ()
{
	if (active)
		deflateReset (&stream);
}

// The level is read in begin, so a change waits for the next one; 0.5 becomes zlib's 5.
tresult ZlibDeflater::setLevel (float newLevel)
{
	level = newLevel < 0.f ? 0.f : newLevel > 1.f ? 1.f : newLevel;
	return kResultOk;
}

} // namespace Text
} // namespace Core
