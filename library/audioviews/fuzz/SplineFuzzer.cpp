// Spline and point curves over any points: equal and unsorted x, NaN,
// infinities and huge values; evaluated rightwards, leftwards and at the
// input's own places, before and after prepare.
//
// Input: pairs of doubles (x, y); the first pair's x is the place to evaluate.

#include "audioviews/math/NewtonSolver.h"
#include "audioviews/math/PointCurve.h"
#include "audioviews/math/Spline.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class Points: public PointSource
{
public:
	std::vector<MathPoint> points;
	size_t position = 0;

	void rewind () override { position = 0; }
	bool next (double& x, double& y) override
	{
		if (position >= points.size ())
			return false;
		x = points[position].x;
		y = points[position++].y;
		return true;
	}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	Points source;
	for (size_t offset = 0; offset + 16 <= size && source.points.size () < 4096; offset += 16)
	{
		MathPoint point;
		std::memcpy (&point.x, data + offset, 8);
		std::memcpy (&point.y, data + offset + 8, 8);
		source.points.push_back (point);
	}
	double place = source.points.empty () ? 0. : source.points[0].x;

	AutoPtr<Spline> spline (new Spline);
	for (const MathPoint& point : source.points)
		spline->addPoint (point);
	spline->evaluate (place);
	spline->prepare ();
	for (const MathPoint& point : source.points)
		spline->evaluate (point.x);
	for (size_t i = source.points.size (); i-- > 0;)
		spline->evaluate (source.points[i].x);
	spline->addPoint ({place, place});
	spline->evaluate (place);
	spline->setPoints (source);
	spline->evaluate (place);

	AutoPtr<PointCurve> line (new PointCurve (&source));
	AutoPtr<StepCurve> steps (new StepCurve (&source));
	for (const MathPoint& point : source.points)
	{
		line->evaluate (point.x);
		steps->evaluate (point.y);
	}

	NewtonSolver solver (spline, line, -1., 1.);
	solver.solve (place, 1e-9);
	return 0;
}
