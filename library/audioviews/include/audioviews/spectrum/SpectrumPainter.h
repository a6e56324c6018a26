#pragma once
// Draws a frequency analysis into a rectangle of a custom-drawn view: band
// bars (octave, third-octave, tenth-octave, semitone bands with a piano
// keyboard), lit segment columns, a dense spectrum, peak markers and an
// average curve smoothed by a spline; and, as a scale painter, the frequency
// and level grid, the labels and the frame behind them.
//
// The owner calls readStyle and setRect when the view's style or size
// changes, configure after them, then per frame drawBackground, draw and
// drawOverlay; drawScale draws the grid (the curve display caches it).
// Drawing coordinates are local to the rectangle.

#include "audioviews/painters/ScalePainter.h"
#include "audioviews/math/Spline.h"
#include "audioviews/spectrum/SpectrumLayout.h"

#include "platform/gui/GraphicsObjects.h"

class FrequencyScale;
class LevelRange;
class LineBatch;

class SpectrumPainter: public ScalePainter,
					   public SpectrumLayout
{
public:
	explicit SpectrumPainter (const Rect& rect);
	virtual ~SpectrumPainter ();
	SpectrumPainter (const SpectrumPainter&) = delete;
	SpectrumPainter& operator= (const SpectrumPainter&) = delete;

	void setRect (const Rect& rect) override;
	/** The data in the current mode; modes outside 0..6 draw nothing. */
	virtual void draw (IGraphicsPort& port, const SpectrumData& data);
	/** Grid, frame and (embeddedScale) labels. */
	virtual void drawScale (IGraphicsPort& port);
	/** The keyboard (mode 3) and the overlay image. */
	virtual void drawOverlay (IGraphicsPort& port);
	/** The style keys of the look, then the grid's (a visual style, or nothing). */
	virtual void readStyle (IUnknown* style);
	virtual void configure (const SpectrumConfig& config);
	/** Kept; the drawing does not depend on it. */
	virtual void setSampleRate (float rate) { sampleRate = rate; }

	/** draw with sideColor standing in for curveColor (a second channel). */
	void drawAlternate (IGraphicsPort& port, const SpectrumData& data);
	void drawBackground (IGraphicsPort& port);
	/** The resolution of the painter's bitmaps; prepares the segment images. */
	void setImageScale (float factor);
	/** Mode 5: the line of the display's slope through a point. */
	void drawSlopeLine (IGraphicsPort& port, Point point);
	/** Black with the separator alpha for that many bands. */
	Colour separatorColor (int32_t bands) const;

	/** Mode 4 of draw. */
	void drawSegments (IGraphicsPort& port, const SpectrumData& data);
	void prepareSegmentImages ();
	void drawKeyboard (IGraphicsPort& port, int32_t width, int32_t height);

	FrequencyScale& getFrequencyScale () { return *frequencyScale; }
	LevelRange& getLevelRange () { return *levelRange; }
	IBitmap* getSegmentOnImage () const { return segmentOnImage; }
	IBitmap* getSegmentBackImage () const { return segmentBackImage; }

	Colour frameColor;
	Colour fillColor;
	Colour altFillColor;
	Colour backColor;
	Colour peakColor;
	Colour avgColor;
	Colour segmentOffColor;
	Colour segmentOffHighlightColor;
	Colour segmentOnColor;
	Colour segmentOnHighlightColor;
	Colour segmentAvgCurveColor;
	Colour whiteNoteTopColor;
	Colour whiteNoteMiddleColor;
	Colour whiteNoteBottomColor;
	Colour blackNoteTopColor;
	Colour blackNoteBottomColor;
	Colour curveColor;
	Colour sideColor;
	/** Ticks with edges (set by the owner). */
	bool micro = false;
	bool embeddedScale = false;
	bool sonogramMode = false;
	float curvePenSize = 1.f;

protected:
	AutoPtr<IImage> backImage;
	AutoPtr<IImage> overlayImage;
	AutoPtr<IBitmap> segmentOnImage;
	AutoPtr<IBitmap> segmentBackImage;
	AutoPtr<FrequencyScale> frequencyScale;
	AutoPtr<LevelRange> levelRange;

	/** Width and height of the rectangle, at least 0. */
	void updateSize ();
	/** The segment modes draw no grid lines, the modes from the average line
	    on no level lines. */
	bool drawsGridLines (bool ofHorizontalProvider) const override
	{
		return mode != kSegments && (ofHorizontalProvider || mode < kAverageLine);
	}

private:
	/** Kept across frames so that a frame allocates nothing. */
	Spline averageSpline;
	AutoPtr<IGraphicsPath> averagePath;
	int32_t edges[SpectrumBands::kSemitoneCount];
	/** What the keyboard bitmap of a narrow display was drawn for. */
	struct KeyboardLook
	{
		int32_t height = 0;
		float scale = 0.f;
		float freqMin = 0.f;
		float freqMax = 0.f;
		Colour colours[6];

		bool operator== (const KeyboardLook&) const = default;
	};
	/** The keyboard of a narrow display, drawn again only when its look changes. */
	AutoPtr<IBitmap> keyboardImage;
	KeyboardLook keyboardLook;

	void drawBands (IGraphicsPort& port, const SpectrumData& data);
	void drawDense (IGraphicsPort& port, const SpectrumData& data);
	void drawAverageLine (IGraphicsPort& port, const SpectrumData& data);
	/** The spline through the average points, stroked every third pixel. */
	void strokeAverages (IGraphicsPort& port);
	/** y of an average point: below the range 15 pixels under the bottom. */
	double averageY (double level, double low, double high) const;
	void paintColumn (IGraphicsPort& port, int32_t width, int32_t height, const Colour& normal,
	                  const Colour& highlight);
	void drawKeyboardOverlay (IGraphicsPort& port);

	static LineBatch& spectrumBatch ();
	static LineBatch& peakBatch ();
	static LineBatch& averageBatch ();
	static LineBatch& lineBatch ();
};
