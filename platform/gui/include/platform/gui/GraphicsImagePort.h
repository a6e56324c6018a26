#pragma once
// A graphics port that renders into an image of its own (32-bit colour with
// alpha, transparent at first) and writes it as PNG. Text is drawn with
// cairo's fonts and metrics, so its pixels differ by machine; rectangles and
// lines follow the pixel rules of GraphicsPort.h exactly when antialiasing
// is off, at any coordinates; pens wider than kMaxSize draw kMaxSize wide.
// A port made on a cairo bitmap (onBitmap) draws into the bitmap's pixels,
// in its units; its size and pixels are the bitmap's device pixels.

#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/GraphicsPort.h"

#include "core/object/Object.h"

#include <cstdint>
#include <memory>

class GraphicsImagePort: public Object,
						 public IGraphicsPort
{
public:
	static constexpr int32_t kMaxSize = 32767;

	/** A port on a new image; a size not above 0 or above kMaxSize gives a
	    port without an image, which draws and writes nothing. The mode starts
	    with kAntialias. */
	GraphicsImagePort (int32_t width, int32_t height);
	~GraphicsImagePort ();

	/** A port on the image of a PNG file; null when the file cannot be read
	    as one. */
	static AutoPtr<GraphicsImagePort> readPng (const char* path);
	/** A port drawing into the bitmap (kept alive by the port); null for a
	    recording bitmap or null. */
	static AutoPtr<GraphicsImagePort> onBitmap (IBitmap* bitmap);
	/** A port drawing through a cairo context (cairo_t*) that the caller
	    owns, as a window's paint hands it out: the port keeps a reference to
	    it and draws in its current transformation and clip, which the caller
	    may change between calls. The port's size and pixels read as those of
	    no image (0, transparent); its content scale is the target's device
	    scale. Null for a null or failed context. */
	static AutoPtr<GraphicsImagePort> onContext (void* cairoContext);

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	bool hasImage () const;
	int32_t getWidth () const;
	int32_t getHeight () const;
	/** The pixel's colour (not premultiplied); transparent black outside the
	    image. */
	Colour getPixel (int32_t x, int32_t y) const;
	/** False when there is no image or the file cannot be written. */
	bool writePng (const char* path) const;

	void fillRect (const Rect& rect, const Brush& brush) override;
	void frameRect (const Rect& rect, const Pen& pen) override;
	void drawLine (Point from, Point to, const Pen& pen) override;
	void drawLines (const Point* points, int32_t count, const Pen& pen) override;
	void drawText (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
	               int32_t alignment) override;
	void drawTextBox (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
	                  int32_t alignment) override;
	uint32_t getMode () const override { return mode; }
	void setMode (uint32_t mode) override { this->mode = mode; }
	void fillEllipse (const Rect& rect, const Brush& brush) override;
	void strokePath (const IGraphicsPath* path, const Pen& pen) override;
	void fillPath (const IGraphicsPath* path, const Brush& brush) override;
	void drawImage (IImage* image, Point at) override;
	void drawImage (IImage* image, const Rect& source, const Rect& destination, const ImageMode& mode) override;
	float getContentScale () const override;

private:
	struct Surface;
	std::unique_ptr<Surface> surface;
	uint32_t mode = kAntialias;
	AutoPtr<IBitmap> bitmap;

	void applyAntialias ();
	/** Sets the brush as the source, a gradient over the bounds. */
	void setBrush (const Brush& brush, double left, double top, double right, double bottom);
	bool addPath (const IGraphicsPath* path);

	explicit GraphicsImagePort (std::unique_ptr<Surface> surface);
};
