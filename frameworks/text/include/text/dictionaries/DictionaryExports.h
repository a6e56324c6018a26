#pragma once
// Exports of the string dictionaries.

#include "text/VyrExport.h"
#include "text/dictionaries/IStringDictionary.h"

/** A new empty, case-sensitive dictionary of Strings (count 1); null when memory is short. */
VYR_EXPORT IStringDictionary* CreateStringDictionary ();
/** A new empty, case-sensitive dictionary of CStrings (count 1); null when memory is short. */
VYR_EXPORT ICStringDictionary* CreateCStringDictionary ();
