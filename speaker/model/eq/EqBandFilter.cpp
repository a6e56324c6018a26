/*
 * Turns a filter type, frequency, Q and gain into the coefficients of one second-order section and
 * evaluates its level in decibels over a frequency range. setParameters redesigns the section only
 * when a value differs, and getMagnitudeResponse calls levelAt for each point, reading the section
 * without changing it.
 */
#include "speaker/eq/EqBandFilter.h"

#include "speaker/blocks/FilterSection.h"

#include <cfloat>
#include <cmath>
#include <numbers>
#include <strings.h>

// Case is ignored. Null and unknown names give kDefault, and no name leads to kFirstOrderLowPass.
std::int32_t EqFilterType::fromName (const char* name)
{
	static constexpr struct
	{
		const char* name;
		std::int32_t code;
	} kNames[] = {{"LowShelf", kLowShelf}, {"HighShelf", kHighShelf}, {"LowCut", kLowCut},   {"HighCut", kHighCut},
	              {"Peaking", kPeaking},   {"Notch", kNotch},         {"AllPass", kAllPass}, {"BandPass", kBandPass}};
	if (name)
		for (const auto& entry : kNames)
			if (strcasecmp (name, entry.name) == 0)
				return entry.code;
	return kDefault;
}

EqBandFilter::EqBandFilter ()
{
	// Gives the section coefficients that match the members' initial values, so a response can be
	// read before setParameters is called.
	design ();
}

void EqBandFilter::setParameters (std::int32_t newType, float newFrequency, float newQ, float newGain)
{
	// The type has no change flag, so its change is remembered separately.
	const bool typeChanged = newType != type;
	type = newType;
	if (newFrequency != frequency)
		changeFlags |= kFrequencyChanged;
	if (newQ != q)
		changeFlags |= kQChanged;
	if (newGain != gain)
		changeFlags |= kGainChanged;
	frequency = newFrequency;
	q = newQ;
	gain = newGain;
	if (typeChanged || changeFlags != 0)
		design ();
}

void EqBandFilter::design ()
{
	changeFlags = 0;
	const double p = std::numbers::pi / kSampleRate;
	const double f = frequency;
	const double qd = q;
	// The tangent compensates for the frequency warping of the bilinear transform, so the corner
	// lands on the requested frequency.
	const double k = std::tan (p * f);
	const double k2 = k * k;
	const double w = 2.0 * p * f;
	const double c = std::cos (w);
	const double s = std::sin (w);
	const double alpha = s / (2.0 * qd);
	Section& x = section;
	switch (type)
	{
	case EqFilterType::kFirstOrderLowPass:
	{
		const double n = 1.0 / (1.0 + k);
		// The braces fill the section in the order b0, fb1, b1, fb2, b2. The fb values are
		// feedback terms with the sign already turned: the denominator is 1 - fb1/z - fb2/z².
		x = {k * n, (1.0 - k) * n, k * n, 0.0, 0.0};
		break;
	}
	case EqFilterType::kHighCut:
	case EqFilterType::kLowCut:
	{
		const double n = 1.0 / (1.0 + k / qd + k2);
		x.fb1 = (2.0 - 2.0 * k2) * n;
		x.fb2 = (-1.0 - k2 + k / qd) * n;
		if (type == EqFilterType::kHighCut)
		{
			x.b0 = k2 * n;
			x.b1 = 2.0 * k2 * n;
			x.b2 = k2 * n;
		}
		else
		{
			x.b0 = n;
			x.b1 = -2.0 * n;
			x.b2 = n;
		}
		break;
	}
	case EqFilterType::kPeaking:
	{
		// Dividing by 40 gives the square root of the linear gain, as r enters both numerator and
		// denominator. At 12 dB r is about 2, and the level at the centre is r², about 4.
		const double r = std::pow (10.0, double (gain) / 40.0);
		const double n = 1.0 / (1.0 + k / (qd * r) + k2);
		x.b0 = (1.0 + r * k / qd + k2) * n;
		x.b1 = (2.0 * k2 - 2.0) * n;
		x.b2 = (1.0 + k2 - r * k / qd) * n;
		x.fb1 = (2.0 - 2.0 * k2) * n;
		x.fb2 = (-1.0 - k2 + k / (qd * r)) * n;
		break;
	}
	case EqFilterType::kLowShelf:
	case EqFilterType::kHighShelf:
	{
		const double a = std::pow (10.0, double (gain) / 40.0);
		const double beta = std::sqrt (a) * s / qd;
		// The high shelf is the low shelf with the sign of (A − 1)·c and of b1 turned.
		const double sign = type == EqFilterType::kLowShelf ? 1.0 : -1.0;
		const double am1c = sign * (a - 1.0) * c;
		const double n = 1.0 / ((a + 1.0) + am1c + beta);
		x.b0 = a * ((a + 1.0) - am1c + beta) * n;
		x.b1 = sign * 2.0 * a * ((a - 1.0) - sign * (a + 1.0) * c) * n;
		x.b2 = a * ((a + 1.0) - am1c - beta) * n;
		x.fb1 = sign * 2.0 * ((a - 1.0) + sign * (a + 1.0) * c) * n;
		x.fb2 = (beta - (a + 1.0) - am1c) * n;
		break;
	}
	case EqFilterType::kBandPass:
	case EqFilterType::kAllPass:
	case EqFilterType::kNotch:
	{
		const double n = 1.0 / (1.0 + alpha);
		// Set first because the three initializers below read them back.
		x.fb1 = 2.0 * c * n;
		x.fb2 = (alpha - 1.0) * n;
		if (type == EqFilterType::kBandPass)
			x = {alpha * n, x.fb1, 0.0, x.fb2, -alpha * n};
		else if (type == EqFilterType::kAllPass)
			x = {(1.0 - alpha) * n, x.fb1, -2.0 * c * n, x.fb2, 1.0};
		else
			x = {n, x.fb1, -2.0 * c * n, x.fb2, n};
		break;
	}
	default:
		x = Section ();
		break;
	}
}

double EqBandFilter::levelAt (double f) const
{
	// Evaluates the transfer function at z = e^(jw), with both polynomials multiplied by z²; c2 is
	// cos 2w.
	const double w = 2.0 * std::numbers::pi * f / kSampleRate;
	const double c = std::cos (w);
	const double s = std::sin (w);
	const double c2 = c * c - s * s;
	const Section& x = section;
	// The numerator is evaluated as it stands: an all-pass whose b0 is 0 still
	// has the magnitude 1.
	const double nRe = x.b0 * c2 + x.b1 * c + x.b2;
	const double nIm = s * (2.0 * c * x.b0 + x.b1);
	const double dRe = c2 - x.fb1 * c - x.fb2;
	const double dIm = s * (2.0 * c - x.fb1);
	const double squared = (nRe * nRe + nIm * nIm) / (dRe * dRe + dIm * dIm);
	// The negated comparison also catches NaN, which fails every comparison.
	if (!(squared >= kFloorMagnitude * kFloorMagnitude) || !std::isfinite (squared))
		return kFloorDb;
	// Such a value would overflow the cast to float, so the logarithm is taken directly.
	if (squared > FLT_MAX)
		return 10.0 * std::log10 (squared);
	return 20.0 * std::log10 (double (approxSqrt (float (squared))));
}

void EqBandFilter::getMagnitudeResponse (float* out, std::int32_t count, float minFreq, float maxFreq) const
{
	if (count <= 0)
		return;
	// Points are spaced evenly on a logarithmic scale and stop one step before maxFreq: 20 to
	// 20000 with three points gives 20, 200 and 2000. minFreq must be above 0.
	const double ratio = std::pow (double (maxFreq) / double (minFreq), 1.0 / count);
	double f = minFreq;
	for (std::int32_t i = 0; i < count; ++i, f *= ratio)
	{
		const double level = levelAt (f);
		out[i] = std::isfinite (level) ? float (level) : kFloorDb;
	}
}
