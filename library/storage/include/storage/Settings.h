#pragma once
// Named sections of values, each an attribute list under a path text, with
// savers that copy their state in before a save and out after a load. The
// settings save and load themselves as one archive tree: the header values
// "name", "version" and optionally "language", then the sections queued
// under the empty key.

#include "core/object/ObjectList.h"
#include "core/values/String.h"
#include "storage/SettingsSaver.h"

#include <vector>

class Attributes;
class SignalSink;
class XmlSettings;

class Settings: public Object
{
	DECLARE_CLASS (Settings, Object)

public:
	enum Flags : uint32_t
	{
		kCheckName = 1,     ///< a load fails unless the file's name is ours, else takes it
		kCheckVersion = 2,  ///< a load fails unless the file's version is ours, else takes it
		kCheckLanguage = 4, ///< "language" written, and a load fails unless it is the current one
		kAppDataFolder = 8  ///< the default location is in 'xAps' instead of 'Apps'
	};

	static const CString kChannel;         ///< "Vyr.Settings"
	static const CString kAutoSaveMessage; ///< "AutoSaveSettings"

	/** One section: a path and an optional attribute list. */
	class Section: public Object
	{
		DECLARE_CLASS (Section, Object)

	public:
		Section () = default;
		explicit Section (const String& path);
		/** The path and a full copy of the values. */
		Section (const Section& other);
		Section& operator= (const Section&) = delete;
		~Section () override;

		const String& getPath () const { return path; }
		void setPath (const String& text) { path = text; }
		/** The values, made on first need. */
		Attributes& getAttributes ();
		/** The values, or null when there are none. */
		Attributes* findAttributes () const { return values; }

		Object* clone () const override { return new Section (*this); }
		/** Against another section: the paths, case-sensitively. */
		int compare (const Object& other) const override;
		bool load (const Storage& storage) override;
		bool save (const Storage& storage) const override;

	private:
		String path;
		Attributes* values = nullptr;
	};

	explicit Settings (const String& name = String (), int32_t version = 1);
	/** Folder names, name, version, flags and a copy of every section. */
	Settings (const Settings& other);
	Settings& operator= (const Settings&) = delete;
	~Settings () override;

	/** The application's user settings, made on first use and kept until exit. */
	static XmlSettings& instance ();

	void setName (const String& name, int32_t version);
	void setIdentity (const String& folder1, const String& folder2, const String& name, int32_t version);
	const String& getName () const { return name; }
	int32_t getVersion () const { return version; }
	const String& getFolderName1 () const { return folder1; }
	const String& getFolderName2 () const { return folder2; }
	uint32_t getFlags () const { return flags; }
	void setFlags (uint32_t value) { flags = value; }

	/** The section of exactly this path (the settings keep the reference);
	    with create, a missing one is made and put in sorted position. */
	Section* getSection (const String& path, bool create = true);
	Section* findSection (const String& path) const;
	/** The values of the section, section and values made on first need. */
	Attributes& getAttributes (const String& path);
	bool isSectionEmpty (const String& path) const;
	bool isEmpty () const;
	bool removeSection (const String& path);
	void removeAllSections ();
	/** Own sections replaced by copies of the other's, in its order. */
	void copySections (const Settings& other);
	int32_t countSections () const { return sections.count (); }
	Section* getSectionAt (int32_t index) const;

	/** Takes over the caller's reference and restores the saver at once. */
	void addSaver (SettingsSaver* saver);
	/** Stores the saver first, then unlinks it; the reference goes back to the caller. */
	void removeSaver (SettingsSaver* saver);
	bool hasSaver (SettingsSaver* saver) const;

	/** Connects to, or disconnects from, the "Vyr.Settings" channel. */
	void setAutoSave (bool enable);
	/** Sends "AutoSaveSettings" to every settings object connected, at once. */
	static void autoSave ();

	virtual bool restore () { return false; }
	virtual bool flush () { return false; }

	Object* clone () const override { return new Settings (*this); }
	void notify (ISubject* subject, IMessage& message) override;
	bool load (const Storage& storage) override;
	bool save (const Storage& storage) const override;
	/** "getAttributes" (path): the section's values. */
	bool invokeMethod (Variant& result, IMessage& message) override;

protected:
	void restoreSavers ();
	void storeSavers ();

private:
	String folder1;
	String folder2;
	String name;
	int32_t version = 1;
	uint32_t flags = kCheckName | kCheckVersion;
	ObjectList sections;
	std::vector<SettingsSaver*> savers;
	SignalSink* autoSaveSink = nullptr;

	/** Savers retained for one pass, so that a saver may add or remove savers. */
	std::vector<SettingsSaver*> snapshotSavers () const;
};
