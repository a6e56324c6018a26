#pragma once
// The grid of a two-axis display: vertical lines at the ticks of a
// horizontal provider, horizontal lines at those of a vertical provider, and
// the labels of both axes, in a rectangle (the painter area), configured
// from visual-style keys (readGridStyle).
//
// Levels: 0 holds a provider's main ticks, level + 1 the finer set drawn
// under them in the fine colour. A pass picks the coarsest level whose ticks
// keep a minimum spacing. Grid lines go through one shared line batch of
// 16384 points (main thread only).
//
// A label is drawn only where it fits: none is crossed by a main grid line
// that shows (a colour that is not fully transparent) or overlaps another
// label; one that would is left out, as the spacing rules leave labels out.
// The fine lines never leave a label out: a label is drawn over them.

#include "app/Font.h"
#include "app/LineBatch.h"
#include "audioviews/scales/IScaleProvider.h"

#include "core/portable/RefCounted.h"
#include "platform/gui/GraphicsPort.h"

#include <cstdint>
#include <vector>

struct IUnknown;

class ScalePainter
{
public:
	/** Placement of the vertical axis's labels (labelY). */
	enum LabelPlacement : int32_t
	{
		kLabelsCentred = 0,
		kLabelsLeft = 1,
		kLabelsRight = 2
	};

	static constexpr int32_t kSharedBatchPoints = 16384;

	/** Providers are retained when given. */
	ScalePainter (const Rect& rect, IScaleProvider* horizontal = nullptr, IScaleProvider* vertical = nullptr);
	~ScalePainter ();
	ScalePainter (const ScalePainter&) = delete;
	ScalePainter& operator= (const ScalePainter&) = delete;

	virtual void setRect (const Rect& newRect);
	const Rect& getRect () const { return rect; }

	/** Reads "textfont", "textColor", "gridColor", "outlineColor",
	    "fineColor", the label metrics, "labelY" (option), "tickDistance",
	    "labelOffsetY", "labelPaddingBottomX", "labelOffsetX" and "opacity". */
	void readGridStyle (IUnknown* style);

	void setHorizontalProvider (IScaleProvider* provider);
	void setVerticalProvider (IScaleProvider* provider);
	IScaleProvider* getHorizontalProvider () const { return horizontalProvider; }
	IScaleProvider* getVerticalProvider () const { return verticalProvider; }

	/** Both tick passes, then the labels of both axes. */
	void drawAll (IGraphicsPort& port);
	void drawHorizontalTicks (IGraphicsPort& port, bool withEdges);
	void drawVerticalTicks (IGraphicsPort& port, bool withEdges);
	/** Labels of the horizontal axis; mode 0 starts at level 1, mode 1 at 0. */
	void drawHorizontal (IGraphicsPort& port, int32_t mode);
	void drawVertical (IGraphicsPort& port);

	/** The batch every grid pass draws through: made on first use, kept until exit. */
	static LineBatch& getSharedLineBatch ();

	Colour fineColor {255, 255, 255, 255};
	Colour gridColor {255, 255, 255, 255};
	/** Read here, drawn by the painters that use one. */
	Colour outlineColor {255, 255, 255, 255};
	Colour textColor {255, 255, 255, 255};
	Font font;
	int32_t labelWidthX = 30;
	int32_t labelWidthY = 30;
	int32_t labelSpacingX = 3;
	int32_t labelSpacingY = 3;
	int32_t labelMarginY = 0;
	int32_t labelShiftTolerance = 6;
	int32_t labelY = kLabelsLeft;
	int32_t tickDistance = 0;
	int32_t labelOffsetY = 0;
	int32_t labelOffsetX = 0;
	int32_t labelPaddingBottomX = 0;
	/** Mirrors the vertical axis. */
	bool flipVertical = false;

protected:
	Rect rect;
	AutoPtr<IScaleProvider> horizontalProvider;
	AutoPtr<IScaleProvider> verticalProvider;

	int32_t fontSize () const;
	/** The first level of 0..3 whose ticks lie more than spacing apart over
	    the extent, 4 when none; -1 when a level on the way has no ticks. */
	static int32_t chooseLevel (IScaleProvider* provider, int64_t extent, int64_t spacing);
	/** Whether the painter's grid has the lines of the horizontal provider's
	    ticks (vertical lines), or of the vertical provider's. */
	virtual bool drawsGridLines (bool /*ofHorizontalProvider*/) const { return true; }

private:
	/** One line of a tick pass: where it lies across its axis (x for the
	    horizontal provider's ticks, y for the vertical one's), in the
	    painter's coordinates, and whether the main pass draws it. */
	struct GridLine
	{
		int32_t at;
		bool main;
	};
	/** One tick pass: the lines of the horizontal provider's ticks, or of the
	    vertical one's, through the shared batch. */
	void drawGrid (IGraphicsPort& port, bool ofHorizontalProvider, bool withEdges);
	/** The lines the tick pass draws, fine ones first; kept for the next pass. */
	const std::vector<GridLine>& gridLines (bool ofHorizontalProvider, bool withEdges);
	/** Notes the main grid lines that show (a colour that is not fully
	    transparent), which the labels of a pass keep clear of. */
	void noteShownGridLines ();
	/** Whether a grid line noted as shown crosses the rectangle (text ink). */
	bool crossedByGrid (const Rect& ink) const;

	std::vector<GridLine> lines;
	/** The main grid lines that show: the x of the vertical ones, the y of
	    the horizontal ones. */
	std::vector<int32_t> shownX;
	std::vector<int32_t> shownY;
	/** The labels of the horizontal axis last drawn, which those of the
	    vertical axis keep clear of. */
	std::vector<Rect> axisLabels;
};
