#pragma once
// A graphics port that draws nothing and keeps every call as a value, so that
// tests compare what a view drew with what it should have drawn.
//
// Calls are kept in flat logs whose storage survives clear(): once warmed, a
// frame of the same calls allocates nothing (texts aside). getMode is not a
// call; setMode is, and changes the mode as on any port.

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
			kSetMode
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

		static Call fillRect (const Rect& rect, const Brush& brush);
		static Call frameRect (const Rect& rect, const Pen& pen);
		static Call drawLine (Point from, Point to, const Pen& pen);
		static Call drawLines (std::vector<Point> points, const Pen& pen);
		static Call drawText (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
		                      int32_t alignment);
		static Call drawTextBox (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
		                         int32_t alignment);
		static Call setMode (uint32_t mode);

		bool operator== (const Call& other) const;
	};

	explicit GraphicsRecordingPort (uint32_t mode = kAntialias);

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
		/** First point or text of the call. */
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
	uint32_t mode;

	Entry& add (Call::Kind kind);
	void addText (Call::Kind kind, const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
	              int32_t alignment);
};

/** Prints a call in test failures. */
void PrintTo (const GraphicsRecordingPort::Call& call, std::ostream* stream);
