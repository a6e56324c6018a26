#pragma once
// What the dynamics curve display reads and edits of a dynamics block. The
// ratio and threshold operations take a parameter index 0 to 2 (base, low,
// high ratio; root, low-mid, mid-high threshold); the channel argument of
// the getters is carried along for the component, which may ignore it.

#include "core/portable/IUnknown.h"

#include <cstdint>

struct IDynamicsCurve: IUnknown
{
	/** The dynamics types. */
	enum Type : int32_t
	{
		kCompressor = 0,
		kExpander = 1,
		kCompLimiter = 2,
		kExpanderComp = 3,
		kInnerRange = 4
	};

	virtual void editGain (bool begin) = 0;
	virtual void editRatio (bool begin, int32_t index) = 0;
	virtual void editThreshold (bool begin, int32_t index) = 0;
	virtual void editKnee (bool begin) = 0;
	virtual void setGain (float value) = 0;
	virtual void setRatio (int32_t index, float value) = 0;
	virtual void setThreshold (int32_t index, float value) = 0;
	virtual void setKnee (float value) = 0;
	virtual float getGain (int32_t index) = 0;
	virtual float getRatio (int32_t channel, int32_t index) = 0;
	virtual float getThreshold (int32_t channel, int32_t index) = 0;
	virtual float getKnee (int32_t channel) = 0;
	virtual bool isActive () = 0;
	virtual int32_t getDynamicsType () = 0;
	/** The current input level in dB. */
	virtual float getRangeLimit () = 0;
	virtual bool usesAlternateHandle () = 0;
	virtual bool showsExtraHandle () = 0;
	/** The level range of the curve in dB; outputs untouched when unknown. */
	virtual void getLevelRange (float& min, float& max) = 0;

	static constexpr UID kIID {0xFECE4FB3, 0x6FB7, 0x4ACC, 0xA6, 0x3E, 0x64, 0x9E, 0xE9, 0xD1, 0xAA, 0xB3};

protected:
	~IDynamicsCurve () = default;
};
