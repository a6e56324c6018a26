/*
 * Carries one value between a registry and the settings. store copies it into a "values" list in
 * the "Configuration" section, and restore puts it back, both under one combined name. The
 * registry is the retained one passed in, or the global one if that was null.
 */
#include "storage/RegistryValueSaver.h"
#include "storage/PersistentAttributes.h"
#include "storage/Registry.h"
#include "storage/Settings.h"

DEFINE_CLASS_ABSTRACT (RegistryValueSaver, Object, "RegistryValueSaver");

RegistryValueSaver::RegistryValueSaver (const CString& section, const CString& key, IRegistry* registry)
: section (section),
  key (key),
  registry (registry)
{
	if (registry)
		registry->retain ();
}

RegistryValueSaver::~RegistryValueSaver ()
{
	if (registry)
		registry->release ();
}

tresult RegistryValueSaver::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (SettingsSaver)
	return Object::queryInterface (iid, object);
}

IRegistry& RegistryValueSaver::getRegistry () const
{
	if (registry)
		return *registry;
	return Registry::getGlobal ();
}

// Joins "XML.Parsers" and "definitions" to "XML.Parsers.definitions".
MutableCString RegistryValueSaver::combinedKey () const
{
	MutableCString combined (section);
	combined.append (".");
	combined.append (key.str ());
	return combined;
}

PersistentAttributes& RegistryValueSaver::getConfigurationValues (Settings& settings)
{
	Attributes& list = settings.getAttributes (String ("Configuration"));
	Variant value;
	if (list.getAttribute (value, "values"))
		if (auto* values = unknownCast<PersistentAttributes> (value.getObject ()))
			return *values;
	// Reached when the attribute is missing or holds another kind of object, which the new list
	// then replaces.
	auto* values = new PersistentAttributes;
	// The list is not released here because its first reference goes to the attributes, which keep
	// it alive for the caller.
	list.setAttribute ("values", Variant (values->asUnknown ()), IAttributeList::kTakeReference);
	return *values;
}

void RegistryValueSaver::restore (Settings& settings)
{
	Variant value;
	// Without a stored value the registry keeps what it has, such as a default.
	if (getConfigurationValues (settings).getAttribute (value, combinedKey ()))
		getRegistry ().setValue (section, key, value);
}

void RegistryValueSaver::store (Settings& settings)
{
	Variant value;
	// If the registry lacks the value, one stored earlier stays in the settings.
	if (getRegistry ().getValue (value, section, key))
		getConfigurationValues (settings).setAttribute (combinedKey (), value, IAttributeList::kClone);
}
