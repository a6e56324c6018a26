#pragma once
// The band tables of the band displays: centre frequencies and upper band
// edges in Hz. Octave and third-octave bands are the nominal ones; the
// tenth-octave and semitone tables follow their rule (centres 23.4375 Hz and
// 20.586 Hz times powers of 2^(1/10) and 2^(1/12), each upper edge half a step
// above its centre), stored to 0.1 Hz and 0.01 Hz.

#include <cstdint>

struct SpectrumBandTable
{
	int32_t count = 0;
	const float* centres = nullptr;
	const float* upperEdges = nullptr;
};

namespace SpectrumBands {

constexpr int32_t kOctaveCount = 10;
constexpr int32_t kThirdCount = 31;
constexpr int32_t kTenthCount = 100;
constexpr int32_t kSemitoneCount = 121;

/** The table of a drawing mode: 0 octave, 1 and 4 third-octave, 2
    tenth-octave, 3 semitone; an empty table for every other mode. */
const SpectrumBandTable& forMode (int32_t mode);

const SpectrumBandTable& octave ();
const SpectrumBandTable& third ();
const SpectrumBandTable& tenth ();
/** From E0 (band 0) to E10 (band 120). */
const SpectrumBandTable& semitone ();

/** The pitch class of a semitone band, C = 0. */
inline int32_t pitchClass (int32_t band)
{
	return (band + 4) % 12;
}

} // namespace SpectrumBands
