#pragma once
// Settings bound to one XML file: its location, loading, replacing the file
// so that a crash never loses it, and the restore and flush cycles.

#include "storage/Settings.h"

class FileType;
class Url;
struct IUrl;

class XmlSettings: public Settings
{
	DECLARE_CLASS (XmlSettings, Settings)

public:
	static const CString kRootName; ///< "Settings"

	explicit XmlSettings (const String& name = String (), int32_t version = 1);
	XmlSettings (const XmlSettings& other);
	~XmlSettings () override;

	/** Copies the location. */
	void setUrl (IUrl& url);
	/** The default location: n (or the name made legal, or "UserSettings")
	    with the settings extension, in the 'Apps' folder (or 'xAps' with
	    kAppDataFolder), or in 'Sett' and the folder names when one is given. */
	void setLocation (const String& fileName = String ());
	/** The location; the default one is made first when there is none. */
	Url& getUrl ();

	/** "User Settings", "settings", "text/xml", 'TEXT'. */
	static const FileType& getFileType ();

	bool load (IUrl& url);
	/** Writes the file by replacement (SettingsFileWriter); false leaves the old file as it was. */
	bool save (IUrl& url);
	using Settings::load;
	using Settings::save;

	/** Loads the file when it exists, then restores every saver. */
	bool restore () override;
	/** Stores every saver, then saves the file. */
	bool flush () override;

	/** name + "-" + the current language. */
	static String getLanguageName (const String& name);
	/** Removes the settings files of the name in 'Apps' (or 'As32' and 'As64'
	    with both); with variants the language files "name-*.settings". */
	static void removeSettingsFiles (const String& name, bool variants, bool both);

	Object* clone () const override { return new XmlSettings (*this); }

private:
	Url* location = nullptr;
};
