#pragma once
// What the parametric-EQ curve display reads and edits of an EQ block: its
// bands (frequency in Hz, gain in dB, Q, on or off), its fixed filters, the
// selection, and responses in dB computed for one value per pixel column.
// Band and filter indexes count from 0.

#include "core/portable/IUnknown.h"

#include <cstdint>

/** The frequency (Hz) and level (dB) ranges an EQ is shown over. */
struct EqDisplayRange
{
	float minFreq = 20.f;
	float maxFreq = 20000.f;
	float minLevel = -18.f;
	float maxLevel = 18.f;
};

struct IEqBands: IUnknown
{
	virtual int32_t getBandCount () = 0;
	virtual int32_t getBandType (int32_t band) = 0;
	virtual float getBandFrequency (int32_t band) = 0;
	virtual float getBandQ (int32_t band) = 0;
	virtual float getBandGain (int32_t band) = 0;
	virtual bool isBandActive (int32_t band) = 0;
	virtual int32_t getSelectedBand () = 0;
	/** The component's current band (its "currentBand" value). */
	virtual int32_t getCurrentBandValue () = 0;
	/** Fills count values (dB), one per pixel column of the display range;
	    false for an index out of range. */
	virtual bool getBandResponse (float* values, int32_t band, int32_t count) = 0;
	virtual void setBandType (int32_t band, int32_t type) = 0;
	virtual void setBandFrequency (int32_t band, float value) = 0;
	virtual void setBandQ (int32_t band, float value) = 0;
	virtual void setBandGain (int32_t band, float value) = 0;
	virtual void setBandActive (int32_t band, bool state) = 0;
	/** Begins or ends the edit of the band's gain, frequency and Q. */
	virtual void editBand (int32_t band, bool begin) = 0;
	/** Told after a press switched a band on. */
	virtual void onBandActivated (int32_t band, bool state) = 0;
	/** -1 selects none. */
	virtual void selectBand (int32_t band) = 0;
	virtual int32_t getFilterCount () = 0;
	virtual bool getFilterResponse (float* values, int32_t filter, int32_t count) = 0;
	virtual EqDisplayRange getDisplayRange () = 0;
	virtual bool keepsSelection () = 0;
	/** True while the block is switched off. */
	virtual bool isEqOff () = 0;

	static constexpr UID kIID {0x9C2C107B, 0xCBE8, 0x4CEE, 0x92, 0x01, 0xF2, 0x28, 0xF4, 0x0C, 0x39, 0xCC};

protected:
	~IEqBands () = default;
};

using IEqCurve = IEqBands;
