/*
 * Creates objects by name through registered factory functions, with unnamed fallbacks for names
 * that have no record. The one table is made on first use and handed to the runtime, which keeps
 * it until exit.
 */
#include "app/ExtensionTable.h"

#include "core/object/BaseRuntime.h"

namespace {

ExtensionTable* table = nullptr;

} // namespace

ExtensionTable& ExtensionTable::instance ()
{
	if (!table)
	{
		table = new ExtensionTable;
		BaseRuntime::instance ().keepUntilExit (table);
	}
	return *table;
}

ExtensionTable::~ExtensionTable ()
{
	// Clearing the pointer lets a later instance () build a new table instead of returning a
	// deleted one.
	if (table == this)
		table = nullptr;
}

void ExtensionTable::add (const CString& name, Function function)
{
	factories.push_back ({MutableCString (name), function});
}

void ExtensionTable::addFallback (Function function)
{
	fallbacks.push_back ({MutableCString (), function});
}

const ExtensionTable::NamedExtension* ExtensionTable::find (const CString& name) const
{
	// The first match wins, so a later add under the same name is not found.
	for (const NamedExtension& record : factories)
		if (record.name == name)
			return &record;
	return nullptr;
}

bool ExtensionTable::isPlaceholder (const CString& name) const
{
	const NamedExtension* record = find (name);
	return record && record->function == &ExtensionTable::placeholder;
}

IUnknown* ExtensionTable::invoke (const CString& name, IUnknown* context, int32_t flags)
{
	// A matching record is final: its null result, or null function, is returned without asking
	// the fallbacks.
	if (!name.isEmpty ())
		if (const NamedExtension* record = find (name))
			return record->function ? record->function (name, context, flags) : nullptr;
	for (const NamedExtension& fallback : fallbacks)
		if (fallback.function)
			if (IUnknown* made = fallback.function (name, context, flags))
				return made;
	return nullptr;
}
