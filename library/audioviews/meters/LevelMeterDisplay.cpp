/*
 * Paints a level or loudness meter by copying parts of images rendered beforehand. A rebuild
 * derives the layout from the style and view size, then renders a background with scale and labels
 * and a second image with the meter fully lit; painting puts down the background and copies as
 * much of the lit image as each value reaches. The layout must be read before either image is
 * rendered, and the background must exist before the lit image, which may copy from it. Attaching,
 * resizing, style, scale factor, channel or threshold changes cause a rebuild, while new values
 * only cause a repaint. Mouse tracking supplies the position shared by the marker line and the
 * tooltip text.
 */
#include "audioviews/meters/LevelMeterDisplay.h"

#include "audioviews/faders/FaderCurve.h"
#include "audioviews/graphics/GraphicsFactory.h"
#include "audioviews/graphics/StyleReader.h"
#include "audioviews/graphics/ViewEvents.h"
#include "audioviews/meters/MeterDisplayModel.h"
#include "audioviews/meters/MeterImageCache.h"
#include "audioviews/painters/ScaleStyle.h"

#include "core/object/IObserver.h"
#include "core/object/Message.h"
#include "core/values/TranslationTable.h"
#include "core/values/Variant.h"
#include "platform/gui/Tooltip.h"
#include "platform/gui/View.h"
#include "platform/gui/Window.h"

#include <algorithm>
#include <cmath>

DEFINE_CLASS_RECORD (LevelMeterDisplay, UserControl, "LevelMeterDisplay",
                     ([] () -> Object* { return UserControl::classRecord.createInstance (); }), nullptr, true);

namespace {

// The translatable texts of the tooltip.
TranslationScope displayScope ("LevelMeterDisplay");
// Objects in one source file are initialised from top to bottom, so these texts have to stay
// between displayScope above and displayScopeEnded below to be created while the scope is open.
const LocalString peakHoldText ("Peak Hold: %(1:1) dB");
const LocalString peakHoldStereoText ("Peak Hold L: %(1:1) dB - R: %(2:1) dB");
const LocalString loudnessStripsText ("Short-Term | Momentary");
const LocalString integratedText ("Integrated: %(1:1) LUFS");
const LocalString integratedRelativeText ("Integrated: %(1:1) LU");
const LocalString loudnessRangeText ("Loudness Range: %(1:1) LU");
// The comma expression exists for its side effect: it calls end during static initialisation,
// after the last text. The value true is only there so that there is something to initialise.
const bool displayScopeEnded = (TranslationScope::end (), true);

const Colour kRed {255, 0, 0, 255};
const Colour kYellow {255, 255, 0, 255};
const Colour kGreen {0, 255, 0, 255};
const Colour kWhite {255, 255, 255, 255};
const Colour kBlack {0, 0, 0, 255};
// All four parts are zero, which isSet reads as no colour given.
const Colour kClear {0, 0, 0, 0};
const Colour kMarkerShade {33, 33, 33, 127};

int32_t roundPixel (double value)
{
	return ScaleMath::round (value);
}

// Limits a computed size to 1..INT32_MAX, so a view without area still yields a bitmap of one
// pixel and a 64-bit product cannot wrap when narrowed.
int32_t atLeastOne (int64_t value)
{
	return value < 1 ? 1 : value > INT32_MAX ? INT32_MAX : int32_t (value);
}

/** Within 0..1; NaN and absent (-1) values stay below 0, so nothing is drawn. */
double upToOne (double position)
{
	// Any comparison with NaN is false, so NaN passes through unchanged and later fails the
	// callers' tests for a value above 0. A value of 1.2 becomes 1.
	return position > 1 ? 1 : position;
}

// Rectangles that do not overlap give a right edge left of the left one, or a bottom above the
// top, so callers test the result with isEmpty before drawing.
Rect intersect (const Rect& a, const Rect& b)
{
	return Rect {std::max (a.left, b.left), std::max (a.top, b.top), std::min (a.right, b.right),
	             std::min (a.bottom, b.bottom)};
}

/** Copies a part of the image, both rectangles cut by the same share where
    the destination leaves the client area. */
void copyPart (IGraphicsPort& port, IImage* image, Rect source, Rect destination, const Rect& client)
{
	// The test for an empty destination also keeps the divisions below from dividing by zero.
	if (image == nullptr || source.isEmpty () || destination.isEmpty ())
		return;
	// Source pixels per destination pixel, taken before any edge moves because the cuts below
	// change both rectangles. With a source of 0..100 and a destination of -10..40 the scale is 2,
	// so cutting 10 pixels at the left moves the source's left edge to 20.
	double scaleX = (double (source.right) - source.left) / (double (destination.right) - destination.left);
	double scaleY = (double (source.bottom) - source.top) / (double (destination.bottom) - destination.top);
	if (destination.left < client.left)
	{
		source.left += roundPixel ((double (client.left) - destination.left) * scaleX);
		destination.left = client.left;
	}
	if (destination.right > client.right)
	{
		source.right -= roundPixel ((double (destination.right) - client.right) * scaleX);
		destination.right = client.right;
	}
	if (destination.top < client.top)
	{
		source.top += roundPixel ((double (client.top) - destination.top) * scaleY);
		destination.top = client.top;
	}
	if (destination.bottom > client.bottom)
	{
		source.bottom -= roundPixel ((double (destination.bottom) - client.bottom) * scaleY);
		destination.bottom = client.bottom;
	}
	// A destination wholly outside the client area is turned inside out by the cuts, so emptiness
	// is tested a second time.
	if (source.isEmpty () || destination.isEmpty ())
		return;
	port.drawImage (image, source, destination, ImageMode {ImageMode::kNearest, 1.f});
}

// Cutting is enough here because a plain fill has no source that must be cut along with it, unlike
// copyPart.
void fillClipped (IGraphicsPort& port, const Rect& rect, const Brush& brush, const Rect& client)
{
	Rect clipped = intersect (rect, client);
	if (!clipped.isEmpty ())
		port.fillRect (clipped, brush);
}

/** A rectangle along the meter: from..to along it, one strip row across. */
Rect rowRect (bool vertical, int32_t from, int32_t to, int32_t crossFrom, int32_t crossTo)
{
	// Lets the rendering code work in terms of along and across. For the span 10..20 in the row
	// 0..16 the result is {0, 10, 16, 20} when vertical and {10, 0, 20, 16} when horizontal.
	return vertical ? Rect {crossFrom, from, crossTo, to} : Rect {from, crossFrom, to, crossTo};
}

// Tells a colour supplied by the style from the kClear default. A style that gives exactly 0, 0,
// 0, 0 counts as giving none.
bool isSet (const Colour& colour)
{
	return colour.red != 0 || colour.green != 0 || colour.blue != 0 || colour.alpha != 0;
}

} // namespace

LevelMeterDisplay::LevelMeterDisplay (MeterDisplayModel* model, const Rect& bounds, bool opaque)
: UserControl (bounds, StyleFlags (), String ()),
  model (AutoPtr<MeterDisplayModel>::shared (model))
{
	if (opaque)
	{
		// The flags are read back and extended rather than replaced, so bits already set by the
		// base class stay. The 64-bit value is split into its low and high halves for StyleFlags.
		ViewBox box = getViewBox ();
		uint64_t flags = uint64_t (box.getInteger (ViewBox::kStyle));
		box.setStyle (StyleFlags {uint32_t (flags) | kOpaque, uint32_t (flags >> 32)});
	}
}

LevelMeterDisplay::~LevelMeterDisplay ()
{
	// A display that goes while attached must not stay among the listeners.
	if (listening && model)
		model->removeListener (this);
}

IUnknown* LevelMeterDisplay::getModelOwner () const
{
	return model ? model->getOwner () : nullptr;
}

bool LevelMeterDisplay::isInWindow () const
{
	return getViewBox ().getWindow () != nullptr;
}

// A style set on the view itself wins over the theme. The pointer returned is also part of the
// image cache key and is what onColorSchemeChanged compares with, so all of them must get it from
// here.
IUnknown* LevelMeterDisplay::getVisualStyle () const
{
	ViewBox box = getViewBox ();
	if (IUnknown* own = box.getObject (ViewBox::kOwnStyle))
		return own;
	return box.getTheme ();
}

// Loudness mode shows short-term and momentary side by side, so it has two strips whatever the
// model's channel count is. Layout, rendering and painting all ask here and so agree on the
// number.
int32_t LevelMeterDisplay::countStrips () const
{
	if (!model)
		return 0;
	if (model->hasOption (MeterDisplayModel::kLoudnessMode))
		return 2;
	return model->getChannelCount ();
}

// Maps decibels to 0..1 along the meter. On a linear scale of -60..0, a value of -15 gives 45 / 60
// = 0.75, which the model's curve may then bend. The fader scale bypasses both the range and the
// curve.
double LevelMeterDisplay::positionOfValue (double decibels) const
{
	if (!model)
		return 0;
	if (model->hasOption (MeterDisplayModel::kFaderScale))
		return FaderCurve::dbToPosition (true, decibels);
	double span = double (model->getScaleMax ()) - model->getScaleMin ();
	// A scale whose ends coincide gives position 0 instead of a division by zero.
	double inverse = span != 0 ? 1 / span : 0;
	double p = std::clamp ((decibels - model->getScaleMin ()) * inverse, 0.0, 1.0);
	// std::clamp lets NaN through, and only NaN differs from itself. Without this step it would
	// reach the curve and the pixel conversions.
	if (!(p == p))
		p = 0;
	if (MeterScaleCurve* curve = model->getScaleCurve ())
		p = curve->linearToCurve (p);
	return p;
}

// Undoes positionOfValue, so the steps run in reverse order: first the curve, then the range. On a
// linear scale of -60..0 the position 0.75 gives 0.75 * 60 - 60 = -15.
double LevelMeterDisplay::valueAtPosition (double position) const
{
	if (!model)
		return 0;
	if (model->hasOption (MeterDisplayModel::kFaderScale))
		return FaderCurve::positionToDb (true, position);
	double p = position;
	if (MeterScaleCurve* curve = model->getScaleCurve ())
		p = curve->curveToLinear (p);
	// The clamp comes after the curve so that a position outside the meter, or a curve result
	// outside 0..1, still yields a value within the scale.
	p = std::clamp (p, 0.0, 1.0);
	if (!(p == p))
		p = 0;
	return p * (double (model->getScaleMax ()) - model->getScaleMin ()) + model->getScaleMin ();
}

// Images ------------------------------------------------------------------------------------

void LevelMeterDisplay::rebuildImages ()
{
	IUnknown* style = getVisualStyle ();
	StyleReader reader (style);
	Rect client = getViewBox ().getClientRect ();
	// The key gathers view size, strip count, style, scale and thresholds, so displays that agree
	// in them can share one set of images. An input that changes the rendering has to be added
	// here as well, or a cached entry could be used for a display it doesn't suit.
	MeterImageKey key;
	key.width = client.getWidth ();
	key.height = client.getHeight ();
	key.channels = countStrips ();
	key.style = style;
	key.contentScale = contentScale;
	key.backColor = reader.getColour ("backcolor", kWhite);
	if (model)
	{
		key.faderScale = model->hasOption (MeterDisplayModel::kFaderScale);
		key.loudness = model->hasOption (MeterDisplayModel::kLoudnessMode);
		key.kSystemColours = model->hasOption (MeterDisplayModel::kKSystemColors);
		MeterDisplayModel::makeScaleKey (key.scaleKey, model->getScaleProvider ());
		key.minimum = model->getScaleMin ();
		key.maximum = model->getScaleMax ();
		key.warning = model->getWarningLevel ();
		key.clip = model->getClipLevel ();
	}
	MeterImageCache& cache = MeterImageCache::instance ();
	if (MeterImageCacheEntry* entry = cache.find (key))
	{
		// The images fit only the layout they were rendered with, because draw finds its strips
		// through that layout. Both are therefore taken from the same entry.
		layout = entry->getLayout ();
		meterImage = AutoPtr<IImage>::shared (entry->getMeterImage ());
		backgroundImage = AutoPtr<IImage>::shared (entry->getBackgroundImage ());
		return;
	}
	// The order matters: both renderers use the layout, and renderMeterImage may copy strips out
	// of the finished background.
	readLayout ();
	renderBackground ();
	renderMeterImage ();
	overlayImage = AutoPtr<IImage>::shared (reader.getImage ("ebu.LRAOverlay"));
	// Sharing is the style's choice. Without a "cached" metric the images belong to this display
	// alone and are rendered again on each rebuild.
	if (reader.getMetric ("cached", 0) != 0)
	{
		AutoPtr<MeterImageCacheEntry> entry (new MeterImageCacheEntry (key, layout, meterImage, backgroundImage));
		cache.insert (entry);
	}
}

// Turns style metrics and the view size into the pixel measures used by rendering and painting.
// Example for a vertical meter 60 wide with two strips, a scale of 20, side paddings of 2 each and
// a tick gap of 4: 60 - 20 - 4 - 4 = 32, so each strip is 16 wide.
void LevelMeterDisplay::readLayout ()
{
	StyleReader reader (getVisualStyle ());
	Rect client = getViewBox ().getClientRect ();
	int32_t width = client.getWidth ();
	int32_t height = client.getHeight ();
	// Starts from defaults so that nothing from the former style or size survives.
	layout = MeterLayout ();
	// A view at least as wide as it is high is horizontal, which includes a square one. A nonzero
	// "verticalfixed" makes it vertical whatever its shape.
	layout.vertical = !(width >= height && reader.getMetric ("verticalfixed", 0) == 0);
	Font font = reader.getFont ("textfont", Font::getDefaultFont ());
	// Room for the labels when the style names none: the width of a two-digit negative number
	// beside a vertical meter, or the height of one text line under a horizontal one.
	int32_t defaultScaleSize = layout.vertical ? Font::measureTextWidth ("-00", font) : StyleReader::toInt (font.size);
	int32_t cross = layout.vertical ? width : height;

	layout.tickSize = reader.getInt ("ticksize", 0);
	layout.textLeft = reader.getMetric ("scale.textleft", 0) != 0;
	layout.textVOffset = reader.getInt ("scale.textvoffset", 0);
	layout.scaleSize = reader.getInt ("scalesize", defaultScaleSize);
	layout.peakHoldStroke = reader.getInt ("peakhold.strokewidth", 1);
	layout.paddingLeft = reader.getInt ("scalepadding.left", 0);
	layout.paddingTop = reader.getInt ("scalepadding.top", 0);
	layout.paddingRight = reader.getInt ("scalepadding.right", 0);
	layout.paddingBottom = reader.getInt ("scalepadding.bottom", 0);
	layout.reductionOffset = reader.getInt ("reductionOffset", 0);
	layout.reductionFrame = reader.getInt ("reductionFrame", 0);
	layout.reductionWidth = reader.getInt ("reductionWidth", 0);

	// 64 bits keep the subtractions below from overflowing when a style supplies extreme sizes.
	int64_t strip = cross;
	// With a vertical text offset the labels take no room of their own, so the strips may use the
	// full cross size.
	if (layout.textVOffset == 0)
		strip -= layout.scaleSize;
	// A "stripsize" from the style replaces the computed size, but the paddings and the tick gap
	// still come off it.
	strip = reader.getInt ("stripsize", StyleReader::toInt (double (strip)));
	strip -= layout.vertical ? int64_t (layout.paddingLeft) + layout.paddingRight
	                         : int64_t (layout.paddingTop) + layout.paddingBottom;
	int32_t strips = countStrips ();
	if (strips >= 2)
	{
		// The tick gap lies between the two strips.
		if (strip <= layout.tickSize)
			layout.tickSize = 0;
		else
			strip -= layout.tickSize;
		// Adding 0.5 before the cut to an integer rounds to the nearest pixel, so 33 left for two
		// strips gives 17 each.
		strip = int64_t (double (strip) / strips + 0.5);
	}
	// A strip wider than the view (or below nothing) shows no more than one
	// as wide as the view: the images stay within the view's size.
	layout.strip = int32_t (std::clamp<int64_t> (strip, 0, cross > 0 ? cross : 0));

	layout.reductionColor = reader.getColour ("scale.reductioncolor", kRed);
	layout.reductionFrameColor = reader.getColour ("scale.reductionframecolor", kBlack);
	layout.lufsColor = reader.getColour ("ebuLUFScolor", kWhite);
}

void LevelMeterDisplay::renderBackground ()
{
	IUnknown* style = getVisualStyle ();
	StyleReader reader (style);
	ViewBox box = getViewBox ();
	Rect client = box.getClientRect ();
	int32_t width = client.getWidth ();
	int32_t height = client.getHeight ();
	int32_t strips = countStrips ();
	bool loudness = model && model->hasOption (MeterDisplayModel::kLoudnessMode);

	// Displays with a single strip have an image of their own, since the two-strip one would not
	// line up with their layout.
	IImage* backImage = reader.getImage (loudness || strips >= 2 ? "backimage" : "monobackimage");
	// Artwork that already has the view's exact size is used as it is, without scale ticks or
	// labels drawn over it. At any other size the code below scales it into a new bitmap.
	if (backImage && reader.getImage ("fixedmeterstripes") && backImage->getWidth () == width &&
	    backImage->getHeight () == height)
	{
		backgroundImage = AutoPtr<IImage>::shared (backImage);
		return;
	}
	bool opaque = (uint64_t (box.getInteger (ViewBox::kStyle)) & kOpaque) != 0;
	AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (atLeastOne (width), atLeastOne (height),
	                                                        opaque ? IBitmap::kOpaque : IBitmap::kAlpha, contentScale));
	// The field gets a reference of its own through retain, next to the one held by the local
	// pointer, which ends with this method.
	backgroundImage = bitmap.get ();
	if (bitmap)
		bitmap->retain ();
	AutoPtr<IGraphicsPort> port (GraphicsFactory::createBitmapGraphics (bitmap));
	if (!port)
		return;
	if (!backImage)
		port->fillRect (client, Brush (Brush::kSolid, reader.getColour ("backcolor", kBlack)));
	else
	{
		// The colour goes beneath the artwork only if the style gives one; otherwise the
		// transparent parts of the image stay free of any fill.
		Colour back = reader.getColour ("backcolor", kClear);
		if (isSet (back))
			port->fillRect (client, Brush (Brush::kSolid, back));
		int32_t offset = layout.textLeft ? layout.scaleSize : 0;
		Rect source {offset, 0, backImage->getWidth () - offset, backImage->getHeight ()};
		Rect destination {offset, 0, bitmap->getWidth () - offset, bitmap->getHeight ()};
		if (!source.isEmpty () && !destination.isEmpty ())
			port->drawImage (backImage, source, destination, ImageMode ());
	}

	ScaleStyle scale (model ? model->getScaleProvider () : nullptr);
	scale.read (style);
	Rect ticks {client.left + layout.paddingLeft, client.top + layout.paddingTop, client.right - layout.paddingRight,
	            client.bottom - layout.paddingBottom};
	// The cross extent covered by ticks: two strips plus the gap between them, 16 + 4 + 16 = 36 in
	// the layout example, or just the one strip.
	int32_t across = strips >= 2 ? 2 * layout.strip + layout.tickSize : layout.strip;
	if (!layout.vertical)
		ticks.bottom = ticks.top + across;
	else
	{
		ticks.right = ticks.left + across;
		if (layout.textLeft && layout.textVOffset == 0)
		{
			// Labels at the left push the strips to the right by their width. draw moves its
			// origin by the same amount, and the two must stay in step or the bars would miss the
			// ticks.
			ticks.left += layout.scaleSize;
			ticks.right += layout.scaleSize;
		}
		if (layout.paddingTop != 0 || layout.paddingBottom != 0)
			ticks.bottom -= layout.paddingTop + layout.paddingBottom;
	}
	int32_t orientation = layout.vertical ? ScaleStyle::kVertical : ScaleStyle::kHorizontal;
	scale.drawTicks (*port, ticks, orientation);

	if (layout.scaleSize > 0)
	{
		Rect labels;
		if (!layout.vertical)
			labels = Rect {client.left, client.bottom - layout.scaleSize, client.right, client.bottom};
		else
		{
			// At the right the column ends at the padding: with width 60, a scale of 20 and a
			// padding of 2 it covers 38..58.
			int32_t left = layout.textLeft ? client.left : width - layout.scaleSize - layout.paddingRight;
			labels = Rect {left, client.top + layout.paddingTop, left + layout.scaleSize,
			               client.bottom - layout.paddingBottom};
		}
		scale.drawLabels (*port, labels, orientation);
	}
}

// Renders the meter as if at full level, in three rows side by side, each as thick as a strip. The
// first two are lit bands and the third holds the colours of peak marks. Painting copies from row
// * strip, so a strip of 16 puts the rows at 0, 16 and 32.
void LevelMeterDisplay::renderMeterImage ()
{
	IUnknown* style = getVisualStyle ();
	StyleReader reader (style);
	Rect client = getViewBox ().getClientRect ();
	bool vertical = layout.vertical;
	int32_t length = vertical ? client.getHeight () : client.getWidth ();
	int32_t strip = layout.strip;
	int64_t crossSize = 3 * int64_t (strip);
	int32_t imageWidth = vertical ? atLeastOne (crossSize) : atLeastOne (length);
	int32_t imageHeight = vertical ? atLeastOne (length) : atLeastOne (crossSize);
	// Ready-made artwork is accepted only at exactly the computed size, because painting locates
	// the rows by multiples of the strip size.
	if (IImage* fixed = reader.getImage ("fixedmeterstripes"))
		if (fixed->getWidth () == imageWidth && fixed->getHeight () == imageHeight)
		{
			meterImage = AutoPtr<IImage>::shared (fixed);
			return;
		}

	double warnPos = model ? positionOfValue (model->getWarningLevel ()) : 0;
	double clipPos = model ? positionOfValue (model->getClipLevel ()) : 0;

	Colour maxBand = reader.getColour ("maxband", kRed);
	Colour clipBand = reader.getColour ("threshclipband", kRed);
	Colour warnBand = reader.getColour ("threshwarnband", kYellow);
	Colour minBand = reader.getColour ("minband", kGreen);
	Colour maxDot = reader.getColour ("maxdot", kRed);
	Colour clipDot = reader.getColour ("threshclipdot", kRed);
	Colour warnDot = reader.getColour ("threshwarndot", kYellow);
	Colour minDot = reader.getColour ("mindot", kGreen);
	bool kSystem = model && model->hasOption (MeterDisplayModel::kKSystemColors);
	// The K-System colours take precedence if the model sets both options. They replace only the
	// bands and leave the dot colours as read above.
	if (kSystem)
	{
		clipBand = reader.getColour ("ksysthreshclipband", kRed);
		warnBand = reader.getColour ("ksysthreshwarnband", kYellow);
		minBand = reader.getColour ("ksysminband", kGreen);
	}
	else if (model && model->hasOption (MeterDisplayModel::kLoudnessMode))
	{
		// The plain colours are kept as defaults for the loudness names, so a style without those
		// entries retains its ordinary warning and minimum colours.
		Colour plainWarn = warnBand;
		Colour plainMin = minBand;
		clipBand = reader.getColour ("ebu.threshclipband", kYellow);
		warnBand = reader.getColour ("ebu.threshwarnband", plainWarn);
		minBand = reader.getColour ("ebu.minband", plainMin);
		maxDot = reader.getColour ("ebu.maxdot", maxBand);
		clipDot = reader.getColour ("ebu.threshclipdot", kYellow);
		warnDot = reader.getColour ("ebu.threshwarndot", plainWarn);
		minDot = reader.getColour ("ebu.mindot", plainMin);
	}
	bool solid = kSystem || reader.getMetric ("nogradient", 0) != 0;
	double gridOpacity = reader.getMetric ("bandgridopacity", 0.15);

	AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (imageWidth, imageHeight, IBitmap::kOpaque, contentScale));
	// As with the background, the extra retain lets the image outlive the local pointer. The field
	// is set before the drawing port is tested, so without a port the bitmap stays in place
	// undrawn.
	meterImage = bitmap.get ();
	if (bitmap)
		bitmap->retain ();
	AutoPtr<IGraphicsPort> port (GraphicsFactory::createBitmapGraphics (bitmap));
	AutoPtr<IGradientBrush> gradient (GraphicsFactory::createGradient (0));
	if (!port || !gradient)
		return;
	gradient->setVertical (vertical);
	ScaleStyle scale (model ? model->getScaleProvider () : nullptr);
	scale.read (style);
	// Applies to the ticks drawn over the bands near the end, which are meant to show as a faint
	// grid.
	scale.setAlpha (gridOpacity);

	// One gradient brush is reused for all fills, so its colours must be set before each of them.
	// Where two thresholds fall on the same pixel, the empty span between them is skipped.
	auto fillGradient = [&] (int32_t from, int32_t to, int32_t crossFrom, int32_t crossTo, const Colour& start,
	                         const Colour& end) {
		gradient->setStartColour (start);
		gradient->setEndColour (end);
		Rect rect = rowRect (vertical, from, to, crossFrom, crossTo);
		if (!rect.isEmpty ())
			port->fillRect (rect, gradient->getBrush ());
	};
	auto fillSolid = [&] (int32_t from, int32_t to, int32_t crossFrom, int32_t crossTo, const Colour& colour) {
		Rect rect = rowRect (vertical, from, to, crossFrom, crossTo);
		if (!rect.isEmpty ())
			port->fillRect (rect, Brush (Brush::kSolid, colour));
	};
	// A vertical image has its maximum at the top, so its edges count from the other end. With
	// length 200, warning at 0.75 and clip at 0.9, the horizontal edges are 150 and 180 and the
	// vertical ones 50 for warning and 20 for clip.
	int32_t xWarn = int32_t (warnPos * length + 0.5);
	int32_t xClip = int32_t (clipPos * length + 0.5);
	int32_t yClip = int32_t ((1 - clipPos) * length + 0.5);
	int32_t yWarn = int32_t ((1 - warnPos) * length + 0.5);

	// Row 3: the colours of the peak marks.
	int32_t dotFrom = 2 * strip;
	int32_t dotTo = 3 * strip;
	if (!vertical)
	{
		fillGradient (0, xWarn, dotFrom, dotTo, minDot, warnDot);
		fillGradient (xWarn, xClip, dotFrom, dotTo, warnDot, clipDot);
		fillGradient (xClip, length, dotFrom, dotTo, clipDot, maxDot);
	}
	else
	{
		// From top to bottom the colours run from maximum to minimum, so both the order of the
		// spans and the two colours of each are reversed against the horizontal case.
		fillGradient (0, yClip, dotFrom, dotTo, maxDot, clipDot);
		fillGradient (yClip, yWarn, dotFrom, dotTo, clipDot, warnDot);
		fillGradient (yWarn, length, dotFrom, dotTo, warnDot, minDot);
	}

	int32_t strips = countStrips ();
	bool twoStrips = strips >= 2;
	IImage* backImage = reader.getImage (
		(model && model->hasOption (MeterDisplayModel::kLoudnessMode)) || twoStrips ? "backimage" : "monobackimage");
	// With artwork, the background is first copied under the bands, which then become translucent
	// so that it shows through. Copying after the bands would cover them. The third row is
	// untouched and keeps its full dot colours.
	if (backImage && backgroundImage)
	{
		for (int32_t row = 0; row < (twoStrips ? 2 : 1); row++)
		{
			// The background has a tick gap between its strips but the lit image has none. With a
			// strip of 16 and a gap of 4, the second strip is read from 20..36 and written to
			// 16..32.
			int32_t sourceFrom = row * (layout.tickSize + strip);
			Rect source = rowRect (vertical, 0, length, sourceFrom, sourceFrom + strip);
			Rect destination = rowRect (vertical, 0, length, row * strip, (row + 1) * strip);
			if (!source.isEmpty () && !destination.isEmpty ())
				port->drawImage (backgroundImage, source, destination, ImageMode {ImageMode::kNearest, 1.f});
		}
		uint8_t alpha = StyleReader::alphaOf (reader.getMetric ("gradientopacity", 0.5));
		clipBand.alpha = alpha;
		warnBand.alpha = alpha;
		maxBand.alpha = alpha;
		minBand.alpha = alpha;
	}

	// Rows 1 and 2: the fully lit bands.
	int32_t bandsTo = 2 * strip;
	// The gradient style blends across each whole zone between two thresholds, and both lit rows
	// are filled at once since they look the same.
	if (!solid)
	{
		if (!vertical)
		{
			fillGradient (0, xWarn, 0, bandsTo, minBand, warnBand);
			fillGradient (xWarn, xClip, 0, bandsTo, warnBand, clipBand);
			fillGradient (xClip, length, 0, bandsTo, clipBand, maxBand);
		}
		else
		{
			fillGradient (0, yClip, 0, bandsTo, maxBand, clipBand);
			fillGradient (yClip, yWarn, 0, bandsTo, clipBand, warnBand);
			fillGradient (yWarn, length, 0, bandsTo, warnBand, minBand);
		}
	}
	else if (!vertical)
	{
		// Solid zones meet in a short blend, four pixels wide at the warning level and two at the
		// clip level. With edges at 150 and 180 the fills are 0..148, 148..152, 152..179, 179..181
		// and 181 to the end. The maximum colour is not used here.
		fillSolid (0, xWarn - 2, 0, bandsTo, minBand);
		fillGradient (xWarn - 2, xWarn + 2, 0, bandsTo, minBand, warnBand);
		fillSolid (xWarn + 2, xClip - 1, 0, bandsTo, warnBand);
		fillGradient (xClip - 1, xClip + 1, 0, bandsTo, warnBand, clipBand);
		fillSolid (xClip + 1, length, 0, bandsTo, clipBand);
	}
	else
	{
		fillSolid (0, yClip - 1, 0, bandsTo, clipBand);
		fillGradient (yClip - 1, yClip + 1, 0, bandsTo, clipBand, warnBand);
		fillSolid (yClip + 1, yWarn - 2, 0, bandsTo, warnBand);
		fillGradient (yWarn - 2, yWarn + 2, 0, bandsTo, warnBand, minBand);
		fillSolid (yWarn + 2, length, 0, bandsTo, minBand);
	}

	// Ticks cover only the two lit rows, so the marks copied from the third row stay free of grid
	// lines. With artwork they are left out, as the copied background already carries them.
	if (!backImage)
		scale.drawTicks (*port, rowRect (vertical, 0, length, 0, bandsTo),
		                 vertical ? ScaleStyle::kVertical : ScaleStyle::kHorizontal);

	if (IImage* overlay = reader.getImage (vertical ? "overlay.vertical" : "overlay.horizontal"))
	{
		Rect source {0, 0, overlay->getWidth (), overlay->getHeight ()};
		// The overlay is stretched over each strip row separately and comes last, so it lies above
		// bands and ticks. The mark row gets none.
		for (int32_t row = 0; row < (twoStrips ? 2 : 1) && !source.isEmpty (); row++)
		{
			Rect destination = rowRect (vertical, 0, length, row * strip, (row + 1) * strip);
			if (!destination.isEmpty ())
				port->drawImage (overlay, source, destination, ImageMode ());
		}
	}
}

// Painting ----------------------------------------------------------------------------------

void LevelMeterDisplay::draw (const GuiEvent& event)
{
	AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
	if (!port)
		return;
	Rect client = getViewBox ().getClientRect ();
	int32_t width = client.getWidth ();
	int32_t height = client.getHeight ();
	int32_t availW = width - layout.paddingLeft - layout.paddingRight;
	int32_t availH = height - layout.paddingTop - layout.paddingBottom;
	Point origin {client.left, client.top};
	// Must match the shift renderBackground gives the ticks: labels at the left move the strips by
	// the scale size, and in that case the paddings are not added to the origin.
	if (layout.textLeft && layout.scaleSize != 0 && layout.textVOffset == 0)
		origin.x += layout.scaleSize;
	else if (layout.paddingLeft != 0 || layout.paddingTop != 0)
	{
		origin.x += layout.paddingLeft;
		origin.y += layout.paddingTop;
	}

	// The background is painted before the checks below, so a disabled meter or one without a
	// model still shows its scale.
	if (backgroundImage)
		port->drawImage (backgroundImage, Point {0, 0});
	if (availW <= 0 || availH <= 0 || !model || !model->isEnabled () || !meterImage)
		return;

	// Later calls paint over earlier ones: the strips come first, then the loudness marks and the
	// reduction bar, and the mouse line ends up on top.
	drawStrips (*port, client, origin, availW, availH);
	if (model->hasOption (MeterDisplayModel::kLoudnessMode))
	{
		drawLoudnessRange (*port, client);
		drawIntegratedMarker (*port, client, availW, availH);
	}
	if (layout.vertical && model->hasOption (MeterDisplayModel::kMarkerBar))
		drawReductionBar (*port, client, availW, availH);
	if (mouseInside)
		drawMouseMarker (*port, client, availW, availH);
}

void LevelMeterDisplay::drawStrips (IGraphicsPort& port, const Rect& client, Point origin, int32_t availW,
                                    int32_t availH)
{
	const MeterLayout& l = layout;
	int32_t strip = l.strip;
	uint32_t options = model->getOptions ();
	bool loudness = (options & MeterDisplayModel::kLoudnessMode) != 0;
	int32_t strips = countStrips ();
	// Across a horizontal meter the strips have to stop above the label row; along a vertical one
	// they stop at the lower padding.
	int32_t limitAcross = l.paddingTop + availH - l.scaleSize;
	int32_t limitAlong = l.paddingTop + availH;

	// The image rectangle of a mark along the meter at [from, to) in the
	// image row, and where it goes in the view.
	auto bar = [&] (int32_t index, int32_t offset, double value) {
		if (!l.vertical)
		{
			// Without paddings the source and target columns are the same, so each pixel keeps the
			// colour of its place on the scale. A value of 0.5 over 200 pixels copies columns
			// 0..100.
			int32_t x = roundPixel (value * availW);
			copyPart (port, meterImage, Rect {0, index * strip, x, (index + 1) * strip},
			          Rect {l.paddingLeft, origin.y + offset, x, std::min (origin.y + offset + strip, limitAcross)},
			          client);
		}
		else
		{
			// Vertical bars grow upwards: 0.75 of 200 pixels gives y = 50, and everything from
			// there down is copied.
			int32_t y = roundPixel ((1 - value) * availH);
			copyPart (port, meterImage, Rect {index * strip, y + l.paddingBottom, (index + 1) * strip, client.bottom},
			          Rect {origin.x + offset, y, origin.x + offset + strip, limitAlong}, client);
		}
	};
	// A mark of the given size ending at (horizontal) or starting at
	// (vertical) the value, from the image row.
	auto mark = [&] (int32_t row, int32_t offset, double value, int32_t size, bool centred) {
		if (!l.vertical)
		{
			int32_t x = roundPixel (value * availW);
			// At x = 100 a plain mark of size 1 covers 99..100, ending where the bar ends, while a
			// centred one of size 2 covers 99..101.
			int32_t from = centred ? x - size / 2 : x - size;
			int32_t to = centred ? x + size / 2 : x;
			copyPart (port, meterImage, Rect {from, row * strip, to, (row + 1) * strip},
			          Rect {from, origin.y + offset, to, std::min (origin.y + offset + strip, limitAcross)}, client);
		}
		else
		{
			int32_t y = roundPixel ((1 - value) * availH);
			// The source height is derived from this limited bottom, so a mark near the lower end
			// is cut rather than squeezed. The inner max keeps the bounds of std::clamp in order,
			// which it requires.
			int32_t bottom = std::clamp (y + size, l.paddingTop, std::max (l.paddingTop, limitAlong));
			copyPart (port, meterImage, Rect {row * strip, y, (row + 1) * strip, y + (bottom - y)},
			          Rect {origin.x + offset, y, origin.x + offset + strip, bottom}, client);
		}
	};

	for (int32_t i = 0; i < strips; i++)
	{
		int32_t offset = i * (strip + l.tickSize);
		// The lit image has only two band rows, so strips from the third on reuse the second.
		int32_t row = i < 2 ? i : 1;
		if (loudness)
		{
			double value = upToOne (
				model->getLoudnessPosition (i == 0 ? MeterDisplayModel::kShortTerm : MeterDisplayModel::kMomentary));
			if (value > 0)
				bar (row, offset, value);
			continue;
		}
		// The first argument selects the reading: 0 is the level, 1 its peak, 2 the second level
		// and 3 the second level's peak. A reading whose option is off counts as 0 and is not
		// drawn.
		double level = (options & MeterDisplayModel::kShowLevel) ? upToOne (model->getMeterPosition (0, i)) : 0;
		double second = (options & MeterDisplayModel::kShowLevel2) ? upToOne (model->getMeterPosition (2, i)) : 0;
		// The second level gets the bar only when it is shown alone. Together with the first it
		// becomes a two-pixel line in the dot colours, so both remain readable on one strip.
		if ((options & MeterDisplayModel::kShowLevel2) && !(options & MeterDisplayModel::kShowLevel))
		{
			if (second > 0)
				bar (row, offset, second);
		}
		else
		{
			if (level > 0)
				bar (row, offset, level);
			double peak = upToOne (model->getMeterPosition (1, i));
			// This peak is taken from the lit band row and so has the band colour of its position,
			// while the second level's marks use the third row.
			if ((options & MeterDisplayModel::kShowPeak) && peak > 0)
				mark (row, offset, peak, l.peakHoldStroke, false);
			if (second > 0)
				mark (2, offset, second, 2, true);
		}
		if ((options & MeterDisplayModel::kShowLevel2) && (options & MeterDisplayModel::kShowPeak2))
		{
			double peak2 = upToOne (model->getMeterPosition (3, i));
			if (peak2 > 0)
				mark (2, offset, peak2, l.peakHoldStroke, false);
		}
	}
}

void LevelMeterDisplay::drawLoudnessRange (IGraphicsPort& port, const Rect& client)
{
	if (!overlayImage)
		return;
	double low = model->getLoudnessPosition (MeterDisplayModel::kRangeMin);
	double high = model->getLoudnessPosition (MeterDisplayModel::kRangeMax);
	// An absent end (-1) has no range to show.
	if (!(low >= 0) || !(high >= 0))
		return;
	// Only the upper end needs limiting, since the test above has already rejected negative values
	// and NaN.
	low = upToOne (low);
	high = upToOne (high);
	int32_t w = client.getWidth () - layout.scaleSize;
	int32_t h = client.getHeight () - layout.scaleSize;
	// The whole overlay is stretched between the two ends. In a vertical meter with 200 pixels of
	// height, a range of 0.5..0.75 covers y 50..100.
	Rect destination = layout.vertical ? Rect {0, roundPixel ((1 - high) * h), w, roundPixel ((1 - low) * h)}
	                                   : Rect {roundPixel (low * w), 0, roundPixel (high * w), h};
	Rect source {0, 0, overlayImage->getWidth (), overlayImage->getHeight ()};
	destination = intersect (destination, client);
	if (!destination.isEmpty () && !source.isEmpty ())
		port.drawImage (overlayImage, source, destination, ImageMode ());
}

void LevelMeterDisplay::drawIntegratedMarker (IGraphicsPort& port, const Rect& client, int32_t availW, int32_t availH)
{
	double integrated = upToOne (model->getLoudnessPosition (MeterDisplayModel::kIntegrated));
	// NaN is treated like an absent value. The clamp below then puts the line at the low end of
	// the meter, as 1 - (-1) = 2 lies beyond the full length.
	if (!(integrated == integrated))
		integrated = -1;
	const MeterLayout& l = layout;
	if (!l.vertical)
	{
		// Measured from the high end and then turned round: 0.75 of 200 pixels without paddings
		// gives 50 - 1 = 49, so x is 151. The max guards std::clamp against reversed bounds.
		int32_t x = availW - std::clamp (roundPixel ((1 - integrated) * availW) - 1 + l.paddingRight, l.paddingLeft,
		                                 std::max (l.paddingLeft, l.paddingLeft + availW));
		int32_t bottom = client.getHeight () - l.scaleSize;
		// The four-pixel shade goes first and the two-pixel line over its middle, which leaves a
		// dark edge of one pixel on both sides and keeps the line visible on bright bands.
		fillClipped (port, {x - 2, 0, x + 2, bottom}, Brush (Brush::kSolid, kMarkerShade), client);
		fillClipped (port, {x - 1, 0, x + 1, bottom}, Brush (Brush::kSolid, l.lufsColor), client);
	}
	else
	{
		int32_t y = std::clamp (roundPixel ((1 - integrated) * availH) - 1 + l.paddingBottom, l.paddingTop,
		                        std::max (l.paddingTop, l.paddingTop + availH));
		int32_t right = client.getWidth () - l.scaleSize;
		fillClipped (port, {client.left, y - 2, right, y + 2}, Brush (Brush::kSolid, kMarkerShade), client);
		fillClipped (port, {client.left, y - 1, right, y + 1}, Brush (Brush::kSolid, l.lufsColor), client);
	}
}

void LevelMeterDisplay::drawReductionBar (IGraphicsPort& port, const Rect& client, int32_t availW, int32_t availH)
{
	const MeterLayout& l = layout;
	// The bar hangs from the 0 dB position down to the marker value. On a linear scale of -60..0
	// with 200 pixels and no paddings, -15 dB gives a bar from 0 to 50.
	double zero = positionOfValue (0);
	double reduction = positionOfValue (model->getMarkerValue ());
	int32_t yZero = l.paddingTop + availH - roundPixel (zero * availH);
	int32_t yReduction = l.paddingTop + availH - roundPixel (reduction * availH);
	int32_t barLeft = availW - l.scaleSize + l.paddingLeft;
	int32_t barRight = barLeft + 2;
	// A width from the style places the bar against the right edge of the view; otherwise it is
	// two pixels wide, next to the scale.
	if (l.reductionWidth >= 1)
	{
		barRight = client.getWidth ();
		barLeft = barRight - l.reductionWidth;
	}
	if (l.scaleSize == 0)
	{
		barLeft += l.reductionOffset;
		barRight += l.reductionOffset;
	}
	Rect bar = intersect (Rect {barLeft, yZero, barRight, yReduction}, client);
	// A marker value of 0 dB has no extent, and one above it turns the rectangle inside out, so
	// nothing is drawn for either.
	if (bar.isEmpty ())
		return;
	port.fillRect (bar, Brush (Brush::kSolid, l.reductionColor));
	if (l.reductionFrame != 0)
		port.drawLine ({bar.left, bar.top}, {bar.left, bar.bottom}, Pen {Pen::kSolid, l.reductionFrameColor, 1.f});
}

void LevelMeterDisplay::drawMouseMarker (IGraphicsPort& port, const Rect& client, int32_t availW, int32_t availH)
{
	StyleReader reader (getVisualStyle ());
	Colour colour = reader.getColour ("mouseposcolor", kWhite);
	colour.alpha = StyleReader::alphaOf (reader.getMetric ("mouseposopacity", 0.75));
	Pen pen {Pen::kSolid, colour, 1.f};
	// Paddings of any size keep the line on the view.
	auto inside = [] (int32_t value, int32_t low, int32_t high) {
		return std::clamp (value, low, std::max (low, high));
	};
	if (!layout.vertical)
	{
		int32_t x = mousePosition.x;
		// The position may come from outside the view, in which case no line is drawn rather than
		// one at the edge.
		if (x >= client.left && x < client.right)
			port.drawLine ({x, inside (layout.paddingTop, client.top, client.bottom - 1)},
			               {x, inside (availH, client.top, client.bottom - 1)}, pen);
	}
	else
	{
		int32_t y = mousePosition.y;
		if (y >= client.top && y < client.bottom)
			port.drawLine ({inside (layout.paddingLeft, client.left, client.right - 1), y},
			               {inside (availW, client.left, client.right - 1), y}, pen);
	}
}

// Events ------------------------------------------------------------------------------------

void LevelMeterDisplay::onSizeChanged (Point size)
{
	// Outside a window there is nothing to rebuild yet, since onAttached does it with the size
	// valid by then. The base class is told of the new size in either case.
	if (isInWindow ())
	{
		rebuildImages ();
		getViewBox ().invalidate ();
	}
	UserControl::onSizeChanged (size);
}

void LevelMeterDisplay::onAttached (uint64_t payload)
{
	UserControl::onAttached (payload);
	// The scale factor has to be known before the rebuild, as it goes into both the bitmaps and
	// the cache key.
	if (AutoPtr<IWindow> window = queryAs<IWindow> (getViewBox ().getWindow ()))
		contentScale = window->getContentScaleFactor ();
	rebuildImages ();
	StyleReader reader (getVisualStyle ());
	getViewBox ().setTooltipTracking (reader.getMetric ("tooltip", 1.0) != 0);
	// The flag keeps the display from registering twice and tells onRemoved and the destructor
	// whether there is a registration to undo.
	if (model && !listening)
	{
		model->addListener (this);
		listening = true;
	}
}

void LevelMeterDisplay::onRemoved (uint64_t payload)
{
	if (model && listening)
	{
		model->removeListener (this);
		listening = false;
	}
	// The images are let go while the display has no window; draw copes with their absence, and
	// the next onAttached brings them back.
	meterImage = nullptr;
	backgroundImage = nullptr;
	UserControl::onRemoved (payload);
}

bool LevelMeterDisplay::onMouseDown (const GuiEvent& event)
{
	IView* view = getView ();
	// Only a plain left click resets the levels, not a drag or a double click. The event goes on
	// to the base class whether or not it did so.
	if ((event.second & ViewEvents::kLeftButton) && !PressClassifier::isDragStart (view) &&
	    !PressClassifier::isDoubleClick (view))
		resetLevels ();
	return UserControl::onMouseDown (event);
}

bool LevelMeterDisplay::onTrackTooltip (const GuiEvent& event)
{
	// Stored for each kind of tracking event, because both makeTooltipText and drawMouseMarker
	// read it. It must be set before the text is built below.
	mousePosition = GuiEvent::pointOf (event.second);
	AutoPtr<ITooltip> tooltip = ViewEvents::interfaceOf<ITooltip> (event.first);
	switch (event.subCode)
	{
	case ViewEvents::kTooltipBegin:
		mouseInside = true;
		trackTooltip (tooltip, true);
		break;
	case ViewEvents::kTooltipMove:
		trackTooltip (tooltip, false);
		break;
	case ViewEvents::kTooltipEnd:
		mouseInside = false;
		break;
	default:
		break;
	}
	// Repaints after the end event too, since that is what removes the marker line from the view.
	getViewBox ().invalidate ();
	return true;
}

// Setting the text only when it differs spares the tooltip needless changes while the mouse moves
// within the same value. Showing it is left to the begin event.
void LevelMeterDisplay::trackTooltip (ITooltip* tooltip, bool show)
{
	if (!tooltip)
		return;
	String text;
	makeTooltipText (text);
	if (tooltip->getText () != text)
		tooltip->setText (text);
	tooltip->update ();
	tooltip->setDuration (-1);
	if (show)
		tooltip->show ();
}

void LevelMeterDisplay::onDisplayPropertiesChanged (const GuiEvent& event)
{
	if (event.subCode == 0)
	{
		float factor = ViewEvents::contentScaleOf (event);
		// A factor that is zero, negative, infinite or NaN is ignored and the last good one stays,
		// because bitmap sizes depend on it.
		if (std::isfinite (factor) && factor > 0)
			contentScale = factor;
	}
	if (isInWindow ())
	{
		rebuildImages ();
		getViewBox ().invalidate ();
	}
}

void LevelMeterDisplay::onColorSchemeChanged (const GuiEvent& event)
{
	IUnknown* changed = ViewEvents::objectOf (event.first);
	// A null object stands for a change that concerns all styles. Any other object matters only if
	// it is the style this display actually draws with.
	if ((changed == nullptr || changed == getVisualStyle ()) && isInWindow ())
	{
		rebuildImages ();
		getViewBox ().invalidate ();
	}
}

void LevelMeterDisplay::meterModelChanged (int32_t reason)
{
	switch (reason)
	{
	// New values alter only how much of the images is copied, so a repaint is enough. If the mouse
	// is over the meter, the tooltip is refreshed as well because its text contains the peak
	// values.
	case kValuesChanged:
	case kEnabledChanged:
		getViewBox ().update ();
		if (mouseInside && model && model->hasOption (MeterDisplayModel::kShowPeak))
			TooltipService::refreshTooltip (getView ());
		break;
	// Strip count and threshold positions are rendered into the images, so these changes need a
	// rebuild and not just a repaint.
	case kChannelCountChanged:
	case kThresholdsChanged:
		if (isInWindow ())
		{
			rebuildImages ();
			getViewBox ().invalidate ();
		}
		break;
	default:
		break;
	}
}

// The display holds no levels of its own, so it asks the model's owner to reset them. Without a
// model, or with an owner that is no observer, the click has no effect.
void LevelMeterDisplay::resetLevels ()
{
	IUnknown* owner = getModelOwner ();
	if (AutoPtr<IObserver> observer = queryAs<IObserver> (owner))
	{
		AutoPtr<Message> message (new Message ("resetLevels"));
		observer->notify (nullptr, *message);
	}
}

// Builds the text from the value under the mouse, followed by peak holds or loudness figures
// depending on the model's mode. It relies on mousePosition and the layout being current.
void LevelMeterDisplay::makeTooltipText (String& text) const
{
	Rect client = getViewBox ().getClientRect ();
	double fraction = 0;
	// An empty view gives fraction 0 instead of a division by zero. Vertically the count runs from
	// the bottom row: in a view 200 high, y = 49 gives (200 - 1 - 49) / 200 = 0.75.
	if (!layout.vertical)
		fraction = client.getWidth () > 0 ? double (mousePosition.x) / client.getWidth () : 0;
	else
		fraction =
			client.getHeight () > 0 ? (double (client.getHeight ()) - 1 - mousePosition.y) / client.getHeight () : 0;
	text.appendFloatValue (valueAtPosition (fraction), 1);
	text.appendCString (TextEncoding::kASCII, " dB");
	if (!model)
		return;
	if (!model->hasOption (MeterDisplayModel::kLoudnessMode))
	{
		if (!model->hasOption (MeterDisplayModel::kShowPeak))
			return;
		if (model->getChannelCount () < 2)
		{
			// The position decides whether there is a peak to report, since the value is in
			// decibels and may well be negative for a valid peak.
			if (model->getMeterPosition (1, 0) > 0)
			{
				text.appendCString (TextEncoding::kASCII, " | ");
				text.appendFormat (peakHoldText.getText (), Variant (model->getMeterValue (1, 0)));
			}
		}
		else if (model->getMeterPosition (1, 0) > 0 && model->getMeterPosition (1, 1) > 0)
		{
			text.appendCString (TextEncoding::kASCII, " | ");
			text.appendFormat (peakHoldStereoText.getText (), Variant (model->getMeterValue (1, 0)),
			                   Variant (model->getMeterValue (1, 1)));
		}
		return;
	}
	// The integrated figure is left out until its position rises above 0, whereas the range and
	// the strip names below are appended in loudness mode regardless.
	if (model->getLoudnessPosition (MeterDisplayModel::kIntegrated) > 0)
	{
		text.appendCString (TextEncoding::kASCII, "  |  ");
		const LocalString& integrated =
			model->hasOption (MeterDisplayModel::kLoudnessRelative) ? integratedRelativeText : integratedText;
		text.appendFormat (integrated.getText (), Variant (model->getLoudnessValue (MeterDisplayModel::kIntegrated)));
	}
	text.appendCString (TextEncoding::kASCII, "  |  ");
	// The range is the distance between two loudness values and is therefore given in LU even when
	// the integrated value is in LUFS: -14 and -20 give 6.
	text.appendFormat (loudnessRangeText.getText (), Variant (model->getLoudnessValue (MeterDisplayModel::kRangeMax) -
	                                                          model->getLoudnessValue (MeterDisplayModel::kRangeMin)));
	text.appendCString (TextEncoding::kASCII, "  |  ");
	text.append (loudnessStripsText.getText ());
}
