/*
 * Does the text side of Variant: reference counting, comparing and reading of string payloads, and
 * conversion of whole variants to and from text. parseInt and parseFloat start from
 * Variant::toString, so kinds other than strings are read through their text form too.
 */
#include "core/values/VariantStrings.h"
#include "core/portable/AsciiCase.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "text/strings/StringExports.h"

#include <charconv>
#include <cstdio>

// The string kind of Variant, on the string handles.

void VariantStrings::retain (IString* string)
{
	// No null test here or in release: Variant::share and Variant::clear check the pointer first.
	string->retain ();
}

void VariantStrings::release (IString* string)
{
	string->release ();
}

int VariantStrings::compare (IString* a, IString* b)
{
	return String (a).compare (String (b), true);
}

bool VariantStrings::isTrueText (IString* string)
{
	// Room for seven characters, enough to tell "true" from a longer text such as "trueish".
	char buffer[8];
	if (!String (string).toASCII (buffer, sizeof (buffer)))
		return false;
	return (buffer[0] == '1' && buffer[1] == 0) || Core::equalsIgnoringAsciiCase (buffer, "true");
}

int64_t VariantStrings::parseInt (const Variant& value, int64_t defaultValue)
{
	String text;
	value.toString (text);
	int64_t result = 0;
	return text.getIntValue (result) ? result : defaultValue;
}

double VariantStrings::parseFloat (const Variant& value, double defaultValue)
{
	String text;
	value.toString (text);
	double result = 0.;
	// getFloatValue takes the first comma as a decimal point, so "1,5" gives 1.5.
	return text.getFloatValue (result) ? result : defaultValue;
}

bool Variant::toString (String& out) const
{
	out.empty ();
	switch (getType ())
	{
	case kInt:
		out.appendIntValue (payload.lValue);
		break;
	case kFloat:
		out.appendFloatValue (payload.fValue);
		break;
	case kString:
		out = String (payload.string);
		break;
	case kObject:
		out.appendASCII ("[OBJECT]");
		break;
	default:
		break;
	}
	return true;
}

bool Variant::toCString (MutableCString& out) const
{
	out.empty ();
	char buffer[128];
	switch (getType ())
	{
	// Numbers are written as in the C locale, whatever the process's locale
	// (the same text as toString gives).
	case kInt:
		*std::to_chars (buffer, buffer + sizeof (buffer) - 1, payload.lValue).ptr = 0;
		out = buffer;
		break;
	// Up to 50 significant digits without trailing zeros: 0.5 stays "0.5", while 0.1 shows its
	// stored binary value, starting 0.10000000000000000555.
	case kFloat:
		*std::to_chars (buffer, buffer + sizeof (buffer) - 1, payload.fValue, std::chars_format::general, 50).ptr = 0;
		out = buffer;
		break;
	case kString:
		out = String (payload.string);
		break;
	case kObject:
		out = "[OBJECT]";
		break;
	default:
		break;
	}
	return true;
}

Variant& Variant::fromString (const String& text)
{
	clear ();
	ParseVariantString (*this, text);
	// Takes a reference if parsing left an unshared string or object, so the variant does not
	// depend on another holder; does nothing if it is already shared.
	share ();
	return *this;
}
