/*
 * Creates the drawing objects of the GUI layer: bitmaps, paths, gradient brushes, recorded
 * drawings and the graphics ports that draw into them. The service checks its arguments and
 * answers null for what it cannot make, so callers must test each result except that of
 * createDrawing. A path only stores points, and a gradient only fills in a Brush value; neither
 * draws. Drawing into a recording bitmap or a Drawing goes to a GraphicsRecordingPort owned by
 * that object, which can be replayed into another port later. The chosen back end decides whether
 * new bitmaps record.
 */
#include "Bitmap.h"

#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/GraphicsRecordingPort.h"

#include "core/object/Object.h"

#include <atomic>
#include <cmath>
#include <vector>

namespace {

class GraphicsPath: public Object,
					public IGraphicsPath
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		// The reference count lives in the Object base, and DELEGATE_REFCOUNT routes the
		// interface's retain and release there, so both bases share one lifetime.
		return queryInterfaceOf<Object, IGraphicsPath> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	void moveTo (PointF point) override
	{
		points.push_back (PathPoint {PathPoint::kMoveTo, point});
		figureStart = point;
		figureOpen = true;
	}
	void lineTo (PointF point) override
	{
		// A line needs a figure to belong to. On an empty path, lineTo (5, 5) stores a move to (5,
		// 5) and then a line to the same point, so every figure begins with a kMoveTo entry.
		if (!figureOpen)
			moveTo (point);
		points.push_back (PathPoint {PathPoint::kLineTo, point});
	}
	void closeFigure () override
	{
		if (!figureOpen)
			return;
		// The closing entry carries the figure's start, so a reader of the points knows where the
		// outline returns without searching back for the move.
		points.push_back (PathPoint {PathPoint::kClose, figureStart});
		figureOpen = false;
	}
	void reset () override
	{
		points.clear ();
		// figureStart may keep its old value, because it is read only while figureOpen is true and
		// moveTo sets both together.
		figureOpen = false;
	}
	int32_t countPoints () const override { return int32_t (points.size ()); }
	PathPoint getPoint (int32_t index) const override
	{
		// An index outside the stored points, negative ones included, gives a default PathPoint
		// instead of reading past the vector.
		return index >= 0 && size_t (index) < points.size () ? points[size_t (index)] : PathPoint ();
	}

private:
	std::vector<PathPoint> points;
	PointF figureStart;
	bool figureOpen = false;
};

class GradientBrush: public Object,
					 public IGradientBrush
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IGradientBrush> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	void setStartColour (const Colour& colour) override { brush.colour = colour; }
	void setEndColour (const Colour& colour) override { brush.endColour = colour; }
	void setVertical (bool vertical) override { brush.vertical = vertical; }
	// Returned by value: setters called later do not change a brush already handed out.
	Brush getBrush () const override { return brush; }

private:
	Brush brush = Brush::gradient ({0, 0, 0, 255}, {0, 0, 0, 255}, false);
};

class Drawing: public Object,
			   public IDrawing
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		// Answers IImage besides IDrawing, so a drawing can be passed where an image is expected;
		// it then behaves as an image of a single unnamed frame.
		return queryInterfaceOf<Object, IImage, IDrawing> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	int32_t getWidth () const override { return recording->getBounds ().right; }
	int32_t getHeight () const override { return recording->getBounds ().bottom; }
	int32_t countFrames () const override { return 1; }
	int32_t getFrameIndex (const CString&) const override { return -1; }
	int32_t getCurrentFrame () const override { return 0; }
	void setCurrentFrame (int32_t) override {}

	void replay (IGraphicsPort& port) const override { recording->replay (port); }
	GraphicsRecordingPort* getRecording () const override { return recording.get (); }

private:
	AutoPtr<GraphicsRecordingPort> recording {new GraphicsRecordingPort};
};

class GraphicsService final: public IGraphicsService
{
public:
	IBitmap* createBitmap (int32_t width, int32_t height, int32_t format, float contentScale) override
	{
		// The scale is tested for being finite as well as positive, since NaN or infinity would
		// make the pixel sizes below meaningless.
		if (width < 1 || height < 1 || (format != IBitmap::kOpaque && format != IBitmap::kAlpha) ||
		    !std::isfinite (contentScale) || contentScale <= 0)
			return nullptr;
		int64_t pixelWidth = Bitmap::pixelsFor (width, contentScale);
		int64_t pixelHeight = Bitmap::pixelsFor (height, contentScale);
		// The sides are checked before the product. The multiplication therefore sees only values
		// up to kMaxSize and is done in 64 bits, and a long thin bitmap can pass the area limit
		// but not the side limit.
		if (pixelWidth > GraphicsImagePort::kMaxSize || pixelHeight > GraphicsImagePort::kMaxSize ||
		    pixelWidth * pixelHeight > kMaxBitmapPixels)
			return nullptr;
		// The back end is read once, here. Changing it with setBackEnd affects bitmaps created
		// afterwards, not the ones that exist.
		auto* bitmap = new Bitmap (width, height, format, contentScale, backEnd == kRecording);
		if (!bitmap->isUsable ())
		{
			// Drops the reference held since construction, which is the only one at this point.
			// Failed bitmaps are not counted in created.
			bitmap->release ();
			return nullptr;
		}
		created++;
		return bitmap;
	}

	IGraphicsPort* createBitmapGraphics (IBitmap* bitmap) override
	{
		if (bitmap == nullptr)
			return nullptr;
		if (GraphicsRecordingPort* recording = bitmap->getRecording ())
		{
			// The bitmap keeps owning its recording, so the caller gets a reference of its own and
			// must release it, just as it must release the port detached below.
			recording->retain ();
			return recording;
		}
		return GraphicsImagePort::onBitmap (bitmap).detach ();
	}

	IGraphicsPath* createPath (int32_t kind) override { return kind == 0 ? new GraphicsPath : nullptr; }

	IGradientBrush* createGradient (int32_t kind) override { return kind == 0 ? new GradientBrush : nullptr; }

	IDrawing* createDrawing () override { return new Drawing; }

	IGraphicsPort* createDrawingGraphics (IDrawing* drawing) override
	{
		if (drawing == nullptr || drawing->getRecording () == nullptr)
			return nullptr;
		// Each call hands out the same recording with one more reference, so ports made for one
		// drawing all add to the same content.
		drawing->getRecording ()->retain ();
		return drawing->getRecording ();
	}

	void setBackEnd (BackEnd newBackEnd) override { backEnd = newBackEnd; }
	BackEnd getBackEnd () const override { return backEnd; }
	int64_t countBitmapsCreated () const override { return created; }

private:
	// Atomic, so the back end can be switched and the bitmaps counted from several threads without
	// a lock; the two values are independent of each other.
	std::atomic<BackEnd> backEnd {kCairo};
	std::atomic<int64_t> created {0};
};

} // namespace

IGraphicsService* GetGraphicsService ()
{
	// Allocated on first use and never deleted, so the service stays valid for code that still
	// runs during static destruction.
	static GraphicsService* service = new GraphicsService;
	return service;
}
