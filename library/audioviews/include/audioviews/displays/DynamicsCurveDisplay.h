#pragma once
// Shows and edits the static transfer curve of a dynamics block: input
// level left to right, output level bottom to top, the threshold with an
// optional soft knee, the slope the ratio gives, handles for the threshold
// and the ratio, and a dot for the current input level. The handles (or the
// curve area) are dragged with the mouse, slower with the fine modifier, and
// the wheel over the threshold handle changes the knee. The curve is
// rendered into a bitmap and the level grid into a recorded drawing, so that
// a plain repaint only copies them.
//
// Curve values are fractions of the level range ("span"); a point (x, y)
// from the left and the bottom lies at (L + x·W, T0 + (1 − y)·H) in the plot
// rectangle, the client rectangle inset by one pixel.

#include "audioviews/curves/CurveHandlePainter.h"
#include "audioviews/displays/IDynamicsCurve.h"
#include "audioviews/displays/ParamDisplay.h"

#include "platform/gui/GraphicsObjects.h"
#include "storage/ValueCurve.h"

class LevelRange;

class DynamicsCurveDisplay: public ParamDisplay
{
	DECLARE_CLASS (DynamicsCurveDisplay, ParamDisplay)

public:
	/** Parts of the hit test. */
	enum Part : int32_t
	{
		kNoPart = -1,
		kThresholdPart = 1,
		kRatioPart = 2,
		kExpanderRatioPart = 3,
		kAreaDrag = 0x10000
	};

	/** A normalized point of the curve. */
	struct CurvePoint
	{
		float x = 0.f;
		float y = 0.f;

		bool operator== (const CurvePoint&) const = default;
	};

	/** The key points of the curve as they are drawn. */
	struct KeyPoints
	{
		CurvePoint start, kneeStart, threshold, kneeEnd, end;
	};

	/** The curve interface is retained; null makes a display that paints its
	    background only. */
	DynamicsCurveDisplay (const Rect& size, IDynamicsCurve* curve, StyleFlags style);
	~DynamicsCurveDisplay () override;

	/** The one LinearCurve 0..1 that every dynamics display's handle painter
	    takes as its scales. */
	static const ValueCurve& getUnitCurve ();

	// Geometry, for the owner and tests ----------------------------------------------------
	float getSpan () const { return span; }
	float getInverseSpan () const { return inverseSpan; }
	float getThresholdPos () const { return thresholdPos; }
	float getSlope () const { return slope; }
	float getKnee () const { return knee; }
	int32_t getHoverPart () const { return hoverPart; }
	KeyPoints getKeyPoints () const;
	/** The curve's output (fraction) at an input fraction u. */
	double curveAt (double u) const;
	/** The part under a position and the offset to its handle. */
	int32_t hitTest (Point where, Point& offset) const;
	IBitmap* getCurveBitmap () const { return curveBitmap; }
	IDrawing* getGridDrawing () const { return gridDrawing; }
	IDrawing* getLabelDrawing () const { return labelDrawing; }
	CurveHandlePainter& getHandlePainter () { return handlePainter; }

	/** Reads the curve values from the interface again. */
	void updateCurveValues ();
	/** Renders the curve into a new bitmap of the client size. */
	void renderCurve ();

	// ParamDisplay
	void onAttached (uint64_t payload) override;
	void onDetached (uint64_t payload) override;
	void onSizeChanged (Point size) override;
	void onDisplayPropertiesChanged (const GuiEvent& event) override;
	void draw (const GuiEvent& event) override;
	IMouseHandler* createMouseHandler (const MouseEvent& event) override;
	bool onMouseEnter (const GuiEvent& event) override { return true; }
	bool onMouseMove (const GuiEvent& event) override;
	bool onMouseWheel (const GuiEvent& event) override;
	void notify (ISubject* subject, IMessage& message) override;

private:
	class Handler;

	AutoPtr<IDynamicsCurve> curve;
	CurveHandlePainter handlePainter;
	LinearCurve yAxis;
	LinearCurve xAxis;
	float thresholdPos = 0.f;
	float slope = 1.f;
	float gainOffset = 0.f;
	float knee = 0.f;
	float kneeFactor = 0.f;
	float kneeOffset = 0.f;
	AutoPtr<LevelRange> levelRange;
	AutoPtr<IDrawing> gridDrawing;
	/** The axes' labels, drawn above the curve. */
	AutoPtr<IDrawing> labelDrawing;
	AutoPtr<IBitmap> curveBitmap;
	float rangeMax = 0.f;
	float rangeMin = 0.f;
	float span = 0.f;
	float inverseSpan = 0.f;
	int32_t width = 0;
	int32_t height = 0;
	int32_t hoverPart = kNoPart;
	Colour outlineColor {0, 0, 0, 0};

	/** A range of no width or not finite draws no curve and takes no mouse. */
	bool hasCurve () const { return curve && inverseSpan != 0.f; }
	int32_t getType () const;
	void setRange (float min, float max);
	void takeSize ();
	void renderGrid ();
	void setHoverPart (int32_t part);
	void drawLevelDot (IGraphicsPort& port, const Rect& plot);
	/** The soft knee's output at an input fraction u (between the knee points). */
	double kneeAt (double u) const;
};
