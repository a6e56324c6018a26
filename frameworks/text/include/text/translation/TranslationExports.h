#pragma once
// Export of the translation table.

#include "text/VyrExport.h"
#include "text/translation/ITranslationTable.h"

/** A new empty translation table (count 1); null when memory is short. */
VYR_EXPORT ITranslationTable* CreateTranslationTable ();
