#include "platform/system/NumericLocaleScope.h"

#include <locale.h>

namespace {

locale_t cLocale ()
{
	// Made once and kept for the whole run; a thread switches to it with a
	// plain pointer swap.
	static locale_t locale = newlocale (LC_ALL_MASK, "C", locale_t (0));
	return locale;
}

} // namespace

NumericLocaleScope::NumericLocaleScope ()
{
	if (locale_t c = cLocale ())
		previous = static_cast<void*> (uselocale (c));
}

NumericLocaleScope::~NumericLocaleScope ()
{
	if (previous)
		uselocale (static_cast<locale_t> (previous));
}
