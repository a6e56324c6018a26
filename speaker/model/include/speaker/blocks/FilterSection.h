#pragma once
// One second-order filter section and its magnitude, shared by the crossover
// and the EQ responses.
//
// H(z) = (b0 + b1·z⁻¹ + b2·z⁻²) / (1 − fb1·z⁻¹ − fb2·z⁻²): fb1 and fb2 are the
// negated, a0-normalized denominator coefficients. The responses are drawn at
// every paint with one point per pixel column, so the single-precision path
// avoids a library square root.

#include <complex>

/** 1/√x by the bit-pattern guess and two Newton steps (relative error below
    5e-6); x must be positive. */
float reciprocalSqrt (float x);

/** √x through reciprocalSqrt; 0 for x <= 0. */
float approxSqrt (float x);

struct FilterSection
{
	float b0 = 1.f;
	float fb1 = 0.f;
	float b1 = 0.f;
	float fb2 = 0.f;
	float b2 = 0.f;

	void setIdentity () { *this = FilterSection (); }

	/** Single-precision |H| at the angle ω given as c1 = cos ω, s1 = sin ω and
	    c2 = cos 2ω (= c1² − s1²). */
	float magnitude (float c1, float s1, float c2) const;

	/** Double-precision H(e^iω), for sections whose outputs are added. */
	std::complex<double> response (double omega) const;
	/** The same with z1 = e^-iω and z2 = e^-2iω given, so that sections
	    evaluated at one frequency share them. */
	std::complex<double> response (std::complex<double> z1, std::complex<double> z2) const;
};

/** One section as the EQ and crossover responses design and evaluate it:
    in double, since in single precision a low frequency leaves the poles so
    close to z = 1 that their rounding alone moves a response by several dB
    at the response sample rate. */
struct PreciseSection
{
	double b0 = 1.0;
	double fb1 = 0.0;
	double b1 = 0.0;
	double fb2 = 0.0;
	double b2 = 0.0;

	/** H with z1 = e^-iω and z2 = e^-2iω given. */
	std::complex<double> response (std::complex<double> z1, std::complex<double> z2) const
	{
		return (b0 + b1 * z1 + b2 * z2) / (1.0 - fb1 * z1 - fb2 * z2);
	}
	FilterSection toFloat () const { return {float (b0), float (fb1), float (b1), float (fb2), float (b2)}; }
};

/** Sample rate at which every block response is evaluated. */
constexpr float kResponseSampleRate = 88200.f;

/** Levels whose magnitude lies below this are written as kResponseFloorDb. */
constexpr float kResponseFloorMagnitude = 6.309573e-08f;
constexpr float kResponseFloorDb = -144.f;

/** 20·log10 (magnitude) with the floor above; a magnitude that is not a
    finite number also gives the floor, so no NaN reaches a painter. */
float magnitudeToDb (float magnitude);
