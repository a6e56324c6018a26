#pragma once
// The text forms of UID as String and MutableCString, new ids as text, and
// the id's hash: the members UID::toString, toCString, fromString,
// fromCString, generate and hash are defined here, beside free functions of
// the same work.

#include "core/portable/UID.h"

class String;
class MutableCString;

/** Prints the id (UID::kPlain or braced) into out. */
void toString (UIDRef uid, String& out, int32_t format = UID::kBraced);
void toCString (UIDRef uid, MutableCString& out, int32_t format = UID::kBraced);
/** Parses the text (its first 127 characters as ASCII); false and uid
    unchanged unless all eleven groups were read. */
bool fromString (UID& uid, const String& text, int32_t format = UID::kBraced);

/** The id in braced form. */
String toBracedString (UIDRef uid);
/** A new random id in braced form. */
String newUIDString ();
/** True when text parses in braced form to a non-null id. */
bool isValidUIDString (const String& text);

/** Fills uid with a new random (version 4) id; false when no random bytes could be had. */
bool generateUID (UID& uid);
/** Hash of the 16 bytes with seed 0. */
uint32_t hashUID (UIDRef uid);
