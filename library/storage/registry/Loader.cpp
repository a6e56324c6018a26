/*
 * Feeds a configuration's attributes into the global registry. The base class reads them first;
 * load then splits each name into section and key and sets the value, which also informs the
 * registry's observers.
 */
#include "storage/Loader.h"
#include "storage/Registry.h"
#include "storage/XmlArchive.h"

#include <cstring>

DEFINE_CLASS_PERSISTENT (Loader, PersistentAttributes, "Loader", "Configuration");

bool Loader::load (const Storage& storage)
{
	if (!PersistentAttributes::load (storage))
		return false;
	Registry& registry = Registry::getGlobal ();
	for (int32_t i = 0; i < countAttributes (); i++)
	{
		MutableCString name;
		Variant value;
		if (!getAttributeName (name, i) || !getAttributeValue (value, i))
			continue;
		const char* text = name.str ();
		// The last dot splits the name: "XML.Parsers.definitions" becomes section "XML.Parsers"
		// and key "definitions". Names without a dot are passed over.
		const char* dot = strrchr (text, '.');
		if (dot == nullptr)
			continue;
		MutableCString section (name, 0, int32_t (dot - text));
		MutableCString key (dot + 1);
		registry.setValue (section, key, value);
	}
	return true;
}

bool Loader::loadConfigurationFile (IUrl& url)
{
	AutoPtr<Loader> loader (new Loader);
	return XmlArchive::loadObjectFromFile (*loader, url, 0);
}
