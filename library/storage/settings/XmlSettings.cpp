/*
 * Ties the settings to an XML file. Its location is worked out from folder names, flags and name
 * when getUrl first needs it, unless it was set before. restore loads the file and then lets the
 * savers read from it, while flush asks the savers first and then saves. save builds the document
 * in memory and passes it to FileReplacement as a whole.
 */
#include "storage/XmlSettings.h"
#include "storage/FileType.h"
#include "storage/FileUtilities.h"
#include "storage/IFileSystem.h"
#include "storage/Url.h"
#include "storage/XmlArchive.h"

#include "files/FileReplacement.h"

#include "core/streams/MemoryStreamObject.h"
#include "platform/files/NativeFileSystem.h"
#include "platform/files/SystemFolders.h"
#include "platform/system/LocaleManager.h"

#include <string>

DEFINE_CLASS_HIDDEN (XmlSettings, Settings, "XmlSettings");

const CString XmlSettings::kRootName ("Settings");

XmlSettings::XmlSettings (const String& name, int32_t version)
: Settings (name, version)
{}

XmlSettings::XmlSettings (const XmlSettings& other)
: Settings (other)
{
	// The copy gets its own Url, so moving one object's file does not move the other's. A location
	// not yet worked out stays open in the copy too.
	if (other.location)
		location = new Url (*other.location);
}

XmlSettings::~XmlSettings ()
{
	if (location)
		location->release ();
}

const FileType& XmlSettings::getFileType ()
{
	// Never deleted, so the reference stays usable up to the end of the process.
	static const FileType* type = [] {
		auto* created = new FileType;
		created->setDescription (String ("User Settings"));
		created->setExtension (String ("settings"));
		created->setMimeType (String ("text/xml"));
		created->setMacType (0x54455854); // 'TEXT'
		return created;
	}();
	return *type;
}

void XmlSettings::setUrl (IUrl& url)
{
	// Changed in place, so a reference obtained from getUrl remains valid and shows the new
	// location.
	if (location)
		location->assign (url);
	else
		location = new Url (url);
}

void XmlSettings::setLocation (const String& fileName)
{
	// The file name is the argument, else the settings' own name made legal for a file, else
	// "UserSettings".
	String n (fileName);
	if (n.isEmpty ())
		n = Url::makeLegalFileName (getName ());
	if (n.isEmpty ())
		n = String ("UserSettings");
	if (location == nullptr)
		location = new Url;

	// kAppDataFolder counts just when both folder names are empty. Otherwise the path starts at
	// the general settings folder and takes in the names that are set: "A" and an empty second
	// name give the subfolder "A".
	if (getFolderName1 ().isEmpty () && getFolderName2 ().isEmpty ())
	{
		uint32_t kind = (getFlags () & kAppDataFolder) ? PlatformFiles::SystemFolders::kAppData
		                                               : PlatformFiles::SystemFolders::kAppSettings;
		FileUtilities::getSystemFolder (*location, kind);
	}
	else
	{
		FileUtilities::getSystemFolder (*location, PlatformFiles::SystemFolders::kSettings);
		if (!getFolderName1 ().isEmpty ())
			location->descend (getFolderName1 (), IUrl::kFolder);
		if (!getFolderName2 ().isEmpty ())
			location->descend (getFolderName2 (), IUrl::kFolder);
	}
	location->descend (n, IUrl::kFile);
	// Replaces an existing extension, so "My App 1.5" becomes "My App 1.settings".
	location->setFileType (getFileType (), true);
}

Url& XmlSettings::getUrl ()
{
	if (location == nullptr)
		setLocation ();
	return *location;
}

bool XmlSettings::load (IUrl& url)
{
	AutoPtr<IStream> stream (GetFileSystem ().openStream (url, IFileSystem::kReadMode));
	if (!stream)
		return false;
	XmlArchive archive (stream);
	// Has to be the root name that save writes.
	return archive.loadObject (kRootName, *this);
}

bool XmlSettings::save (IUrl& url)
{
	// The location is resolved as restore resolves it, through the file
	// system's own mapping; a protocol that maps to no file is refused there.
	IFileSystem& fileSystem = GetFileSystem ();
	std::string path;
	const bool native = FileReplacement::toNativePath (path, fileSystem, url);
	// Without a native path, the system's own file system cannot go on; another one may, as
	// replace below is given the url itself.
	if (!native && &fileSystem == &GetSystemFileSystem ())
		return false;

	// The whole document is made first, so a failing save touches no file.
	AutoPtr<Core::IO::MemoryStreamObject> content (new Core::IO::MemoryStreamObject);
	XmlArchive archive (content);
	archive.setFlags (XmlArchive::kDeclareNamespace);
	if (!archive.saveObject (kRootName, *this))
		return false;

	// The system folder that holds the file may not have been made yet.
	size_t slash = path.rfind ('/');
	// For "/a/b.settings" this makes "/a". A slash at position 0 means the file lies in the root,
	// which needs no making.
	if (native && slash != std::string::npos && slash > 0)
		PlatformFiles::NativeFileSystem::createFolder (path.substr (0, slash));

	return FileReplacement::replace (fileSystem, url, content->getMemoryAddress (), content->getBytesWritten ());
}

bool XmlSettings::restore ()
{
	Url& url = getUrl ();
	// No file, as on a first start, counts as success. The savers are not called then, so the
	// values they look after stay as they are.
	if (!GetFileSystem ().fileExists (url))
		return true;
	if (!load (url))
		return false;
	// Follows the load because savers read from the sections it has filled; after a failed load
	// they are left alone.
	restoreSavers ();
	return true;
}

bool XmlSettings::flush ()
{
	// Has to come before the save, or the file would miss the savers' current values.
	storeSavers ();
	return save (getUrl ());
}

String XmlSettings::getLanguageName (const String& name)
{
	String result (name);
	// "Editor" becomes "Editor-en" for the language "en", and "Editor-" without a locale manager.
	// removeSettingsFiles finds such names when variants is set.
	result.appendASCII ("-");
	ILocaleManager* locale = GetLocaleManager ();
	if (locale)
		result.appendASCII (locale->getLanguage ().str ());
	return result;
}

// Deletes either the one file called name or, with variants, the files that add a dash and further
// text to it. With both, the 32-bit and 64-bit settings folders are searched in place of the
// application's own.
void XmlSettings::removeSettingsFiles (const String& name, bool variants, bool both)
{
	using PlatformFiles::SystemFolders;
	const uint32_t bothKinds[] = {SystemFolders::kAppSettings32, SystemFolders::kAppSettings64};
	const uint32_t appsKind[] = {SystemFolders::kAppSettings};
	const uint32_t* kinds = both ? bothKinds : appsKind;
	const int count = both ? 2 : 1;

	IFileSystem& fileSystem = GetFileSystem ();
	for (int k = 0; k < count; k++)
	{
		Url folder;
		// A folder that cannot be found does not stop the search of the next one.
		if (!FileUtilities::getSystemFolder (folder, kinds[k]))
			continue;
		if (!variants)
		{
			Url file (folder);
			file.descend (name, IUrl::kFile);
			// Replaces an extension in the same way as setLocation, so both arrive at the same
			// file name.
			file.setFileType (getFileType (), true);
			if (fileSystem.fileExists (file))
				fileSystem.removeFile (file);
			continue;
		}
		// The names "name-*.settings"; compared as texts, so characters of
		// the name that a pattern would read as wildcards stand for themselves,
		// and ignoring case, as the folder listing's name patterns match.
		String prefix (name);
		prefix.appendASCII ("-");
		String suffix (".settings");
		AutoPtr<IFileIterator> entries (fileSystem.newIterator (folder, IFileSystem::kFiles));
		if (!entries)
			continue;
		std::vector<AutoPtr<Url>> matches;
		while (IUrl* entry = entries->nextUrl ())
		{
			String entryName;
			entry->getName (entryName, true);
			// The length test comes first because a name shorter than the suffix would otherwise
			// give the last subString a start below zero. For the name "a", the shortest match is
			// "a-.settings" with 11 characters.
			if (entryName.length () >= prefix.length () + suffix.length () &&
			    entryName.subString (0, prefix.length ()).compare (prefix, false) == 0 &&
			    entryName.subString (entryName.length () - suffix.length ()).compare (suffix, false) == 0)
				matches.push_back (AutoPtr<Url> (new Url (*entry)));
		}
		// Deleting waits until the listing is done, so the folder does not change under the
		// iterator; the matches are therefore kept as copies.
		for (auto& match : matches)
			fileSystem.removeFile (*match);
	}
}
