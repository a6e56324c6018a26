#pragma once
// The string services exported by vyrtext.

#include "text/VyrExport.h"
#include "text/strings/IString.h"
#include "text/strings/IMutableCString.h"
#include "text/strings/IUnicodeUtilities.h"

class String;
class CString;
class Variant;

/** The one string object without text that every empty String shares; the
    caller gets no reference of its own. */
VYR_EXPORT IString* GetEmptyString ();
/** The interned String for an ASCII text; valid until unload, never changed. */
VYR_EXPORT const String* GetConstantString (const char* text);
/** The interned CString for a text; valid until unload, never changed. */
VYR_EXPORT const CString* GetConstantCString (const char* text);
/** The process-wide Unicode utilities; the caller gets no reference. */
VYR_EXPORT IUnicodeUtilities* GetUnicodeUtilities ();
/** A new byte buffer (count 1) with a copy of text; none for null or "". */
VYR_EXPORT IMutableCString* CreateMutableCString (const char* text);
/** Sets variant to the integer, double or string that text reads as; always 0. */
VYR_EXPORT tresult ParseVariantString (Variant& variant, const String& text);
