#pragma once
// Standard controls on a parameter, as a skin binds them: a toggle shows as
// a check button, an integer or floating parameter as a slider with its
// value text, a list as a combo box, a string as a text entry and a command
// as a push button. The user's edits reach the parameter inside its edit
// brackets (beginEdit ... endEdit), with update; the control follows the
// parameter's changes, its range and whether it is enabled. The control
// keeps no reference on the parameter: it stops following it when the
// parameter goes, and ends an edit still open when the control goes first.

#include "platform/guiapi/GraphicsTypes.h"

#include <cstdint>

class String;
struct IParameter;
struct IView;

namespace ParameterControls {

/** The standard control kind (StandardControlState::Kind) of the
    parameter's type, or -1 for a type no standard control shows. */
int32_t kindOf (const IParameter* param);

/** A control on the parameter in a new view of the size (one reference), the
    title shown by check buttons and buttons; null for a missing parameter or
    one of a type no standard control shows. */
IView* create (IParameter* param, const Rect& size, const String& title);

} // namespace ParameterControls
