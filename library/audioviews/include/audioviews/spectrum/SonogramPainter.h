#pragma once
// The spectrum painter with three waterfall modes: every frame of band
// levels becomes a new row (modes 7 and 9, newest at the bottom, frequency
// along x; mode 9 adds 3 dB per octave across the width) or a new column
// (mode 8, newest at the right, frequency upwards) of colours at the edge of
// a bitmap whose older content scrolls away. In modes 0 to 6 it paints as
// the spectrum painter does. Also draws a colour legend of its colour map.

#include "audioviews/spectrum/SonogramTimeCurve.h"
#include "audioviews/spectrum/SpectrumPainter.h"
#include "audioviews/spectrum/WaterfallColorMap.h"

#include "platform/gui/BitmapPixels.h"

#include "core/portable/Vector.h"

class String;

class SonogramPainter: public SpectrumPainter
{
public:
	/** The time axis: one tick per whole second back from now. */
	using TimeCurve = SonogramTimeCurve;

	explicit SonogramPainter (const Rect& rect);
	~SonogramPainter () override;

	/** A new waterfall bitmap of the size, cleared to the background. */
	void setRect (const Rect& rect) override;
	/** Waterfall modes add the frame and draw the bitmap. */
	void draw (IGraphicsPort& port, const SpectrumData& data) override;
	void drawScale (IGraphicsPort& port) override;
	void readStyle (IUnknown* style) override;
	void configure (const SpectrumConfig& config) override;

	/** Waterfall modes draw the bitmap as it is, without a new frame. */
	void drawCached (IGraphicsPort& port, const SpectrumData& data);
	/** A colour legend of the colour map with its level scale. */
	void drawColorScale (IGraphicsPort& port, const Rect& rect);
	/** The read-out of a position: frequency, level or time. */
	void getInfoText (Point point, String& text) const;

	/** Pixels the content moves per frame. */
	void setResolution (int32_t rows) { rowPixels = rows; }
	void updateSlopeFactor ();
	/** Null installs a new default map. */
	void setColorMap (IWaterfallColorMap* map);
	IWaterfallColorMap* getColorMap () const { return colorMap; }
	IBitmap* getWaterfall () const { return waterfall; }
	TimeCurve& getTimeCurve () { return *timeCurve; }
	bool isWaterfallMode () const { return mode >= kWaterfall && mode <= kWaterfallSloped; }

	float secondsPerRow = 1.f;
	int32_t rowPixels = 1;
	bool verticalTime = true;
	float slopePerPixel3 = 1.f;

private:
	AutoPtr<IWaterfallColorMap> colorMap;
	AutoPtr<IBitmap> waterfall;
	/** The waterfall's pixels, asked for once per bitmap. */
	AutoPtr<IBitmapPixels> pixels;
	AutoPtr<TimeCurve> timeCurve;
	/** The colours of the newest row or column, kept between frames. */
	Core::Vector<Colour> line;

	void setTimeSpan ();
	void addFrame (const SpectrumData& data);
	/** Fills line (count pixels) from the band colours. */
	void fillLine (const SpectrumData& data, int32_t count);
};
