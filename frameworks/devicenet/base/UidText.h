#pragma once
// Reading a UID from its text forms: mode 1 the plain form of 32
// hexadecimal digits, any other mode the braced form.

#include "core/portable/UID.h"

#include <cstdint>

namespace ZQ {

/** The scan and print format of the mode. */
const char* uidFormatText (int32_t mode);

/** Reads the id as formatted input reads it: digits of either case, each
    group at most its width, leading blanks skipped. Unless all eleven fields
    were read the id stays unchanged and false is answered. */
bool parseUid (UID& uid, const char* text, int32_t mode);

} // namespace ZQ
