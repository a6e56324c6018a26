/*
 * Draws the graphics port's shapes, text and images through cairo, onto an image of its own, a
 * bitmap's surface or a context shared with the caller. A drawing call first rejects unusable
 * input, then sets antialiasing and source, builds a path cut to what the context can reach, and
 * fills or strokes it. The context's state lasts from call to call, so methods set what they need,
 * and use save and restore around clips and transformations. Text is measured and broken into
 * lines before it is shown, and drawings replay themselves into this same port.
 */
#include "platform/gui/GraphicsImagePort.h"

#include "graphics/CairoImage.h"
#include "graphics/CairoText.h"
#include "graphics/TextUnits.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Holds one reference on the surface and, when usable, one on the context, whichever constructor
// ran; the destructor gives both back.
struct GraphicsImagePort::Surface
{
	cairo_surface_t* image = nullptr;
	cairo_t* context = nullptr;
	// Must stay declared after image: members are initialised in this order, and the sharing
	// constructor reads image to set it.
	bool isImage = true;

	/** Shares the context and its target. */
	explicit Surface (cairo_t* shared)
	: image (cairo_surface_reference (cairo_get_target (shared))),
	  context (cairo_reference (shared)),
	  isImage (cairo_surface_get_type (image) == CAIRO_SURFACE_TYPE_IMAGE)
	{}

	// Takes over the caller's reference, even on a surface in error state. The context then stays
	// null, and the port draws nothing.
	explicit Surface (cairo_surface_t* image)
	: image (image)
	{
		if (cairo_surface_status (image) != CAIRO_STATUS_SUCCESS)
			return;
		context = cairo_create (image);
		if (cairo_status (context) != CAIRO_STATUS_SUCCESS)
		{
			// Cairo hands back a non-null context on failure too, so it is destroyed before the
			// pointer is cleared.
			cairo_destroy (context);
			context = nullptr;
		}
	}

	~Surface ()
	{
		if (context)
			cairo_destroy (context);
		cairo_surface_destroy (image);
	}

	bool isUsable () const { return context != nullptr; }
};

namespace {

void setSource (cairo_t* context, const Colour& colour)
{
	// Cairo wants channels from 0 to 1, not premultiplied.
	cairo_set_source_rgba (context, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0,
	                       colour.alpha / 255.0);
}

bool isDrawingWidth (float width)
{
	// NaN fails here as well, so no such width reaches cairo.
	return std::isfinite (width) && width > 0;
}

/** Odd whole widths are centred on pixel centres. */
double lineOffset (float width)
{
	// A line of width 1 at y 5 is centred on 5.5 and fills exactly pixel row 5. Width 2 at y 5
	// already covers rows 4 and 5 whole, and fractional widths get no offset.
	return width == std::floor (width) && std::fmod (width, 2.f) == 1.f ? 0.5 : 0.0;
}

/** Cairo keeps coordinates in fixed point of 24 integer bits: geometry is cut
    to the image and a margin before it gets there, and text placed beyond
    this distance is not drawn (it would lie far off the image). */
constexpr double kFarAway = 1 << 22;

// A limit in doubles, so adding a margin can't overflow as integer coordinates could.
struct Box
{
	double left;
	double top;
	double right;
	double bottom;
};

/** What the context can reach of its image (its clip, in user units,
    after any transformation), widened by the margin. */
Box imageBox (cairo_t* context, double margin)
{
	double left = 0;
	double top = 0;
	double right = 0;
	double bottom = 0;
	// The answer depends on the current clip and transformation, so it has to be asked anew after
	// either changes.
	cairo_clip_extents (context, &left, &top, &right, &bottom);
	return Box {left - margin, top - margin, right + margin, bottom + margin};
}

bool isNear (double value)
{
	return std::isfinite (value) && std::fabs (value) <= kFarAway;
}

/** Adds the part of the rectangle inside limit to the path. */
void addRectangle (cairo_t* context, double left, double top, double right, double bottom, const Box& limit)
{
	left = left > limit.left ? left : limit.left;
	top = top > limit.top ? top : limit.top;
	right = right < limit.right ? right : limit.right;
	bottom = bottom < limit.bottom ? bottom : limit.bottom;
	// A rectangle wholly outside limit adds nothing. A fill then paints nothing, and a clip made
	// from the empty path shuts out all drawing until it is restored.
	if (right > left && bottom > top)
		cairo_rectangle (context, left, top, right - left, bottom - top);
}

/** Cuts the segment to the part inside limit (Liang-Barsky); false when
    none of it is inside. The direction of the segment is kept. */
bool clipSegment (double& x0, double& y0, double& x1, double& y1, const Box& limit)
{
	// t0 and t1 bound the visible part as fractions of the segment, 0 at its start and 1 at its
	// end. Limit 0 to 10 and x from -10 to 30: the left edge raises t0 to 0.25, the right edge
	// lowers t1 to 0.5, and x runs from 0 to 10.
	double dx = x1 - x0;
	double dy = y1 - y0;
	double t0 = 0;
	double t1 = 1;
	// A negative p means the segment enters across this edge, a positive one that it leaves. With
	// p at 0 it runs parallel, and the sign of q tells whether it lies inside.
	auto edge = [&] (double p, double q) {
		if (p == 0)
			return q >= 0;
		double r = q / p;
		if (p < 0)
		{
			if (r > t1)
				return false;
			if (r > t0)
				t0 = r;
		}
		else
		{
			if (r < t0)
				return false;
			if (r < t1)
				t1 = r;
		}
		return true;
	};
	if (!edge (-dx, x0 - limit.left) || !edge (dx, limit.right - x0) || !edge (-dy, y0 - limit.top) ||
	    !edge (dy, limit.bottom - y0))
		return false;
	// The end is computed first, because it still needs the old x0 and y0.
	x1 = x0 + t1 * dx;
	y1 = y0 + t1 * dy;
	x0 = x0 + t0 * dx;
	y0 = y0 + t0 * dy;
	return true;
}

/** A text line to draw: UTF-8 and its width. */
struct TextLine
{
	std::string utf8;
	double width = 0;
};

void showLine (cairo_t* context, const TextLine& line, const Rect& rect, double top, int32_t alignment)
{
	double x = rect.left;
	if (alignment & IGraphicsPort::kAlignLeft)
		x = rect.left;
	else if (alignment & IGraphicsPort::kAlignRight)
		x = double (rect.right) - line.width;
	else
		x = rect.left + (double (rect.right) - rect.left - line.width) / 2;
	cairo_font_extents_t extents;
	cairo_font_extents (context, &extents);
	// Cairo places text by its baseline, which lies the font's ascent below the top of the line.
	double baseline = top + extents.ascent;
	if (std::fabs (x) > kFarAway || std::fabs (baseline) > kFarAway)
		return;
	cairo_move_to (context, x, baseline);
	cairo_show_text (context, line.utf8.c_str ());
}

/** Breaks one paragraph (units [begin, end) without line ends) into lines
    no wider than width, at spaces, and inside words wider than a line;
    stops after maxLines lines. */
void breakParagraph (cairo_t* context, const std::u16string& units, size_t begin, size_t end, double width,
                     size_t maxLines, std::vector<TextLine>& lines)
{
	double spaceWidth = CairoText::measureWidth (context, " ");
	TextLine line;
	bool lineHasWord = false;
	auto finishLine = [&] {
		lines.push_back (std::move (line));
		// A moved-from string has no defined content, so the next line starts from a fresh one.
		line = TextLine ();
		lineHasWord = false;
	};
	size_t position = begin;
	// Position may equal end, so an empty paragraph passes once and yields one empty line, which
	// keeps blank lines visible. Spaces in a row give empty words and so are kept while they fit.
	while (position <= end && lines.size () < maxLines)
	{
		size_t wordEnd = position;
		while (wordEnd < end && units[wordEnd] != u' ')
			wordEnd++;
		std::string word = TextUnits::toUtf8 (units, position, wordEnd);
		double wordWidth = CairoText::measureWidth (context, word);
		// With width 100, a line of 60 and a space of 5, a word of 30 needs 95 and joins the line;
		// a word of 40 needs 105 and starts a new one.
		double needed = (lineHasWord ? line.width + spaceWidth : 0) + wordWidth;
		// The first word of a line is taken even if too wide; without that the loop would add
		// empty lines and never move on.
		if (needed <= width || !lineHasWord)
		{
			if (lineHasWord)
			{
				line.utf8 += ' ';
				line.width += spaceWidth;
			}
			if (wordWidth <= width || lineHasWord)
			{
				line.utf8 += word;
				line.width += wordWidth;
				lineHasWord = true;
			}
			else
			{
				// A word wider than a line: as many characters as fit on
				// each line, at least one.
				std::vector<size_t> starts = TextUnits::boundaries (units.substr (position, wordEnd - position));
				// The boundaries count from the start of the word, so position is added back.
				// Neighbouring boundaries enclose one character.
				for (size_t i = 0; i + 1 < starts.size () && lines.size () < maxLines; i++)
				{
					std::string character = TextUnits::toUtf8 (units, position + starts[i], position + starts[i + 1]);
					double characterWidth = CairoText::measureWidth (context, character);
					// The test for lineHasWord puts at least one character on each line. At width
					// 25 and characters 10 wide, two fit and the third begins the next line. The
					// last piece stays open, so a following word can join it.
					if (lineHasWord && line.width + characterWidth > width)
						finishLine ();
					line.utf8 += character;
					line.width += characterWidth;
					lineHasWord = true;
				}
			}
		}
		else
		{
			// Position stays where it is: the same word is tried again on the empty line, where it
			// is sure to be taken.
			finishLine ();
			continue;
		}
		// Steps over the space, or past end after the last word, which ends the loop.
		position = wordEnd + 1;
	}
	if (lines.size () < maxLines)
		lines.push_back (std::move (line));
}

} // namespace

GraphicsImagePort::GraphicsImagePort (int32_t width, int32_t height)
{
	// For a size outside 1 to kMaxSize the surface stays null, hasImage is false and drawing calls
	// return early.
	if (width > 0 && height > 0 && width <= kMaxSize && height <= kMaxSize)
		surface = std::make_unique<Surface> (cairo_image_surface_create (CAIRO_FORMAT_ARGB32, width, height));
}

GraphicsImagePort::GraphicsImagePort (std::unique_ptr<Surface> surface)
: surface (std::move (surface))
{}

// Defined here because unique_ptr needs the complete Surface type to delete it.
GraphicsImagePort::~GraphicsImagePort () = default;

AutoPtr<GraphicsImagePort> GraphicsImagePort::readPng (const char* path)
{
	if (path == nullptr)
		return nullptr;
	// For a file that can't be read cairo returns a surface in error state, which the usable test
	// below catches.
	auto surface = std::make_unique<Surface> (cairo_image_surface_create_from_png (path));
	if (!surface->isUsable ())
		return nullptr;
	return AutoPtr<GraphicsImagePort> (new GraphicsImagePort (std::move (surface)));
}

AutoPtr<GraphicsImagePort> GraphicsImagePort::onContext (void* cairoContext)
{
	// The context is shared, not copied: source, line width and other state set by this port also
	// show in the caller's own drawing.
	auto* shared = static_cast<cairo_t*> (cairoContext);
	if (shared == nullptr || cairo_status (shared) != CAIRO_STATUS_SUCCESS)
		return nullptr;
	return AutoPtr<GraphicsImagePort> (new GraphicsImagePort (std::make_unique<Surface> (shared)));
}

AutoPtr<GraphicsImagePort> GraphicsImagePort::onBitmap (IBitmap* bitmap)
{
	CairoImage::Source source;
	if (!CairoImage::sourceOf (bitmap, source))
		return nullptr;
	// Surface gives back a reference when it ends, so it gets one of its own beside the one the
	// bitmap holds.
	auto made = std::make_unique<Surface> (cairo_surface_reference (source.surface));
	if (!made->isUsable ())
		return nullptr;
	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (std::move (made)));
	port->bitmap = AutoPtr<IBitmap>::shared (bitmap);
	return port;
}

tresult GraphicsImagePort::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IGraphicsPort> (this, iid, object);
}

bool GraphicsImagePort::hasImage () const
{
	return surface && surface->isUsable ();
}

int32_t GraphicsImagePort::getWidth () const
{
	// Counts device pixels, not units. A shared context may draw on another kind of surface, for
	// which the image getters don't work, so the size is then 0.
	return hasImage () && surface->isImage ? cairo_image_surface_get_width (surface->image) : 0;
}

int32_t GraphicsImagePort::getHeight () const
{
	return hasImage () && surface->isImage ? cairo_image_surface_get_height (surface->image) : 0;
}

Colour GraphicsImagePort::getPixel (int32_t x, int32_t y) const
{
	return hasImage () && surface->isImage ? CairoImage::pixelOf (surface->image, x, y) : Colour {0, 0, 0, 0};
}

bool GraphicsImagePort::writePng (const char* path) const
{
	if (!hasImage () || path == nullptr)
		return false;
	cairo_surface_flush (surface->image);
	return cairo_surface_write_to_png (surface->image, path) == CAIRO_STATUS_SUCCESS;
}

void GraphicsImagePort::fillRect (const Rect& rect, const Brush& brush)
{
	if (!hasImage () || rect.isEmpty ())
		return;
	cairo_t* context = surface->context;
	applyAntialias ();
	// The brush spans the full rectangle, not the part cut to the image, so a gradient doesn't
	// shift when the rectangle runs over the edge.
	setBrush (brush, rect.left, rect.top, rect.right, rect.bottom);
	addRectangle (context, rect.left, rect.top, rect.right, rect.bottom, imageBox (context, 1));
	cairo_fill (context);
	// Replaces the brush as source, so the context doesn't hold on to a gradient pattern. The fill
	// above has also emptied the path, which the next call builds on.
	cairo_set_source_rgb (context, 0, 0, 0);
}

void GraphicsImagePort::frameRect (const Rect& rect, const Pen& pen)
{
	if (!hasImage () || rect.isEmpty () || !isDrawingWidth (pen.width))
		return;
	cairo_t* context = surface->context;
	cairo_set_antialias (context, (mode & kAntialias) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
	setSource (context, pen.colour);
	// Four bands inside the rectangle, pen.width deep; where they meet or
	// overlap they cover the whole rectangle.
	double left = rect.left;
	double top = rect.top;
	double right = rect.right;
	double bottom = rect.bottom;
	double depth = pen.width;
	Box limit = imageBox (context, 1);
	// The bands overlap at the corners and run in the same direction, so winding keeps the corners
	// filled, where even-odd would leave holes. One fill for the four also keeps a translucent pen
	// from darkening the corners.
	cairo_set_fill_rule (context, CAIRO_FILL_RULE_WINDING);
	// The min and max keep a deep pen inside: height 10 and width 3 give bands 0 to 3 and 7 to 10,
	// while width 12 gives 0 to 10 for both.
	addRectangle (context, left, top, right, std::min (top + depth, bottom), limit);
	addRectangle (context, left, std::max (bottom - depth, top), right, bottom, limit);
	addRectangle (context, left, top, std::min (left + depth, right), bottom, limit);
	addRectangle (context, std::max (right - depth, left), top, right, bottom, limit);
	cairo_fill (context);
}

void GraphicsImagePort::drawLine (Point from, Point to, const Pen& pen)
{
	const Point points[2] = {from, to};
	drawLines (points, 2, pen);
}

void GraphicsImagePort::drawLines (const Point* points, int32_t count, const Pen& pen)
{
	if (!hasImage () || points == nullptr || count < 2 || !isDrawingWidth (pen.width))
		return;
	cairo_t* context = surface->context;
	cairo_set_antialias (context, (mode & kAntialias) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
	setSource (context, pen.colour);
	double width = pen.width < kMaxSize ? pen.width : kMaxSize;
	cairo_set_line_width (context, width);
	// Square ends add half the width at each end: at width 1, a line from x 2 to 5 runs from 2.5
	// to 5.5 and covers pixels 2 to 5, both ends included.
	cairo_set_line_cap (context, CAIRO_LINE_CAP_SQUARE);
	double offset = lineOffset (pen.width);
	// Beyond this margin around the image no part of a line, its square ends
	// included, can reach a pixel.
	Box limit = imageBox (context, width / 2 + 2);
	// Points are taken in pairs as separate segments, not as a connected line. Of 5 points the
	// first four make two segments, and the last is ignored.
	for (int32_t i = 0; i + 1 < count; i += 2)
	{
		double x0 = points[i].x + offset;
		double y0 = points[i].y + offset;
		double x1 = points[i + 1].x + offset;
		double y1 = points[i + 1].y + offset;
		if (!clipSegment (x0, y0, x1, y1, limit))
			continue;
		cairo_move_to (context, x0, y0);
		cairo_line_to (context, x1, y1);
	}
	// One stroke for the whole set, so a translucent pen is not applied twice where segments
	// cross.
	cairo_stroke (context);
}

void GraphicsImagePort::drawText (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
                                  int32_t alignment)
{
	if (!hasImage () || rect.isEmpty ())
		return;
	cairo_t* context = surface->context;
	// Keeps font, clip and source from leaking into later calls.
	cairo_save (context);
	if (CairoText::selectFont (context, font))
	{
		cairo_set_antialias (context, (mode & kAntialias) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
		// The path is not part of what cairo_save keeps; leftovers would widen the clip made from
		// it below.
		cairo_new_path (context);
		addRectangle (context, rect.left, rect.top, rect.right, rect.bottom, imageBox (context, 1));
		cairo_clip (context);
		setSource (context, brush.colour);
		std::u16string units = TextUnits::read (text);
		TextLine line;
		line.utf8 = TextUnits::toUtf8 (units, 0, units.size ());
		line.width = CairoText::measureWidth (context, line.utf8);
		double top = rect.top;
		// Without kAlignTop the line is centred: a box 30 high and a line of 20 start it 5 lower.
		// A line taller than the box starts above it and is clipped at both edges.
		if (!(alignment & kAlignTop))
			top += ((double (rect.bottom) - rect.top) - CairoText::lineHeight (context)) / 2;
		showLine (context, line, rect, top, alignment);
	}
	cairo_restore (context);
}

void GraphicsImagePort::drawTextBox (const Rect& rect, const String& text, const GraphicsFont& font, const Brush& brush,
                                     int32_t alignment)
{
	if (!hasImage () || rect.isEmpty ())
		return;
	cairo_t* context = surface->context;
	cairo_save (context);
	if (CairoText::selectFont (context, font))
	{
		cairo_set_antialias (context, (mode & kAntialias) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
		cairo_new_path (context);
		addRectangle (context, rect.left, rect.top, rect.right, rect.bottom, imageBox (context, 1));
		cairo_clip (context);
		setSource (context, brush.colour);
		double lineHeight = CairoText::lineHeight (context);
		// With a box 50 high and lines of 20, three lines are laid out, and the clip cuts the
		// third.
		double boxHeight = double (rect.bottom) - rect.top;
		// Lines below the box are cut away: lay out no more than fit.
		size_t maxLines = lineHeight > 0 ? size_t (std::ceil (boxHeight / lineHeight)) : 1;
		std::u16string units = TextUnits::read (text);
		std::vector<TextLine> lines;
		size_t begin = 0;
		// Begin may equal the size, so empty text, or text that closes with a line end, still
		// gives a last empty line.
		while (begin <= units.size () && lines.size () < maxLines)
		{
			size_t end = begin;
			while (end < units.size () && units[end] != u'\n' && units[end] != u'\r')
				end++;
			breakParagraph (context, units, begin, end, double (rect.right) - rect.left, maxLines, lines);
			// A carriage return with a line feed after it counts as one line end, or a blank line
			// would appear between.
			if (end < units.size () && units[end] == u'\r' && end + 1 < units.size () && units[end + 1] == u'\n')
				end++;
			begin = end + 1;
		}
		double top = rect.top;
		for (const TextLine& line : lines)
		{
			showLine (context, line, rect, top, alignment);
			// Lines stack down from the top of the box; unlike in drawText, kAlignTop plays no
			// part here.
			top += lineHeight;
		}
	}
	cairo_restore (context);
}

void GraphicsImagePort::applyAntialias ()
{
	// Reads surface without a test, as setBrush does, so callers check hasImage first.
	cairo_set_antialias (surface->context, (mode & kAntialias) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void GraphicsImagePort::setBrush (const Brush& brush, double left, double top, double right, double bottom)
{
	cairo_t* context = surface->context;
	if (brush.kind != Brush::kLinearGradient)
	{
		setSource (context, brush.colour);
		return;
	}
	// From the centre of the first pixel column (row) to that of the last,
	// so that both carry the end colours exactly.
	double from = (brush.vertical ? top : left) + 0.5;
	double to = (brush.vertical ? bottom : right) - 0.5;
	// A span of one pixel leaves no distance between the ends and takes the plain colour. From 10
	// to 14, the gradient runs from 10.5 to 13.5, and the four columns sit at 0, 1/3, 2/3 and 1.
	// The negated comparison also catches NaN.
	if (!(to - from >= 1) || !isNear (from) || !isNear (to))
	{
		setSource (context, brush.colour);
		return;
	}
	cairo_pattern_t* pattern =
		brush.vertical ? cairo_pattern_create_linear (0, from, 0, to) : cairo_pattern_create_linear (from, 0, to, 0);
	auto stop = [pattern] (double offset, const Colour& c) {
		cairo_pattern_add_color_stop_rgba (pattern, offset, c.red / 255.0, c.green / 255.0, c.blue / 255.0,
		                                   c.alpha / 255.0);
	};
	stop (0, brush.colour);
	stop (1, brush.endColour);
	// The half pixels outside the two stops carry on the end colours instead of turning
	// transparent.
	cairo_pattern_set_extend (pattern, CAIRO_EXTEND_PAD);
	cairo_set_source (context, pattern);
	// The context keeps its own reference to the pattern.
	cairo_pattern_destroy (pattern);
}

void GraphicsImagePort::fillEllipse (const Rect& rect, const Brush& brush)
{
	if (!hasImage () || rect.isEmpty () || !isNear (rect.left) || !isNear (rect.top) || !isNear (rect.right) ||
	    !isNear (rect.bottom))
		return;
	cairo_t* context = surface->context;
	applyAntialias ();
	setBrush (brush, rect.left, rect.top, rect.right, rect.bottom);
	cairo_new_path (context);
	// The scaling serves only to turn the unit circle into the ellipse. Points are transformed as
	// they are added, so the path keeps its shape after the restore, and the brush set before
	// stays unscaled.
	cairo_save (context);
	// A rectangle of 20 by 10 at the origin gives the centre 10, 5 and the radii 10 and 5.
	cairo_translate (context, (double (rect.left) + rect.right) / 2, (double (rect.top) + rect.bottom) / 2);
	cairo_scale (context, (double (rect.right) - rect.left) / 2, (double (rect.bottom) - rect.top) / 2);
	cairo_arc (context, 0, 0, 1, 0, 2 * M_PI);
	cairo_restore (context);
	cairo_fill (context);
	cairo_set_source_rgb (context, 0, 0, 0);
}

bool GraphicsImagePort::addPath (const IGraphicsPath* path)
{
	int32_t count = path ? path->countPoints () : 0;
	if (count == 0)
		return false;
	// A path reaching beyond cairo's fixed-point range is not drawn at all.
	for (int32_t i = 0; i < count; i++)
	{
		PathPoint point = path->getPoint (i);
		if (!isNear (point.point.x) || !isNear (point.point.y))
			return false;
	}
	cairo_t* context = surface->context;
	// Reached only when each point has passed, so a refused path leaves the context as it was.
	cairo_new_path (context);
	for (int32_t i = 0; i < count; i++)
	{
		PathPoint point = path->getPoint (i);
		switch (point.op)
		{
		case PathPoint::kMoveTo:
			cairo_move_to (context, point.point.x, point.point.y);
			break;
		case PathPoint::kLineTo:
			cairo_line_to (context, point.point.x, point.point.y);
			break;
		case PathPoint::kClose:
			cairo_close_path (context);
			break;
		}
	}
	return true;
}

void GraphicsImagePort::strokePath (const IGraphicsPath* path, const Pen& pen)
{
	// The order matters: addPath uses the surface without a test, so hasImage has to come first.
	if (!hasImage () || !isDrawingWidth (pen.width) || !addPath (path))
		return;
	cairo_t* context = surface->context;
	applyAntialias ();
	setSource (context, pen.colour);
	cairo_set_line_width (context, pen.width < kMaxSize ? pen.width : kMaxSize);
	cairo_set_line_cap (context, CAIRO_LINE_CAP_BUTT);
	cairo_set_line_join (context, CAIRO_LINE_JOIN_ROUND);
	cairo_stroke (context);
	// Goes back to cairo's default join, which other strokes don't set themselves; the cap needs
	// no reset because each stroke chooses its own.
	cairo_set_line_join (context, CAIRO_LINE_JOIN_MITER);
}

void GraphicsImagePort::fillPath (const IGraphicsPath* path, const Brush& brush)
{
	if (!hasImage () || !addPath (path))
		return;
	cairo_t* context = surface->context;
	applyAntialias ();
	double left = 0;
	double top = 0;
	double right = 0;
	double bottom = 0;
	// A gradient spans the path's own bounds, which are known only once the path is built.
	cairo_path_extents (context, &left, &top, &right, &bottom);
	setBrush (brush, left, top, right, bottom);
	cairo_set_fill_rule (context, CAIRO_FILL_RULE_WINDING);
	cairo_fill (context);
	cairo_set_source_rgb (context, 0, 0, 0);
}

void GraphicsImagePort::drawImage (IImage* image, Point at)
{
	if (image == nullptr)
		return;
	int32_t width = image->getWidth ();
	int32_t height = image->getHeight ();
	Rect whole {0, 0, width, height};
	// Added in 64 bits, because signed overflow in 32 bits would be undefined.
	drawImage (image, whole, Rect {at.x, at.y, int32_t (int64_t (at.x) + width), int32_t (int64_t (at.y) + height)},
	           ImageMode {ImageMode::kNearest, 1.f});
}

void GraphicsImagePort::drawImage (IImage* image, const Rect& source, const Rect& destination, const ImageMode& how)
{
	// Written as a negation so that a NaN alpha is refused too.
	if (!hasImage () || image == nullptr || source.isEmpty () || destination.isEmpty () || !(how.alpha > 0))
		return;
	for (int32_t value : {destination.left, destination.top, destination.right, destination.bottom, source.left,
	                      source.top, source.right, source.bottom})
		if (!isNear (value))
			return;
	cairo_t* context = surface->context;
	double alpha = how.alpha < 1 ? how.alpha : 1.0;
	double scaleX = (double (destination.right) - destination.left) / (double (source.right) - source.left);
	double scaleY = (double (destination.bottom) - destination.top) / (double (source.bottom) - source.top);
	CairoImage::Source pixels;
	// sourceOf comes last, so it is asked only when size and opacity allow the short way; an image
	// without pixels here goes on to the general way.
	if (scaleX == 1 && scaleY == 1 && alpha == 1 && CairoImage::sourceOf (image, pixels))
	{
		// A plain copy, the common case of views that paint from bitmaps:
		// one rectangle filled from the image, no clip, no transformation.
		double offsetX = double (destination.left) - source.left;
		double offsetY = double (destination.top) - source.top;
		// Cuts to the frame and shifts to the destination. For a frame 16 wide, source -4 to 20
		// and destination 100 to 124, the offset is 104 and columns 104 to 120 are filled.
		double left = std::max<double> (source.left, 0) + offsetX;
		double top = std::max<double> (source.top, 0) + offsetY;
		double right = std::min<double> (source.right, pixels.width) + offsetX;
		double bottom = std::min<double> (source.bottom, pixels.height) + offsetY;
		applyAntialias ();
		// Shifts the surface so that the current frame lands in place: with the frame's top at 32
		// and an offset of 50, the surface starts at 18 and its row 32 falls on 50.
		cairo_set_source_surface (context, pixels.surface, offsetX - pixels.left, offsetY - pixels.top);
		// The filter belongs to the pattern that the line above has just made, so it can't be set
		// earlier.
		cairo_pattern_set_filter (cairo_get_source (context), CAIRO_FILTER_NEAREST);
		cairo_new_path (context);
		addRectangle (context, left, top, right, bottom, imageBox (context, 1));
		cairo_fill (context);
		cairo_set_source_rgb (context, 0, 0, 0);
		return;
	}
	cairo_save (context);
	cairo_new_path (context);
	addRectangle (context, destination.left, destination.top, destination.right, destination.bottom,
	              imageBox (context, 1));
	cairo_clip (context);
	// Image units from here on.
	cairo_translate (context, destination.left, destination.top);
	// Together these map an image x to destination.left + (x - source.left) * scaleX: with
	// source.left 10, destination.left 100 and scale 2, x 15 lands on 110.
	cairo_scale (context, scaleX, scaleY);
	cairo_translate (context, -source.left, -source.top);
	if (AutoPtr<IDrawing> drawing = queryAs<IDrawing> (image))
	{
		// The group gathers the drawing at full opacity and fades it as one, so shapes that
		// overlap inside it don't show through each other.
		if (alpha < 1)
			cairo_push_group (context);
		drawing->replay (*this);
		if (alpha < 1)
		{
			cairo_pop_group_to_source (context);
			cairo_identity_matrix (context);
			cairo_paint_with_alpha (context, alpha);
		}
	}
	else if (CairoImage::sourceOf (image, pixels))
	{
		// Only the current frame, never a neighbour in the strip.
		cairo_rectangle (context, 0, 0, pixels.width, pixels.height);
		// Narrows the destination clip further, now in image units.
		cairo_clip (context);
		cairo_set_source_surface (context, pixels.surface, -pixels.left, -pixels.top);
		cairo_pattern_set_filter (cairo_get_source (context),
		                          how.sampling == ImageMode::kNearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
		// Smoothing at the surface's border then repeats the edge pixels instead of mixing in
		// transparency.
		cairo_pattern_set_extend (cairo_get_source (context), CAIRO_EXTEND_PAD);
		cairo_paint_with_alpha (context, alpha);
	}
	cairo_restore (context);
}

float GraphicsImagePort::getContentScale () const
{
	if (!hasImage ())
		return 1.f;
	double x = 1;
	double y = 1;
	// Only the horizontal scale is reported.
	cairo_surface_get_device_scale (surface->image, &x, &y);
	return float (x);
}
