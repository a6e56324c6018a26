// The class records of the fader curves (none enters the class registry) and
// the start-up step that registers them by name with the parameter curve
// registry, ahead of the value curves of the same names.

#include "audioviews/faders/FaderDbParamCurve.h"
#include "audioviews/faders/FaderParamCurve.h"

#include "core/object/BaseRuntime.h"
#include "params/ParamCurveRegistry.h"

DEFINE_CLASS_HIDDEN (FaderParamCurve, ParamCurve, "FaderParamCurve");
DEFINE_CLASS_RECORD (FaderDbScaleCurve, InterpolatorCurve, "FaderDbScaleCurve", nullptr, nullptr, true);
DEFINE_CLASS_HIDDEN (FaderDbParamCurve, FaderDbScaleCurve, "FaderDbParamCurve");
DEFINE_CLASS_HIDDEN (FaderGainParamCurve, FaderDbScaleCurve, "FaderGainParamCurve");

namespace {

bool registerFaderCurves ()
{
	ParamCurveRegistry& registry = ParamCurveRegistry::instance ();
	registry.add ("fadercurve", FaderParamCurve::create);
	registry.add ("fader", FaderDbParamCurve::create);
	registry.add ("fadergain", FaderGainParamCurve::create);
	return true;
}

Initializer faderCurveStep (registerFaderCurves, "FaderCurve", 100);

} // namespace
