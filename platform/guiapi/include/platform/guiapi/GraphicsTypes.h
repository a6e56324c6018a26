#pragma once
// The value types of drawing: points and rectangles in whole units, points
// in fractional units (paths), colours, pens, brushes (solid or linear
// gradient), image drawing modes and font descriptions.
//
// A rectangle holds its left and top edges and excludes its right and bottom
// ones: (10, 20, 30, 40) covers the pixels 10..29 by 20..39.

#include "core/portable/Truncate.h"
#include "core/values/String.h"

#include <cstdint>

struct Point
{
	int32_t x = 0;
	int32_t y = 0;

	bool operator== (const Point&) const = default;
};

struct Rect
{
	int32_t left = 0;
	int32_t top = 0;
	int32_t right = 0;
	int32_t bottom = 0;

	Rect () = default;
	/** The four edges; written in braces or in parentheses alike. */
	constexpr Rect (int32_t left, int32_t top, int32_t right, int32_t bottom)
	: left (left),
	  top (top),
	  right (right),
	  bottom (bottom)
	{}

	/** right - left, saturated to 32 bits where the edges lie further apart. */
	int32_t getWidth () const { return Core::saturateToInt32 (int64_t (right) - left); }
	/** bottom - top, saturated likewise. */
	int32_t getHeight () const { return Core::saturateToInt32 (int64_t (bottom) - top); }
	/** True when it covers no pixel (right <= left or bottom <= top). */
	bool isEmpty () const { return right <= left || bottom <= top; }

	bool operator== (const Rect&) const = default;
};

/** A point in fractional units, as paths take them. */
struct PointF
{
	float x = 0;
	float y = 0;

	bool operator== (const PointF&) const = default;
};

/** A rectangle in fractional units, as text is measured. */
struct RectF
{
	float left = 0;
	float top = 0;
	float right = 0;
	float bottom = 0;

	bool operator== (const RectF&) const = default;
};

struct Colour
{
	uint8_t red = 0;
	uint8_t green = 0;
	uint8_t blue = 0;
	uint8_t alpha = 255;

	bool operator== (const Colour&) const = default;
};

struct Pen
{
	enum Type : uint32_t
	{
		kSolid = 0
	};

	uint32_t type = kSolid;
	Colour colour;
	/** In units; a line of an odd whole width is centred on pixel centres. */
	float width = 1.f;

	bool operator== (const Pen&) const = default;
};

/** A solid colour, or a linear gradient from colour to endColour across the
    filled shape's bounds: from its left to its right edge, or from its top
    to its bottom edge when vertical. The first pixel column (row) gets the
    start colour, the last one the end colour, those between a linear mix. */
struct Brush
{
	enum Kind : uint32_t
	{
		kSolid = 0,
		kLinearGradient = 1
	};

	uint32_t kind = kSolid;
	Colour colour;
	Colour endColour;
	bool vertical = false;

	Brush () = default;
	Brush (uint32_t kind, const Colour& colour, const Colour& endColour = Colour (), bool vertical = false)
	: kind (kind),
	  colour (colour),
	  endColour (endColour),
	  vertical (vertical)
	{}

	static Brush solid (const Colour& colour) { return Brush {kSolid, colour}; }
	static Brush gradient (const Colour& start, const Colour& end, bool vertical)
	{
		return Brush {kLinearGradient, start, end, vertical};
	}

	bool operator== (const Brush&) const = default;
};

/** How a source rectangle of an image is drawn stretched into a
    destination: the sampling of the source and an opacity (0..1) applied on
    top of the image's own alpha. */
struct ImageMode
{
	enum Sampling : uint32_t
	{
		kSmooth = 0, ///< bilinear when stretched
		kNearest = 1 ///< whole source pixels, no blending between them
	};

	uint32_t sampling = kSmooth;
	float alpha = 1.f;

	bool operator== (const ImageMode&) const = default;
};

/** A font as the graphics service describes it. */
struct GraphicsFont
{
	enum Style : uint32_t
	{
		kBold = 1 << 0
	};

	String face;
	/** In units: the height of a line of text. */
	float size = 0;
	/** kBold and bits of the callers' own, carried along. */
	uint32_t style = 0;
	/** Two words the service hands out and carries along unchanged. */
	uint32_t words[2] = {0, 0};
	/** The name of the style within the face, where the service gives one. */
	String styleName;

	bool operator== (const GraphicsFont& other) const
	{
		return face == other.face && size == other.size && style == other.style && words[0] == other.words[0] &&
		       words[1] == other.words[1] && styleName == other.styleName;
	}
};
