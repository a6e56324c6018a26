#pragma once
// Export of the regular expressions.

#include "text/VyrExport.h"
#include "text/regex/IRegularExpression.h"

/** A new expression without a pattern (count 1); null when memory is short. */
VYR_EXPORT IRegularExpression* CreateRegularExpression ();
