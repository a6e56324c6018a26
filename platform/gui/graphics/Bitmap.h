#pragma once
// The bitmap of the graphics service: cairo pixels, or a recording port
// standing in for them (GraphicsObjects.h).

#include "CairoImage.h"

#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/GraphicsRecordingPort.h"

#include "core/object/Object.h"

class Bitmap: public Object,
			  public IBitmap,
			  public ICairoSurfaceImage
{
public:
	/** Sizes and format checked by the caller; recording: no pixels. */
	Bitmap (int32_t width, int32_t height, int32_t format, float contentScale, bool recording);
	~Bitmap () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	/** Whether cairo could make the surface (always true when recording). */
	bool isUsable () const { return recording || surface != nullptr; }

	// IImage
	int32_t getWidth () const override { return width; }
	int32_t getHeight () const override { return height; }
	int32_t countFrames () const override { return 1; }
	int32_t getFrameIndex (const CString&) const override { return -1; }
	int32_t getCurrentFrame () const override { return 0; }
	void setCurrentFrame (int32_t) override {}

	// IBitmap
	int32_t getFormat () const override { return format; }
	float getContentScale () const override { return contentScale; }
	int32_t getPixelWidth () const override { return pixelWidth; }
	int32_t getPixelHeight () const override { return pixelHeight; }
	Colour getPixel (int32_t x, int32_t y) const override;
	bool writePng (const char* path) const override;
	GraphicsRecordingPort* getRecording () const override { return recording.get (); }

	// ICairoSurfaceImage
	cairo_surface_t* getCairoSurface () const override { return surface; }

	/** Device pixels for a size in units at the scale (rounded up). */
	static int64_t pixelsFor (int32_t units, float contentScale);

private:
	int32_t width;
	int32_t height;
	int32_t format;
	float contentScale;
	int32_t pixelWidth;
	int32_t pixelHeight;
	cairo_surface_t* surface = nullptr;
	AutoPtr<GraphicsRecordingPort> recording;
};
