/*
 * Designs crossover filters of one or two second-order sections and computes their magnitude
 * response. A type code made of slope, pass direction and family selects both the formulas in
 * design and the layout, which tells whether the sections stand alone, run in series or are
 * summed. setTypeAndFrequency redesigns when something has changed; getMagnitudeResponse evaluates
 * the double-precision sections that design left behind. The switches in layoutForType and design
 * must therefore list the same codes.
 */
#include "speaker/blocks/CrossoverFilter.h"

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

std::int32_t parseFilterType (std::string_view text)
{
	auto contains = [text] (std::string_view word) { return text.find (word) != std::string_view::npos; };

	// Butterworth is the base value, so a text that names no family means Butterworth. The words
	// are matched with their exact letter case.
	std::int32_t family = FilterType::kButterworth;
	if (contains ("Linkwitz-Riley"))
		family += FilterType::kLinkwitzRiley;
	if (contains ("Bessel"))
		family += FilterType::kBessel;

	// The slope index runs from 0 to 3. "Bessel HighPass 18" gives slope 2, high pass, Bessel; a
	// text without a known number gives 0.
	int slope = 0;
	if (contains ("24"))
		slope = 3;
	else
	{
		if (contains ("12"))
			slope += 1;
		if (contains ("18"))
			slope += 2;
	}
	return FilterType::make (slope, contains ("HighPass"), family);
}

//************************************************************************************************
// Section designs
//************************************************************************************************

namespace {

using Coefficients = CrossoverFilter::Section;

struct DesignInput
{
	double f;  // cutoff in Hz
	double fs; // sample rate
	double P;  // π/fs
};

void firstOrder (Coefficients& s, double c, bool highPass)
{
	// Bilinear transform of a one-pole filter, with c the cotangent of π·cutoff/rate. The fb
	// values are added in the feedback, not subtracted. At a quarter of the sample rate c is 1, so
	// h is 0.5, fb1 is 0 and the low pass has b0 = b1 = 0.5.
	const double h = 1.0 / (c + 1.0);
	s.fb1 = (c - 1.0) * h;
	s.fb2 = 0.0;
	s.b2 = 0.0;
	if (highPass)
	{
		s.b0 = c * h;
		s.b1 = -c * h;
	}
	else
	{
		s.b0 = h;
		s.b1 = h;
	}
}

void secondOrder (Coefficients& s, double c, double q, bool highPass)
{
	// q is the damping factor, the inverse of the usual quality factor. With c = 1 and q = 1.4142,
	// h is 0.2929, fb1 is 0 and fb2 is -0.1716; the low-pass gain at 0 Hz is then 4h / (1 - fb1 -
	// fb2) = 1.
	const double m = c * c;
	const double h = 1.0 / (m + 1.0 + q * c);
	s.fb1 = (2.0 * m - 2.0) * h;
	s.fb2 = (q * c - (m + 1.0)) * h;
	if (highPass)
	{
		s.b0 = m * h;
		s.b1 = -2.0 * m * h;
		s.b2 = m * h;
	}
	else
	{
		s.b0 = h;
		s.b1 = 2.0 * h;
		s.b2 = h;
	}
}

void bessel12LowPass (Coefficients& s, const DesignInput& in)
{
	const double w = in.f * (in.P + in.P);
	// The poles are mapped by the exponential instead of the tangent: a pair of radius e at the
	// angles ±0.5·w. fb1 is therefore 2·e·cos, and fb2 is minus the radius squared.
	const double e = std::exp (-0.8660254 * w);
	const double sn = std::sin (0.5 * w);
	const double co = std::cos (0.5 * w);
	s.b0 = 2.0 * e * w * sn;
	s.b1 = 0.0;
	s.b2 = 0.0;
	s.fb1 = 2.0 * e * co;
	s.fb2 = -std::exp (-1.7320508 * w);
}

void bessel12HighPass (Coefficients& s, const DesignInput& in)
{
	const double t = (1.0 / in.fs) * in.f;
	const double d = 116.142 * t * t + 12.0;
	const double h = 1.0 / (d + 64.661514 * t);
	// The weights 12, -24 and 12 add up to zero, which blocks 0 Hz.
	s.b0 = 12.0 * h;
	s.b1 = -24.0 * h;
	s.b2 = 12.0 * h;
	s.fb1 = (24.0 - 232.284 * t * t) * h;
	s.fb2 = (64.661514 * t - d) * h;
}

// The 18 dB Butterworth pair works on x = f·π/fs directly, without a tangent.
void butterworth18 (Coefficients& s1, Coefficients& s2, const DesignInput& in, bool highPass)
{
	const double x = in.f * in.P;
	const double x2 = x * x;
	const double h1 = 1.0 / (x + 1.0);
	const double h2 = 1.0 / (x + 1.0 + x2);
	s1.fb1 = (1.0 - x) * h1;
	s1.fb2 = 0.0;
	s2.fb1 = (2.0 - 2.0 * x2) * h2;
	s2.fb2 = (x - 1.0 - x2) * h2;
	if (highPass)
	{
		s1.b0 = h1;
		s1.b1 = -h1;
		s1.b2 = 0.0;
		s2.b0 = h2;
		s2.b1 = -2.0 * h2;
		s2.b2 = h2;
	}
	else
	{
		s1.b0 = x * h1;
		s1.b1 = x * h1;
		s1.b2 = 0.0;
		// The three weights below add up to x·(1 + 3x)·g = 4·x²·h2, which equals 1 - fb1 - fb2, so
		// g brings the gain at 0 Hz to 1.
		const double g = 4.0 * x / (3.0 * x + 1.0) * h2;
		s2.b0 = x * g;
		s2.b1 = 2.0 * x2 * g;
		s2.b2 = x2 * g;
	}
}

void bessel18LowPass (Coefficients& s1, Coefficients& s2, const DesignInput& in)
{
	const double w = in.f * 1.1409013 * in.P;
	const double g = 4.5297923 * w;
	const double e1 = std::exp (-1.8389074 * w);
	const double sn = std::sin (1.7543808 * w);
	const double co = std::cos (1.7543808 * w);
	// The sections are summed, not chained: one real pole here and a complex pair in s2. The
	// opposite signs of the two b0 values cancel the first sample of the impulse response.
	s1.b0 = g;
	s1.b1 = 0.0;
	s1.b2 = 0.0;
	s1.fb1 = std::exp (-2.3221853 * w);
	s1.fb2 = 0.0;
	s2.b0 = -g;
	s2.b1 = g * e1 * (0.27546918 * sn + co);
	s2.b2 = 0.0;
	s2.fb1 = 2.0 * co * e1;
	s2.fb2 = -std::exp (-3.6778147 * w);
}

void bessel18HighPass (Coefficients& s1, Coefficients& s2, const DesignInput& in)
{
	const double t = (1.0 / in.fs) * in.f;
	const double h1 = 1.0 / (49.296127 * t + 15.379414);
	s1.b0 = 30.0 * h1;
	s1.b1 = -30.0 * h1;
	s1.b2 = 0.0;
	s1.fb1 = (15.379414 - 49.296127 * t) * h1;
	s1.fb2 = 0.0;
	const double d = 733.8592 * t * t + 85.55931;
	const double h2 = 1.0 / (d + 362.60406 * t);
	// In both sections the b values add up to zero, the terms with t cancelling, so the sum of the
	// sections blocks 0 Hz too.
	s2.b0 = (-81.33777 - 446.6025 * t) * h2;
	s2.b1 = 162.67554 * h2;
	s2.b2 = (446.6025 * t - 81.33777) * h2;
	s2.fb1 = (171.11862 - 1467.7184 * t * t) * h2;
	s2.fb2 = (362.60406 * t - d) * h2;
}

void bessel24LowPass (Coefficients& s1, Coefficients& s2, const DesignInput& in)
{
	const double w = in.f * 0.9478673 * in.P;
	const double G = -w / 0.3005907;
	const double e1 = std::exp (-2.1037893 * w);
	const double e2 = std::exp (-2.8962107 * w);
	const double sn1 = std::sin (2.657418 * w);
	const double co1 = std::cos (2.657418 * w);
	const double sn2 = std::sin (0.86723423 * w);
	const double co2 = std::cos (0.86723423 * w);
	s1.b0 = G;
	s1.b1 = (1.3490975 * sn1 - co1) * e1 * G;
	s1.b2 = 0.0;
	s1.fb1 = 2.0 * co1 * e1;
	s1.fb2 = -std::exp (-4.2075787 * w);
	// G is negative and enters the two sections with opposite signs, so their first samples cancel
	// as in the 18 dB low pass.
	s2.b0 = -G;
	s2.b1 = (co2 - 5.047698 * sn2) * e2 * G;
	s2.b2 = 0.0;
	s2.fb1 = 2.0 * co2 * e2;
	s2.fb2 = -std::exp (-5.7924213 * w);
}

void bessel24HighPass (Coefficients& s1, Coefficients& s2, const DesignInput& in)
{
	const double f = in.f;
	const double T = 1.0 / in.fs;
	const double u = 3.1489 * f;
	const double u2 = u * u;
	const double p = u * -332.8169631958008;
	const double Q = (3847.0874 + 4814.185 - 9884.108) * f + 967.8208368234336 * u;
	const double R = (421.83548 + 527.87823 - 1083.7985 + 334.16796875) * u2;
	const double S1v = 9.869605 * T * T * R;
	const double S2v = 1974.7424 * T * T * u2;
	const double D1 = S1v + 1828.7878 + 6.2831855 * T * Q;
	const double D2 = S2v + 2298.5156 + 8328.212 * T * f;
	const double V = 6584.824 * T * f;
	// The terms with p cancel in b0 + b1 + b2, as those with V do in s2; each section passes
	// nothing at 0 Hz.
	s1.b0 = (4841.653 - 6.2831855 * T * p) / D1;
	s1.b1 = -9683.306 / D1;
	s1.b2 = (4841.653 + 6.2831855 * T * p) / D1;
	s1.fb1 = (3657.5757 - 2.0 * S1v) / D1;
	s1.fb2 = -(S1v + 1828.7878 - 6.2831855 * T * Q) / D1;
	s2.b0 = (-3786.7285 - V) / D2;
	s2.b1 = 7573.457 / D2;
	s2.b2 = (V - 3786.7285) / D2;
	s2.fb1 = (4597.0312 - 2.0 * S2v) / D2;
	s2.fb2 = (8328.212 * T * f - S2v - 2298.5156) / D2;
}

} // namespace

//************************************************************************************************
// CrossoverFilter
//************************************************************************************************

CrossoverFilter::CrossoverFilter ()
: piOverRate (std::numbers::pi_v<float> / kResponseSampleRate)
{
	// Gives the sections valid coefficients before the first call of setTypeAndFrequency.
	design ();
}

CrossoverFilter::Layout CrossoverFilter::layoutForType (std::int32_t code)
{
	switch (code)
	{
	case 0x00000:
	case 0x00001:
	case 0x00100:
	case 0x00101:
	case 0x10000:
	case 0x10100:
	case 0x10001:
	case 0x10101:
		return kSingle;
	case 0x10002:
	case 0x10102:
	case 0x20000:
	case 0x20100:
	case 0x30000:
	case 0x30100:
	case 0x30002:
	case 0x30102:
		return kCascade;
	case 0x20001:
	case 0x20101:
	case 0x30001:
	case 0x30101:
		return kParallel;
	default:
		// Reached by combinations without a design, such as 0x00002 or 0x20002.
		return kNoLayout;
	}
}

void CrossoverFilter::design ()
{
	Section& s1 = d1;
	Section& s2 = d2;
	// Both are reset first because the single-section types write s1 alone; s2 must not keep
	// values of an earlier type.
	s1 = Section ();
	s2 = Section ();
	const double rate = sampleRate;
	const DesignInput in {cutoff, rate, std::numbers::pi / rate};
	// Needs a cutoff above 0 and below half the sample rate, where the tangent is positive and
	// finite. 12000 Hz at 48000 Hz gives tan(π/4) and c = 1.
	const double c = 1.0 / std::tan (cutoff * in.P);

	switch (typeCode)
	{
	case 0x00000:
	// With a single pole the two families do not differ, so they share the first-order design.
	case 0x00001:
		firstOrder (s1, c, false);
		break;
	case 0x00100:
	case 0x00101:
		firstOrder (s1, c, true);
		break;
	case 0x10000:
		secondOrder (s1, c, kButterworthQ, false);
		break;
	case 0x10100:
		secondOrder (s1, c, kButterworthQ, true);
		break;
	case 0x10001:
		bessel12LowPass (s1, in);
		break;
	case 0x10101:
		bessel12HighPass (s1, in);
		break;
	case 0x10002:
		firstOrder (s1, c, false);
		// Two equal sections in series double the attenuation in dB at each frequency.
		s2 = s1;
		break;
	case 0x10102:
		firstOrder (s1, c, true);
		s2 = s1;
		break;
	case 0x20000:
		butterworth18 (s1, s2, in, false);
		break;
	case 0x20100:
		butterworth18 (s1, s2, in, true);
		break;
	case 0x20001:
		bessel18LowPass (s1, s2, in);
		break;
	case 0x20101:
		bessel18HighPass (s1, s2, in);
		break;
	case 0x30000:
		secondOrder (s1, c, kButterworth24Q1, false);
		secondOrder (s2, c, kButterworth24Q2, false);
		break;
	case 0x30100:
		secondOrder (s1, c, kButterworth24Q1, true);
		secondOrder (s2, c, kButterworth24Q2, true);
		break;
	case 0x30001:
		bessel24LowPass (s1, s2, in);
		break;
	case 0x30101:
		bessel24HighPass (s1, s2, in);
		break;
	case 0x30002:
		secondOrder (s1, c, kButterworthQ, false);
		s2 = s1;
		break;
	case 0x30102:
		secondOrder (s1, c, kButterworthQ, true);
		s2 = s1;
		break;
	default:
		break; // no design: identity sections, and layout -1 writes no response
	}
	// this-> is needed because the local references hide the members. The members get float
	// copies, while d1 and d2 keep full precision for the response.
	this->s1 = d1.toFloat ();
	this->s2 = d2.toFloat ();
	changeFlags = 0;
}

void CrossoverFilter::setTypeAndFrequency (std::int32_t code, float newCutoff)
{
	const std::int32_t previous = typeCode;
	typeCode = code;
	layout = layoutForType (code);
	if (newCutoff != cutoff)
	{
		cutoff = newCutoff;
		changeFlags |= kCutoffChanged;
	}
	// Flags still set from elsewhere also lead to a redesign, even if type and cutoff stay the
	// same.
	if (code != previous || changeFlags != 0)
		design ();
}

void CrossoverFilter::getMagnitudeResponse (float* out, int count, bool decibels, float fMin, float fMax) const
{
	// out is left untouched in this case, so the caller must not read it as a result.
	if (count <= 0 || layout == kNoLayout)
		return;

	// A range starting at 0 or below has no logarithmic grid; its points are
	// written as the floor rather than as NaN. Grid and sections are evaluated
	// in double; only the levels are stored as floats.
	const double ratio = std::pow (double (fMax) / double (fMin), 1.0 / double (count));
	const bool gridValid = fMin > 0.f && std::isfinite (fMin) && std::isfinite (ratio) && ratio > 0.0;
	const double omegaPerHz = 2.0 * std::numbers::pi / double (sampleRate);

	auto modulus = [] (std::complex<double> h) { return std::sqrt (std::norm (h)); };
	double omega = omegaPerHz * double (fMin);
	for (int k = 0; k < count; k++, omega *= ratio)
	{
		double magnitude = 0.0;
		if (gridValid)
		{
			const std::complex<double> z1 (std::cos (omega), -std::sin (omega));
			const std::complex<double> z2 = z1 * z1;
			const std::complex<double> h1 = d1.response (z1, z2);
			// Summed sections are added as complex numbers, since their phases matter; in series
			// the moduli can simply be multiplied.
			if (layout == kParallel)
				magnitude = modulus (h1 + d2.response (z1, z2));
			else if (layout == kCascade)
				magnitude = modulus (h1) * modulus (d2.response (z1, z2));
			else
				magnitude = modulus (h1);
		}
		// The comparison with the floor keeps zero away from the logarithm. A magnitude of 0.5
		// becomes about -6.02 dB.
		if (decibels)
			out[k] = std::isfinite (magnitude) && magnitude >= double (kResponseFloorMagnitude)
			             ? float (20.0 * std::log10 (magnitude))
			             : kResponseFloorDb;
		else
			out[k] = std::isfinite (magnitude) ? float (magnitude) : 0.f;
	}
}
