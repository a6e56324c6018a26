/*
 * Exercises the two fixed-shape curves as plain mappings, through IParamCurve and as counted,
 * cloneable objects. It then checks the free functions toNormalizedCurve and fromNormalizedCurve,
 * which combine a parameter's curve with its bipolar and reverse flags. The table in the last flag
 * test is run in both directions, so a row checks a mapping together with its inverse.
 */
#include "params/ConcaveCurve.h"
#include "params/ConvexCurve.h"
#include "params/FloatParam.h"
#include "params/ParamCurve.h"

#include "ParamTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ParamTest;

TEST (ParamCurve, ConcaveAndConvexMapBothWays)
{
	AutoPtr<ConcaveCurve> concave (new ConcaveCurve);
	AutoPtr<ConvexCurve> convex (new ConvexCurve);
	// The expected numbers fit x * x for concave, 0.5 * 0.5 = 0.25, and its mirror 1 - (1 - x) *
	// (1 - x) = 0.75 for convex.
	EXPECT_DOUBLE_EQ (concave->curveToLinear (0.5), 0.25);
	EXPECT_DOUBLE_EQ (concave->linearToCurve (0.25), 0.5);
	EXPECT_DOUBLE_EQ (convex->curveToLinear (0.5), 0.75);
	EXPECT_DOUBLE_EQ (convex->linearToCurve (0.75), 0.5);
	for (IParamCurve* curve : {concave->asCurve (), convex->asCurve ()})
	{
		EXPECT_DOUBLE_EQ (curve->curveToLinear (0), 0);
		EXPECT_DOUBLE_EQ (curve->curveToLinear (1), 1);
		EXPECT_EQ (curve->getName (), nullptr);
	}
	// Outside 0..1 nothing is clamped.
	EXPECT_TRUE (std::isnan (concave->linearToCurve (-1)));
	EXPECT_TRUE (std::isnan (convex->linearToCurve (2)));
}

TEST (ParamCurve, BaseDisplaceMovesByTheDragAndClamps)
{
	AutoPtr<ConcaveCurve> curve (new ConcaveCurve);
	// The result is the second argument moved by third minus first: 0.5 + (0.9 - 0.2) = 1.2 is
	// clamped to 1, and 0.2 + (0.1 - 0.5) = -0.2 to 0.
	EXPECT_DOUBLE_EQ (curve->displace (0.2, 0.5, 0.9), 1);
	EXPECT_DOUBLE_EQ (curve->displace (0.5, 0.2, 0.1), 0);
	EXPECT_DOUBLE_EQ (curve->displace (0.2, 0.3, 0.4), 0.5);
}

TEST (ParamCurve, CurvesAreObjectsAnsweringIParamCurve)
{
	AutoPtr<ConvexCurve> curve (new ConvexCurve);
	void* answer = nullptr;
	ASSERT_EQ (curve->asObserver ()->queryInterface (IParamCurve::kIID, &answer), kResultOk);
	EXPECT_EQ (answer, curve->asCurve ());
	// One reference is the AutoPtr's, the other came with the query and is given back on the next
	// line.
	EXPECT_EQ (curve->getRefCount (), 2);
	curve->asCurve ()->release ();
	EXPECT_EQ (curve->queryInterface (IParameter::kIID, &answer), kNoInterface);

	AutoPtr<Object> copy (curve->clone ());
	EXPECT_TRUE (copy->isClass (ConvexCurve::classRecord));
	EXPECT_TRUE (copy->canCast (ParamCurve::classRecord));
}

namespace {

struct PositionCase
{
	const char* rule;
	uint32_t flags;
	bool concave;
	double value;    ///< linear normalized
	double position; ///< what toNormalizedCurve gives
};

} // namespace

TEST (ParamCurve, PositionFunctionsApplyCurveBipolarAndReverse)
{
	const uint32_t kBipolar = IParameter::kBipolar;
	const uint32_t kReverse = IParameter::kReverse;
	// The curve comes before the reversal: 0.64 becomes sqrt (0.64) = 0.8, then 1 - 0.8 = 0.2.
	// Bipolar applies the curve to the distance from the centre: 0.75 is halfway up the upper
	// half, sqrt (0.5) = 0.7071, so 0.5 + 0.7071 / 2 = 0.8536.
	const PositionCase cases[] = {
		{"plain", 0, false, 0.3, 0.3},
		{"reverse", kReverse, false, 0.3, 0.7},
		{"concave", 0, true, 0.25, 0.5},
		{"concave reversed", kReverse, true, 0.25, 0.5},
		{"concave reversed, off centre", kReverse, true, 0.64, 0.2},
		{"bipolar centre", kBipolar, false, 0.5, 0.5},
		{"bipolar centre, curve", kBipolar, true, 0.5, 0.5},
		{"bipolar centre, reverse", kBipolar | kReverse, false, 0.5, 0.5},
		{"bipolar centre, curve and reverse", kBipolar | kReverse, true, 0.5, 0.5},
		{"bipolar top, reversed", kBipolar | kReverse, false, 1.0, 0.0},
		{"bipolar bottom, reversed", kBipolar | kReverse, false, 0.0, 1.0},
		{"bipolar concave", kBipolar, true, 0.75, 0.8535533905932737},
		{"bipolar concave reversed", kBipolar | kReverse, true, 0.75, 0.1464466094067262},
		{"bipolar concave lower half", kBipolar, true, 0.25, 0.1464466094067262},
	};
	AutoPtr<ConcaveCurve> concave (new ConcaveCurve);
	for (const PositionCase& c : cases)
	{
		SCOPED_TRACE (c.rule);
		AutoPtr<FloatParam> param (new FloatParam ("x", 0, 1));
		param->setFlag (c.flags, true);
		if (c.concave)
			param->setCurve (concave);
		EXPECT_NEAR (toNormalizedCurve (param, c.value), c.position, 1e-12);
		EXPECT_NEAR (fromNormalizedCurve (param, c.position), c.value, 1e-6);
	}
	for (double x : {0.0, 0.2, 0.5, 1.0, 1.5})
	{
		// Without a parameter the number passes through untouched, 1.5 included.
		EXPECT_EQ (toNormalizedCurve (nullptr, x), x);
		EXPECT_EQ (fromNormalizedCurve (nullptr, x), x);
	}
	pump ();
}
