#pragma once
// A copy of a location, changed to the variant of the current language
// ("name-de.ext") when that variant exists.

#include "storage/Url.h"

class LocalizedUrl: public Url
{
public:
	LocalizedUrl (IUrl& url, const String& key = String ());
	/** True when the language variant was taken. */
	bool localize (const String& key);
};
