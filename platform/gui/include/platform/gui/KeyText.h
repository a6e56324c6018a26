#pragma once
// Key combinations (KeyCombination) and their display text ("Ctrl+Shift+K"): modifiers in the
// order Ctrl, Alt, Shift, Meta, then the key's name.

#include "core/values/String.h"

#include <cstdint>

struct KeyCombination
{
	enum Modifiers : uint32_t
	{
		kCtrl = 1 << 0,
		kAlt = 1 << 1,
		kShift = 1 << 2,
		kMeta = 1 << 3
	};

	uint32_t modifiers = 0;
	String key; ///< "K", "F5", "Delete", "+"
};

namespace KeyText {

/** The display text; flag 1 is the flag the overview passes (no other use here). */
String toText (const KeyCombination& event, int32_t flags = 1);
/** Reads a display text; false (event untouched) for an empty key. */
bool fromText (KeyCombination& event, const String& text);

} // namespace KeyText
