#include "platform/guidesktop/DesktopWindow.h"

#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"
#include "platform/guiapi/GuiEvent.h"

#include <cairo.h>

#include <algorithm>
#include <climits>

namespace {

constexpr int32_t kMaxDepth = 1000;

/** A rectangle in a view's units (doubles, as cairo's clip extents are). */
struct Extents
{
	double left;
	double top;
	double right;
	double bottom;
};

/** Paints the view at the context's origin, its children inside it. The
    reach is what the context can still paint of the parent (its clip's
    extents, in the parent's units): a view outside it, or outside the area
    to paint (window units; the parent's coordinates lie at offset in it), is
    left out, as the clip's extents alone would take in every view between
    two areas far apart. The reach is carried down rather than asked of
    cairo for every view, and a view whose rectangle holds the whole reach
    is not clipped again (the clip would stay the same). */
void paintView (IView* view, cairo_t* context, IGraphicsPort* port, const cairo_region_t* area, Point offset,
                const Extents& reach, int32_t depth)
{
	const Rect& size = view->getSize ();
	if (size.right <= reach.left || size.left >= reach.right || size.bottom <= reach.top || size.top >= reach.bottom ||
	    size.getWidth () <= 0 || size.getHeight () <= 0)
		return;
	if (area)
	{
		auto inWindow = [] (int64_t value) { return int (std::clamp<int64_t> (value, INT32_MIN / 2, INT32_MAX / 2)); };
		cairo_rectangle_int_t place {inWindow (int64_t (offset.x) + size.left),
		                             inWindow (int64_t (offset.y) + size.top), size.getWidth (), size.getHeight ()};
		if (cairo_region_contains_rectangle (area, &place) == CAIRO_REGION_OVERLAP_OUT)
			return;
	}
	Point inner {offset.x + size.left, offset.y + size.top};
	cairo_save (context);
	cairo_translate (context, size.left, size.top);
	bool holdsReach =
		size.left <= reach.left && size.top <= reach.top && size.right >= reach.right && size.bottom >= reach.bottom;
	if (!holdsReach)
	{
		cairo_rectangle (context, 0, 0, size.getWidth (), size.getHeight ());
		cairo_clip (context);
	}
	if (AutoPtr<IUserControlViewDriver> control = queryAs<IUserControlViewDriver> (view))
	{
		GuiEvent draw;
		draw.eventClass = GuiEvent::kView;
		draw.subCode = GuiEvent::kDraw;
		draw.first = uint64_t (reinterpret_cast<uintptr_t> (static_cast<IUnknown*> (port)));
		control->injectEvent (draw);
	}
	if (depth < kMaxDepth && view->countChildViews () > 0)
	{
		Extents within {std::max (reach.left, double (size.left)) - size.left,
		                std::max (reach.top, double (size.top)) - size.top,
		                std::min (reach.right, double (size.right)) - size.left,
		                std::min (reach.bottom, double (size.bottom)) - size.top};
		for (int32_t index = 0; index < view->countChildViews (); index++)
			if (IView* child = view->getChildView (index))
				paintView (child, context, port, area, inner, within, depth + 1);
	}
	cairo_restore (context);
}

} // namespace

namespace ViewRendering {

void paint (IView* root, void* cairoContext, const void* area)
{
	auto* context = static_cast<cairo_t*> (cairoContext);
	if (!root || !context)
		return;
	AutoPtr<GraphicsImagePort> port = GraphicsImagePort::onContext (context);
	if (!port)
		return;
	cairo_save (context);
	cairo_set_source_rgb (context, 1, 1, 1);
	cairo_paint (context);
	cairo_restore (context);
	AutoPtr<IView> held = AutoPtr<IView>::shared (root);
	Extents reach {};
	cairo_clip_extents (context, &reach.left, &reach.top, &reach.right, &reach.bottom);
	paintView (root, context, port, static_cast<const cairo_region_t*> (area), Point (), reach, 0);
}

bool writePng (IView* root, int32_t width, int32_t height, int32_t scale, const char* path)
{
	if (!root || !path || width < 1 || height < 1 || scale < 1 ||
	    int64_t (width) * scale > GraphicsImagePort::kMaxSize || int64_t (height) * scale > GraphicsImagePort::kMaxSize)
		return false;
	cairo_surface_t* image = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, width * scale, height * scale);
	cairo_surface_set_device_scale (image, scale, scale);
	cairo_t* context = cairo_create (image);
	paint (root, context);
	cairo_destroy (context);
	cairo_surface_flush (image);
	bool written = cairo_surface_write_to_png (image, path) == CAIRO_STATUS_SUCCESS;
	cairo_surface_destroy (image);
	return written;
}

} // namespace ViewRendering
