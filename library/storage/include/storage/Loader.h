#pragma once
// The configuration element: an attribute list ("Configuration" in archives)
// whose load copies each entry "section.key" into the global registry.

#include "storage/PersistentAttributes.h"

struct IUrl;

class Loader: public PersistentAttributes
{
	DECLARE_CLASS (Loader, PersistentAttributes)

public:
	Loader () = default;
	Loader (const Loader& other) = default;

	Object* clone () const override { return new Loader (*this); }
	/** Loads the list; then each key with a "." sets (before the last ".", after it). */
	bool load (const Storage& storage) override;

	/** Loads a configuration file (root "Configuration") into the global registry. */
	static bool loadConfigurationFile (IUrl& url);
};
