#pragma once
// Curves that walk a stream of points from left to right: PointCurve joins
// them with straight lines, StepCurve holds each value up to the next point.
// Evaluating at increasing x reads each point once; a step back to the left
// starts the stream again.

#include "audioviews/math/MathFunction.h"

/** A stream of points for the curves and for Spline::setPoints; whoever
    hands one over keeps it alive while it is used. */
class PointSource
{
public:
	virtual ~PointSource () = default;

	/** Starts again at the first point. */
	virtual void rewind () = 0;
	/** The next point; false at the end. */
	virtual bool next (double& x, double& y) = 0;
};

class PointCurve: public MathFunction
{
public:
	DECLARE_CLASS (PointCurve, MathFunction)

	/** Stands for an unbounded segment end. */
	static constexpr double kUnbounded = 1.7976931348623156e200;

	/** Without a source (or with an empty one) the curve is 0. */
	explicit PointCurve (PointSource* source = nullptr);

	/** Keeps the source (not owned) and reads its first point. */
	void setSource (PointSource* source);
	/** Reads the first point of the source as it stands, without rewinding it. */
	void start ();

	/** The line between the points around x; before the first point its
	    value, after the last point the last value. */
	double evaluate (double x) const override;
	/** True when the current segment rises or falls by at most tolerance. */
	virtual bool isFlat (double tolerance) const;

protected:
	PointSource* source = nullptr;
	mutable double xa = 0.;
	mutable double ya = 0.;
	mutable double xb = 0.;
	mutable double yb = 0.;
	mutable LinearFunction segment;

	void startWalk () const;
	/** Moves the current segment [xa, xb) to the one that holds x; false
	    when the points ran out (the value is then yb). */
	bool moveTo (double x) const;
};

class StepCurve: public PointCurve
{
public:
	DECLARE_CLASS (StepCurve, PointCurve)

	using PointCurve::PointCurve;

	/** The value of the last point at or before x (the first point's value before it). */
	double evaluate (double x) const override;
	bool isFlat (double tolerance) const override { return true; }
};
