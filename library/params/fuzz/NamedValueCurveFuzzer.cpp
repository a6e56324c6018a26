// The nine named value curves take any range a device may send (NaN,
// infinities, inverted or empty ranges, mid anywhere, a knee anywhere) and map
// any positions and values both ways. A skew or ratio curve that accepts a
// range must map finite inputs to finite results; one that refuses it keeps
// its previous mapping.
//
// Input: a curve byte, then f32 values: minimum, maximum, mid, knee value,
// knee position, then the inputs to map.

#include "params/NamedValueCurves.h"
#include "storage/CurveRegistry.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kNames[] = {"skew",      "exp",       "ratio",      "bilinear",  "fader",
                                  "fadergain", "gaterange", "fadercurve", "metercurve"};

float floatAt (const uint8_t* data)
{
	float value = 0.f;
	std::memcpy (&value, data, sizeof (value));
	return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size < 21)
		return 0;
	const char* name = kNames[data[0] % (sizeof (kNames) / sizeof (kNames[0]))];
	std::unique_ptr<ValueCurve> curve (CurveRegistry::createCurve (name));
	if (!curve)
		__builtin_trap ();
	bool mustStayFinite =
		std::strcmp (name, "skew") == 0 || std::strcmp (name, "fadergain") == 0 || std::strcmp (name, "ratio") == 0;
	// A known good range first: what a refused range must leave in place.
	curve->setRange (1.f, 20.f, 4.f);
	float before = curve->toPlain (0.3f);

	float min = floatAt (data + 1);
	float max = floatAt (data + 5);
	float mid = floatAt (data + 9);
	curve->setRange (min, max, mid);
	if (auto* bilinear = dynamic_cast<BilinearCurve*> (curve.get ()))
		bilinear->setKnee (floatAt (data + 13), floatAt (data + 17));
	if (mustStayFinite && curve->getMin () == 1.f && curve->getMax () == 20.f && curve->getMid () == 4.f &&
	    curve->toPlain (0.3f) != before)
		__builtin_trap (); // refused, yet the mapping moved

	// An infinite end the curve accepted may come back as a plain value.
	mustStayFinite = mustStayFinite && std::isfinite (curve->getMin ()) && std::isfinite (curve->getMax ());
	std::unique_ptr<ValueCurve> copy (curve->copy ());
	for (size_t offset = 21; offset + 4 <= size; offset += 4)
	{
		float x = floatAt (data + offset);
		float plain = curve->toPlain (x);
		float normalized = curve->toNormalized (x);
		if (mustStayFinite && std::isfinite (x) && (!std::isfinite (plain) || !std::isfinite (normalized)))
			__builtin_trap ();
		if (copy->toPlain (x) != plain && !std::isnan (plain))
			__builtin_trap ();
	}
	return 0;
}
