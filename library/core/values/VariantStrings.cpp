#include "core/values/VariantStrings.h"

// Interim string services of Variant until the string handles are built:
// string variants compare by identity and do not parse.

void VariantStrings::retain (IString* string)
{
	reinterpret_cast<IUnknown*> (string)->retain ();
}

void VariantStrings::release (IString* string)
{
	reinterpret_cast<IUnknown*> (string)->release ();
}

int VariantStrings::compare (IString* a, IString* b)
{
	return a == b ? 0 : (a < b ? -1 : 1);
}

bool VariantStrings::isTrueText (IString*)
{
	return false;
}

int64_t VariantStrings::parseInt (const Variant&, int64_t defaultValue)
{
	return defaultValue;
}

double VariantStrings::parseFloat (const Variant&, double defaultValue)
{
	return defaultValue;
}
