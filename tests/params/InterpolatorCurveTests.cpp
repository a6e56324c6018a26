/*
 * Exercises the adapter that makes a value curve usable as a parameter curve. It works through
 * plain values: linearToCurve turns a linear position into a value within the range and asks the
 * value curve for that value's position, and curveToLinear goes the opposite way. The tests use
 * log, table and power curves, an adapter without a value curve, relative moves with displace ()
 * and clones that outlive their source.
 */
#include "params/FloatParam.h"
#include "params/InterpolatorCurve.h"
#include "params/ParamCurveRegistry.h"

#include "ParamTestSupport.h"

#include <gtest/gtest.h>

using namespace ParamTest;

TEST (InterpolatorCurve, LogCurveOverTheParametersRangePlacesTheGeometricMeanInTheMiddle)
{
	AutoPtr<IParamCurve> made (ParamCurveRegistry::instance ().createCurve ("log"));
	auto* curve = unknownCast<InterpolatorCurve> (made);
	ASSERT_NE (curve, nullptr);
	EXPECT_STREQ (curve->getName (), "log");
	// The range has to equal the parameter's, since the two exchange only normalized positions.
	// 632.4555 is the square root of 20 * 20000: about 0.031 on the linear scale, 0.5 on the log
	// scale.
	curve->setRange (20, 20000, 1);

	AutoPtr<FloatParam> param (new FloatParam ("frequency", 20, 20000));
	param->setCurve (made);
	param->setValue (Variant (632.4555), false);
	EXPECT_NEAR (toNormalizedCurve (param, param->getNormalized ()), 0.5, 1e-4);

	// 20 * 1000^0.75 is 3556.56.
	param->setNormalized (float (fromNormalizedCurve (param, 0.75)), false);
	EXPECT_NEAR (param->getValue ().getFloat (), 3556.56, 0.05);
	EXPECT_NEAR (curve->curveToLinear (1.0), 1.0, 1e-6);
	EXPECT_NEAR (curve->linearToCurve (0.0), 0.0, 1e-6);
	pump ();
}

TEST (InterpolatorCurve, ATableCurveKeepsItsRangeAndTheLinearCurveFollowsIt)
{
	static const SegmentCurve::Point table[] = {{0.f, -60.f}, {0.5f, -20.f}, {1.f, 0.f}};
	AutoPtr<InterpolatorCurve> curve (new InterpolatorCurve (new SegmentCurve (3, table)));
	curve->setRange (-80, 10, 1);
	EXPECT_EQ (curve->getMinimum (), -60.f);
	EXPECT_EQ (curve->getMaximum (), 0.f);
	// The middle of -60..0 is -30, which the table puts at 0.375; over
	// -80..10 it would be -35, at 0.3125.
	EXPECT_NEAR (curve->linearToCurve (0.5), 0.375, 1e-6);
	EXPECT_NEAR (curve->curveToLinear (0.375), 0.5, 1e-6);
}

TEST (InterpolatorCurve, DisplaceMovesInPlainValues)
{
	AutoPtr<InterpolatorCurve> curve (new InterpolatorCurve (new LogCurve (20, 20000)));
	// A drag from 100 Hz to 1000 Hz moves 200 Hz by the same 900 Hz.
	double from = curve->getValueCurve ()->toNormalized (100.f);
	double to = curve->getValueCurve ()->toNormalized (1000.f);
	double start = curve->getValueCurve ()->toNormalized (200.f);
	// displace takes and returns curve positions but adds the difference in plain values. Adding
	// the difference of the positions would multiply by ten on this scale and end at 2000.
	double end = curve->displace (from, to, start);
	EXPECT_NEAR (curve->getValueCurve ()->toPlain (float (end)), 1100.f, 0.5);
	// Beyond the range the value curve's own clamping holds.
	EXPECT_EQ (curve->displace (0, 1, 1), 1);
}

TEST (InterpolatorCurve, WithoutAValueCurveMapsToZeroAndDisplacesLinearly)
{
	AutoPtr<InterpolatorCurve> curve (new InterpolatorCurve);
	EXPECT_EQ (curve->curveToLinear (0.7), 0);
	EXPECT_EQ (curve->linearToCurve (0.7), 0);
	EXPECT_EQ (curve->getName (), nullptr);
	EXPECT_EQ (curve->getMinimum (), 0.f);
	EXPECT_EQ (curve->getMid (), 0.f);
	curve->setRange (1, 2, 3);
	// 0.9 + (0.5 - 0.2) is 1.2, which is cut to 1.
	EXPECT_DOUBLE_EQ (curve->displace (0.2, 0.5, 0.9), 1);

	// 0.5 squared is 0.25; the last constructor argument comes back as the mid value.
	curve->setValueCurve (new PowerCurve (0, 1, 2));
	EXPECT_NEAR (curve->linearToCurve (0.5), 0.25, 1e-6);
	EXPECT_EQ (curve->getMid (), 2.f);
	curve->setValueCurve (nullptr);
	EXPECT_EQ (curve->linearToCurve (0.5), 0);
}

TEST (InterpolatorCurve, ACloneOwnsItsOwnCurvesAndOutlivesItsSource)
{
	auto* source = new InterpolatorCurve (new LogCurve (20, 20000));
	// This range differs from the constructor's, so a maximum of 200 in the clone shows that the
	// current range was copied. The source is released before the clone is used, which would
	// expose curves shared without a reference.
	source->setRange (20, 200, 1);
	AutoPtr<Object> copy (source->clone ());
	source->release ();

	auto* clone = unknownCast<InterpolatorCurve> (copy->asObject ());
	ASSERT_NE (clone, nullptr);
	EXPECT_EQ (clone->getMaximum (), 200.f);
	EXPECT_NEAR (clone->linearToCurve (0.0), 0.0, 1e-6);
	EXPECT_NEAR (clone->curveToLinear (1.0), 1.0, 1e-6);
	clone->setRange (20, 20000, 1);
	EXPECT_NEAR (clone->curveToLinear (0.5), (632.4555 - 20) / 19980, 1e-5);

	AutoPtr<InterpolatorCurve> empty (new InterpolatorCurve);
	AutoPtr<Object> emptyCopy (empty->clone ());
	EXPECT_EQ (unknownCast<InterpolatorCurve> (emptyCopy->asObject ())->getValueCurve (), nullptr);
}
