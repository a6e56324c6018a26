/*
 * Passes each request for a bitmap, path, gradient, drawing or port to the platform's graphics
 * service and returns its answer unchanged. The service is fetched anew for every call and nothing
 * is kept, so it must be available before the first one.
 */
#include "audioviews/graphics/GraphicsFactory.h"

IBitmap* GraphicsFactory::createBitmap (int32_t width, int32_t height, int32_t format, float contentScale)
{
	return GetGraphicsService ()->createBitmap (width, height, format, contentScale);
}

IGraphicsPort* GraphicsFactory::createBitmapGraphics (IBitmap* bitmap)
{
	return GetGraphicsService ()->createBitmapGraphics (bitmap);
}

IGraphicsPath* GraphicsFactory::createPath (int32_t kind)
{
	return GetGraphicsService ()->createPath (kind);
}

IGradientBrush* GraphicsFactory::createGradient (int32_t kind)
{
	return GetGraphicsService ()->createGradient (kind);
}

IDrawing* GraphicsFactory::createDrawing ()
{
	return GetGraphicsService ()->createDrawing ();
}

IGraphicsPort* GraphicsFactory::createDrawingGraphics (IDrawing* drawing)
{
	return GetGraphicsService ()->createDrawingGraphics (drawing);
}
