/*
 * Evaluates the frequency response of a second-order filter section. The feedback coefficients
 * enter with a minus sign: the denominator is 1 - fb1·z^-1 - fb2·z^-2. One path gives a quick
 * approximate magnitude in float, the other the complex response in double, and magnitudeToDb
 * converts a magnitude to decibels above a fixed floor.
 */
#include "speaker/blocks/FilterSection.h"

#include <bit>
#include <cmath>
#include <cstdint>

// Takes a first guess by halving the exponent in the bit pattern, then refines it with two Newton
// steps. For x = 4 the root 0.5 is a fixed point: 0.5 * (1.5 - 2 * 0.25) = 0.5. Needs x above
// zero.
float reciprocalSqrt (float x)
{
	const float half = 0.5f * x;
	float y = std::bit_cast<float> (std::uint32_t (0x5f3759df) - (std::bit_cast<std::uint32_t> (x) >> 1));
	y = y * (1.5f - half * y * y);
	y = y * (1.5f - half * y * y);
	return y;
}

float approxSqrt (float x)
{
	// Written as a negation so that NaN also returns 0.
	if (!(x > 0.f))
		return 0.f;
	return x * reciprocalSqrt (x);
}

// Expects cos ω, sin ω and cos 2ω. Both polynomials are multiplied by z², which has magnitude 1
// and leaves the ratio unchanged; sin 2ω is replaced by 2·sin ω·cos ω.
float FilterSection::magnitude (float c1, float s1, float c2) const
{
	const float nRe = b0 * c2 + b1 * c1 + b2;
	const float nIm = (2.f * c1 * b0 + b1) * s1;
	const float dRe = c2 - fb1 * c1 - fb2;
	const float dIm = (2.f * c1 - fb1) * s1;
	const float numerator = approxSqrt (nRe * nRe + nIm * nIm);
	const float denominator = approxSqrt (dRe * dRe + dIm * dIm);
	// Tested before dividing, since 0 / 0 would give NaN.
	if (numerator == 0.f)
		return 0.f;
	return numerator / denominator; // a zero denominator gives infinity, caught by magnitudeToDb
}

std::complex<double> FilterSection::response (double omega) const
{
	return response (std::polar (1.0, -omega), std::polar (1.0, -2.0 * omega));
}

// Takes z^-1 and z^-2 ready made, so sections evaluated at the same frequency can share them.
std::complex<double> FilterSection::response (std::complex<double> z1, std::complex<double> z2) const
{
	const double nRe = double (b0) + double (b1) * z1.real () + double (b2) * z2.real ();
	const double nIm = double (b1) * z1.imag () + double (b2) * z2.imag ();
	const double dRe = 1.0 - double (fb1) * z1.real () - double (fb2) * z2.real ();
	const double dIm = -double (fb1) * z1.imag () - double (fb2) * z2.imag ();
	// N·conj(D)/|D|², without the library's general complex division.
	const double d2 = dRe * dRe + dIm * dIm;
	return {(nRe * dRe + nIm * dIm) / d2, (nIm * dRe - nRe * dIm) / d2};
}

float magnitudeToDb (float magnitude)
{
	// The negated comparison sends NaN to the floor, and infinity ends there too rather than at
	// the top.
	if (!(magnitude >= kResponseFloorMagnitude) || !std::isfinite (magnitude))
		return kResponseFloorDb;
	return 20.f * std::log10 (magnitude);
}
