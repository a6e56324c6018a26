/*
 * Wraps a view pointer so that callers can create, configure and query a view without testing it
 * themselves. Construction goes through create, which asks the plug-in manager for the object and
 * hands over to configure for theme, size, style and title. Styles, texts, objects and integers
 * all travel as Variants through the view's numbered properties. With no view, the property
 * setters do nothing and the property getters return an empty string, null or 0.
 */
#include "app/ViewBox.h"

#include "core/portable/RefCounted.h"
#include "core/portable/Truncate.h"
#include "core/values/Variant.h"
#include "platform/gui/ThemeManager.h"
#include "platform/gui/View.h"
#include "platform/system/PlugInManager.h"

namespace {

// Shared by every box and held without a reference, so whoever sets it must keep the object alive
// while views are still being configured.
IUnknown* defaultStyle = nullptr;

} // namespace

// An object that is no view gives a box without one. Otherwise the caller must see that the view
// outlives the box.
ViewBox ViewBox::of (IUnknown* object)
{
	// The box holds no reference: the query's is dropped again at once.
	AutoPtr<IView> queried = queryAs<IView> (object);
	return ViewBox (queried.get ());
}

ViewBox::ViewBox (const UID& classUid, const Rect& rect, StyleFlags style, const String& title)
{
	create (classUid, rect, style, title);
}

ViewBox::ViewBox (const UID& classUid, IUnknown* controller, const Rect& rect, StyleFlags style, const String& title)
{
	create (classUid, rect, style, title);
	// The controller is attached last, when the view already has its size, style and title.
	if (view && controller)
		setController (controller);
}

void ViewBox::create (const UID& classUid, const Rect& rect, StyleFlags style, const String& title)
{
	void* made = nullptr;
	// A null class id asks for the plain view, whose interface id doubles as its class id.
	UID id = classUid.isNull () ? IView::kIID : classUid;
	if (GetPlugInManager ()->createInstance (id, IView::kIID, &made) == kResultOk && made)
		view = static_cast<IView*> (made);
	if (view)
		configure (rect, style, title);
}

void ViewBox::configure (const Rect& rect, StyleFlags style, const String& title)
{
	if (!view)
		return;
	if (defaultStyle)
		setTheme (defaultStyle);
	// With only one positive dimension the view stays where it is and just its right or bottom
	// edge moves: a view at left 10 given width 50 ends at 60, whatever rect.left says. With
	// neither, the size is left alone.
	Rect size = view->getSize ();
	int32_t width = rect.getWidth ();
	int32_t height = rect.getHeight ();
	if (width > 0 && height > 0)
		view->setSize (rect, true);
	else if (width > 0)
	{
		size.right = Core::saturateToInt32 (int64_t (size.left) + width);
		view->setSize (size, true);
	}
	else if (height > 0)
	{
		size.bottom = Core::saturateToInt32 (int64_t (size.top) + height);
		view->setSize (size, true);
	}
	if (!style.isEmpty ())
		setStyle (style);
	if (!title.isEmpty ())
		setTitle (title);
}

void ViewBox::setDefaultStyle (IUnknown* style)
{
	defaultStyle = style;
}

IUnknown* ViewBox::getDefaultStyle ()
{
	return defaultStyle;
}

IUnknown* ViewBox::getController () const
{
	AutoPtr<IViewController> binding = queryAs<IViewController> (view);
	return binding ? binding->getController () : nullptr;
}

void ViewBox::setController (IUnknown* controller)
{
	if (AutoPtr<IViewController> binding = queryAs<IViewController> (view))
		binding->setController (controller);
}

void ViewBox::setStyle (StyleFlags style)
{
	if (view)
		view->setViewProperty (kStyle, Variant (int64_t (style.toInt64 ())));
}

void ViewBox::setTheme (IUnknown* theme)
{
	if (view)
		view->setViewProperty (kTheme, Variant (theme));
}

IUnknown* ViewBox::getTheme () const
{
	AutoPtr<IVisualStyle> style = queryAs<IVisualStyle> (getObject (kTheme));
	return style.get ();
}

void ViewBox::setOwnStyle (IUnknown* style)
{
	if (view)
		view->setViewProperty (kOwnStyle, Variant (style));
}

void ViewBox::setText (int32_t id, const String& text)
{
	if (view)
		view->setViewProperty (id, Variant (text.getObject (), true));
}

String ViewBox::getText (int32_t id) const
{
	Variant value;
	if (!view || !view->getViewProperty (value, id) || !value.isString ())
		return String ();
	return String (value.getStringObject ());
}

IUnknown* ViewBox::getObject (int32_t id) const
{
	Variant value;
	if (!view || !view->getViewProperty (value, id))
		return nullptr;
	if (id == kProperty15)
	{
		// The query's reference is dropped again: the view keeps the object.
		AutoPtr<IUnknown> queried;
		void* found = nullptr;
		if (value.getObject () && value.getObject ()->queryInterface (kProperty15Interface, &found) == kResultOk)
			queried = static_cast<IUnknown*> (found);
		return queried.get ();
	}
	return value.getObject ();
}

void ViewBox::setInteger (int32_t id, int64_t value)
{
	if (!view)
		return;
	if (id == kRedrawOnChange)
	{
		// Writing the value the property already has costs no redraw; a different one is stored
		// first and then the whole client area is invalidated.
		if (getInteger (id) == value)
			return;
		view->setViewProperty (id, Variant (value));
		invalidate ();
		return;
	}
	view->setViewProperty (id, Variant (value));
}

// Reals are truncated to an integer; a property that is missing or holds no number reads as 0.
int64_t ViewBox::getInteger (int32_t id) const
{
	Variant value;
	if (!view || !view->getViewProperty (value, id))
		return 0;
	if (value.isInt ())
		return value.getInt ();
	if (value.isFloat ())
		return Core::truncateToInt64 (value.getFloat ());
	return 0;
}

UID ViewBox::getClassUid () const
{
	return view ? view->getViewClassUid () : UID ();
}

IUnknown* ViewBox::getWindow () const
{
	return view ? view->getWindow () : nullptr;
}

// The view's size moved to the origin: a view from (10, 20) to (110, 70) gives {0, 0, 100, 50}.
// This is the area invalidate passes on.
Rect ViewBox::getClientRect () const
{
	if (!view)
		return {};
	const Rect& size = view->getSize ();
	return {0, 0, size.getWidth (), size.getHeight ()};
}

void ViewBox::invalidate ()
{
	if (view)
		view->invalidate (getClientRect ());
}

void ViewBox::update ()
{
	if (view)
		view->update ();
}

void ViewBox::setPosition (const Point& point)
{
	if (!view)
		return;
	// Only the origin changes. A view 100 wide moved to x 30 gets right 130, summed in 64 bits
	// before it is cut to the int32 range.
	Rect size = view->getSize ();
	// Kept within the coordinates: a view at their far end is cut there.
	view->setSize ({point.x, point.y, Core::saturateToInt32 (int64_t (point.x) + size.getWidth ()),
	                Core::saturateToInt32 (int64_t (point.y) + size.getHeight ())},
	               true);
}

void ViewBox::convertPoint (Point& point) const
{
	if (view)
		view->convertPoint (point);
}

IUnknown* ViewBox::getChild (int32_t index) const
{
	if (!view || index < 0)
		return nullptr;
	return view->getChildView (index);
}
