/*
 * Shows a compressor's or expander's transfer curve and lets the mouse change its threshold, ratio
 * and knee. updateCurveValues turns the curve's levels into fractions of the range, getKeyPoints
 * derives the corner points from them, and renderCurve paints grid, line, labels and handles into
 * a bitmap. draw then only copies that bitmap and adds the moving level dot and the frames. A
 * change signal from the curve repeats the first steps. Mouse edits go to the curve object, never
 * straight into the derived fields. renderGrid must run before renderCurve, which copies its
 * recordings.
 */
#include "audioviews/displays/DynamicsCurveDisplay.h"

#include "audioviews/curves/CurveGeometry.h"
#include "audioviews/displays/DisplayEvents.h"
#include "audioviews/displays/DisplaySignals.h"
#include "audioviews/graphics/GraphicsFactory.h"
#include "audioviews/graphics/StyleReader.h"
#include "audioviews/painters/ScalePainter.h"
#include "audioviews/scales/LevelRange.h"

#include "app/UserControlMouseHandler.h"
#include "core/object/Message.h"

#include <algorithm>
#include <cmath>

using CurveGeometry::clampCoordinate;
using CurveGeometry::finiteOr;
using CurveGeometry::truncated;

DEFINE_CLASS_RECORD (DynamicsCurveDisplay, ParamDisplay, "DynamicsCurveDisplay", ([] () -> Object* {
						 // Made without a curve, such a display counts as a compressor in getType
						 // and renders no bitmap.
						 auto* display = new DynamicsCurveDisplay (Rect (), nullptr, StyleFlags ());
						 if (display->getView ())
							 display->retain ();
						 return display;
					 }),
                     nullptr, true);

namespace {

constexpr uint32_t kFineKey = 8;
constexpr uint32_t kHandlerFlags = 1 | 4;
constexpr float kFineStep = 0.05f;
constexpr int32_t kCompressor = IDynamicsCurve::kCompressor;
constexpr int32_t kExpander = IDynamicsCurve::kExpander;

} // namespace

// The press on a handle or the curve area: drags the threshold (mode 1), the
// compressor's ratio (2) or the expander's ratio (3), one edit per press.
class DynamicsCurveDisplay::Handler: public UserControl::MouseHandler
{
public:
	// The offset is the press position minus the handle's: a press at 53 on a handle at 50 gives
	// 3, and a move to 60 then puts the handle at 57.
	Handler (DynamicsCurveDisplay* display, Point offset, int32_t mode)
	: UserControl::MouseHandler (display, 0),
	  display (display),
	  offset (offset),
	  mode (mode)
	{
		flags |= kHandlerFlags;
	}

protected:
	void onBegin () override
	{
		fine = (current.keys & kFineKey) != 0;
		anchor = current.where;
		display->setHoverPart (mode);
		// Opens the edit that onRelease closes, canceled or not. The mode stays fixed for the
		// whole drag, so both ends address the same parameter.
		if (mode == kThresholdPart)
			display->curve->editThreshold (true, 2);
		else
			display->curve->editRatio (true, 2);
	}

	bool onMove (int32_t moveFlags) override
	{
		bool nowFine = (current.keys & kFineKey) != 0;
		if (nowFine != fine)
		{
			// Re-anchored where the modifier changed, so the value does not jump.
			fine = nowFine;
			anchor = current.where;
		}
		double px = double (current.where.x) - offset.x;
		double py = double (current.where.y) - offset.y;
		if (fine)
		{
			// In fine mode the handle follows a twentieth of the way: 20 pixels from the anchor
			// move it by 1.
			px = double (anchor.x) - offset.x + (double (current.where.x) - anchor.x) * kFineStep;
			py = double (anchor.y) - offset.y + (double (current.where.y) - anchor.y) * kFineStep;
		}
		const double left = 2, top = 2;
		const double w = double (display->width) - 4, h = double (display->height) - 4;
		if (!(w > 0) || !(h > 0))
			return true;
		IDynamicsCurve& curve = *display->curve;
		const double inverse = display->inverseSpan;
		// The threshold is measured from the right edge of the plot. With a width of 104, w is
		// 100, and a handle at px 27 lies at 0.25, which gives 0.75 of the span: -45 for a range
		// of -60 to 0.
		if (mode == kThresholdPart)
			curve.setThreshold (2, float ((1. - (px - left) / w) * display->span));
		else if (mode == kRatioPart)
		{
			double t = double (curve.getThreshold (0, 2)) * inverse;
			if (t > 0)
			{
				// Solves the end point's height for the slope: v is 1 minus the slope. With t 0.5,
				// no gain and the handle a quarter of the way down, v is 0.5 and the ratio 2.
				double v = ((py - top) / h - double (curve.getGain (0)) * inverse) / t;
				v = finiteOr (v, 0.);
				// Keeps 1 - v above zero, which bounds the ratio to about 0.001 to 1000.
				v = std::clamp (v, -999., 0.999);
				curve.setRatio (2, float (1. / (1. - v)));
			}
			else
				curve.setRatio (2, 0.f);
		}
		else if (mode == kExpanderRatioPart)
		{
			double t = double (curve.getThreshold (0, 2)) * inverse;
			if (t >= 0)
			{
				// Here e is the threshold's place and u the foot of the falling line. Without gain
				// the slope is e / (e - u), passed on negated: e 0.6 and u 0.3 give -2. At or
				// right of the threshold no falling line is left, and -30 is set instead.
				double e = 1. - t;
				double u = (px - left) / w;
				curve.setRatio (2, u >= e ? -30.f : float (e / (u - e)));
			}
			else
				curve.setRatio (2, 0.f);
		}
		return true;
	}

	void onRelease (bool canceled) override
	{
		display->setHoverPart (kNoPart);
		if (mode == kThresholdPart)
			display->curve->editThreshold (false, 2);
		else
			display->curve->editRatio (false, 2);
	}

private:
	DynamicsCurveDisplay* display;
	Point offset;
	Point anchor;
	bool fine = false;
	int32_t mode;
};

const ValueCurve& DynamicsCurveDisplay::getUnitCurve ()
{
	static const LinearCurve unit (0.f, 1.f);
	return unit;
}

DynamicsCurveDisplay::DynamicsCurveDisplay (const Rect& size, IDynamicsCurve* curve, StyleFlags style)
: ParamDisplay (size, queryAs<IDisplaySource> (curve).get (), style),
  curve (AutoPtr<IDynamicsCurve>::shared (curve)),
  levelRange (new LevelRange)
{
	// The key points are already fractions from 0 to 1, so the painter gets the identity as both
	// scales; only the axes, which follow the view's size, turn them into pixels.
	handlePainter.xScale = &getUnitCurve ();
	handlePainter.yScale = &getUnitCurve ();
	handlePainter.xAxis = &xAxis;
	handlePainter.yAxis = &yAxis;
	float min = 0.f, max = 0.f;
	if (curve)
		curve->getLevelRange (min, max);
	setRange (min, max);
}

DynamicsCurveDisplay::~DynamicsCurveDisplay () = default;

int32_t DynamicsCurveDisplay::getType () const
{
	return curve ? curve->getDynamicsType () : kCompressor;
}

void DynamicsCurveDisplay::setRange (float min, float max)
{
	// The span takes the sign of the end farther from zero: -60 to 0 gives -60. Level and span
	// then share a sign, and a threshold of -20 becomes the positive fraction 1/3.
	span = max + min < 0.f ? min - max : max - min;
	inverseSpan = std::isfinite (span) && span != 0.f ? 1.f / span : 0.f;
	if (!std::isfinite (inverseSpan))
		inverseSpan = 0.f;
	rangeMax = max;
	rangeMin = min;
	// An inverse of 0 marks a range that is empty or not finite. The level range then keeps its
	// former limits, and levels multiplied by the inverse fall to 0.
	if (inverseSpan != 0.f)
		levelRange->setRange (min, max);
}

// Refreshes the fields that getKeyPoints and kneeAt read, so it has to run before renderCurve
// whenever the curve has changed.
void DynamicsCurveDisplay::updateCurveValues ()
{
	if (!curve)
		return;
	const double inverse = inverseSpan;
	// The sign is turned so that gain raises the curve: a gain of 6 over a span of -60 gives an
	// offset of +0.1.
	gainOffset = float (clampCoordinate (-(double (curve->getGain (0)) * inverse)));
	thresholdPos = float (clampCoordinate (double (curve->getThreshold (0, 2)) * inverse));
	// The slope is output rise per input rise. A compressor ratio of 2 gives 0.5, and the floor on
	// the ratio keeps the division finite.
	float ratio = getType () == kCompressor ? curve->getRatio (0, 2) : curve->getRatio (0, 1);
	slope = 1.f / std::max (1e-8f, ratio); // NaN takes the floor as well
	double kneeFraction = double (curve->getKnee (1)) * inverse;
	knee = float (clampCoordinate (-kneeFraction));
	// A negative knee would have no square root: it counts as no knee.
	if (kneeFraction != 0. && knee > 0.f)
	{
		double root = std::sqrt (double (knee));
		// These two let kneeAt form (u - a + k) / (2 * sqrt (k)) with one multiplication and one
		// addition, a being the threshold's place and k the knee.
		kneeFactor = float (0.5 / root);
		kneeOffset = float (0.5 * root);
	}
	else
	{
		knee = 0.f;
		kneeFactor = 0.f;
		kneeOffset = 0.f;
	}
}

DynamicsCurveDisplay::KeyPoints DynamicsCurveDisplay::getKeyPoints () const
{
	const int32_t type = getType ();
	const double t = thresholdPos, s = slope, g = gainOffset, k = knee;
	// The threshold's distance from the left edge; a threshold fraction of 0.4 lies at 0.6. Types
	// other than compressor and expander get their threshold point at the left edge.
	const double a = type == kCompressor || type == kExpander ? 1. - t : 0.;
	auto point = [] (double x, double y) {
		return CurvePoint {float (clampCoordinate (x)), float (clampCoordinate (y))};
	};
	KeyPoints points;
	// The expander's start is the foot of its falling line, where the slope through the threshold
	// reaches height 0. With t 0.4, slope 2 and no gain that is (1 - 0.5) * 0.6 = 0.3.
	points.threshold = point (a, a + g);
	if (type == kCompressor)
		points.start = point (0, g);
	else if (type == kExpander && s != 0)
		points.start = point ((1. - 1. / s) * (1. - t) - g / s, 0);
	// Past the threshold the compressor rises by its slope over the remaining t: with t 0.5, slope
	// 0.5 and no gain it ends at 0.75. The others end at 1 plus the gain.
	points.end = type == kCompressor ? point (1, (1. - t) + t * s + g) : point (1, 1 + g);
	if (k > 0)
	{
		if (type == kExpander)
		{
			// Below the threshold the expander falls at the slope: the knee
			// bends down into it, never above unity.
			points.kneeStart = point (a - k, a + g - k * s);
			points.kneeEnd = point (a + k, a + g + k);
		}
		else
		{
			points.kneeStart = point (a - k, a - k + g);
			points.kneeEnd = point (1. - t + k, g + 1. - t + k * s);
		}
	}
	else
		points.kneeStart = points.kneeEnd = points.threshold;
	return points;
}

double DynamicsCurveDisplay::kneeAt (double u) const
{
	const double s = slope, g = gainOffset, k = knee;
	if (getType () == kExpander)
	{
		const double a = 1. - thresholdPos;
		// The bend is zero at a + k and grows to (1 - s) * k at a - k. So the knee meets both key
		// points exactly, and the straight parts join it without a step.
		return k > 0 ? u + g + (1. - s) * (u - a - k) * (u - a - k) / (4. * k) : u + g;
	}
	// q is 0 at the knee's start, and its square is k at the end, where the height becomes a + g +
	// k * s, just as getKeyPoints has it. Without a knee both factors are 0 and the plain line u +
	// g remains.
	double q = (double (thresholdPos) - 1. + u) * kneeFactor + kneeOffset;
	return u + g - q * q * (1. - s);
}

double DynamicsCurveDisplay::curveAt (double u) const
{
	KeyPoints p = getKeyPoints ();
	auto line = [u] (CurvePoint from, CurvePoint to) {
		double dx = double (to.x) - from.x;
		// An upright piece has no width to divide by; it gives the height of its far end.
		return dx != 0 ? from.y + (double (to.y) - from.y) * (u - from.x) / dx : double (to.y);
	};
	// Left of the start the curve stays level, which for an expander means the stretch before the
	// foot of its line.
	if (u < p.start.x)
		return p.start.y;
	if (u <= p.kneeStart.x)
		return line (p.start, p.kneeStart);
	if (knee > 0 && u < p.kneeEnd.x)
		return kneeAt (u);
	return line (p.kneeEnd, p.end);
}

// Size, style and rendering ---------------------------------------------------------------

void DynamicsCurveDisplay::takeSize ()
{
	// The cached width and height are what rendering, drawing, hit tests and drags all count with,
	// so this must come before a render after any size change.
	Rect client = getViewBox ().getClientRect ();
	width = std::max (0, client.getWidth ());
	height = std::max (0, client.getHeight ());
	xAxis.setRange (0.f, float (width), 1.f);
	yAxis.setRange (0.f, float (height), 1.f);
	handlePainter.area = client;
}

void DynamicsCurveDisplay::renderGrid ()
{
	// Dropped before the test, so that a display with no size or no curve keeps no stale
	// recordings; renderCurve checks both for null.
	gridDrawing = nullptr;
	labelDrawing = nullptr;
	if (width <= 0 || height <= 0 || hasSelectOption () || !hasCurve ())
		return;
	gridDrawing = GraphicsFactory::createDrawing ();
	labelDrawing = GraphicsFactory::createDrawing ();
	AutoPtr<IGraphicsPort> port (GraphicsFactory::createDrawingGraphics (gridDrawing));
	AutoPtr<IGraphicsPort> labelPort (GraphicsFactory::createDrawingGraphics (labelDrawing));
	if (!port || !labelPort)
		return;
	ScalePainter painter ({1, 1, width - 1, height - 1}, levelRange, levelRange);
	painter.readGridStyle (getVisualStyle ());
	// The lines lie under the curve and the labels above it: the curve
	// passes through the corner where both axes label their lowest level,
	// and would cover the label there.
	painter.drawHorizontalTicks (*port, false);
	painter.drawVerticalTicks (*port, false);
	painter.drawHorizontal (*labelPort, 0);
	painter.drawVertical (*labelPort);
}

void DynamicsCurveDisplay::renderCurve ()
{
	curveBitmap = nullptr;
	if (width <= 0 || height <= 0 || !curve)
		return;
	curveBitmap = GraphicsFactory::createBitmap (width, height, IBitmap::kAlpha, scaleFactor);
	AutoPtr<IGraphicsPort> port (GraphicsFactory::createBitmapGraphics (curveBitmap));
	if (!port)
		return;
	const uint32_t mode = port->getMode ();
	port->setMode (mode | IGraphicsPort::kAntialias);
	StyleReader reader (getVisualStyle ());
	const Rect client {0, 0, width, height};
	// With a back image set, no background is filled in, and the bitmap keeps its transparent
	// ground.
	if (!getBackImage ())
		port->fillRect (client, Brush::solid (reader.getColour ("displayback", {211, 211, 211, 255})));
	if (gridDrawing)
		port->drawImage (gridDrawing, Point {0, 0});

	if (hasCurve ())
	{
		const bool active = curve->isActive ();
		double opacity = reader.getMetric ("opacity", 1.);
		if (!active)
			opacity = reader.getMetric ("disabledOpacity", 0.3);
		// The plot lies one pixel inside the bitmap and counts upwards, so y is turned over: in a
		// width of 102 the fraction 0.5 lands at pixel 51.
		const double left = 1, top = 1, w = width - 2, h = height - 2;
		auto pixel = [&] (CurvePoint p) {
			return PointF {float (clampCoordinate (left + p.x * w)), float (clampCoordinate (top + (1. - p.y) * h))};
		};
		const KeyPoints p = getKeyPoints ();
		const PointF kneeStart = pixel (p.kneeStart), kneeEnd = pixel (p.kneeEnd);
		AutoPtr<IGraphicsPath> path (GraphicsFactory::createPath ());
		auto addKnee = [&] () {
			// Column by column, held to a band around the bitmap so that any
			// knee stays a short walk.
			int32_t from = std::max (truncated (kneeStart.x) + 1, -width);
			int32_t to = std::min (truncated (kneeEnd.x) - 1, 2 * width);
			for (int32_t px = from; px < to; px++)
			{
				double u = (px - left) / w;
				// Each point sits in the middle of its column, at px + 0.5.
				path->lineTo ({float (px + left - 0.5), float (clampCoordinate (top + h * (1. - kneeAt (u))))});
			}
		};
		if (path && w > 0 && h > 0)
		{
			if (active && reader.getMetric ("fillActive", 0) != 0)
			{
				// The filling runs along the curve and down to the plot's lower edge. It is
				// painted first and the path reset, so that the line lies on top and its stroke
				// leaves out the sides.
				path->moveTo (pixel (p.start));
				path->lineTo (kneeStart);
				if (!(p.kneeStart == p.kneeEnd))
					addKnee ();
				path->lineTo (kneeEnd);
				path->lineTo (pixel (p.end));
				path->lineTo ({pixel (p.end).x, float (top + h)});
				path->lineTo ({pixel (p.start).x, float (top + h)});
				Colour fill = reader.getColour ("fillColor", reader.getColour ("gridColor", {0, 0, 0, 255}));
				fill.alpha = StyleReader::alphaOf (reader.getMetric ("fillOpacity", 0.5));
				port->fillPath (path, Brush::solid (fill));
				path->reset ();
			}
			path->moveTo (pixel (p.start));
			path->lineTo (kneeStart);
			if (knee > 0)
				addKnee ();
			path->lineTo (kneeEnd);
			path->lineTo (pixel (p.end));
			Pen pen;
			pen.colour = reader.getColour ("curveSUM", {134, 134, 134, 255});
			pen.colour.alpha = StyleReader::alphaOf (opacity);
			pen.width = 1.7f;
			port->strokePath (path, pen);
		}
		if (labelDrawing)
			port->drawImage (labelDrawing, Point {0, 0});
		if (!hasSelectOption ())
		{
			handlePainter.alpha = float (opacity);
			// Handles are part of the bitmap. The part under the mouse is drawn with flags 3
			// instead of 1; only a compressor gets a second handle, at the curve's right end.
			handlePainter.draw (*port, hoverPart == kThresholdPart ? 3 : 1, p.threshold.x, p.threshold.y);
			if (getType () == kCompressor)
				handlePainter.draw (*port, hoverPart == kRatioPart ? 3 : 1, 1.f, p.end.y);
		}
	}
	port->setMode (mode);
}

// The caller must have checked that there is a curve. The dot is drawn live and never enters the
// bitmap, so a new level needs no new rendering.
void DynamicsCurveDisplay::drawLevelDot (IGraphicsPort& port, const Rect& plot)
{
	StyleReader reader (getVisualStyle ());
	const uint8_t alpha = StyleReader::alphaOf (reader.getMetric ("opacity", 1.));
	Colour colour = reader.getColour ("dot", {0, 0, 255, 255});
	// The level lies where the grid and the threshold handle put it: L dB at
	// 1 - L / span.
	const double d = double (curve->getRangeLimit ()) * inverseSpan;
	double x = 1. - d;
	if (!(x > 0))
		return;
	const KeyPoints p = getKeyPoints ();
	const double a = p.threshold.x, k = knee;
	double y;
	if (x > a + k)
		y = p.threshold.y + (double (p.end.y) - p.threshold.y) * (x - a) / (1. - a);
	else if (x > a - k)
		y = kneeAt (x);
	else
		y = p.start.y + (double (p.threshold.y) - p.start.y) * (x - p.start.x) / (double (p.threshold.x) - p.start.x);
	// With the threshold at the right edge the division above has a zero divisor; the dot then
	// falls back to the threshold's height.
	y = finiteOr (y, p.threshold.y);
	// A level at or past the top of the range shows in the clipping colour at the right edge. Its
	// height has already been worked out from the unlimited x.
	if (x >= 1)
	{
		colour = reader.getColour ("clipping", {255, 0, 0, 255});
		x = 1;
	}
	colour.alpha = alpha;
	const int32_t px = truncated (plot.left + truncated (plot.getWidth () * x));
	const int32_t py = truncated (plot.top + truncated (plot.getHeight () * (1. - y)));
	// Two pixels to either side of the centre pixel make a dot 5 wide.
	port.fillEllipse ({px - 2, py - 2, px + 3, py + 3}, Brush::solid (colour));
}

void DynamicsCurveDisplay::setHoverPart (int32_t part)
{
	// Mouse moves within one part end here; only a change of part pays for a new bitmap.
	if (part == hoverPart)
		return;
	hoverPart = part;
	renderCurve ();
	getViewBox ().invalidate ();
}

// Events --------------------------------------------------------------------------------

void DynamicsCurveDisplay::onAttached (uint64_t payload)
{
	observe (curve);
	ParamDisplay::onAttached (payload);
	takeSize ();
	scaleFactor = getWindowScaleFactor ();
	StyleReader reader (getVisualStyle ());
	const int32_t handleSize = reader.getInt ("handleSize", 3);
	handlePainter.setHandleSize (handleSize);
	// Without a size of its own the selection frame matches the handle.
	handlePainter.setFrameSize (reader.getInt ("selectedSize", handleSize));
	handlePainter.alpha = float (reader.getMetric ("opacity", 1.));
	handlePainter.colour = reader.getColour ("displayHandle", {255, 255, 255, 255});
	outlineColor = reader.getColour ("outlineColor", outlineColor);
	// The order counts: the curve is painted from the values updated first, and the grid recorded
	// second is copied into its bitmap.
	updateCurveValues ();
	renderGrid ();
	renderCurve ();
}

void DynamicsCurveDisplay::onDetached (uint64_t payload)
{
	gridDrawing = nullptr;
	labelDrawing = nullptr;
	curveBitmap = nullptr;
	// From here on no change signal should render for a view that is no longer attached.
	stopObserving ();
	ParamDisplay::onDetached (payload);
}

void DynamicsCurveDisplay::onSizeChanged (Point size)
{
	ParamDisplay::onSizeChanged (size);
	takeSize ();
	renderGrid ();
	renderCurve ();
	getViewBox ().invalidate ();
}

void DynamicsCurveDisplay::onDisplayPropertiesChanged (const GuiEvent& event)
{
	takeContentScale (event);
	renderGrid ();
	renderCurve ();
	getViewBox ().invalidate ();
}

void DynamicsCurveDisplay::notify (ISubject* subject, IMessage& message)
{
	if (!messageIdEquals (message, DisplaySignals::kDynamicsChanged))
		return;
	// The grid is left as it is, since it depends on size, style and level range and not on the
	// values updated here.
	updateCurveValues ();
	renderCurve ();
	getViewBox ().invalidate ();
}

void DynamicsCurveDisplay::draw (const GuiEvent& event)
{
	ParamDisplay::draw (event);
	AutoPtr<IGraphicsPort> port = DisplayEvents::interfaceOf<IGraphicsPort> (event.first);
	if (!port || !curve)
		return;
	const uint32_t mode = port->getMode ();
	port->setMode (mode | IGraphicsPort::kAntialias);
	if (curveBitmap)
	{
		const Rect client {0, 0, width, height};
		const Rect plot {1, 1, width - 1, height - 1};
		port->drawImage (curveBitmap, Point {0, 0});
		if (hasCurve ())
			drawLevelDot (*port, plot);
		if (!hasSelectOption ())
		{
			StyleReader reader (getVisualStyle ());
			Colour grid = reader.getColour ("gridColor", {0, 0, 0, 255});
			grid.alpha = 255;
			port->frameRect (client, Pen {Pen::kSolid, grid, 2.f});
			port->frameRect (plot, Pen {Pen::kSolid, outlineColor, 1.f});
		}
	}
	port->setMode (mode);
}

// Returns the part under the mouse and stores the distance from its handle in offset. A direct hit
// gives the bare part; a press elsewhere in the area adds kAreaDrag. The threshold is tested
// first, so it wins where handles overlap.
int32_t DynamicsCurveDisplay::hitTest (Point where, Point& offset) const
{
	if (!hasCurve ())
		return kNoPart;
	StyleReader reader (getVisualStyle ());
	const int32_t snap = reader.getInt ("handleSnap", 8);
	// A snap of 8 makes a box 17 pixels wide, from 8 before the handle to 8 after it. The 64-bit
	// sums cannot overflow near the ends of the coordinates.
	const int64_t box = 2 * int64_t (snap) + 1;
	const int32_t type = getType ();
	const KeyPoints p = getKeyPoints ();
	const double w = width, h = height, g = gainOffset;
	auto hits = [&] (int32_t hx, int32_t hy) {
		if (int64_t (hx) - snap <= where.x && where.x < int64_t (hx) - snap + box && int64_t (hy) - snap <= where.y &&
		    where.y < int64_t (hy) - snap + box)
		{
			offset = {truncated (double (where.x) - hx), truncated (double (where.y) - hy)};
			return true;
		}
		return false;
	};
	const double a = p.threshold.x;
	const int32_t thresholdX = truncated (w * a);
	const int32_t thresholdY = truncated (h * (1. - a - g));
	if (hits (thresholdX, thresholdY))
		return kThresholdPart;
	if (type == kCompressor)
	{
		// The compressor's left end has no parameter to drag, so a press there is swallowed
		// instead of falling through to the threshold.
		if (hits (0, truncated (h * (1. - g))))
			return kNoPart;
	}
	else if (hits (type == kExpander ? truncated (w * p.start.x) : 0, height))
		return kExpanderRatioPart;
	const int32_t endY = truncated (h * (1. - p.end.y));
	if (type == kCompressor)
	{
		if (hits (width, endY))
			return kRatioPart;
		// A strip along the right edge drags the ratio, provided the threshold is more than a box
		// away. With a width of 200 and a box of 17 it starts at x 184.
		if (where.x > int64_t (width) - box && std::abs (int64_t (where.x) - thresholdX) > box)
		{
			offset = {truncated (double (where.x) - width), truncated (double (where.y) - endY)};
			return kAreaDrag | kRatioPart;
		}
	}
	offset = {truncated (double (where.x) - thresholdX), truncated (double (where.y) - thresholdY)};
	return kAreaDrag | kThresholdPart;
}

IMouseHandler* DynamicsCurveDisplay::createMouseHandler (const MouseEvent& event)
{
	if (hasSelectOption () || !hasCurve ())
		return nullptr;
	Point offset;
	int32_t code = hitTest (event.where, offset);
	if (code < 0)
		return nullptr;
	StyleReader reader (getVisualStyle ());
	// With 0 the handle jumps to the pointer, with 2 it keeps a fixed distance from it, and
	// otherwise the distance at the press is kept.
	int32_t useOffset = reader.getInt ("useOffset", 1);
	if (useOffset == 0)
		offset = {};
	else if (useOffset == 2)
	{
		int32_t fixed = reader.getInt ("fixedOffset", 10);
		offset = {fixed, fixed};
	}
	// The area bit is taken off because the handler compares its mode with the bare parts, for the
	// edit as well as for the highlight.
	return new Handler (this, offset, code & ~kAreaDrag);
}

bool DynamicsCurveDisplay::onMouseMove (const GuiEvent& event)
{
	if (hasSelectOption ())
		return false;
	Point offset;
	// An area hit still carries kAreaDrag and so matches no handle in renderCurve: hovering
	// highlights a handle only on a direct hit, while a press in the area highlights it through
	// the handler.
	setHoverPart (hitTest (DisplayEvents::positionOf (event), offset));
	return true;
}

bool DynamicsCurveDisplay::onMouseWheel (const GuiEvent& event)
{
	if (hasSelectOption () || !hasCurve ())
		return false;
	Point offset;
	// The wheel works only right on the threshold handle, as an area hit carries the extra bit and
	// fails this comparison.
	if (hitTest (DisplayEvents::positionOf (event), offset) != kThresholdPart)
		return false;
	float value = curve->getKnee (1);
	// Each notch moves the knee by 0.3; a sub code other than 0 or 1 writes the value back
	// unchanged. Nothing is redrawn here: the bitmap follows when the curve's change signal
	// reaches notify.
	if (event.subCode == 0)
		value += 0.3f;
	else if (event.subCode == 1)
		value -= 0.3f;
	curve->setKnee (value);
	return true;
}
