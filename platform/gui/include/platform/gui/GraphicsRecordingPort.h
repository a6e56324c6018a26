#pragma once
// A graphics port that draws nothing and keeps every call as a value, so that
// tests compare what a view drew with what it should have drawn.
//
// Calls are kept in flat logs whose storage survives clear(): once warmed, a
// frame of the same calls allocates nothing (texts aside). getMode and
// getContentScale are not calls; setMode is, and changes the mode as on any
// port. Images drawn are kept with a reference until clear(); paths are kept
// as copies of their points. replay makes every kept call again on another
// port, which is how recorded drawings are drawn.

#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/GraphicsPort.h"

#include "core/object/Object.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

class GraphicsRecordingPort: public Object,
							 public IGraphicsPort
{
public:
	/** One call as the port received it. */
	struct Call
	{
		enum Kind : int32_t
		{
			kFillRect,
			kFrameRect,
			kDrawLine,
			kDrawLines,
			kDrawText,
			kDrawTextBox,
			kSetMode,
			kFillEllipse,
			kStrokePath,
			kFillPath,
			kDrawImage,    ///< at a point: points[0], rect the image's bounds there
			kDrawImageRect ///< source stretched into rect
		};

		Kind kind = kFillRect;
		Rect rect;
		Pen pen;
		Brush brush;
		/** Both ends of a line; every point of drawLines. */
		std::vector<Point> points;
		String text;
		GraphicsFont font;
		int32_t alignment = 0;
		uint32_t mode = 0;
		/** The image of kDrawImage and kDrawImageRect, held. */
		AutoPtr<IImage> image;
		Rect source;
		ImageMode imageMode;
		std::vector<PathPoint> path;

		static Call fillRect (const Rect& rect, const Brush& brush);
		static Call frameRect (const Rect& rect, const Pen& pen);
		static Call drawLine (Point from, Point to, const Pen& pen);
		static Call drawLines (std::vector<Point> points, const Pen& pen);
		static Call drawText (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
		                      int32_t alignment);
		static Call drawTextBox (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
		                         int32_t alignment);
		static Call setMode (uint32_t mode);
		static Call fillEllipse (const Rect& rect, const Brush& brush);
		static Call strokePath (std::vector<PathPoint> path, const Pen& pen);
		static Call fillPath (std::vector<PathPoint> path, const Brush& brush);
		/** With the image's size at the time of the call. */
		static Call drawImage (IImage* image, Point at);
		static Call drawImage (IImage* image, const Rect& source, const Rect& destination, const ImageMode& mode);

		bool operator== (const Call& other) const;
	};

	explicit GraphicsRecordingPort (uint32_t mode = kAntialias);
	~GraphicsRecordingPort ();

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	void fillRect (const Rect& rect, const Brush& brush) override;
	void frameRect (const Rect& rect, const Pen& pen) override;
	void drawLine (Point from, Point to, const Pen& pen) override;
	void drawLines (const Point* points, int32_t count, const Pen& pen) override;
	void drawText (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
	               int32_t alignment) override;
	void drawTextBox (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
	                  int32_t alignment) override;
	uint32_t getMode () const override { return mode; }
	void setMode (uint32_t mode) override;
	void fillEllipse (const Rect& rect, const Brush& brush) override;
	void strokePath (const IGraphicsPath* path, const Pen& pen) override;
	void fillPath (const IGraphicsPath* path, const Brush& brush) override;
	void drawImage (IImage* image, Point at) override;
	void drawImage (IImage* image, const Rect& source, const Rect& destination, const ImageMode& mode) override;
	float getContentScale () const override { return contentScale; }
	/** What getContentScale answers (1.0 at first). */
	void setContentScale (float scale) { contentScale = scale; }

	/** Makes every kept call again on the port, in order. A port that is
	    this one gets nothing; replays nested deeper than 16 are cut off. */
	void replay (IGraphicsPort& port) const;
	/** From 0, 0 to the largest right and bottom reached by a kept call
	    (rectangles, line and path points, images); empty without calls. */
	Rect getBounds () const;

	int32_t countCalls () const { return int32_t (entries.size ()); }
	/** The call at index (0 is the first); a default Call outside the log. */
	Call getCall (int32_t index) const;
	std::vector<Call> getCalls () const;
	/** Points of every drawLine and drawLines so far. */
	int64_t countPoints () const { return int64_t (points.size ()); }
	/** Forgets the calls and keeps their storage; the mode stays. */
	void clear ();

private:
	/** A call without its points and texts, which live in their own logs. */
	struct Entry
	{
		Call::Kind kind;
		Rect rect;
		Pen pen;
		Brush brush;
		int32_t alignment;
		uint32_t mode;
		AutoPtr<IImage> image;
		Rect source;
		ImageMode imageMode;
		/** First point, path point or text of the call. */
		size_t first;
		size_t count;
	};
	struct TextEntry
	{
		String text;
		GraphicsFont font;
	};

	std::vector<Entry> entries;
	std::vector<Point> points;
	std::vector<TextEntry> texts;
	std::vector<PathPoint> pathPoints;
	uint32_t mode;
	float contentScale = 1.f;

	Entry& add (Call::Kind kind);
	void addText (Call::Kind kind, const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
	              int32_t alignment);
	void addPath (Call::Kind kind, const IGraphicsPath* path);
};

/** Prints a call in test failures. */
void PrintTo (const GraphicsRecordingPort::Call& call, std::ostream* stream);
