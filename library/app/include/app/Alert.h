#pragma once
// Modal message boxes: a warning the user can only acknowledge, and a
// question whose answer the caller tests (0 is consent, anything else is a
// refusal).

#include "core/values/String.h"

#include <cstdint>

namespace Alert {

/** The alert type of a warning. */
constexpr int32_t kWarningType = 2;

/** Shows the text as a warning and waits until the user closes it; shows
    nothing when no alert box can be made. */
void warn (const String& text);

/** Asks the question (kind 0 in every caller) and answers exactly what the
    box answers; a refusal (non-zero) when no alert box can be made, since
    callers take 0 as consent. */
int32_t ask (const String& text, int32_t kind = 0);

} // namespace Alert
