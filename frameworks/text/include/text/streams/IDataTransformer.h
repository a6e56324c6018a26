#pragma once
// A data transformer converts one data stream, block by block, from begin to
// end: each transform call takes what it can of the input, fills what it can
// of the output and reports both counts; the caller moves on by them. A call
// with last set and no input asks for what the transformer still holds; it is
// repeated until it produces nothing.

#include "core/portable/IUnknown.h"

#include <cstdint>

struct TransformBlock
{
	const uint8_t* input = nullptr;
	uint8_t* output = nullptr;
	int32_t inputLength = 0;  ///< bytes available at input
	int32_t outputLength = 0; ///< space at output
	bool last = false;        ///< no more input will follow: finish the data
};

struct IDataTransformer: IUnknown
{
	enum Mode : int32_t
	{
		kDecode = 0, ///< decode or expand
		kEncode = 1  ///< encode or compress
	};

	/** The block sizes this transformer works best with. */
	virtual void getBufferSizes (int32_t& inputSize, int32_t& outputSize) = 0;
	/** Starts a conversion; 0 when ready. */
	virtual tresult begin (int32_t inputSize, int32_t outputSize) = 0;
	/** One step; 0, or non-zero on a failure. */
	virtual tresult transform (const TransformBlock& block, int32_t& consumed, int32_t& produced) = 0;
	/** Ends the conversion and frees its state. */
	virtual void end () = 0;
	/** Restarts the conversion with the same settings, where the coding allows it. */
	virtual void reset () = 0;

	static constexpr UID kIID {0xC4AE3CD7, 0x4343, 0x4A67, 0xAE, 0xEB, 0xDF, 0xC9, 0x75, 0x57, 0xF5, 0xC3};

protected:
	~IDataTransformer () = default;
};

/** Window settings of the zlib transformers. */
struct IZlibSettings: IUnknown
{
	virtual int32_t getWindowBits () = 0;
	/** Stored for the next begin. */
	virtual tresult setWindowBits (int32_t windowBits) = 0;

	static constexpr UID kIID {0xB64E6B9C, 0xB91B, 0x461F, 0xBE, 0x56, 0xFF, 0x0B, 0x2C, 0x9B, 0x09, 0x57};

protected:
	~IZlibSettings () = default;
};

/** Compression level of a compressing transformer, 0..1. */
struct ICompressionLevel: IUnknown
{
	/** Clamped to 0..1; takes effect at the next begin. */
	virtual tresult setLevel (float level) = 0;

	static constexpr UID kIID {0x68C45F1A, 0xE8C8, 0x4383, 0xA5, 0x0B, 0x72, 0x50, 0xFF, 0x0D, 0x68, 0x2B};

protected:
	~ICompressionLevel () = default;
};

/** Class ids of the transformers that CreateDataTransformer makes. */
namespace DataTransformerClass {
inline constexpr UID kZlib {0x0F677662, 0xCDA7, 0x40B0, 0x95, 0x0A, 0x88, 0xB1, 0xBF, 0xFC, 0xC6, 0xFB};
inline constexpr UID kBase16 {0xB460CAC2, 0xC56C, 0x47E7, 0xB4, 0xBD, 0x9C, 0x11, 0x4B, 0xE4, 0xF8, 0x72};
inline constexpr UID kBase32 {0x6ED03060, 0xBC9E, 0x4E9D, 0x97, 0x7D, 0xFE, 0xE8, 0x80, 0xB5, 0x05, 0x41};
inline constexpr UID kBase64 {0x16A5BE85, 0x5D6B, 0x47D0, 0xB9, 0xB6, 0x18, 0x4C, 0xA2, 0xB5, 0xF4, 0x10};
} // namespace DataTransformerClass
