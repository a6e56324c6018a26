/*
 * Creates a regular expression object without a pattern, or answers null when memory runs out.
 */
#include "text/regex/RegexExports.h"
#include "regex/RegularExpression.h"

#include <new>

IRegularExpression* CreateRegularExpression ()
{
	return new (std::nothrow) Core::Text::RegularExpression;
}
