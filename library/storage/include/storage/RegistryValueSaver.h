#pragma once
// Keeps one registry value in the user settings: restored into the registry
// from the settings section "Configuration" and stored back at flush time.

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "storage/SettingsSaver.h"

class PersistentAttributes;
struct IRegistry;

class RegistryValueSaver: public Object,
						  public SettingsSaver
{
	DECLARE_CLASS (RegistryValueSaver, Object)

public:
	/** registry null: the global registry. */
	RegistryValueSaver (const CString& section, const CString& key, IRegistry* registry = nullptr);
	~RegistryValueSaver () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	void restore (Settings& settings) override;
	void store (Settings& settings) override;

	/** The list "values" of the section "Configuration", made when missing. */
	static PersistentAttributes& getConfigurationValues (Settings& settings);

private:
	MutableCString section;
	MutableCString key;
	IRegistry* registry;

	IRegistry& getRegistry () const;
	MutableCString combinedKey () const;
};
