#pragma once
// The drawable objects of the graphics service and the service that makes
// them: bitmaps, paths, linear gradient brushes and recorded drawings.
//
//     IGraphicsService* service = GetGraphicsService ();
//     AutoPtr<IBitmap> bitmap (service->createBitmap (100, 20, IBitmap::kOpaque, 2.f));
//     AutoPtr<IGraphicsPort> port (service->createBitmapGraphics (bitmap));
//     port->fillRect ({0, 0, 100, 20}, Brush::solid ({0, 0, 0, 255}));
//     viewPort.drawImage (bitmap, {10, 10});
//
// Every object is reference counted and handed out with one reference.
//
// Bitmaps have two back ends, chosen for the whole process: cairo (the
// default; pixels in memory, read back with getPixel, written as PNG) and
// recording (no pixels: the port on a bitmap is a GraphicsRecordingPort that
// keeps every call, so tests compare what was rendered into an image). A
// recording bitmap drawn into a cairo port draws nothing; into a recording
// port it is recorded as a drawImage call like any image.

#include "platform/gui/GraphicsPort.h"
#include "platform/gui/Image.h"

#include <cstdint>

class GraphicsRecordingPort;

/** A pixel image to draw into and to draw. Its size (getWidth, getHeight)
    is in units; it holds width × contentScale by height × contentScale
    device pixels (rounded up). */
struct IBitmap: IImage
{
	enum Format : int32_t
	{
		kOpaque = 1, ///< no alpha channel (cairo RGB24); starts black
		kAlpha = 2   ///< with alpha (cairo ARGB32); starts transparent
	};

	virtual int32_t getFormat () const = 0;
	virtual float getContentScale () const = 0;
	virtual int32_t getPixelWidth () const = 0;
	virtual int32_t getPixelHeight () const = 0;
	/** The colour of a device pixel, not premultiplied; transparent black
	    outside the bitmap and for recording bitmaps. */
	virtual Colour getPixel (int32_t x, int32_t y) const = 0;
	/** False for recording bitmaps or when the file cannot be written. */
	virtual bool writePng (const char* path) const = 0;
	/** The calls drawn into a recording bitmap; null for a cairo bitmap. No
	    reference added. */
	virtual GraphicsRecordingPort* getRecording () const = 0;

	static constexpr UID kIID {0x5F0B7A13, 0x2C44, 0x4E0B, 0x9A, 0x61, 0x0D, 0x3E, 0x77, 0x18, 0xC2, 0x95};

protected:
	~IBitmap () = default;
};

/** One point of a path: where a figure starts, a line to it, or the close
    of the figure that ends there (its point repeats the figure's start). */
struct PathPoint
{
	enum Op : int32_t
	{
		kMoveTo = 0,
		kLineTo = 1,
		kClose = 2
	};

	Op op = kMoveTo;
	PointF point;

	bool operator== (const PathPoint&) const = default;
};

/** Figures of straight lines, in fractional units. */
struct IGraphicsPath: IUnknown
{
	virtual void moveTo (PointF point) = 0;
	/** Starts a figure at the point when none is open. */
	virtual void lineTo (PointF point) = 0;
	/** Closes the open figure, if any. */
	virtual void closeFigure () = 0;
	/** Forgets every figure; the storage stays. */
	virtual void reset () = 0;
	virtual int32_t countPoints () const = 0;
	/** A default point outside 0..count-1. */
	virtual PathPoint getPoint (int32_t index) const = 0;

	static constexpr UID kIID {0x8E3C2D55, 0x61B0, 0x4F2A, 0xB7, 0x0C, 0x4A, 0x19, 0x5E, 0x83, 0x6D, 0x20};

protected:
	~IGraphicsPath () = default;
};

/** A linear gradient (start colour, end colour, horizontal or vertical) as
    an object; ports take it as the brush value it hands out. */
struct IGradientBrush: IUnknown
{
	virtual void setStartColour (const Colour& colour) = 0;
	virtual void setEndColour (const Colour& colour) = 0;
	/** False (the default) runs left to right, true top to bottom. */
	virtual void setVertical (bool vertical) = 0;
	virtual Brush getBrush () const = 0;

	static constexpr UID kIID {0x1AD94E07, 0x5B3F, 0x4C88, 0x8F, 0x26, 0x71, 0x0B, 0xE4, 0x9C, 0x3A, 0x5D};

protected:
	~IGradientBrush () = default;
};

/** A vector image: the calls a port recorded, replayable into any port. Its
    size is the extent of what was drawn: from 0, 0 to the largest right and
    bottom edge of the recorded shapes. */
struct IDrawing: IImage
{
	/** Makes every recorded call on the port again, in order. */
	virtual void replay (IGraphicsPort& port) const = 0;
	/** The calls; no reference added. */
	virtual GraphicsRecordingPort* getRecording () const = 0;

	static constexpr UID kIID {0x47C1E9A2, 0x0F5D, 0x4B36, 0xA3, 0x8B, 0x2E, 0x6F, 0x90, 0x1C, 0x55, 0x7E};

protected:
	~IDrawing () = default;
};

/** The graphics service of the GUI: makes the objects above. */
struct IGraphicsService
{
	enum BackEnd : int32_t
	{
		kCairo = 0,
		kRecording = 1
	};

	/** Device pixels a bitmap may hold (64 Mi); larger requests fail. */
	static constexpr int64_t kMaxBitmapPixels = int64_t (1) << 26;

	/** A new bitmap of the format (kOpaque or kAlpha) at the content scale;
	    null for sizes below 1, an unknown format, a scale that is not finite
	    and above 0, or more than kMaxBitmapPixels device pixels. */
	virtual IBitmap* createBitmap (int32_t width, int32_t height, int32_t format, float contentScale) = 0;
	/** A port that draws into the bitmap, in units; null without bitmap. */
	virtual IGraphicsPort* createBitmapGraphics (IBitmap* bitmap) = 0;
	/** A new empty path; kind 0 is the only kind (others: null). */
	virtual IGraphicsPath* createPath (int32_t kind) = 0;
	/** A new linear gradient (kind 0, others: null): black to black, horizontal. */
	virtual IGradientBrush* createGradient (int32_t kind) = 0;
	virtual IDrawing* createDrawing () = 0;
	/** A port that records into the drawing; null without drawing. */
	virtual IGraphicsPort* createDrawingGraphics (IDrawing* drawing) = 0;

	// For tests ---------------------------------------------------------------
	/** The back end of bitmaps made from now on. */
	virtual void setBackEnd (BackEnd backEnd) = 0;
	virtual BackEnd getBackEnd () const = 0;
	/** Bitmaps made so far (the count never goes down). */
	virtual int64_t countBitmapsCreated () const = 0;

protected:
	~IGraphicsService () = default;
};

/** The one graphics service of the process; never null, never released. */
IGraphicsService* GetGraphicsService ();
