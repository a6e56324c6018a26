#pragma once
// Export of the text writers.

#include "text/VyrExport.h"
#include "text/writers/ITextWriter.h"

/** A new writer (count 1) of the class (TextWriterClass); query the result
    for the same id to reach the format's own interface. Null for any other id. */
VYR_EXPORT ITextWriter* CreateTextWriter (UIDRef classId);
