/*
 * Tests how a curve name is resolved: names registered with the parameter curve registry come
 * first, and other names fall back to the value curve registry, whose curve is wrapped in an
 * InterpolatorCurve. A name known to neither gives null.
 */
#include "params/ConvexCurve.h"
#include "params/InterpolatorCurve.h"
#include "params/ParamCurveRegistry.h"

#include "storage/CurveRegistry.h"

#include <gtest/gtest.h>

namespace {

// A name both registries know: the parameter curve registered here wins.
constexpr const char* kShadowedName = "test.shadowed";

// Initialising this constant runs the lambda, so both factories are registered before the test
// body asks for the name. Their different curve types show which registry answered.
const bool shadowRegistered = [] {
	CurveRegistry::addFactory (kShadowedName, [] () -> ValueCurve* { return new LinearCurve; });
	ParamCurveRegistry::instance ().add (kShadowedName,
	                                     [] () -> IParamCurve* { return (new ConvexCurve)->asCurve (); });
	return true;
}();

} // namespace

TEST (ParamCurveRegistry, RegisteredNamesWinThenValueCurvesAreWrapped)
{
	ParamCurveRegistry& registry = ParamCurveRegistry::instance ();
	AutoPtr<IParamCurve> shadowed (registry.createCurve (kShadowedName));
	ASSERT_NE (shadowed.get (), nullptr);
	EXPECT_NE (unknownCast<ConvexCurve> (shadowed), nullptr);

	AutoPtr<IParamCurve> linear (registry.createCurve ("linear"));
	auto* interpolator = unknownCast<InterpolatorCurve> (linear);
	ASSERT_NE (interpolator, nullptr);
	EXPECT_STREQ (interpolator->getName (), "linear");
	EXPECT_NE (dynamic_cast<const LinearCurve*> (interpolator->getValueCurve ()), nullptr);
	// The caller holds the only reference; the registry keeps none.
	EXPECT_EQ (Object::fromUnknown (linear)->getRefCount (), 1);

	// Names must match exactly, including case and trailing blanks.
	for (const char* unknown : {"no such curve", "", "Linear", "linear "})
		EXPECT_EQ (registry.createCurve (unknown), nullptr) << unknown;
	EXPECT_EQ (registry.createCurve (CString ()), nullptr);
}
