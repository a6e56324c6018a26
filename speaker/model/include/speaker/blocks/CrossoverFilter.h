#pragma once
// The digital model of one crossover band: a filter type code and a cutoff
// give one or two second-order sections at 88200 Hz, whose magnitude response
// is evaluated over a logarithmic frequency grid. Design and evaluation run in
// double precision; only the levels are stored as floats.

#include "speaker/blocks/FilterSection.h"

#include <cstdint>
#include <string_view>

/** Filter type code: family in bits 0-7, high-pass in bit 8, slope index
    (6, 12, 18, 24 dB/octave) in bits 16-17. */
namespace FilterType {
constexpr std::int32_t kButterworth = 0;
constexpr std::int32_t kBessel = 1;
constexpr std::int32_t kLinkwitzRiley = 2;
constexpr std::int32_t kFamilyMask = 0xff;
constexpr std::int32_t kHighPass = 0x100;
constexpr int kSlopeShift = 16;

constexpr std::int32_t make (int slopeIndex, bool highPass, std::int32_t family)
{
	return (slopeIndex << kSlopeShift) | (highPass ? kHighPass : 0) | family;
}
} // namespace FilterType

/** Reads a type text such as "Bessel 12 dB HighPass" (case-sensitive
    substrings): "Linkwitz-Riley" adds 2 and "Bessel" 1 to the family,
    "HighPass" sets the high-pass bit, "24" gives slope 3, else "12" adds 1 and
    "18" adds 2. */
std::int32_t parseFilterType (std::string_view text);

class CrossoverFilter
{
public:
	enum Layout
	{
		kNoLayout = -1,
		kSingle = 0,
		kCascade = 1,
		kParallel = 2
	};

	/** 88200 Hz, 1000 Hz, a 12 dB Butterworth low-pass, designed. */
	CrossoverFilter ();

	/** Sets the sections from the type code and the cutoff. */
	void design ();

	/** Stores the code and its layout and designs again when the code or the
	    cutoff changed. */
	void setTypeAndFrequency (std::int32_t code, float cutoff);

	/** Writes count points from fMin upwards, each a step of
	    (fMax/fMin)^(1/count) above the one before, as magnitudes or levels in
	    dB. Writes nothing for count <= 0 or a code without a design. In dB
	    every point that would not be a finite number is kResponseFloorDb. */
	void getMagnitudeResponse (float* out, int count, bool decibels, float fMin, float fMax) const;

	/** Whether the current code has a design, i.e. a response writes points. */
	bool hasResponse () const { return layout != kNoLayout; }

	static Layout layoutForType (std::int32_t code);

	/** One section as designed and evaluated, in double. */
	using Section = PreciseSection;

	std::uint32_t changeFlags = 0;
	std::int32_t typeCode = FilterType::make (1, false, FilterType::kButterworth);
	Layout layout = kSingle;
	float sampleRate = kResponseSampleRate;
	float cutoff = 1000.f;
	Section d1;
	Section d2;
	/** The sections in the single-precision form that block displays share. */
	FilterSection s1;
	FilterSection s2;
	float piOverRate;

	static constexpr std::uint32_t kCutoffChanged = 1u << 0;
	/** Damping of a second-order Butterworth section. */
	static constexpr float kButterworthQ = 1.4142135f;
	/** Damping of the two sections of the 24 dB Butterworth design. */
	static constexpr float kButterworth24Q1 = 0.76485294f;
	static constexpr float kButterworth24Q2 = 1.845845f;
};
