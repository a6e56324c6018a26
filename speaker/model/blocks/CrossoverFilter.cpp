#include "speaker/blocks/CrossoverFilter.h"

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

std::int32_t parseFilterType (std::string_view text)
{
	auto contains = [text] (std::string_view word) { return text.find (word) != std::string_view::npos; };

	std::int32_t family = FilterType::kButterworth;
	if (contains ("Linkwitz-Riley"))
		family += FilterType::kLinkwitzRiley;
	if (contains ("Bessel"))
		family += FilterType::kBessel;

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

struct DesignInput
{
	float f;  // cutoff in Hz
	float fs; // sample rate
	float P;  // π/fs
};

void firstOrder (FilterSection& s, float c, bool highPass)
{
	const float h = 1.f / (c + 1.f);
	s.fb1 = (c - 1.f) * h;
	s.fb2 = 0.f;
	s.b2 = 0.f;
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

void secondOrder (FilterSection& s, float c, float q, bool highPass)
{
	const float m = c * c;
	const float h = 1.f / (m + 1.f + q * c);
	s.fb1 = (2.f * m - 2.f) * h;
	s.fb2 = (q * c - (m + 1.f)) * h;
	if (highPass)
	{
		s.b0 = m * h;
		s.b1 = -2.f * m * h;
		s.b2 = m * h;
	}
	else
	{
		s.b0 = h;
		s.b1 = 2.f * h;
		s.b2 = h;
	}
}

void bessel12LowPass (FilterSection& s, const DesignInput& in)
{
	const float w = in.f * (in.P + in.P);
	const float e = std::exp (-0.8660254f * w);
	const float sn = std::sin (0.5f * w);
	const float co = std::cos (0.5f * w);
	s.b0 = 2.f * e * w * sn;
	s.b1 = 0.f;
	s.b2 = 0.f;
	s.fb1 = 2.f * e * co;
	s.fb2 = -std::exp (-1.7320508f * w);
}

void bessel12HighPass (FilterSection& s, const DesignInput& in)
{
	const float t = (1.f / in.fs) * in.f;
	const float d = 116.142f * t * t + 12.f;
	const float h = 1.f / (d + 64.661514f * t);
	s.b0 = 12.f * h;
	s.b1 = -24.f * h;
	s.b2 = 12.f * h;
	s.fb1 = (24.f - 232.284f * t * t) * h;
	s.fb2 = (64.661514f * t - d) * h;
}

// The 18 dB Butterworth pair works on x = f·π/fs directly, without a tangent.
void butterworth18 (FilterSection& s1, FilterSection& s2, const DesignInput& in, bool highPass)
{
	const float x = in.f * in.P;
	const float x2 = x * x;
	const float h1 = 1.f / (x + 1.f);
	const float h2 = 1.f / (x + 1.f + x2);
	s1.fb1 = (1.f - x) * h1;
	s1.fb2 = 0.f;
	s2.fb1 = (2.f - 2.f * x2) * h2;
	s2.fb2 = (x - 1.f - x2) * h2;
	if (highPass)
	{
		s1.b0 = h1;
		s1.b1 = -h1;
		s1.b2 = 0.f;
		s2.b0 = h2;
		s2.b1 = -2.f * h2;
		s2.b2 = h2;
	}
	else
	{
		s1.b0 = x * h1;
		s1.b1 = x * h1;
		s1.b2 = 0.f;
		const double xd = x;
		const float g = float (4.0 * xd / (3.0 * xd + 1.0)) * h2;
		s2.b0 = x * g;
		s2.b1 = 2.f * x2 * g;
		s2.b2 = x2 * g;
	}
}

void bessel18LowPass (FilterSection& s1, FilterSection& s2, const DesignInput& in)
{
	const float w = in.f * 1.1409013f * in.P;
	const float g = 4.5297923f * w;
	const float e1 = std::exp (-1.8389074f * w);
	const float sn = std::sin (1.7543808f * w);
	const float co = std::cos (1.7543808f * w);
	s1.b0 = g;
	s1.b1 = 0.f;
	s1.b2 = 0.f;
	s1.fb1 = std::exp (-2.3221853f * w);
	s1.fb2 = 0.f;
	s2.b0 = -g;
	s2.b1 = g * e1 * (0.27546918f * sn + co);
	s2.b2 = 0.f;
	s2.fb1 = 2.f * co * e1;
	s2.fb2 = -std::exp (-3.6778147f * w);
}

void bessel18HighPass (FilterSection& s1, FilterSection& s2, const DesignInput& in)
{
	const float t = (1.f / in.fs) * in.f;
	const float h1 = 1.f / (49.296127f * t + 15.379414f);
	s1.b0 = 30.f * h1;
	s1.b1 = -30.f * h1;
	s1.b2 = 0.f;
	s1.fb1 = (15.379414f - 49.296127f * t) * h1;
	s1.fb2 = 0.f;
	const float d = 733.8592f * t * t + 85.55931f;
	const float h2 = 1.f / (d + 362.60406f * t);
	s2.b0 = (-81.33777f - 446.6025f * t) * h2;
	s2.b1 = 162.67554f * h2;
	s2.b2 = (446.6025f * t - 81.33777f) * h2;
	s2.fb1 = (171.11862f - 1467.7184f * t * t) * h2;
	s2.fb2 = (362.60406f * t - d) * h2;
}

void bessel24LowPass (FilterSection& s1, FilterSection& s2, const DesignInput& in)
{
	const float w = in.f * 0.9478673f * in.P;
	const float G = -w / 0.3005907f;
	const float e1 = std::exp (-2.1037893f * w);
	const float e2 = std::exp (-2.8962107f * w);
	const float sn1 = std::sin (2.657418f * w);
	const float co1 = std::cos (2.657418f * w);
	const float sn2 = std::sin (0.86723423f * w);
	const float co2 = std::cos (0.86723423f * w);
	s1.b0 = G;
	s1.b1 = (1.3490975f * sn1 - co1) * e1 * G;
	s1.b2 = 0.f;
	s1.fb1 = 2.f * co1 * e1;
	s1.fb2 = -std::exp (-4.2075787f * w);
	s2.b0 = -G;
	s2.b1 = (co2 - 5.047698f * sn2) * e2 * G;
	s2.b2 = 0.f;
	s2.fb1 = 2.f * co2 * e2;
	s2.fb2 = -std::exp (-5.7924213f * w);
}

void bessel24HighPass (FilterSection& s1, FilterSection& s2, const DesignInput& in)
{
	const float f = in.f;
	const float T = 1.f / in.fs;
	const float u = 3.1489f * f;
	const float u2 = u * u;
	const float p = float (double (u) * -332.8169631958008);
	const float Q = float (double (3847.0874f * f) + double (4814.185f * f) - double (9884.108f * f) +
	                       967.8208368234336 * double (u));
	const float R = float (double (421.83548f * u2) + double (527.87823f * u2) - double (1083.7985f * u2) +
	                       334.16796875 * double (u2));
	const float S1v = 9.869605f * T * T * R;
	const float S2v = 1974.7424f * T * T * u2;
	const float D1 = S1v + 1828.7878f + 6.2831855f * T * Q;
	const float D2 = S2v + 2298.5156f + 8328.212f * T * f;
	const float V = 6584.824f * T * f;
	s1.b0 = (4841.653f - 6.2831855f * T * p) / D1;
	s1.b1 = -9683.306f / D1;
	s1.b2 = (4841.653f + 6.2831855f * T * p) / D1;
	s1.fb1 = (3657.5757f - 2.f * S1v) / D1;
	s1.fb2 = -(S1v + 1828.7878f - 6.2831855f * T * Q) / D1;
	s2.b0 = (-3786.7285f - V) / D2;
	s2.b1 = 7573.457f / D2;
	s2.b2 = (V - 3786.7285f) / D2;
	s2.fb1 = (4597.0312f - 2.f * S2v) / D2;
	s2.fb2 = (8328.212f * T * f - S2v - 2298.5156f) / D2;
}

} // namespace

//************************************************************************************************
// CrossoverFilter
//************************************************************************************************

CrossoverFilter::CrossoverFilter ()
: piOverRate (std::numbers::pi_v<float> / kResponseSampleRate)
{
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
		return kNoLayout;
	}
}

void CrossoverFilter::design ()
{
	s1.setIdentity ();
	s2.setIdentity ();
	const DesignInput in {cutoff, sampleRate, piOverRate};
	const float c = 1.f / std::tan (cutoff * piOverRate);

	switch (typeCode)
	{
	case 0x00000:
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
	if (code != previous || changeFlags != 0)
		design ();
}

void CrossoverFilter::getMagnitudeResponse (float* out, int count, bool decibels, float fMin, float fMax) const
{
	if (count <= 0 || layout == kNoLayout)
		return;

	// A range starting at 0 or below has no logarithmic grid; its points are
	// written as the floor rather than as NaN.
	const float ratio = std::pow (fMax / fMin, 1.f / float (count));
	const bool gridValid = fMin > 0.f && std::isfinite (fMin) && std::isfinite (ratio) && ratio > 0.f;

	float f = fMin;
	for (int k = 0; k < count; k++, f *= ratio)
	{
		float magnitude = 0.f;
		if (!gridValid)
			magnitude = 0.f;
		else if (layout == kParallel)
		{
			const double omega = double (2.f * piOverRate * f);
			const std::complex<double> z1 (std::cos (omega), -std::sin (omega));
			const std::complex<double> z2 (z1.real () * z1.real () - z1.imag () * z1.imag (),
			                               2.0 * z1.real () * z1.imag ());
			const std::complex<double> sum = s1.response (z1, z2) + s2.response (z1, z2);
			magnitude = float (std::sqrt (sum.real () * sum.real () + sum.imag () * sum.imag ()));
		}
		else
		{
			const float omega = 2.f * piOverRate * f;
			const float c1 = std::cos (omega);
			const float sn1 = std::sin (omega);
			const float c2 = c1 * c1 - sn1 * sn1;
			magnitude = s1.magnitude (c1, sn1, c2);
			if (layout == kCascade)
				magnitude = s2.magnitude (c1, sn1, c2) * magnitude;
		}
		out[k] = decibels ? magnitudeToDb (magnitude) : (std::isfinite (magnitude) ? magnitude : 0.f);
	}
}
