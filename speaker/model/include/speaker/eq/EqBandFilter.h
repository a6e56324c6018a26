#pragma once
// The filter shape of one EQ band or fixed filter: a type code, frequency, Q
// and gain give one second-order section at 88200 Hz (the shapes of the
// Audio EQ Cookbook, plus a first-order low-pass), whose level is evaluated
// over a logarithmic frequency grid.
//
// Design and evaluation run in double precision: in single precision the
// rounding of the coefficients alone moves a narrow band below 50 Hz by
// several dB at this sample rate. Only the curve is stored as floats. A
// point that has no finite level (a band at 0 Hz, Q 0, a denominator that
// vanishes on the unit circle) is written as the floor level, so no curve
// holds a NaN or an infinity.

#include "speaker/blocks/FilterSection.h"

#include <cstdint>
#include <vector>

/** One band or filter as the response computation sees it. */
struct EqBandSpec
{
	std::int32_t type = 8;
	float q = 0.7f;
	float freq = 20.f;
	float gain = 0.f;
};

/** Band shapes by code. 2 is a second-order low-pass, 3 a second-order
    high-pass, 0 a first-order low-pass; any other code has a flat response. */
namespace EqFilterType {
constexpr std::int32_t kFirstOrderLowPass = 0;
constexpr std::int32_t kHighCut = 2;
constexpr std::int32_t kLowCut = 3;
constexpr std::int32_t kPeaking = 6;
constexpr std::int32_t kBandPass = 7;
constexpr std::int32_t kLowShelf = 8;
constexpr std::int32_t kHighShelf = 9;
constexpr std::int32_t kAllPass = 10;
constexpr std::int32_t kNotch = 12;
/** The code of a band without a type and of every name not in the table. */
constexpr std::int32_t kDefault = kLowShelf;

/** "LowShelf", "HighShelf", "LowCut", "HighCut", "Peaking", "Notch",
    "AllPass", "BandPass" in any case; kDefault for any other text or null. */
std::int32_t fromName (const char* name);
} // namespace EqFilterType

/** The angles of a frequency grid, kept by a caller that draws many curves
    over the same grid so that each point's sine and cosine are taken once. */
struct EqResponseGrid
{
	float minFreq = 0.f;
	float maxFreq = 0.f;
	std::int32_t count = 0;
	std::vector<double> cosines;
	std::vector<double> sines;

	/** Fills the grid for the range unless it holds it already; false when
	    it cannot (count <= 0, no memory). */
	bool prepare (std::int32_t count, float minFreq, float maxFreq);
};

class EqBandFilter
{
public:
	/** A peaking band at 1000 Hz, Q 0.7, 0 dB, designed. */
	EqBandFilter ();

	/** Stores the values and designs again when any of them changed. */
	void setParameters (std::int32_t type, float frequency, float q, float gain);

	/** Computes the section from the stored values. */
	void design ();

	/** Writes count levels (dB) at minFreq · r^i, r = (maxFreq/minFreq)^(1/count),
	    so the last point lies one step below maxFreq. Nothing for count <= 0. */
	void getMagnitudeResponse (float* out, std::int32_t count, float minFreq, float maxFreq) const;
	/** The same over a prepared grid of that count. */
	void getMagnitudeResponse (float* out, const EqResponseGrid& grid) const;

	/** The level (dB) at one frequency. */
	double levelAt (double frequency) const;
	/** The level (dB) at the angle ω = 2π·f/fs given as its cosine and sine. */
	double levelAtAngle (double c, double s) const;
	/** Frequency i of count over the range, as the responses take them. */
	static void angleAt (double frequency, double& c, double& s);

	static constexpr double kSampleRate = 88200.0;
	/** Levels below this magnitude (and every level that is not finite) are kFloorDb. */
	static constexpr double kFloorMagnitude = 6.309573e-08;
	static constexpr float kFloorDb = -144.f;

	static constexpr std::uint32_t kFrequencyChanged = 1u << 0;
	static constexpr std::uint32_t kQChanged = 1u << 1;
	static constexpr std::uint32_t kGainChanged = 1u << 2;

	std::uint32_t changeFlags = 0;
	std::int32_t type = EqFilterType::kPeaking;
	float frequency = 1000.f;
	float q = 0.7f;
	float gain = 0.f;

	/** H(z) = (b0 + b1·z⁻¹ + b2·z⁻²) / (1 − fb1·z⁻¹ − fb2·z⁻²). */
	using Section = PreciseSection;
	Section section;
};
