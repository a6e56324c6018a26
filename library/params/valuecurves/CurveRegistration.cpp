/*
 * Enters the named curves in the registry at load time. Each name gets a factory that makes a new
 * curve with its default range on every call.
 */
#include "params/NamedValueCurves.h"
#include "storage/CurveRegistry.h"

namespace {

// "skew" and "fadergain" share this factory.
ValueCurve* createSkew ()
{
	return new SkewCurve (0.1f, 10.f, 1.f);
}

// Entered while the program loads, after the registry's built-in names.
const bool registerCurves = [] {
	CurveRegistry::addFactory ("skew", createSkew);
	// The third number is the value at the middle position: the spans 0.9 and 0.1 give x = 81 and
	// k = 1/80, so position 0.5 yields 9/80 - 1/80 = 0.1.
	CurveRegistry::addFactory ("exp", [] () -> ValueCurve* { return new ExpCurve (0.f, 1.f, 0.1f); });
	CurveRegistry::addFactory ("ratio", [] () -> ValueCurve* { return new RatioCurve (1.f, 20.f); });
	CurveRegistry::addFactory ("bilinear", [] () -> ValueCurve* { return new BilinearCurve; });
	CurveRegistry::addFactory ("fader", [] () -> ValueCurve* { return new FaderDbCurve; });
	CurveRegistry::addFactory ("fadergain", createSkew);
	CurveRegistry::addFactory ("gaterange", [] () -> ValueCurve* { return new GateRangeCurve; });
	CurveRegistry::addFactory ("fadercurve", [] () -> ValueCurve* { return new FaderLevelCurve; });
	CurveRegistry::addFactory ("metercurve", [] () -> ValueCurve* { return new MeterLevelCurve; });
	return true;
}();

} // namespace
