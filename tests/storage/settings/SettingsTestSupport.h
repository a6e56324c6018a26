#pragma once
// A saver that counts its calls and copies one value in and out of the
// settings, and a test folder that stands in for the system folders.

#include "storage/Attributes.h"
#include "storage/Settings.h"
#include "storage/files/TestFolder.h"

#include "platform/files/SystemFolders.h"

namespace SettingsTest {

class CountingSaver: public Object,
					 public SettingsSaver
{
public:
	int restored = 0;
	int stored = 0;
	int64_t value = 0;

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (SettingsSaver)
		return Object::queryInterface (iid, object);
	}
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	void restore (Settings& settings) override
	{
		restored++;
		Variant held;
		if (settings.getAttributes (String ("saver")).getAttribute (held, "value"))
			value = held.asInt ();
	}
	void store (Settings& settings) override
	{
		stored++;
		settings.getAttributes (String ("saver")).setAttribute ("value", Variant (value));
	}
};

/** The system folders below a test folder of its own while it lives. */
class SystemFolderRoot
{
public:
	SystemFolderRoot ()
	{
		PlatformFiles::SystemFolders::setRoot (folder.getPath ());
		PlatformFiles::SystemFolders::setProgramFolderName ("Program");
	}
	~SystemFolderRoot ()
	{
		PlatformFiles::SystemFolders::setRoot ("");
		PlatformFiles::SystemFolders::setProgramFolderName ("ZeltControl");
	}
	/** The 'Apps' folder. */
	std::string apps () const { return folder / "config/Program"; }
	TestSupport::TestFolder folder;
};

} // namespace SettingsTest
