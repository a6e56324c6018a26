#include "platform/gui/GraphicsRecordingPort.h"

#include <ostream>

using Call = GraphicsRecordingPort::Call;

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

bool Call::operator== (const Call& other) const
{
	return kind == other.kind && rect == other.rect && pen == other.pen && brush == other.brush &&
	       points == other.points && text == other.text && font == other.font && alignment == other.alignment &&
	       mode == other.mode;
}

void PrintTo (const Call& call, std::ostream* stream)
{
	static const char* const kNames[] = {"fillRect", "frameRect",   "drawLine", "drawLines",
	                                     "drawText", "drawTextBox", "setMode"};
	*stream << (call.kind >= 0 && call.kind <= Call::kSetMode ? kNames[call.kind] : "?");
	*stream << " rect (" << call.rect.left << ", " << call.rect.top << ", " << call.rect.right << ", "
			<< call.rect.bottom << ")";
	auto colour = [&] (const Colour& c) {
		*stream << "#" << int (c.red) << "." << int (c.green) << "." << int (c.blue) << "." << int (c.alpha);
	};
	*stream << " pen " << call.pen.type << " ";
	colour (call.pen.colour);
	*stream << " w " << call.pen.width << " brush " << call.brush.kind << " ";
	colour (call.brush.colour);
	*stream << " points " << call.points.size () << " [";
	for (size_t i = 0; i < call.points.size () && i < 8; i++)
		*stream << " (" << call.points[i].x << ", " << call.points[i].y << ")";
	char text[64] = "";
	call.text.toASCII (text, sizeof (text));
	char face[64] = "";
	call.font.face.toASCII (face, sizeof (face));
	*stream << " ] text \"" << text << "\" font \"" << face << "\" " << call.font.size << " " << call.font.style
			<< " alignment " << call.alignment << " mode " << call.mode;
}

GraphicsRecordingPort::GraphicsRecordingPort (uint32_t mode)
: mode (mode)
{}

tresult GraphicsRecordingPort::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IGraphicsPort> (this, iid, object);
}

GraphicsRecordingPort::Entry& GraphicsRecordingPort::add (Call::Kind kind)
{
	Entry& entry = entries.emplace_back ();
	entry = Entry {kind, Rect (), Pen (), Brush (), 0, 0, 0, 0};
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
	entry.first = points.size ();
	entry.count = 2;
	points.push_back (from);
	points.push_back (to);
}

void GraphicsRecordingPort::drawLines (const Point* source, int32_t count, const Pen& pen)
{
	if (source == nullptr || count < 0)
		count = 0;
	Entry& entry = add (Call::kDrawLines);
	entry.pen = pen;
	entry.first = points.size ();
	entry.count = size_t (count);
	points.insert (points.end (), source, source + count);
}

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
	switch (entry.kind)
	{
	case Call::kDrawLine:
	case Call::kDrawLines:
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

std::vector<Call> GraphicsRecordingPort::getCalls () const
{
	std::vector<Call> calls;
	calls.reserve (entries.size ());
	for (int32_t i = 0; i < countCalls (); i++)
		calls.push_back (getCall (i));
	return calls;
}

void GraphicsRecordingPort::clear ()
{
	entries.clear ();
	points.clear ();
	texts.clear ();
}
