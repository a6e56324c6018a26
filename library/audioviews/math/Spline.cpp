#include "audioviews/math/Spline.h"

#include "audioviews/math/PointCurve.h"

DEFINE_CLASS_HIDDEN (Spline, MathFunction, "Spline");

namespace {

const MathPoint kNoPoint;

} // namespace

Spline::Spline ()
: points (5),
  coefficients (5),
  scratch (5)
{}

void Spline::addPoint (const MathPoint& point)
{
	int32_t count = points.count ();
	int32_t index = count;
	if (count > 0 && point.x < points[0].x)
		index = 0;
	else if (count > 0 && !(point.x >= points[count - 1].x))
	{
		// After every point whose x is at most the new one's.
		index = 0;
		while (index < count && points[index].x <= point.x)
			index++;
	}
	points.insertAt (index, point);
}

const MathPoint& Spline::getPoint (int32_t index) const
{
	if (index < 0 || index >= points.count ())
		return kNoPoint;
	return points[index];
}

bool Spline::getRange (double& minX, double& minY, double& maxX, double& maxY) const
{
	if (points.isEmpty ())
		return false;
	minX = maxX = points[0].x;
	minY = maxY = points[0].y;
	for (const MathPoint& point : points)
	{
		minX = point.x < minX ? point.x : minX;
		maxX = point.x > maxX ? point.x : maxX;
		minY = point.y < minY ? point.y : minY;
		maxY = point.y > maxY ? point.y : maxY;
	}
	return true;
}

void Spline::removeAll ()
{
	points.removeAll ();
	clearCoefficients ();
	cachedSegment = 0;
}

void Spline::setPoints (PointSource& source)
{
	source.rewind ();
	removeAll ();
	MathPoint point;
	while (source.next (point.x, point.y))
		addPoint (point);
	prepare ();
}

void Spline::clearCoefficients ()
{
	coefficients.removeAll ();
	a = b = c = d = nullptr;
	segments = 0;
}

void Spline::prepare ()
{
	int32_t n = points.count ();
	int32_t m = n - 1;
	clearCoefficients ();
	if (m < 2)
		return;

	if (coefficients.getCapacity () < 4 * m && !coefficients.resize (4 * m))
		return;
	for (int32_t i = 0; i < 4 * m; i++)
		coefficients.add (0.);

	// Second derivatives M, 0 at both ends, from the tridiagonal system of the
	// inner points, solved by forward elimination and back substitution. An
	// inner point beside a zero-wide segment is an end as well (M = 0).
	scratch.removeAll ();
	if (scratch.getCapacity () < 7 * m && !scratch.resize (7 * m))
	{
		clearCoefficients ();
		return;
	}
	for (int32_t i = 0; i < 7 * m; i++)
		scratch.add (0.);
	double* h = &scratch[0];          // m widths
	double* upper = &scratch[m];      // m - 1 eliminated upper diagonal values
	double* right = &scratch[2 * m];  // m - 1 eliminated right sides
	double* second = &scratch[3 * m]; // n second derivatives
	for (int32_t i = 0; i < m; i++)
		h[i] = points[i + 1].x - points[i].x;

	for (int32_t i = 1; i < n - 1; i++)
	{
		double lower = h[i - 1];
		double diagonal = 2. * (h[i - 1] + h[i]);
		double up = h[i];
		double rhs = 6. * ((points[i + 1].y - points[i].y) / h[i] - (points[i].y - points[i - 1].y) / h[i - 1]);
		if (h[i - 1] == 0. || h[i] == 0.)
		{
			lower = up = rhs = 0.;
			diagonal = 1.;
		}
		double previousUpper = i > 1 ? upper[i - 2] : 0.;
		double previousRight = i > 1 ? right[i - 2] : 0.;
		double pivot = diagonal - lower * previousUpper;
		upper[i - 1] = up / pivot;
		right[i - 1] = (rhs - lower * previousRight) / pivot;
	}
	second[0] = second[n - 1] = 0.;
	for (int32_t i = n - 2; i >= 1; i--)
		second[i] = right[i - 1] - upper[i - 1] * second[i + 1];

	a = &coefficients[0];
	b = &coefficients[m];
	c = &coefficients[2 * m];
	d = &coefficients[3 * m];
	for (int32_t i = 0; i < m; i++)
	{
		d[i] = points[i].y;
		if (h[i] == 0.)
			continue; // holds y_i
		a[i] = (second[i + 1] - second[i]) / (6. * h[i]);
		b[i] = second[i] / 2.;
		c[i] = (points[i + 1].y - points[i].y) / h[i] - h[i] * (2. * second[i] + second[i + 1]) / 6.;
	}
	segments = m;
	cachedSegment = 0;
}

double Spline::evaluate (double x) const
{
	int32_t n = points.count ();
	if (a == nullptr)
	{
		if (n == 2)
			return (x - points[0].x) * (points[1].y - points[0].y) / (points[1].x - points[0].x) + points[0].y;
		return x;
	}
	// Points added since prepare are not in the coefficients: the search
	// stays within the segments that were computed.
	int32_t last = (segments < n - 1 ? segments : n - 1) - 1;
	int32_t k = cachedSegment;
	if (k > last || x < points[k].x)
		k = 0;
	while (k < last && x >= points[k + 1].x)
		k++;
	cachedSegment = k;
	double dx = x - points[k].x;
	return ((a[k] * dx + b[k]) * dx + c[k]) * dx + d[k];
}
