#pragma once
// A push button of the standard controls that runs an action of the
// window's own when pressed (rather than a parameter's command): the
// window's switches that set a parameter a button cannot show, such as
// the venue editor's "showVenue" or a history item's "editVenue", and the
// dialogs' buttons (DialogView::addButton).

#include "core/values/String.h"
#include "platform/guiapi/GraphicsTypes.h"

#include <functional>

struct IView;

namespace ActionButton {

/** A button titled with the text in a new view of the place (one
    reference); null when no view can be made. The action runs on each
    push, from the control's own press tracking or its native widget. */
IView* create (const Rect& place, const String& title, std::function<void ()> action);

} // namespace ActionButton
