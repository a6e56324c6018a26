#pragma once
// A natural cubic spline over points kept sorted by x. Add the points (or
// setPoints), prepare, then evaluate any number of times; prepare again after
// adding points. Evaluating from left to right is linear in the number of
// calls plus points: the segment of the last call is remembered. Storage is
// kept across removeAll and prepare: refilling a spline with no more points
// than before allocates nothing.

#include "audioviews/math/MathFunction.h"

#include "core/portable/Vector.h"

class PointSource;

class Spline: public MathFunction
{
public:
	DECLARE_CLASS (Spline, MathFunction)

	Spline ();

	/** Inserts in x order, after any point of equal x; the coefficients stay
	    as they are. A point that finds no memory is dropped. */
	void addPoint (const MathPoint& point);
	int32_t countPoints () const { return points.count (); }
	/** The point, or (0, 0) for an index outside the points. */
	const MathPoint& getPoint (int32_t index) const;
	/** The bounds of all points; false (outputs untouched) without points. */
	bool getRange (double& minX, double& minY, double& maxX, double& maxY) const;
	void removeAll ();
	/** Rewinds the source, takes all its points and prepares. */
	void setPoints (PointSource& source);

	/** Computes the coefficients of the segments. With two points or fewer
	    there are none. Points of equal x break the spline: each side is a
	    natural spline of its own, and the zero-wide segment holds its value. */
	void prepare ();

	/** The segment's cubic at x, continued beyond the first and last point;
	    without coefficients the line through exactly two points, else x. */
	double evaluate (double x) const override;

private:
	Core::Vector<MathPoint> points;
	Core::Vector<double> coefficients;
	/** Working rows of prepare, kept for the next one. */
	Core::Vector<double> scratch;
	// Views into the coefficients, one value per segment; null without coefficients.
	double* a = nullptr;
	double* b = nullptr;
	double* c = nullptr;
	double* d = nullptr;
	int32_t segments = 0; ///< the number of segments the coefficients were made for
	mutable int32_t cachedSegment = 0;

	void clearCoefficients ();
};
