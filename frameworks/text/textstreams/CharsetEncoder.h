#pragma once
// Base of the character encoders: a data transformer from 32-bit code points
// in machine order to the bytes of one text encoding. Each encoder adds the
// encoding of one character.

#include "text/streams/IDataTransformer.h"
#include "core/portable/RefCounted.h"

namespace Core {
namespace Text {

class CharsetEncoder: public RefCounted,
					  public IDataTransformer
{
public:
	static constexpr int32_t kBlockSize = 16384;
	static constexpr int32_t kUnencodable = -1;

	/** Encodes one code point into at most space bytes: the number written,
	    0 when the space is too small, kUnencodable when the encoding cannot
	    carry it. */
	virtual int32_t encodeChar (uint32_t codePoint, uint8_t* bytes, int32_t space) = 0;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	void getBufferSizes (int32_t& inputSize, int32_t& outputSize) override;
	tresult begin (int32_t inputSize, int32_t outputSize) override;
	/** Encodes every whole code point of the input; one that cannot be
	    encoded becomes U+FFFD. 0x80004005 when the output space runs out. */
	tresult transform (const TransformBlock& block, int32_t& consumed, int32_t& produced) override;
	void end () override { active = false; }
	void reset () override {}

protected:
	bool active = false;
};

/** Creates the encoder of an encoding ('Lat1', 'UTF8', 'U16L', 'U16B';
    ASCII for 'ASCI' and every other code). */
CharsetEncoder* createEncoder (uint32_t encoding);

} // namespace Text
} // namespace Core
