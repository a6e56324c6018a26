/*
 * Renders a meter's scale of labels and ticks into an image once, so that drawing only has to copy
 * that image to the graphics port. Attaching the view reads the window's content scale, builds the
 * image and registers with the model; removal undoes the registration and drops the image. Changes
 * of size, model, display or colour scheme rebuild the image and invalidate the view, but only
 * while it is in a window. A process-wide cache can supply a finished image when every input in
 * the key matches.
 */
#include "audioviews/meters/LevelMeterScale.h"

#include "audioviews/graphics/GraphicsFactory.h"
#include "audioviews/graphics/StyleReader.h"
#include "audioviews/graphics/ViewEvents.h"
#include "audioviews/meters/MeterDisplayModel.h"
#include "audioviews/meters/MeterImageCache.h"
#include "audioviews/painters/ScaleStyle.h"

#include "platform/gui/Window.h"

#include <algorithm>
#include <cmath>

DEFINE_CLASS_RECORD (LevelMeterScale, UserControl, "LevelMeterScale",
                     ([] () -> Object* { return UserControl::classRecord.createInstance (); }), nullptr, true);

LevelMeterScale::LevelMeterScale (MeterDisplayModel* model, const Rect& bounds)
: UserControl (bounds, StyleFlags (), String ()),
  model (AutoPtr<MeterDisplayModel>::shared (model)),
  provider (AutoPtr<IScaleProvider>::shared (model ? model->getScaleProvider () : nullptr))
{
	// A null model leaves the provider null too, and then no scale key is made.
	if (provider)
		MeterDisplayModel::makeScaleKey (cacheKey, provider);
}

LevelMeterScale::~LevelMeterScale ()
{
	// After onRemoved the flag is already false, so this only unregisters a view destroyed while
	// still listening.
	if (listening && model)
		model->removeListener (this);
}

bool LevelMeterScale::isInWindow () const
{
	return getViewBox ().getWindow () != nullptr;
}

IUnknown* LevelMeterScale::getVisualStyle () const
{
	ViewBox box = getViewBox ();
	// A style set on the view itself wins over the theme. The same pointer goes into the image key
	// and is compared in onColorSchemeChanged.
	if (IUnknown* own = box.getObject (ViewBox::kOwnStyle))
		return own;
	return box.getTheme ();
}

void LevelMeterScale::rebuildImage ()
{
	IUnknown* style = getVisualStyle ();
	StyleReader reader (style);
	Rect client = getViewBox ().getClientRect ();
	ScaleImageKey key;
	key.width = client.getWidth ();
	key.height = client.getHeight ();
	key.style = style;
	key.contentScale = contentScale;
	key.backColor = reader.getColour ("backcolor", Colour {255, 255, 255, 255});
	key.cacheKey = cacheKey;
	key.minimum = model ? model->getScaleMin () : 0;
	key.maximum = model ? model->getScaleMax () : 0;
	ScaleImageCache& cache = ScaleImageCache::instance ();
	if (ScaleImageCacheEntry* entry = cache.find (key))
	{
		// This image belongs to the cache entry as well, so it must not be painted into
		// afterwards.
		scaleImage = AutoPtr<IImage>::shared (entry->getScaleImage ());
		return;
	}

	// An empty view still gets a bitmap of at least 1 x 1; the key and the layout below keep the
	// real client size.
	int32_t width = client.getWidth () < 1 ? 1 : client.getWidth ();
	int32_t height = client.getHeight () < 1 ? 1 : client.getHeight ();
	AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (
		width, height, key.backColor.alpha == 0 ? IBitmap::kAlpha : IBitmap::kOpaque, contentScale));
	scaleImage = bitmap.get ();
	// Both bitmap and scaleImage give up a reference when they let go, so the second holder needs
	// its own.
	if (bitmap)
		bitmap->retain ();
	if (AutoPtr<IGraphicsPort> port = GraphicsFactory::createBitmapGraphics (bitmap))
	{
		ScaleStyle scale (provider);
		scale.read (style);
		// A square view counts as horizontal unless "verticalfixed" is nonzero.
		bool vertical = client.getWidth () < client.getHeight () || reader.getMetric ("verticalfixed", 0) != 0;
		int32_t orientation = vertical ? ScaleStyle::kVertical : ScaleStyle::kHorizontal;
		port->fillRect (client, Brush (Brush::kSolid, key.backColor));
		// A horizontal stand-alone scale shows its ticks only. A vertical one
		// gives its labels a column at the left as wide as the widest of them
		// (at least "-00", as the meter display's own scale), and its ticks
		// the rest, so that no tick runs through a label.
		Rect ticks = client;
		if (vertical)
		{
			int32_t widest = std::max (Font::measureTextWidth ("-00", scale.font),
			                           scale.measureWidestLabel (int64_t (client.bottom) - client.top) +
			                               scale.paddingLeft + scale.paddingRight);
			// With a client 30 wide and a widest label of 19, labels take 0 to 19 and ticks 19 to
			// 30. A "scalesize" of 40 is cut to 30, which leaves the ticks no width.
			int32_t scaleSize = std::clamp (reader.getInt ("scalesize", widest), 0, client.getWidth ());
			scale.drawLabels (*port, Rect {client.left, client.top, client.left + scaleSize, client.bottom},
			                  orientation);
			ticks.left += scaleSize;
		}
		scale.drawTicks (*port, ticks, orientation);
	}
	// The lookup above runs for any style, but only a style with a nonzero "cached" metric adds
	// its image.
	if (reader.getMetric ("cached", 0) != 0)
	{
		AutoPtr<ScaleImageCacheEntry> entry (new ScaleImageCacheEntry (key, scaleImage));
		cache.insert (entry);
	}
}

void LevelMeterScale::onSizeChanged (Point size)
{
	if (isInWindow ())
	{
		rebuildImage ();
		getViewBox ().invalidate ();
	}
	UserControl::onSizeChanged (size);
}

void LevelMeterScale::draw (const GuiEvent& event)
{
	AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
	if (port && scaleImage)
		port->drawImage (scaleImage, Point {0, 0});
}

void LevelMeterScale::onAttached (uint64_t payload)
{
	UserControl::onAttached (payload);
	// The factor must be known before rebuildImage, which uses it for both the key and the bitmap.
	if (AutoPtr<IWindow> window = queryAs<IWindow> (getViewBox ().getWindow ()))
		contentScale = window->getContentScaleFactor ();
	rebuildImage ();
	if (model && !listening)
	{
		model->addListener (this);
		listening = true;
	}
}

void LevelMeterScale::onRemoved (uint64_t payload)
{
	if (model && listening)
	{
		model->removeListener (this);
		listening = false;
	}
	scaleImage = nullptr;
	UserControl::onRemoved (payload);
}

void LevelMeterScale::meterModelChanged (int32_t reason)
{
	if ((reason == kChannelCountChanged || reason == kThresholdsChanged) && isInWindow ())
	{
		rebuildImage ();
		getViewBox ().invalidate ();
	}
}

void LevelMeterScale::onDisplayPropertiesChanged (const GuiEvent& event)
{
	if (event.subCode != 0)
		return;
	float factor = ViewEvents::contentScaleOf (event);
	// A NaN, infinite, zero or negative factor keeps the previous scale; the rebuild still
	// follows.
	if (std::isfinite (factor) && factor > 0)
		contentScale = factor;
	if (isInWindow ())
	{
		rebuildImage ();
		getViewBox ().invalidate ();
	}
}

void LevelMeterScale::onColorSchemeChanged (const GuiEvent& event)
{
	IUnknown* changed = ViewEvents::objectOf (event.first);
	// A null object stands for a change that concerns every view; otherwise only the style in use
	// here matters.
	if ((changed == nullptr || changed == getVisualStyle ()) && isInWindow ())
	{
		rebuildImage ();
		getViewBox ().invalidate ();
	}
}
