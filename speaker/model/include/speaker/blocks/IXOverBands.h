#pragma once
// What the crossover display reads of a crossover or input-filter block: its
// display range and two bands (0 the high-pass, 1 the low-pass), each with a
// cutoff, a filter type code, an on/off state and a response in dB computed
// for one value per pixel column.

#include "core/portable/IUnknown.h"

#include <cstdint>

/** The frequency (Hz) and level (dB) ranges a crossover is shown over; all
    0 until the block's definition sets them. */
struct XOverDisplayRange
{
	float minFreq = 0.f;
	float maxFreq = 0.f;
	float minLevel = 0.f;
	float maxLevel = 0.f;
};

struct IXOverBands: IUnknown
{
	static constexpr int32_t kHighPassBand = 0;
	static constexpr int32_t kLowPassBand = 1;
	static constexpr int32_t kBandCount = 2;

	virtual const XOverDisplayRange* getDisplayRange () = 0;
	/** 0 without a frequency parameter or for a band other than 0 and 1. */
	virtual float getBandFrequency (int32_t band) = 0;
	/** The filter type code (see CrossoverFilter); 0 when unknown. */
	virtual int32_t getBandType (int32_t band) = 0;
	virtual bool isBandActive (int32_t band) = 0;
	/** Fills count levels (dB) over the display range; false for a band above
	    1. A band whose type has no design writes nothing. */
	virtual bool getBandResponse (float* out, uint32_t band, int32_t count) = 0;

	static constexpr UID kIID {0x161DFFE4, 0xC7EC, 0x44D6, 0xBF, 0x15, 0x74, 0x97, 0xCE, 0x56, 0xE5, 0xDB};

protected:
	~IXOverBands () = default;
};
