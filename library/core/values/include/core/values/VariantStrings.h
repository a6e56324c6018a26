#pragma once
// What Variant needs of the string services for its string kind. Kept apart
// so that the variant's own logic does not depend on the string handles.

#include "core/values/Variant.h"

struct VariantStrings
{
	static void retain (IString* string);
	static void release (IString* string);
	/** Case-sensitive comparison, -1/0/1; null reads as the empty text. */
	static int compare (IString* a, IString* b);
	/** True for exactly "1" or "true" in any case. */
	static bool isTrueText (IString* string);
	/** Parses the variant's text form as an integer/real; default on failure. */
	static int64_t parseInt (const Variant& value, int64_t defaultValue);
	static double parseFloat (const Variant& value, double defaultValue);
};
