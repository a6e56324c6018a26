#pragma once
// The text of a peak meter's level in dB: a fixed number of decimals, or
// automatic (2 above -10 dB, 1 above -100 dB, else none); at or below the
// floor "-" and the infinity sign. Print only.

#include "storage/Formatter.h"

#include <cstdint>

class MeterLevelFormatter: public Formatter
{
public:
	static constexpr int32_t kAutomaticDecimals = -1;

	explicit MeterLevelFormatter (int32_t decimals = kAutomaticDecimals, float floor = -144.f)
	: floor (floor),
	  decimals (decimals)
	{}

	/** An integer or a double; any other value counts as 0. */
	bool print (String& text, const Variant& value) const override;
	/** Not supported: false. */
	bool scan (Variant& value, const String& text) const override { return false; }

	void setFloor (float value) { floor = value; }
	float getFloor () const { return floor; }
	/** Below 0: automatic. */
	void setDecimals (int32_t value) { decimals = value; }
	int32_t getDecimals () const { return decimals; }

private:
	float floor;
	int32_t decimals;
};
