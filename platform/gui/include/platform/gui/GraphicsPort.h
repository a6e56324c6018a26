#pragma once
// The graphics port: what views draw on.
//
// Two ports stand in for the screen: GraphicsRecordingPort keeps every call
// as a value, GraphicsImagePort renders into an image that it writes as PNG.
//
// Coordinates are whole units, one unit a pixel. Rectangles are filled and
// framed on whole pixels: a frame of width w lies inside its rectangle, w
// pixels deep. Ellipses fill the ellipse inscribed in their rectangle. A
// line of an odd whole width is moved by half a unit in x and
// y, onto the centres of the pixels its points name, and gets square ends: a
// one-unit line from (10, 0) to (10, 99) lights exactly pixel column 10, rows
// 0 to 99. Pens and rectangles that cover nothing (a width not above 0, right
// not beyond left) draw nothing.
//
// Images (bitmaps, recorded drawings, style images: see GraphicsObjects.h
// and Image.h) are drawn in units: a bitmap of content scale 2 that is
// 100 x 20 units (200 x 40 pixels) covers 100 x 20 units of any port. An
// image with frames draws its current frame. Paths are stroked with the
// pen's width (round joins, butt ends) and filled by the non-zero rule.

#include "platform/guiapi/GraphicsTypes.h"

#include "core/portable/IUnknown.h"

#include <cstdint>

struct IGraphicsPath;
struct IImage;

struct IGraphicsPort: IUnknown
{
	/** Bits of the drawing mode. */
	enum Mode : uint32_t
	{
		kAntialias = 1 << 0
	};

	/** Codes of a text's alignment in its rectangle: 0 centres it, 1 puts it
	    at the left edge, 2 at the right edge; the bit 0x10 puts a line of
	    drawText at the top of the rectangle, which otherwise centres it
	    vertically. */
	enum Alignment : int32_t
	{
		kAlignCenter = 0,
		kAlignLeft = 1,
		kAlignRight = 2,
		kAlignTop = 0x10
	};

	virtual void fillRect (const Rect& rect, const Brush& brush) = 0;
	virtual void frameRect (const Rect& rect, const Pen& pen) = 0;
	virtual void drawLine (Point from, Point to, const Pen& pen) = 0;
	/** count points, each pair one segment; a last odd point is left out. */
	virtual void drawLines (const Point* points, int32_t count, const Pen& pen) = 0;
	/** One line of text, centred vertically in the rectangle (at its top
	    with kAlignTop) and cut at its edges. */
	virtual void drawText (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
	                       int32_t alignment) = 0;
	/** Text broken into lines at line ends and at spaces to the rectangle's
	    width, from its top, cut at its edges. */
	virtual void drawTextBox (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
	                          int32_t alignment) = 0;
	virtual uint32_t getMode () const = 0;
	virtual void setMode (uint32_t mode) = 0;

	/** The ellipse inscribed in the rectangle, with a solid or gradient brush. */
	virtual void fillEllipse (const Rect& rect, const Brush& brush) = 0;
	/** Null or empty paths draw nothing. */
	virtual void strokePath (const IGraphicsPath* path, const Pen& pen) = 0;
	virtual void fillPath (const IGraphicsPath* path, const Brush& brush) = 0;
	/** The whole image (its current frame) at its size, top-left at the point. */
	virtual void drawImage (IImage* image, Point at) = 0;
	/** The source rectangle of the image (units of the image, within its
	    current frame) stretched into the destination rectangle. */
	virtual void drawImage (IImage* image, const Rect& source, const Rect& destination, const ImageMode& mode) = 0;
	/** Device pixels per unit of what the port draws into (1.0 for a view or
	    a plain image, a bitmap's content scale for a port on it). */
	virtual float getContentScale () const = 0;

	static constexpr UID kIID {0xDAA61621, 0xD819, 0x49D2, 0x85, 0x20, 0xB9, 0x5A, 0x7C, 0x5A, 0x5E, 0xC4};

protected:
	~IGraphicsPort () = default;
};
