#pragma once
// The graphics port: what views draw on.
//
// Two ports stand in for the screen: GraphicsRecordingPort keeps every call
// as a value, GraphicsImagePort renders into an image that it writes as PNG.
//
// Coordinates are whole units, one unit a pixel. Rectangles are filled and
// framed on whole pixels: a frame of width w lies inside its rectangle, w
// pixels deep. A line of an odd whole width is moved by half a unit in x and
// y, onto the centres of the pixels its points name, and gets square ends: a
// one-unit line from (10, 0) to (10, 99) lights exactly pixel column 10, rows
// 0 to 99. Pens and rectangles that cover nothing (a width not above 0, right
// not beyond left) draw nothing.

#include "platform/gui/GraphicsTypes.h"

#include "core/portable/IUnknown.h"

#include <cstdint>

struct IGraphicsPort: IUnknown
{
	/** Bits of the drawing mode. */
	enum Mode : uint32_t
	{
		kAntialias = 1 << 0
	};

	/** Bits of a text's alignment in its rectangle; neither centres it. */
	enum Alignment : int32_t
	{
		kAlignLeft = 1,
		kAlignRight = 2
	};

	virtual void fillRect (const Rect& rect, const Brush& brush) = 0;
	virtual void frameRect (const Rect& rect, const Pen& pen) = 0;
	virtual void drawLine (Point from, Point to, const Pen& pen) = 0;
	/** count points, each pair one segment; a last odd point is left out. */
	virtual void drawLines (const Point* points, int32_t count, const Pen& pen) = 0;
	/** One line of text, centred vertically in the rectangle and cut at its
	    edges. */
	virtual void drawText (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
	                       int32_t alignment) = 0;
	/** Text broken into lines at line ends and at spaces to the rectangle's
	    width, from its top, cut at its edges. */
	virtual void drawTextBox (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
	                          int32_t alignment) = 0;
	virtual uint32_t getMode () const = 0;
	virtual void setMode (uint32_t mode) = 0;

	static constexpr UID kIID {0xDAA61621, 0xD819, 0x49D2, 0x85, 0x20, 0xB9, 0x5A, 0x7C, 0x5A, 0x5E, 0xC4};

protected:
	~IGraphicsPort () = default;
};
