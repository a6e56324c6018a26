#pragma once
// How the audio views reach the graphics service: thin forwards that make
// bitmaps, ports on them, paths, gradients and recorded drawings. Every
// object comes with one reference for the caller (hold it in an AutoPtr).
//
// Bitmap format 1 is opaque, 2 has an alpha channel; callers pass sizes of
// at least 1 and keep a null bitmap null (they then draw without it).

#include "platform/gui/GraphicsObjects.h"

#include <cstdint>

class GraphicsFactory
{
public:
	static IBitmap* createBitmap (int32_t width, int32_t height, int32_t format, float contentScale);
	static IGraphicsPort* createBitmapGraphics (IBitmap* bitmap);
	/** Kind 0, the only kind. */
	static IGraphicsPath* createPath (int32_t kind = 0);
	/** Kind 0: linear. */
	static IGradientBrush* createGradient (int32_t kind = 0);
	static IDrawing* createDrawing ();
	static IGraphicsPort* createDrawingGraphics (IDrawing* drawing);
};
