/*
 * Selects fonts on a cairo context and measures text with them. The measuring functions use
 * whatever font the context has, so selectFont must have succeeded on it before.
 */
#include "graphics/CairoText.h"

#include "graphics/TextUnits.h"

#include <cmath>

namespace CairoText {

bool selectFont (cairo_t* context, const GraphicsFont& font)
{
	double size = font.size;
	if (!std::isfinite (size) || size <= 0)
		return false;
	// An empty face name falls back to sans-serif.
	std::string face = TextUnits::toUtf8 (TextUnits::read (font.face), 0, std::u16string::npos);
	cairo_select_font_face (context, face.empty () ? "sans-serif" : face.c_str (), CAIRO_FONT_SLANT_NORMAL,
	                        (font.style & GraphicsFont::kBold) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
	cairo_set_font_size (context, size < kMaxSize ? size : kMaxSize);
	return cairo_status (context) == CAIRO_STATUS_SUCCESS;
}

double measureWidth (cairo_t* context, const std::string& utf8)
{
	if (utf8.empty ())
		return 0;
	cairo_text_extents_t extents;
	cairo_text_extents (context, utf8.c_str (), &extents);
	// A width that is not finite becomes 0, so sums made during layout stay usable.
	return std::isfinite (extents.x_advance) ? extents.x_advance : 0;
}

double lineHeight (cairo_t* context)
{
	cairo_font_extents_t extents;
	cairo_font_extents (context, &extents);
	return std::isfinite (extents.height) ? extents.height : 0;
}

cairo_t* createMeasuringContext ()
{
	cairo_surface_t* surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, 1, 1);
	// The context holds its own reference on the surface, so the local one can go at once. Cairo
	// returns a non-null context even on failure, hence the status test and the destroy.
	cairo_t* context = cairo_create (surface);
	cairo_surface_destroy (surface);
	if (cairo_status (context) != CAIRO_STATUS_SUCCESS)
	{
		cairo_destroy (context);
		return nullptr;
	}
	return context;
}

} // namespace CairoText
