/*
 * Keeps a list of drawing calls so that they can be replayed into another port, measured, or
 * turned into plain values for comparing and printing. Every drawing or mode call adds one entry;
 * points, texts and path points go into three arrays shared by all entries, and an entry finds its
 * share by a start index and a count. Replaying, measuring and converting read those same indices,
 * so entries and arrays have to grow and be emptied together. The factory functions of Call build
 * matching values by hand, without a port.
 */
#include "platform/gui/GraphicsRecordingPort.h"

#include <algorithm>
#include <ostream>

using Call = GraphicsRecordingPort::Call;

// Like the other factories, sets just the fields its kind uses and leaves the rest at the defaults
// of Call. Those defaults matter, because comparison looks at the unused fields too.
Call Call::fillRect (const Rect& rect, const Brush& brush)
{
	Call call;
	call.kind = kFillRect;
	call.rect = rect;
	call.brush = brush;
	return call;
}

Call Call::frameRect (const Rect& rect, const Pen& pen)
{
	Call call;
	call.kind = kFrameRect;
	call.rect = rect;
	call.pen = pen;
	return call;
}

Call Call::drawLine (Point from, Point to, const Pen& pen)
{
	Call call;
	call.kind = kDrawLine;
	call.points = {from, to};
	call.pen = pen;
	return call;
}

Call Call::drawLines (std::vector<Point> points, const Pen& pen)
{
	Call call;
	call.kind = kDrawLines;
	call.points = std::move (points);
	call.pen = pen;
	return call;
}

Call Call::drawText (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
                     int32_t alignment)
{
	Call call;
	call.kind = kDrawText;
	call.rect = rect;
	call.text = text;
	call.font = font;
	call.brush = brush;
	call.alignment = alignment;
	return call;
}

Call Call::drawTextBox (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
                        int32_t alignment)
{
	// Both text kinds carry the same fields, so only the kind has to be replaced afterwards.
	Call call = drawText (rect, text, font, brush, alignment);
	call.kind = kDrawTextBox;
	return call;
}

Call Call::setMode (uint32_t mode)
{
	Call call;
	call.kind = kSetMode;
	call.mode = mode;
	return call;
}

Call Call::fillEllipse (const Rect& rect, const Brush& brush)
{
	Call call = fillRect (rect, brush);
	call.kind = kFillEllipse;
	return call;
}

Call Call::strokePath (std::vector<PathPoint> path, const Pen& pen)
{
	Call call;
	call.kind = kStrokePath;
	call.path = std::move (path);
	call.pen = pen;
	return call;
}

Call Call::fillPath (std::vector<PathPoint> path, const Brush& brush)
{
	Call call;
	call.kind = kFillPath;
	call.path = std::move (path);
	call.brush = brush;
	return call;
}

Call Call::drawImage (IImage* image, Point at)
{
	Call call;
	call.kind = kDrawImage;
	call.image = AutoPtr<IImage>::shared (image);
	call.points = {at};
	// The rectangle is derived from the image size so that it equals what the port records: a 32
	// by 16 image at (10, 20) gives (10, 20, 42, 36). With a null image it keeps its default.
	if (image)
		call.rect = Rect {at.x, at.y, at.x + image->getWidth (), at.y + image->getHeight ()};
	return call;
}

Call Call::drawImage (IImage* image, const Rect& source, const Rect& destination, const ImageMode& mode)
{
	Call call;
	call.kind = kDrawImageRect;
	call.image = AutoPtr<IImage>::shared (image);
	call.source = source;
	call.rect = destination;
	call.imageMode = mode;
	return call;
}

// Compares every field whatever the kind, so a stray value in a field the kind ignores still makes
// two calls differ. Images match by pointer, not by content: two separate images with the same
// pixels are unequal.
bool Call::operator== (const Call& other) const
{
	return kind == other.kind && rect == other.rect && pen == other.pen && brush == other.brush &&
	       points == other.points && text == other.text && font == other.font && alignment == other.alignment &&
	       mode == other.mode && image.get () == other.image.get () && source == other.source &&
	       imageMode == other.imageMode && path == other.path;
}

// Has the name and signature that GoogleTest looks for when it prints a value in a failed check.
// It writes nearly all fields for any kind, because a difference may sit in one the kind doesn't
// use.
void PrintTo (const Call& call, std::ostream* stream)
{
	// Indexed by the numeric value of the kind, so the order must follow the enumeration. A kind
	// added after kDrawImageRect needs a name here and a new upper limit in the check below, or it
	// prints as "?".
	static const char* const kNames[] = {"fillRect",   "frameRect",   "drawLine",  "drawLines",
	                                     "drawText",   "drawTextBox", "setMode",   "fillEllipse",
	                                     "strokePath", "fillPath",    "drawImage", "drawImageRect"};
	*stream << (call.kind >= 0 && call.kind <= Call::kDrawImageRect ? kNames[call.kind] : "?");
	*stream << " rect (" << call.rect.left << ", " << call.rect.top << ", " << call.rect.right << ", "
			<< call.rect.bottom << ")";
	// The casts make the channels print as numbers even where they are stored in a character-sized
	// type.
	auto colour = [&] (const Colour& c) {
		*stream << "#" << int (c.red) << "." << int (c.green) << "." << int (c.blue) << "." << int (c.alpha);
	};
	*stream << " pen " << call.pen.type << " ";
	colour (call.pen.colour);
	*stream << " w " << call.pen.width << " brush " << call.brush.kind << " ";
	colour (call.brush.colour);
	*stream << " points " << call.points.size () << " [";
	// Long lines are cut to their first eight points; the full count is printed before the
	// bracket, so 20 points show as "points 20" followed by eight pairs.
	for (size_t i = 0; i < call.points.size () && i < 8; i++)
		*stream << " (" << call.points[i].x << ", " << call.points[i].y << ")";
	// The buffer holds at most 63 characters and the terminator, so two long texts may print alike
	// and still compare unequal.
	char text[64] = "";
	call.text.toASCII (text, sizeof (text));
	char face[64] = "";
	call.font.face.toASCII (face, sizeof (face));
	*stream << " ] image " << static_cast<const void*> (call.image.get ()) << " source (" << call.source.left << ", "
			<< call.source.top << ", " << call.source.right << ", " << call.source.bottom << ") sampling "
			<< call.imageMode.sampling << " alpha " << call.imageMode.alpha << " path " << call.path.size ();
	if (call.brush.kind != Brush::kSolid)
	{
		*stream << " to ";
		colour (call.brush.endColour);
		*stream << (call.brush.vertical ? " vertical" : " horizontal");
	}
	*stream << " text \"" << text << "\" font \"" << face << "\" " << call.font.size << " " << call.font.style
			<< " alignment " << call.alignment << " mode " << call.mode;
}

// The starting mode is stored but not recorded as an entry, so a replay doesn't pass it on; only
// later setMode calls reach the target.
GraphicsRecordingPort::GraphicsRecordingPort (uint32_t mode)
: mode (mode)
{}

GraphicsRecordingPort::~GraphicsRecordingPort () = default;

tresult GraphicsRecordingPort::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IGraphicsPort> (this, iid, object);
}

// Appends an entry with every field set to a neutral value, since getCall copies them all and
// leftovers would upset comparisons. Callers fill in the reference at once and don't hold it
// across another add, which may move the entries.
GraphicsRecordingPort::Entry& GraphicsRecordingPort::add (Call::Kind kind)
{
	Entry& entry = entries.emplace_back ();
	entry.kind = kind;
	entry.rect = Rect ();
	entry.pen = Pen ();
	entry.brush = Brush ();
	entry.alignment = 0;
	entry.mode = 0;
	entry.image = nullptr;
	entry.source = Rect ();
	entry.imageMode = ImageMode ();
	entry.first = 0;
	entry.count = 0;
	return entry;
}

void GraphicsRecordingPort::fillRect (const Rect& rect, const Brush& brush)
{
	Entry& entry = add (Call::kFillRect);
	entry.rect = rect;
	entry.brush = brush;
}

void GraphicsRecordingPort::frameRect (const Rect& rect, const Pen& pen)
{
	Entry& entry = add (Call::kFrameRect);
	entry.rect = rect;
	entry.pen = pen;
}

void GraphicsRecordingPort::drawLine (Point from, Point to, const Pen& pen)
{
	Entry& entry = add (Call::kDrawLine);
	entry.pen = pen;
	// The start index has to be read before the points are appended, otherwise it would refer past
	// them.
	entry.first = points.size ();
	entry.count = 2;
	points.push_back (from);
	points.push_back (to);
}

void GraphicsRecordingPort::drawLines (const Point* source, int32_t count, const Pen& pen)
{
	// Has to come before the conversion to size_t, where a negative count would turn into a huge
	// one. A null source or negative count is still recorded, as a call with no points.
	if (source == nullptr || count < 0)
		count = 0;
	Entry& entry = add (Call::kDrawLines);
	entry.pen = pen;
	entry.first = points.size ();
	entry.count = size_t (count);
	points.insert (points.end (), source, source + count);
}

// Text and font are stored together as one element of the text array, so the entry needs only its
// index.
void GraphicsRecordingPort::addText (Call::Kind kind, const Rect& rect, const String& text, const GraphicsFont& font,
                                     const Brush& brush, int32_t alignment)
{
	Entry& entry = add (kind);
	entry.rect = rect;
	entry.brush = brush;
	entry.alignment = alignment;
	entry.first = texts.size ();
	entry.count = 1;
	texts.push_back (TextEntry {text, font});
}

void GraphicsRecordingPort::drawText (const Rect& rect, const String& text, const GraphicsFont& font,
                                      const Brush& brush, int32_t alignment)
{
	addText (Call::kDrawText, rect, text, font, brush, alignment);
}

void GraphicsRecordingPort::drawTextBox (const Rect& rect, const String& text, const GraphicsFont& font,
                                         const Brush& brush, int32_t alignment)
{
	addText (Call::kDrawTextBox, rect, text, font, brush, alignment);
}

void GraphicsRecordingPort::setMode (uint32_t newMode)
{
	add (Call::kSetMode).mode = newMode;
	mode = newMode;
}

void GraphicsRecordingPort::fillEllipse (const Rect& rect, const Brush& brush)
{
	Entry& entry = add (Call::kFillEllipse);
	entry.rect = rect;
	entry.brush = brush;
}

// Copies the points out of the path during the call, so later changes to the path don't affect the
// recording. A null path is recorded with no points.
void GraphicsRecordingPort::addPath (Call::Kind kind, const IGraphicsPath* path)
{
	Entry& entry = add (kind);
	entry.first = pathPoints.size ();
	int32_t count = path ? path->countPoints () : 0;
	for (int32_t i = 0; i < count; i++)
		pathPoints.push_back (path->getPoint (i));
	// Taken from how far the array grew, so it is zero for a null or empty path.
	entry.count = pathPoints.size () - entry.first;
}

void GraphicsRecordingPort::strokePath (const IGraphicsPath* path, const Pen& pen)
{
	addPath (Call::kStrokePath, path);
	// The last entry is the one addPath has just added; nothing may be added between the two
	// lines.
	entries.back ().pen = pen;
}

void GraphicsRecordingPort::fillPath (const IGraphicsPath* path, const Brush& brush)
{
	addPath (Call::kFillPath, path);
	entries.back ().brush = brush;
}

void GraphicsRecordingPort::drawImage (IImage* image, Point at)
{
	Entry& entry = add (Call::kDrawImage);
	entry.image = AutoPtr<IImage>::shared (image);
	// Replaying needs only the position, but getBounds reads this rectangle to learn how far the
	// image reaches.
	if (image)
		entry.rect = Rect {at.x, at.y, at.x + image->getWidth (), at.y + image->getHeight ()};
	entry.first = points.size ();
	entry.count = 1;
	points.push_back (at);
}

void GraphicsRecordingPort::drawImage (IImage* image, const Rect& source, const Rect& destination,
                                       const ImageMode& imageMode)
{
	Entry& entry = add (Call::kDrawImageRect);
	entry.image = AutoPtr<IImage>::shared (image);
	entry.source = source;
	entry.rect = destination;
	entry.imageMode = imageMode;
}

namespace {

/** A path made from kept points, for replaying. */
class ReplayPath: public IGraphicsPath
{
public:
	ReplayPath (const PathPoint* points, size_t count)
	: points (points),
	  count (count)
	{}

	// Reference counting does nothing here, because the object lives on the stack of replay and is
	// gone after the call. A target that wants the path later must copy its points, as addPath
	// does.
	tresult queryInterface (UIDRef, void**) override { return kNoInterface; }
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }
	// The editing methods are empty, so a target can't alter the recorded points through the path.
	void moveTo (PointF) override {}
	void lineTo (PointF) override {}
	void closeFigure () override {}
	void reset () override {}
	int32_t countPoints () const override { return int32_t (count); }
	PathPoint getPoint (int32_t index) const override
	{
		return index >= 0 && size_t (index) < count ? points[index] : PathPoint ();
	}

private:
	const PathPoint* points;
	size_t count;
};

// Counts nested replays on the current thread across all ports, not per port.
thread_local int replayDepth = 0;
constexpr int kMaxReplayDepth = 16;

} // namespace

// Sends the recorded calls to the target in their original order, passing texts, points and path
// points straight from the shared arrays.
void GraphicsRecordingPort::replay (IGraphicsPort& port) const
{
	// Replaying into itself would append to the very arrays being read. The depth limit ends
	// cycles in which replaying one port leads back to another replay: depths 0 to 15 proceed, and
	// a further nested call returns without drawing.
	if (static_cast<const IGraphicsPort*> (this) == &port || replayDepth >= kMaxReplayDepth)
		return;
	replayDepth++;
	// The target may be a port that records into this one's images; walk by
	// index over a count taken first.
	size_t total = entries.size ();
	for (size_t i = 0; i < total; i++)
	{
		const Entry& entry = entries[i];
		switch (entry.kind)
		{
		case Call::kFillRect:
			port.fillRect (entry.rect, entry.brush);
			break;
		case Call::kFrameRect:
			port.frameRect (entry.rect, entry.pen);
			break;
		case Call::kDrawLine:
			port.drawLine (points[entry.first], points[entry.first + 1], entry.pen);
			break;
		case Call::kDrawLines:
			// The count came from a non-negative int32_t in drawLines, so converting it back loses
			// nothing.
			port.drawLines (points.data () + entry.first, int32_t (entry.count), entry.pen);
			break;
		case Call::kDrawText:
			port.drawText (entry.rect, texts[entry.first].text, texts[entry.first].font, entry.brush, entry.alignment);
			break;
		case Call::kDrawTextBox:
			port.drawTextBox (entry.rect, texts[entry.first].text, texts[entry.first].font, entry.brush,
			                  entry.alignment);
			break;
		case Call::kSetMode:
			port.setMode (entry.mode);
			break;
		case Call::kFillEllipse:
			port.fillEllipse (entry.rect, entry.brush);
			break;
		case Call::kStrokePath:
		case Call::kFillPath:
		{
			// Wraps the stored points without copying them; only the pen or brush differs between
			// the two kinds.
			ReplayPath path (pathPoints.data () + entry.first, entry.count);
			if (entry.kind == Call::kStrokePath)
				port.strokePath (&path, entry.pen);
			else
				port.fillPath (&path, entry.brush);
			break;
		}
		case Call::kDrawImage:
			port.drawImage (entry.image, points[entry.first]);
			break;
		case Call::kDrawImageRect:
			port.drawImage (entry.image, entry.source, entry.rect, entry.imageMode);
			break;
		}
	}
	// Must be reached by every way out of the loop; an early return would leave the depth raised
	// for the whole thread.
	replayDepth--;
}

// Finds how far the drawing reaches to the right and down. Left and top are never moved, so the
// result isn't a tight box around the content.
Rect GraphicsRecordingPort::getBounds () const
{
	Rect bounds;
	auto reach = [&bounds] (int32_t right, int32_t bottom) {
		bounds.right = std::max (bounds.right, right);
		bounds.bottom = std::max (bounds.bottom, bottom);
	};
	// Rounds path coordinates up to whole pixels: 12.25 becomes 13.249 and then 13, while 12 stays
	// 12. The negated test also sends NaN to 0, and the cap keeps the conversion within the range
	// of int32_t.
	auto clampToInt = [] (float value) {
		if (!(value > 0))
			return 0;
		return value >= 2e9f ? 2000000000 : int32_t (value + 0.999f);
	};
	for (const Entry& entry : entries)
	{
		switch (entry.kind)
		{
		case Call::kDrawLine:
		case Call::kDrawLines:
			// A point names a pixel, while right and bottom lie just past the last one: a point at
			// (9, 4) needs a right of 10 and a bottom of 5.
			for (size_t i = 0; i < entry.count; i++)
				reach (points[entry.first + i].x + 1, points[entry.first + i].y + 1);
			break;
		case Call::kStrokePath:
		case Call::kFillPath:
			for (size_t i = 0; i < entry.count; i++)
				reach (clampToInt (pathPoints[entry.first + i].point.x),
				       clampToInt (pathPoints[entry.first + i].point.y));
			break;
		// Draws nothing, so its unused rectangle is kept out of the result.
		case Call::kSetMode:
			break;
		default:
			reach (entry.rect.right, entry.rect.bottom);
			break;
		}
	}
	return bounds;
}

// Rebuilds one entry as a separate value with its own copies of the points and path, which stay
// valid after clear. An index out of range gives a default Call.
Call GraphicsRecordingPort::getCall (int32_t index) const
{
	Call call;
	if (index < 0 || size_t (index) >= entries.size ())
		return call;
	const Entry& entry = entries[size_t (index)];
	call.kind = entry.kind;
	call.rect = entry.rect;
	call.pen = entry.pen;
	call.brush = entry.brush;
	call.alignment = entry.alignment;
	call.mode = entry.mode;
	call.image = entry.image;
	call.source = entry.source;
	call.imageMode = entry.imageMode;
	switch (entry.kind)
	{
	case Call::kStrokePath:
	case Call::kFillPath:
		call.path.assign (pathPoints.begin () + ptrdiff_t (entry.first),
		                  pathPoints.begin () + ptrdiff_t (entry.first + entry.count));
		break;
	case Call::kDrawLine:
	case Call::kDrawLines:
	// An image drawn at a position stores it as a single point, just as the factory does, so both
	// sides compare equal.
	case Call::kDrawImage:
		call.points.assign (points.begin () + ptrdiff_t (entry.first),
		                    points.begin () + ptrdiff_t (entry.first + entry.count));
		break;
	case Call::kDrawText:
	case Call::kDrawTextBox:
		call.text = texts[entry.first].text;
		call.font = texts[entry.first].font;
		break;
	default:
		break;
	}
	return call;
}

// Gives the whole recording in call order, ready to compare with a list made by the factories.
std::vector<Call> GraphicsRecordingPort::getCalls () const
{
	std::vector<Call> calls;
	calls.reserve (entries.size ());
	for (int32_t i = 0; i < countCalls (); i++)
		calls.push_back (getCall (i));
	return calls;
}

// All four containers must be emptied together, since entries left behind would index into missing
// data. The current mode stays: after setMode (3) and clear it is still 3.
void GraphicsRecordingPort::clear ()
{
	entries.clear ();
	points.clear ();
	texts.clear ();
	pathPoints.clear ();
}
