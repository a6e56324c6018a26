#pragma once
// The two records a spectrum or sonogram painter is driven by: the display's
// configuration, handed over whenever it changes, and the band levels of one
// frame. Several configuration fields belong to the analysis that would feed
// the display; the painters carry them along and do not read them.

#include <cstdint>

struct SpectrumConfig
{
	enum Flags : uint32_t
	{
		/** The painter keeps its own level range (levelLow/levelHigh only
		    set the scale). */
		kKeepLevelRange = 1 << 2
	};

	int32_t mode = -1;
	int32_t analysisKind = 2; ///< not read by the painters
	uint32_t flags = 3;
	int32_t blockSize = 1024; ///< not read by the painters
	float averaging = 2.f;    ///< not read by the painters
	/** Time of one waterfall row: 512 samples at 44.1 kHz. */
	float secondsPerBlock = 0.011609977f;
	uint8_t reserved1[8] = {};  ///< not read by the painters
	float peakFallTime = 0.04f; ///< not read by the painters
	float peakHoldTime = 0.f;   ///< not read by the painters
	/** Above 0: mode 5 lets peaks and averages follow the slope point by point. */
	float slopePointsLevel = 0.f;
	float levelLow = -84.f;
	float levelHigh = 0.f;
	float analysisLevelLow = -84.f; ///< not read by the painters
	float analysisLevelHigh = 0.f;  ///< not read by the painters
	float freqLow = 20.f;
	float freqHigh = 20000.f;
	/** Segment size of the lit-segment display (mode 4). */
	float dBPerSegment = 1.f;
	/** dB per octave added across the dense spectrum (mode 5). */
	float slope = 0.f;
	uint8_t reserved2[8] = {}; ///< not read by the painters
};

/** One frame of band levels in dB; peaks and averages may be absent. */
struct SpectrumData
{
	const float* values = nullptr;
	const float* peaks = nullptr;
	const float* averages = nullptr;
	int32_t count = 0;
};
