#pragma once
// Views made from skin forms of the application's global visual style (the
// loaded theme), bound to a controller.

#include "app/ViewBox.h"

#include "core/portable/RefCounted.h"
#include "core/values/CString.h"
#include "platform/gui/ThemeManager.h"
#include "platform/gui/View.h"

namespace FormViews {

/** A new view of the form (one reference) with the controller bound, or
    null when the theme has no such form or the form makes no view. */
inline IView* create (const char* formName, IUnknown* controller)
{
	AutoPtr<IVisualStyle> style = queryAs<IVisualStyle> (ViewBox::getDefaultStyle ());
	if (!style)
		return nullptr;
	IUnknown* made = style->createView (CString (formName));
	AutoPtr<IView> view = queryAs<IView> (made);
	if (made)
		made->release ();
	if (view)
		ViewBox (view).setController (controller);
	return view.detach ();
}

} // namespace FormViews
