#pragma once
// Shows and edits a parametric EQ block: a logarithmic frequency axis, a
// level axis, the zero line and the scale grid with its labels, the summed
// response of all active bands and filters, the response of the selected or
// hovered band, and one handle per band at its frequency and gain. A handle
// is dragged to change frequency and gain (slower with the fine modifier),
// clicked to switch its band off or on, and the wheel over it changes Q;
// hovering selects a band.
//
// The band and filter records are sized once, from the counts the component
// reports at construction; layout, drawing, hit tests and change signals
// count no further than them. Responses are cached per pixel column and
// refreshed per band change, the grid and labels drawn into bitmaps per size.
// The whole picture (background, grid, labels, curves, handles) is kept as
// one more bitmap, redrawn only when something that changes its pixels has
// changed, so that a repaint without change only copies it.

#include "audioviews/curves/CurveHandlePainter.h"
#include "audioviews/curves/CurveLinePainter.h"
#include "audioviews/displays/IEqBands.h"
#include "audioviews/displays/ParamDisplay.h"

#include "app/Font.h"
#include "platform/gui/GraphicsObjects.h"
#include "storage/ValueCurve.h"

#include <memory>
#include <vector>

class SonogramPainter;

class ParamEqCurveDisplay: public ParamDisplay
{
	DECLARE_CLASS (ParamEqCurveDisplay, ParamDisplay)

public:
	/** Records are made for at most this many bands and filters. */
	static constexpr int32_t kMaxRecords = 256;
	/** The style colours of the bands, low to high. */
	static constexpr const char* kBandColourKeys[7] = {"curveLC",  "curveLF", "curveLMF", "curveMF",
	                                                   "curveHMF", "curveHF", "curveHC"};

	struct FilterRecord
	{
		bool valid = false;
		std::vector<float> response;
		int32_t responseSize = 0;
	};
	struct BandRecord: FilterRecord
	{
		float freq = 0.f;
		float gain = 0.f;
		bool active = false;
	};

	/** The EQ interface is retained; null makes a display that paints its
	    background only. */
	ParamEqCurveDisplay (const Rect& size, IEqBands* eq, StyleFlags style);
	~ParamEqCurveDisplay () override;

	/** The colour entry of band i of n: trunc(i · 7/n + 0.5), at most 6. */
	static int32_t colourIndex (int32_t band, int32_t count);
	/** "%.1fHz" below 1000 Hz, else "%.1fk", then " | %.1fdB" unless the gain is 0. */
	static void formatBandInfo (String& text, float freq, float gain);

	/** The pixel of a band's frequency and gain. */
	Point pixelOf (float freq, float gain) const;
	/** The zero line's y. */
	int32_t zeroLineY () const;
	/** The band under a position (-1 for none) and the offset to its handle. */
	int32_t hitTest (Point where, Point& offset) const;

	int32_t getHoverBand () const { return hoverBand; }
	const BandRecord* getBand (int32_t band) const;
	int32_t countBandRecords () const { return int32_t (bands.size ()); }
	int32_t countFilterRecords () const { return int32_t (filters.size ()); }
	const CurveLinePainter& getBandPainter () const { return bandPainter; }
	const CurveLinePainter& getSumPainter () const { return sumPainter; }
	const CurveHandlePainter& getHandlePainter () const { return handlePainter; }
	SonogramPainter* getAnalysisPainter () const { return analysisPainter.get (); }
	IBitmap* getGridImage () const { return gridImage; }
	IBitmap* getUnitsImage () const { return unitsImage; }
	/** The whole picture as the last repaint copied it; null before the
	    first repaint, after detaching, or when no bitmap could be made. */
	IBitmap* getPictureImage () const { return picture; }

	// ParamDisplay
	void onAttached (uint64_t payload) override;
	void onDetached (uint64_t payload) override;
	void onSizeChanged (Point size) override;
	void onDisplayPropertiesChanged (const GuiEvent& event) override;
	void draw (const GuiEvent& event) override;
	IMouseHandler* createMouseHandler (const MouseEvent& event) override;
	bool onMouseEnter (const GuiEvent& event) override { return true; }
	bool onMouseMove (const GuiEvent& event) override;
	bool onMouseLeave (const GuiEvent& event) override;
	bool onMouseWheel (const GuiEvent& event) override;
	void notify (ISubject* subject, IMessage& message) override;

private:
	class Handler;

	AutoPtr<IEqBands> eq;
	EqDisplayRange range;
	LinearCurve levelScale;
	LinearCurve yAxis;
	LogCurve freqScale;
	LinearCurve xAxis;
	CurveLinePainter bandPainter;
	CurveLinePainter sumPainter;
	CurveHandlePainter handlePainter;
	std::unique_ptr<SonogramPainter> analysisPainter;
	// The grid and the unit labels, drawn once per size and style, so that a
	// repaint only copies them.
	AutoPtr<IBitmap> gridImage;
	AutoPtr<IBitmap> unitsImage;
	// The grid was drawn over the opaque background.
	bool gridHasBackground = false;
	// What the picture was drawn from besides the display's own state: the
	// component's answers read while drawing, the size and the port's mode.
	struct PictureKey
	{
		int32_t width = 0;
		int32_t height = 0;
		float scale = 0.f;
		uint32_t mode = 0;
		int32_t bands = 0;
		int32_t filters = 0;
		int32_t selected = -1;
		int32_t current = -1;

		bool operator== (const PictureKey&) const = default;
	};
	AutoPtr<IBitmap> picture;
	PictureKey pictureKey;
	// Set by every change of the display's own state that changes pixels.
	bool pictureStale = true;
	std::vector<BandRecord> bands;
	std::vector<FilterRecord> filters;
	std::vector<float> sum;
	int32_t hoverBand = -1;

	// The look, read when attached.
	Colour bandColours[7];
	Colour handleColours[7];
	Colour handleHiLite[7];
	Colour zeroColour;
	Colour textColour;
	Colour bandInfoBack;
	Font bandInfoFont;
	bool drawGrid = true;
	bool unitsOnTop = false;

	int32_t countBands () const;
	int32_t countFilters () const;
	void layout ();
	void readStyle ();
	void readOpacities ();
	/** A bitmap of the format and the client size at the content scale. */
	IBitmap* createLayer (int32_t format) const;
	/** The background covers every pixel: no back image, an opaque colour. */
	bool hasOpaqueBackground () const;
	void renderUnits ();
	void renderGrid ();
	void refreshBand (int32_t band, int32_t width);
	void refreshFilter (int32_t filter, int32_t width);
	void drawZeroLine (IGraphicsPort& port) const;
	PictureKey pictureKeyFor (const IGraphicsPort& port) const;
	/** Draws the picture into a bitmap (kept in picture); false when no
	    bitmap or port could be made. */
	bool renderPicture (const PictureKey& key);
	/** Everything the display shows, straight into the port. */
	void drawPicture (IGraphicsPort& port);
	void drawBandInfo (IGraphicsPort& port, const BandRecord& band) const;
	void setHoverBand (int32_t band);
	/** A new painter configuration over the display range, in the mode. */
	void configureAnalysis (int32_t mode);
};
