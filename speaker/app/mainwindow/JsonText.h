#pragma once
// The pieces of JSON text that the window descriptions (MainWindowProbe,
// DialogView::describe) are written from.

#include "core/values/String.h"
#include "platform/guiapi/GraphicsTypes.h"

#include <string>

namespace JsonText {

/** The text as a JSON string: UTF-8, quotes, backslashes and control
    characters escaped. */
std::string quoted (const String& text);
/** [left, top, right, bottom] */
std::string rectText (const Rect& rect);
/** [x, y] */
std::string pointText (int32_t x, int32_t y);
/** A standard control's kind (StandardControlState::Kind) by name:
    "check", "slider", "combo", "entry", "button" or "list"; "" for another. */
const char* controlKind (int32_t kind);

} // namespace JsonText
