#pragma once
// Base of the character decoders: a data transformer from the bytes of one
// text encoding to 32-bit code points in machine order. Each decoder adds
// the decoding of one character.

#include "text/streams/IDataTransformer.h"
#include "core/portable/RefCounted.h"

namespace Core {
namespace Text {

class CharsetDecoder: public RefCounted,
					  public IDataTransformer
{
public:
	static constexpr int32_t kBlockSize = 16384;
	static constexpr int32_t kInvalid = -1;

	/** Decodes one character from count bytes: the number of bytes used, 0
	    when more bytes are needed, kInvalid for a byte sequence that is no
	    character. */
	virtual int32_t decodeChar (const uint8_t* bytes, int32_t count, uint32_t& codePoint) = 0;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	void getBufferSizes (int32_t& inputSize, int32_t& outputSize) override;
	tresult begin (int32_t inputSize, int32_t outputSize) override;
	/** Decodes while four bytes of output remain, up to the first character
	    that needs more input or is invalid; always 0. */
	tresult transform (const TransformBlock& block, int32_t& consumed, int32_t& produced) override;
	void end () override { active = false; }
	void reset () override {}

protected:
	bool active = false;
};

/** Creates the decoder of an encoding ('UTF8', 'U16L', 'U16B'; single bytes for every other code). */
CharsetDecoder* createDecoder (uint32_t encoding);

} // namespace Text
} // namespace Core
