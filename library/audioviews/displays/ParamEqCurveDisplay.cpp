/*
 * Draws an equalizer's response curves, their sum and the band handles, and turns pointer input
 * into band edits. Records cache what the equalizer reports: layout fills them on attach and
 * resize, and notify refreshes single ones. Units and grid are rendered into bitmaps, in that
 * order because the grid may contain the units. Both go with the curves into one picture, which is
 * drawn again when pictureStale is set or its key differs, and is otherwise just copied. Edits are
 * sent to the equalizer and not written into the records, which follow through its messages.
 */
#include "audioviews/displays/ParamEqCurveDisplay.h"

#include "audioviews/curves/CurveGeometry.h"
#include "audioviews/displays/DisplayEvents.h"
#include "audioviews/displays/DisplaySignals.h"
#include "audioviews/graphics/GraphicsFactory.h"
#include "audioviews/graphics/StyleReader.h"
#include "audioviews/spectrum/SonogramPainter.h"

#include "app/UserControlMouseHandler.h"
#include "core/object/Message.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using CurveGeometry::truncated;

DEFINE_CLASS_RECORD (ParamEqCurveDisplay, ParamDisplay, "ParamEqCurveDisplay", ([] () -> Object* {
						 auto* display = new ParamEqCurveDisplay (Rect (), nullptr, StyleFlags ());
						 if (display->getView ())
							 display->retain ();
						 return display;
					 }),
                     nullptr, true);

namespace {

constexpr uint32_t kFineKey = 8;
constexpr uint32_t kHandlerFlags = 1 | 4;
// In fine mode 20 pixels of pointer travel move the band by one pixel, since 20 * 0.05 = 1.
constexpr float kFineStep = 0.05f;
constexpr float kQStep = 0.3f;

/** The fraction of a value on the scale; NaN lies at the scale's start. */
float fractionOf (const ValueCurve& scale, float value)
{
	float position = scale.toNormalized (value);
	return std::isfinite (position) ? position : 0.f;
}

/** A range the curves can work with: values that are not finite take the
    defaults. */
EqDisplayRange finiteRange (const EqDisplayRange& given)
{
	EqDisplayRange range;
	// A pair is taken or dropped as a whole: a minimum of 20 with a NaN maximum yields both
	// defaults, so a given end is not mixed with a default one.
	if (std::isfinite (given.minFreq) && std::isfinite (given.maxFreq))
	{
		range.minFreq = given.minFreq;
		range.maxFreq = given.maxFreq;
	}
	if (std::isfinite (given.minLevel) && std::isfinite (given.maxLevel))
	{
		range.minLevel = given.minLevel;
		range.maxLevel = given.maxLevel;
	}
	return range;
}

int32_t recordCount (int32_t count)
{
	// A negative count becomes 0, which keeps the conversion to size_t in the constructor from
	// turning into a huge size.
	return std::clamp (count, 0, ParamEqCurveDisplay::kMaxRecords);
}

} // namespace

// The press on a band's handle: selects it and brackets a drag of frequency
// and gain in one edit; a click without a drag switches the band off, a
// press on a band that is off switches it on.
class ParamEqCurveDisplay::Handler: public UserControl::MouseHandler
{
public:
	Handler (ParamEqCurveDisplay* display, Point offset, int32_t band)
	: UserControl::MouseHandler (display, 0),
	  display (display),
	  offset (offset),
	  band (band)
	{
		flags |= kHandlerFlags;
	}

protected:
	void onBegin () override
	{
		fine = (current.keys & kFineKey) != 0;
		anchor = current.where;
		display->setHoverBand (band);
		IEqBands& eq = *display->eq;
		eq.selectBand (band);
		eq.editBand (band, true);
		if (!display->bands[size_t (band)].active)
		{
			// Switching the band on counts as a move; otherwise the release would take the press
			// for a click and switch it off again.
			moved = true;
			eq.setBandActive (band, true);
			eq.selectBand (band);
			eq.onBandActivated (band, true);
		}
	}

	bool onMove (int32_t moveFlags) override
	{
		if (moveFlags == 0)
			return true;
		bool nowFine = (current.keys & kFineKey) != 0;
		if (nowFine != fine)
		{
			// Re-anchored where the modifier changed, so the band does not jump.
			fine = nowFine;
			anchor = current.where;
		}
		double px, py;
		if (fine)
		{
			// The travel since the anchor is scaled, not the position. With the anchor at 100, an
			// offset of 2 and the pointer at 120, px is 98 + 20 * 0.05 = 99.
			px = double (anchor.x) - offset.x + (double (current.where.x) - anchor.x) * kFineStep;
			py = double (anchor.y) - offset.y + (double (current.where.y) - anchor.y) * kFineStep;
		}
		else
		{
			// A pointer still at the anchor writes nothing and leaves moved clear, so a press that
			// merely trembles in place remains a click.
			if (current.where == anchor)
				return true;
			px = double (current.where.x) - offset.x;
			py = double (current.where.y) - offset.y;
		}
		float freq = display->freqScale.toPlain (display->xAxis.toNormalized (float (px)));
		// Pixels grow downwards while gain grows upwards, hence the inversion; pixelOf applies the
		// same one in the other direction.
		float gain = display->levelScale.toPlain (1.f - display->yAxis.toNormalized (float (py)));
		display->eq->setBandFrequency (band, freq);
		display->eq->setBandGain (band, gain);
		moved = true;
		return true;
	}

	void onRelease (bool canceled) override
	{
		if (!moved && display->bands[size_t (band)].active)
			display->eq->setBandActive (band, false);
		// Closes the edit opened in onBegin, on a cancelled press too, so that the calls stay
		// paired.
		display->eq->editBand (band, false);
		display->setHoverBand (-1);
	}

private:
	ParamEqCurveDisplay* display;
	// Distance from the handle to the pointer that is subtracted while dragging, so a handle
	// gripped off its centre need not jump under the pointer. createMouseHandler may replace the
	// measured value by zero or a fixed one.
	Point offset;
	Point anchor;
	int32_t band;
	bool fine = false;
	// Set by a drag or by switching the band on; a release that finds it clear is a click.
	bool moved = false;
};

ParamEqCurveDisplay::ParamEqCurveDisplay (const Rect& size, IEqBands* eq, StyleFlags style)
: ParamDisplay (size, queryAs<IDisplaySource> (eq).get (), style),
  eq (AutoPtr<IEqBands>::shared (eq)),
  yAxis (0.f, 1.f),
  freqScale (0.f, 1.f),
  xAxis (0.f, 1.f)
{
	// The painters hold pointers to this object's own scales and axes, so ranges set later in
	// layout reach them without further calls. The scales must therefore stay where they are for
	// as long as the painters draw.
	bandPainter.scale = &levelScale;
	bandPainter.axis = &yAxis;
	sumPainter.scale = &levelScale;
	sumPainter.axis = &yAxis;
	handlePainter.yScale = &levelScale;
	handlePainter.yAxis = &yAxis;
	handlePainter.xScale = &freqScale;
	handlePainter.xAxis = &xAxis;
	if (eq)
	{
		range = finiteRange (eq->getDisplayRange ());
		// The records are sized once, here. countBands and countFilters clamp later counts to
		// these sizes.
		bands.resize (size_t (recordCount (eq->getBandCount ())));
		filters.resize (size_t (recordCount (eq->getFilterCount ())));
	}
	freqScale.setRange (range.minFreq, range.maxFreq, 1.f);
	levelScale.setRange (range.minLevel, range.maxLevel, 1.f);
	for (int32_t i = 0; i < 7; i++)
	{
		bandColours[i] = {211, 211, 211, 255};
		handleColours[i] = handleHiLite[i] = {255, 255, 255, 255};
	}
	// With both options set there is no analysis painter, so code that uses it has to test the
	// pointer first.
	if (!(hasMicroOption () && hasSelectOption ()))
	{
		analysisPainter = std::make_unique<SonogramPainter> (Rect ());
		analysisPainter->micro = hasMicroOption ();
		configureAnalysis (-1);
	}
}

ParamEqCurveDisplay::~ParamEqCurveDisplay () = default;

int32_t ParamEqCurveDisplay::colourIndex (int32_t band, int32_t count)
{
	if (count < 1)
		return 0;
	// Spreads the bands over the seven colours. Four bands give 0.5, 2.25, 4 and 5.75, thus
	// colours 0, 2, 4 and 5. With 14 bands the last one reaches 7, which the clamp brings back to
	// 6.
	return std::clamp (truncated (double (band) * (7. / count) + 0.5), 0, 6);
}

void ParamEqCurveDisplay::formatBandInfo (String& text, float freq, float gain)
{
	char buffer[160];
	// 440 with no gain reads "440.0Hz"; 2500 with a gain of -3 reads "2.5k | -3.0dB". A gain of
	// exactly zero is left out.
	if (freq < 1000.f)
		std::snprintf (buffer, sizeof (buffer), "%.1fHz", double (freq));
	else
		std::snprintf (buffer, sizeof (buffer), "%.1fk", double (freq) * 0.001);
	text.appendASCII (buffer);
	if (gain != 0.f)
	{
		std::snprintf (buffer, sizeof (buffer), " | %.1fdB", double (gain));
		text.appendASCII (buffer);
	}
}

Point ParamEqCurveDisplay::pixelOf (float freq, float gain) const
{
	// Adding 0.5 before the truncation rounds to the nearest pixel. Values that are not finite on
	// the scale end up at its start through fractionOf.
	return {truncated (double (xAxis.toPlain (fractionOf (freqScale, freq))) + 0.5),
	        truncated (double (yAxis.toPlain (1.f - fractionOf (levelScale, gain))) + 0.5)};
}

int32_t ParamEqCurveDisplay::zeroLineY () const
{
	// The frequency affects just x, so any value would give the same y.
	return pixelOf (range.minFreq, 0.f).y;
}

const ParamEqCurveDisplay::BandRecord* ParamEqCurveDisplay::getBand (int32_t band) const
{
	return band >= 0 && band < countBandRecords () ? &bands[size_t (band)] : nullptr;
}

int32_t ParamEqCurveDisplay::countBands () const
{
	// The equalizer may report more bands than there were at construction. Clamping to the records
	// keeps indexes below this count valid for the bands vector.
	return eq ? std::clamp (eq->getBandCount (), 0, countBandRecords ()) : 0;
}

int32_t ParamEqCurveDisplay::countFilters () const
{
	return eq ? std::clamp (eq->getFilterCount (), 0, countFilterRecords ()) : 0;
}

void ParamEqCurveDisplay::configureAnalysis (int32_t mode)
{
	if (!analysisPainter)
		return;
	SpectrumConfig config;
	// A negative mode, as passed by the constructor, leaves the configuration's default mode in
	// place. The display's range is applied in either case, so the grid agrees with the curves.
	if (mode >= 0)
		config.mode = mode;
	config.freqLow = range.minFreq;
	config.freqHigh = range.maxFreq;
	config.levelLow = range.minLevel;
	config.levelHigh = range.maxLevel;
	config.flags |= SpectrumConfig::kKeepLevelRange;
	analysisPainter->configure (config);
}

// Layout, style and the grid bitmaps --------------------------------------------------------

void ParamEqCurveDisplay::refreshBand (int32_t band, int32_t width)
{
	BandRecord& record = bands[size_t (band)];
	// The buffer has to hold width values before getBandResponse writes into it. It is reallocated
	// when the width changes, not on each refresh.
	if (record.responseSize != width)
	{
		record.response.assign (size_t (width), 0.f);
		record.responseSize = width;
	}
	record.active = eq->isBandActive (band);
	record.gain = eq->getBandGain (band);
	record.freq = eq->getBandFrequency (band);
	// A failed response marks the record invalid, which excludes the band from the sum, the
	// handles and the hit test until a later refresh succeeds.
	record.valid = eq->getBandResponse (record.response.data (), band, width);
	pictureStale = true;
}

void ParamEqCurveDisplay::refreshFilter (int32_t filter, int32_t width)
{
	FilterRecord& record = filters[size_t (filter)];
	if (record.responseSize != width)
	{
		record.response.assign (size_t (width), 0.f);
		record.responseSize = width;
	}
	record.valid = eq->getFilterResponse (record.response.data (), filter, width);
	pictureStale = true;
}

void ParamEqCurveDisplay::layout ()
{
	Rect client = getViewBox ().getClientRect ();
	const int32_t width = std::max (0, client.getWidth ());
	const int32_t height = std::max (0, client.getHeight ());
	for (int32_t i = 0, n = countBands (); i < n; i++)
		refreshBand (i, width);
	for (int32_t i = 0, n = countFilters (); i < n; i++)
		refreshFilter (i, width);
	// The length of sum doubles as the current width: notify passes it on when it refreshes a
	// single record, so it must match the responses filled above.
	sum.assign (size_t (width), 0.f);
	xAxis.setRange (0.f, float (width), 1.f);
	// Two extra pixels on either side put the ends of the level range just outside the view. At a
	// height of 100 the highest level lies at y = -2 and the lowest at 102.
	yAxis.setRange (-2.f, float (height) + 2.f, 1.f);
	handlePainter.area = client;
	if (analysisPainter)
		analysisPainter->setRect (client);
	pictureStale = true;
}

void ParamEqCurveDisplay::readStyle ()
{
	IUnknown* style = getVisualStyle ();
	StyleReader reader (style);
	bandPainter.lineWidth = float (reader.getMetric ("curveWeight", 1.));
	sumPainter.lineWidth = float (reader.getMetric ("sumWeight", 1.));
	sumPainter.colour = reader.getColour ("curveSUM", {255, 255, 255, 255});
	const int32_t handleSize = reader.getInt ("handleSize", 3);
	handlePainter.setHandleSize (handleSize);
	// Several entries fall back on another one: the frame size on the handle size, the highlight
	// on the band's handle colour, the zero line on the grid colour and the info font on the text
	// font.
	handlePainter.setFrameSize (reader.getInt ("selectedSize", handleSize));
	handlePainter.lineWidth = float (reader.getMetric ("handlePenWidth", 1.));
	bandPainter.fill = sumPainter.fill = reader.getMetric ("fillEqCurvePaths", 0) != 0;
	for (int32_t i = 0; i < 7; i++)
	{
		bandColours[i] = reader.getColour (kBandColourKeys[i], {211, 211, 211, 255});
		handleColours[i] = reader.getColour (kBandColourKeys[i], {255, 255, 255, 255});
		handleHiLite[i] = reader.getColour ("handleHiLite", handleColours[i]);
	}
	zeroColour = reader.getColour ("zeroColor", reader.getColour ("gridColor", {134, 134, 134, 255}));
	textColour = reader.getColour ("textColor", {211, 211, 211, 255});
	bandInfoBack = reader.getColour ("bandinfoback", {0, 0, 0, 255});
	bandInfoFont = reader.getFont ("bandinfofont", reader.getFont ("textfont", Font::getDefaultFont ()));
	drawGrid = reader.getMetric ("drawGrid", 1) != 0;
	unitsOnTop = reader.getMetric ("drawUnitsOnTop", 0) != 0;
	// Kept apart from the rest because notify repeats just this step when the current band or the
	// off state may have changed.
	readOpacities ();
	if (analysisPainter)
		analysisPainter->readStyle (style);
	pictureStale = true;
}

void ParamEqCurveDisplay::readOpacities ()
{
	StyleReader reader (getVisualStyle ());
	const double opacity = reader.getMetric ("opacity", 1.);
	// While the equalizer is off, all three opacities are scaled down: an opacity of 0.8 with the
	// default factor of 0.3 gives 0.24.
	const double factor = eq && eq->isEqOff () ? reader.getMetric ("disabledOpacity", 0.3) : 1.;
	bandPainter.alpha = float (reader.getMetric ("opacityCurve", 1.) * factor);
	// The sum curve falls back on the general opacity, whereas the band curves fall back on 1.
	sumPainter.alpha = float (reader.getMetric ("opacityCurveSUM", opacity) * factor);
	handlePainter.alpha = float (opacity * factor);
	pictureStale = true;
}

IBitmap* ParamEqCurveDisplay::createLayer (int32_t format) const
{
	Rect client = getViewBox ().getClientRect ();
	// An empty client area still gets a bitmap of one by one pixel, so no bitmap of size zero is
	// requested.
	return GraphicsFactory::createBitmap (std::max (1, client.getWidth ()), std::max (1, client.getHeight ()), format,
	                                      getScaleFactor ());
}

bool ParamEqCurveDisplay::hasOpaqueBackground () const
{
	// A background image counts as not opaque, whatever it contains, because its pixels are not
	// examined.
	return !getBackImage () && getBackColor ().alpha == 255;
}

void ParamEqCurveDisplay::renderUnits ()
{
	// The old image goes first, so that the early returns below leave no outdated units behind.
	unitsImage = nullptr;
	pictureStale = true;
	if (!eq || (!analysisPainter && hasSelectOption ()))
		return;
	if (StyleReader (getVisualStyle ()).getMetric ("drawUnits", 1) == 0)
		return;
	configureAnalysis (1);
	unitsImage = createLayer (IBitmap::kAlpha);
	AutoPtr<IGraphicsPort> port (GraphicsFactory::createBitmapGraphics (unitsImage));
	if (port && analysisPainter && !hasSelectOption ())
	{
		analysisPainter->drawHorizontal (*port, 0);
		analysisPainter->drawVertical (*port);
	}
}

void ParamEqCurveDisplay::renderGrid ()
{
	gridImage = nullptr;
	// Tells drawPicture whether it must paint the background itself. It becomes true after the
	// background has really been drawn into the grid bitmap, so a failed port leaves it false.
	gridHasBackground = false;
	pictureStale = true;
	if (!eq || (!analysisPainter && hasSelectOption ()) || !drawGrid)
		return;
	configureAnalysis (1);
	// Over an opaque background the grid is drawn on it, so that a picture
	// starts with one copy instead of a fill and a blend.
	const bool withBackground = hasOpaqueBackground ();
	gridImage = createLayer (withBackground ? IBitmap::kOpaque : IBitmap::kAlpha);
	AutoPtr<IGraphicsPort> port (GraphicsFactory::createBitmapGraphics (gridImage));
	if (!port)
		return;
	if (withBackground)
	{
		drawBackground (*port, getViewBox ().getClientRect ());
		gridHasBackground = true;
	}
	if (analysisPainter && !hasSelectOption ())
		analysisPainter->drawScale (*port);
	drawZeroLine (*port);
	// Needs the result of renderUnits, which callers therefore run first. Units meant to lie on
	// top are left to drawPicture.
	if (unitsImage && !unitsOnTop)
		port->drawImage (unitsImage, Point {0, 0});
}

void ParamEqCurveDisplay::drawZeroLine (IGraphicsPort& port) const
{
	const int32_t y = zeroLineY ();
	port.drawLine ({0, y}, {getViewBox ().getClientRect ().getWidth (), y}, Pen {Pen::kSolid, zeroColour, 1.f});
}

// Drawing -----------------------------------------------------------------------------------

void ParamEqCurveDisplay::draw (const GuiEvent& event)
{
	AutoPtr<IGraphicsPort> port = DisplayEvents::interfaceOf<IGraphicsPort> (event.first);
	if (!port || !eq)
	{
		ParamDisplay::draw (event);
		return;
	}
	const PictureKey key = pictureKeyFor (*port);
	const bool empty = key.width < 1 || key.height < 1;
	// renderPicture runs when the stored picture does not fit the key. If it fails, or the view
	// has no area, the content is drawn straight to the port, so a missing bitmap costs speed but
	// not the display.
	if (empty || ((pictureStale || !picture || key != pictureKey) && !renderPicture (key)))
	{
		drawPicture (*port);
		return;
	}
	port->drawImage (picture, Point {0, 0});
}

ParamEqCurveDisplay::PictureKey ParamEqCurveDisplay::pictureKeyFor (const IGraphicsPort& port) const
{
	Rect client = getViewBox ().getClientRect ();
	PictureKey key;
	key.width = client.getWidth ();
	key.height = client.getHeight ();
	key.scale = getScaleFactor ();
	key.mode = port.getMode ();
	key.bands = countBands ();
	key.filters = countFilters ();
	// The selected and current bands are asked for at each draw. A change in either thus renders a
	// new picture even if no message has set pictureStale.
	key.selected = eq->getSelectedBand ();
	key.current = eq->getCurrentBandValue ();
	return key;
}

bool ParamEqCurveDisplay::renderPicture (const PictureKey& key)
{
	// An opaque background covers every pixel, so the bitmap of the same
	// size can be drawn over again; otherwise a new, transparent one is made
	// (and a recording bitmap, which keeps every call, is always made anew).
	const bool opaque = hasOpaqueBackground ();
	const int32_t width = std::max (1, key.width), height = std::max (1, key.height);
	const bool reusable = picture && opaque && !picture->getRecording () && picture->getFormat () == IBitmap::kOpaque &&
	                      picture->getWidth () == width && picture->getHeight () == height &&
	                      picture->getContentScale () == key.scale;
	if (!reusable)
		picture = GraphicsFactory::createBitmap (width, height, opaque ? IBitmap::kOpaque : IBitmap::kAlpha, key.scale);
	AutoPtr<IGraphicsPort> port (GraphicsFactory::createBitmapGraphics (picture));
	if (!port)
	{
		// Without a picture the next draw tries again instead of copying a bitmap that was never
		// filled.
		picture = nullptr;
		return false;
	}
	// The target's mode is taken over before anything is drawn, so that the bitmap is rendered
	// under the same mode as a direct drawing.
	port->setMode (key.mode);
	drawPicture (*port);
	// Key and flag are updated after the drawing is complete; from here on draw can copy the
	// picture.
	pictureKey = key;
	pictureStale = false;
	return true;
}

void ParamEqCurveDisplay::drawPicture (IGraphicsPort& port)
{
	// The layers go from back to front: background, grid, units on top, curves, sum and handles. A
	// grid that already contains the background replaces the first step.
	if (!gridImage || !gridHasBackground)
		drawBackground (port, getViewBox ().getClientRect ());
	if (gridImage)
		port.drawImage (gridImage, Point {0, 0});
	else if (drawGrid)
		drawZeroLine (port);
	if (unitsImage && unitsOnTop)
		port.drawImage (unitsImage, Point {0, 0});

	const int32_t count = countBands ();
	const int32_t selected = eq->getSelectedBand ();
	const int32_t width = int32_t (sum.size ());
	// The buffer is reused between drawings, so it must be cleared or the previous curves would be
	// added in again.
	std::fill (sum.begin (), sum.end (), 0.f);
	auto add = [&] (const FilterRecord& record) {
		// Guards against a record whose response is longer or shorter than sum; columns beyond the
		// shorter one are left alone.
		const int32_t n = std::min (width, int32_t (record.response.size ()));
		for (int32_t x = 0; x < n; x++)
			sum[size_t (x)] += record.response[size_t (x)];
	};
	for (int32_t i = 0, n = countFilters (); i < n; i++)
		if (filters[size_t (i)].valid)
			add (filters[size_t (i)]);
	for (int32_t i = 0; i < count; i++)
	{
		const BandRecord& band = bands[size_t (i)];
		// A band that is off adds nothing to the sum and shows no curve, but it still gets an
		// unfilled handle further down.
		if (!band.valid || !band.active)
			continue;
		add (band);
		// The other active bands show up through the sum alone, which keeps the picture readable
		// with many bands.
		if (i == selected || i == hoverBand)
		{
			bandPainter.colour = bandColours[colourIndex (i, count)];
			bandPainter.draw (port, band.response.data (), int32_t (band.response.size ()));
		}
	}
	sumPainter.draw (port, sum.data (), width);

	if (hasSelectOption () || count < 1)
		return;
	// Not the same as the selected band above: that one decides which curve is drawn, this one
	// which handle is marked as selected.
	const int32_t current = eq->getCurrentBandValue ();
	for (int32_t i = 0; i < count; i++)
	{
		const BandRecord& band = bands[size_t (i)];
		// With the micro option just the hovered band has a handle, and its values appear in a
		// strip at the bottom if it is active.
		if (!band.valid || (hasMicroOption () && i != hoverBand))
			continue;
		const int32_t entry = colourIndex (i, count);
		handlePainter.colour = handleColours[entry];
		handlePainter.selectedColour = handleHiLite[entry];
		int32_t flags = band.active ? CurveHandlePainter::kFilled : 0;
		if (i == hoverBand)
			flags |= CurveHandlePainter::kHovered;
		if (i == current)
			flags |= CurveHandlePainter::kSelected;
		handlePainter.draw (port, flags, band.freq, band.gain);
		if (hasMicroOption () && band.active)
			drawBandInfo (port, band);
	}
}

void ParamEqCurveDisplay::drawBandInfo (IGraphicsPort& port, const BandRecord& band) const
{
	Rect client = getViewBox ().getClientRect ();
	// The strip is the font size plus 3.5, cut to whole pixels: a size of 12 gives 15.
	const int32_t stripHeight = truncated (double (bandInfoFont.size) + 3.5);
	Rect strip {0, client.getHeight () - stripHeight, client.getWidth (), client.getHeight ()};
	port.fillRect (strip, Brush::solid (bandInfoBack));
	String text;
	formatBandInfo (text, band.freq, band.gain);
	port.drawText (strip, text, bandInfoFont, Brush::solid (textColour), IGraphicsPort::kAlignCenter);
}

// Mouse -------------------------------------------------------------------------------------

int32_t ParamEqCurveDisplay::hitTest (Point where, Point& offset) const
{
	StyleReader reader (getVisualStyle ());
	const int64_t snap = reader.getInt ("handleSnap", 8);
	// The box is centred on the handle: a snap of 8 gives 17 pixels, from p.x - 8 to p.x + 8. The
	// 64-bit type leaves room for large snap values from the style.
	const int64_t box = 2 * snap + 1;
	// At 2 a band that is off must be hit in its box like an active one. With other values it is
	// found by horizontal distance alone, at any height.
	const int32_t limit = StyleReader::toInt (reader.getMetric ("limitOffSnap", 1.));
	const int64_t width = getViewBox ().getClientRect ().getWidth ();
	int64_t best = width;
	int32_t bestBand = -1;
	Point bestOffset;
	for (int32_t i = 0, n = countBands (); i < n; i++)
	{
		const BandRecord& band = bands[size_t (i)];
		if (!band.valid)
			continue;
		const Point p = pixelOf (band.freq, band.gain);
		const Point toHandle {truncated (double (where.x) - p.x), truncated (double (where.y) - p.y)};
		const bool inBox =
			p.x - snap <= where.x && where.x < p.x - snap + box && p.y - snap <= where.y && where.y < p.y - snap + box;
		// A hit in a box ends the search, so of overlapping handles the lowest index wins, and a
		// box beats an off band found by distance earlier in the loop.
		if ((limit == 2 || band.active) && inBox)
		{
			offset = toHandle;
			return i;
		}
		if (limit != 2 && !band.active)
		{
			const int64_t distance = std::llabs (int64_t (where.x) - p.x);
			// The strict comparison lets the lower index win at equal distances.
			if (distance < best)
			{
				best = distance;
				bestBand = i;
				bestOffset = toHandle;
			}
		}
	}
	// Below 1 an off band can be caught from anywhere within the view's width; otherwise it must
	// be closer than a tenth of it, so under 40 pixels at a width of 400.
	const bool near = limit < 1 ? best < width : double (best) < 0.1 * double (width);
	if (bestBand >= 0 && near)
	{
		offset = bestOffset;
		return bestBand;
	}
	return -1;
}

IMouseHandler* ParamEqCurveDisplay::createMouseHandler (const MouseEvent& event)
{
	if (hasSelectOption () || !eq)
		return nullptr;
	Point offset;
	const int32_t band = hitTest (event.where, offset);
	if (band < 0)
		return nullptr;
	StyleReader reader (getVisualStyle ());
	// 0 moves the handle right under the pointer, 1 keeps the measured grip and 2 uses a fixed
	// distance in both directions. Any other value behaves like 1.
	const int32_t useOffset = reader.getInt ("useOffset", 1);
	if (useOffset == 0)
		offset = {};
	else if (useOffset == 2)
	{
		const int32_t fixed = reader.getInt ("fixedOffset", 10);
		offset = {fixed, fixed};
	}
	return new Handler (this, offset, band);
}

void ParamEqCurveDisplay::setHoverBand (int32_t band)
{
	if (band == hoverBand)
		return;
	hoverBand = band;
	pictureStale = true;
	getViewBox ().invalidate ();
}

bool ParamEqCurveDisplay::onMouseMove (const GuiEvent& event)
{
	if (hasSelectOption ())
		return false;
	Point offset;
	const int32_t band = hitTest (DisplayEvents::positionOf (event), offset);
	// The selection is sent when the hovered band changes, not with each pointer movement; leaving
	// all handles sends -1.
	if (band != hoverBand)
	{
		setHoverBand (band);
		if (eq)
			eq->selectBand (band);
	}
	return true;
}

bool ParamEqCurveDisplay::onMouseLeave (const GuiEvent& event)
{
	if (hasSelectOption ())
		return false;
	if (hoverBand == -1)
		return true;
	hoverBand = -1;
	pictureStale = true;
	if (eq)
		eq->selectBand (-1);
	getViewBox ().invalidate ();
	return true;
}

bool ParamEqCurveDisplay::onMouseWheel (const GuiEvent& event)
{
	if (hasSelectOption () || !eq)
		return false;
	Point offset;
	const int32_t band = hitTest (DisplayEvents::positionOf (event), offset);
	// A band that is off, or no band at all, leaves the wheel event unhandled.
	if (band < 0 || !bands[size_t (band)].active)
		return false;
	eq->selectBand (band);
	const float q = eq->getBandQ (band);
	float changed = q;
	if (event.subCode == 0)
		changed += kQStep;
	else if (event.subCode == 1)
		changed -= kQStep;
	// Other sub-codes leave the value equal to q and thus write nothing. A NaN would pass the
	// inequality, so the finite test is needed as well.
	if (changed != q && std::isfinite (changed))
	{
		// Each accepted wheel step forms an edit of its own, opened and closed around the single
		// change.
		eq->editBand (band, true);
		eq->setBandQ (band, changed);
		eq->editBand (band, false);
	}
	return true;
}

// Events ------------------------------------------------------------------------------------

void ParamEqCurveDisplay::onAttached (uint64_t payload)
{
	// Observing begins before layout reads the records, so a later change to a band arrives as a
	// message.
	observe (eq);
	ParamDisplay::onAttached (payload);
	// The scale comes before the layers, which are created with it. Layout supplies the ranges and
	// readStyle the colours and flags that both render calls use, so they have to run last.
	scaleFactor = getWindowScaleFactor ();
	layout ();
	readStyle ();
	renderUnits ();
	renderGrid ();
}

void ParamEqCurveDisplay::onDetached (uint64_t payload)
{
	// The bitmaps are dropped while detached; the next attach renders them for whatever window,
	// scale and style then apply.
	unitsImage = nullptr;
	gridImage = nullptr;
	picture = nullptr;
	stopObserving ();
	ParamDisplay::onDetached (payload);
}

void ParamEqCurveDisplay::onSizeChanged (Point size)
{
	ParamDisplay::onSizeChanged (size);
	// Both layers depend on the client size and on the zero line's position, which layout
	// recalculates first.
	layout ();
	renderUnits ();
	renderGrid ();
	getViewBox ().invalidate ();
}

void ParamEqCurveDisplay::onDisplayPropertiesChanged (const GuiEvent& event)
{
	const float before = getScaleFactor ();
	takeContentScale (event);
	// The layers are rendered again if the scale really changed and one of them exists. The
	// picture needs no handling here, since its key contains the scale.
	if (getScaleFactor () != before && (gridImage || unitsImage))
	{
		renderUnits ();
		renderGrid ();
	}
	getViewBox ().invalidate ();
}

void ParamEqCurveDisplay::notify (ISubject* subject, IMessage& message)
{
	if (!eq)
		return;
	const bool bandChanged = messageIdEquals (message, DisplaySignals::kEqBandChanged);
	if (bandChanged || messageIdEquals (message, DisplaySignals::kFilterChanged))
	{
		// Indexes past the records are not this display's to refresh.
		const int64_t index = messageArg (message, 0).asInt (-1);
		// A missing index reads as -1 and fails the range checks below, so such a message neither
		// refreshes nor redraws anything.
		const int32_t width = int32_t (sum.size ());
		if (bandChanged && index >= 0 && index < countBandRecords ())
			refreshBand (int32_t (index), width);
		else if (!bandChanged && index >= 0 && index < countFilterRecords ())
			refreshFilter (int32_t (index), width);
		else
			return;
		getViewBox ().invalidate ();
	}
	else if (messageIdEquals (message, DisplaySignals::kEqCurrentChanged))
	{
		// Marks the picture stale too, so the redraw picks up the new opacities even if the key is
		// unchanged.
		readOpacities ();
		getViewBox ().invalidate ();
	}
}
