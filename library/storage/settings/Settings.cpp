/*
 * Keeps attribute lists in sections found by path, along with a name, a version and flags that
 * decide what a loaded file must match. Savers connect outside state: storeSavers collects their
 * values before a save, and restoreSavers hands them back after a load. save and load turn
 * sections into queued objects of a Storage and back. Instances with auto-save on listen on a
 * common channel and flush when autoSave signals there.
 */
#include "storage/Settings.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"
#include "storage/XmlSettings.h"

#include "core/object/BaseRuntime.h"
#include "core/object/Message.h"
#include "core/object/SignalChannels.h"
#include "platform/system/LocaleManager.h"

DEFINE_CLASS_HIDDEN (Settings, Object, "Settings");
DEFINE_CLASS_PERSISTENT (Settings::Section, Object, "Settings::Section", "Section");

const CString Settings::kChannel ("Vyr.Settings");
const CString Settings::kAutoSaveMessage ("AutoSaveSettings");

namespace {

const ClassRecord::MethodRow settingsMethods[] = {
	{"getAttributes", "string", "Attributes"},
	{nullptr, nullptr, nullptr},
};

// Runs during static initialisation. It has to stay below the class definitions above, since
// objects in one source file are initialised in the order they are defined.
const bool recordsCompleted = [] {
	Settings::classRecord.setMethodTable (settingsMethods);
	return true;
}();

/** A text value, or the text form of a number; empty for anything else. */
String textOf (const Variant& value)
{
	String text;
	if (value.isString () || value.isNumeric ())
		value.toString (text);
	return text;
}

Variant textValue (const String& text)
{
	return Variant (text.getObject (), true);
}

} // namespace

// Settings::Section

Settings::Section::Section (const String& path)
: path (path)
{}

Settings::Section::Section (const Section& other)
: path (other.path)
{
	// A section without a list is copied without one; getAttributes makes it when first asked.
	if (other.values)
		values = static_cast<Attributes*> (other.values->clone ());
}

Settings::Section::~Section ()
{
	if (values)
		values->release ();
}

Attributes& Settings::Section::getAttributes ()
{
	if (values == nullptr)
		values = new Attributes;
	return *values;
}

// Gives sections their order by path, which addSorted in getSection needs.
int Settings::Section::compare (const Object& other) const
{
	if (!other.canCast (Section::classRecord))
		return Object::compare (other);
	int32_t result = path.compare (static_cast<const Section&> (other).path);
	return result < 0 ? -1 : result > 0 ? 1 : 0;
}

bool Settings::Section::save (const Storage& storage) const
{
	Attributes& list = storage.getAttributes ();
	list.setAttribute ("path", textValue (path), IAttributeList::kClone);
	// Queued under the empty name, where load looks for it. A section whose list was never made
	// writes its path alone.
	if (values)
		list.queueAttribute ("", Variant (values->asUnknown ()), IAttributeList::kShare);
	return true;
}

bool Settings::Section::load (const Storage& storage)
{
	Attributes& list = storage.getAttributes ();
	Variant value;
	list.getAttribute (value, "path");
	path = textOf (value);
	// Loading into a section that already has a list must drop that one before the pointer is
	// overwritten.
	if (values)
		values->release ();
	// The first queued list becomes the values; any further one is dropped.
	values = static_cast<Attributes*> (list.unqueueObject ("", Attributes::classRecord));
	// Values may be null at this point, if nothing was queued; getAttributes copes with that.
	return true;
}

// Settings

Settings::Settings (const String& name, int32_t version)
: name (name),
  version (version)
{
	sections.setObjectCleanup (true);
}

// Savers and the auto-save subscription are not copied: the new object starts with no savers and
// does not listen until setAutoSave is called on it.
Settings::Settings (const Settings& other)
: folder1 (other.folder1),
  folder2 (other.folder2),
  name (other.name),
  version (other.version),
  flags (other.flags)
{
	sections.setObjectCleanup (true);
	copySections (other);
}

Settings::~Settings ()
{
	// Leaving the channel comes first, so that no auto-save message arrives while the members are
	// being taken down.
	setAutoSave (false);
	std::vector<SettingsSaver*> held;
	// The list is emptied before the releases, so a saver that calls back from its destructor
	// finds no stale pointers. Savers are not asked to store here.
	held.swap (savers);
	for (SettingsSaver* saver : held)
		saver->release ();
	sections.removeAll ();
}

XmlSettings& Settings::instance ()
{
	// Made once, on the first call. Nothing is read from a file here; that takes a call to
	// restore.
	static XmlSettings* settings = [] {
		auto* created = new XmlSettings (String (), 1);
		created->setAutoSave (true);
		BaseRuntime::instance ().keepUntilExit (created, true);
		return created;
	}();
	return *settings;
}

void Settings::setName (const String& newName, int32_t newVersion)
{
	// Without folder names, XmlSettings places the file in an application folder. A location it
	// has already worked out stays as it is until setLocation is called again.
	folder1.empty ();
	folder2.empty ();
	name = newName;
	version = newVersion;
}

void Settings::setIdentity (const String& newFolder1, const String& newFolder2, const String& newName,
                            int32_t newVersion)
{
	folder1 = newFolder1;
	folder2 = newFolder2;
	name = newName;
	version = newVersion;
}

Settings::Section* Settings::getSectionAt (int32_t index) const
{
	return static_cast<Section*> (sections.at (index));
}

Settings::Section* Settings::findSection (const String& path) const
{
	for (auto* node = sections.getNodes ().getHead (); node; node = node->next)
	{
		auto* section = static_cast<Section*> (node->value);
		if (section && section->getPath ().compare (path) == 0)
			return section;
	}
	return nullptr;
}

// Returns null just when the path is unknown and create is false.
Settings::Section* Settings::getSection (const String& path, bool create)
{
	Section* section = findSection (path);
	if (section == nullptr && create)
	{
		section = new Section (path);
		// New sections are put in by path, whereas load and copySections append them in the order
		// they come.
		sections.addSorted (section);
	}
	return section;
}

// Asking for an unknown path adds an empty section, so the result can be used without a check. To
// look without adding, use isSectionEmpty.
Attributes& Settings::getAttributes (const String& path)
{
	return getSection (path, true)->getAttributes ();
}

// A missing section, one without a list and one with an empty list all count as empty.
bool Settings::isSectionEmpty (const String& path) const
{
	Section* section = findSection (path);
	return section == nullptr || section->findAttributes () == nullptr || section->findAttributes ()->isEmpty ();
}

bool Settings::isEmpty () const
{
	for (auto* node = sections.getNodes ().getHead (); node; node = node->next)
	{
		auto* section = static_cast<Section*> (node->value);
		if (section && section->findAttributes () && !section->findAttributes ()->isEmpty ())
			return false;
	}
	return true;
}

bool Settings::removeSection (const String& path)
{
	Section* section = findSection (path);
	if (section == nullptr || !sections.remove (section))
		return false;
	// remove just takes the section out of the collection, so its reference is dropped here. A
	// list obtained earlier through getAttributes for this path must not be used afterwards.
	section->release ();
	return true;
}

void Settings::removeAllSections ()
{
	sections.removeAll ();
}

void Settings::copySections (const Settings& other)
{
	// Copying from itself would otherwise clear the sections before they are read.
	if (&other == this)
		return;
	removeAllSections ();
	for (auto* node = other.sections.getNodes ().getHead (); node; node = node->next)
		if (node->value)
			sections.add (node->value->clone ());
}

// Lets the loops below run over a fixed list while a saver adds or removes savers. Each entry
// carries an extra reference, which the caller has to release.
std::vector<SettingsSaver*> Settings::snapshotSavers () const
{
	std::vector<SettingsSaver*> copy (savers);
	for (SettingsSaver* saver : copy)
		saver->retain ();
	return copy;
}

void Settings::restoreSavers ()
{
	for (SettingsSaver* saver : snapshotSavers ())
	{
		saver->restore (*this);
		saver->release ();
	}
}

void Settings::storeSavers ()
{
	for (SettingsSaver* saver : snapshotSavers ())
	{
		saver->store (*this);
		saver->release ();
	}
}

void Settings::addSaver (SettingsSaver* saver)
{
	if (saver == nullptr)
		return;
	// Not retained here although the destructor releases it: the caller's reference passes to the
	// settings.
	savers.push_back (saver);
	// Restored at once, so a saver that is added after the file was loaded still gets its values.
	saver->restore (*this);
}

void Settings::removeSaver (SettingsSaver* saver)
{
	if (saver == nullptr)
		return;
	// The last values are collected before the saver leaves, so the next save still contains them.
	// Erasing it does not release it; the reference given to addSaver is the caller's again.
	saver->store (*this);
	for (auto it = savers.begin (); it != savers.end (); ++it)
		if (*it == saver)
		{
			savers.erase (it);
			break;
		}
}

bool Settings::hasSaver (SettingsSaver* saver) const
{
	for (SettingsSaver* held : savers)
		if (held == saver)
			return true;
	return false;
}

void Settings::setAutoSave (bool enable)
{
	if (enable)
	{
		// Enabling twice keeps the one sink, so a single message does not flush twice.
		if (autoSaveSink == nullptr)
		{
			autoSaveSink = new SignalSink (kChannel);
			autoSaveSink->setTarget (asObserver ());
		}
		autoSaveSink->enable (true);
	}
	else if (autoSaveSink)
	{
		autoSaveSink->enable (false);
		delete autoSaveSink;
		autoSaveSink = nullptr;
	}
}

// Reaches each listening instance through the channel, not one particular object.
void Settings::autoSave ()
{
	SignalSource source (kChannel);
	AutoPtr<Message> message (new Message (kAutoSaveMessage));
	source.signal (*message);
}

void Settings::notify (ISubject* subject, IMessage& message)
{
	if (messageIdEquals (message, kAutoSaveMessage))
		flush ();
}

bool Settings::save (const Storage& storage) const
{
	Attributes& list = storage.getAttributes ();
	if (!name.isEmpty ())
		list.setAttribute ("name", textValue (name), IAttributeList::kClone);
	list.setAttribute ("version", Variant (version));
	// Written under the same flag that makes load compare it.
	if (flags & kCheckLanguage)
	{
		ILocaleManager* locale = GetLocaleManager ();
		String language (locale ? locale->getLanguage ().str () : "");
		list.setAttribute ("language", textValue (language), IAttributeList::kClone);
	}
	for (auto* node = sections.getNodes ().getHead (); node; node = node->next)
		if (node->value)
			list.queueAttribute ("", Variant (node->value->asUnknown ()), IAttributeList::kShare);
	return true;
}

bool Settings::load (const Storage& storage)
{
	Attributes& list = storage.getAttributes ();
	Variant value;
	list.getAttribute (value, "name");
	String fileName (textOf (value));

	// A version that is missing or not a number counts as 0, which passes the check just for
	// settings of version 0.
	Variant versionValue;
	int32_t fileVersion = 0;
	if (list.getAttribute (versionValue, "version") && versionValue.isNumeric ())
		fileVersion = int32_t (versionValue.asInt ());

	// With a check flag set the file has to match; without it, the file's name or version is taken
	// over.
	if (flags & kCheckName)
	{
		if (fileName.compare (name) != 0)
			return false;
	}
	else
		name = fileName;
	if (flags & kCheckVersion)
	{
		if (fileVersion != version)
			return false;
	}
	else
		version = fileVersion;
	if (flags & kCheckLanguage)
	{
		Variant languageValue;
		list.getAttribute (languageValue, "language");
		MutableCString fileLanguage (textOf (languageValue), TextEncoding::kASCII);
		ILocaleManager* locale = GetLocaleManager ();
		CString current (locale ? locale->getLanguage () : CString ());
		if (!(fileLanguage == current))
			return false;
	}

	// Comes after the checks, so a file refused by them leaves the present sections in place.
	removeAllSections ();
	// Each call takes one section off the queue and null ends the loop; the reference received
	// goes to the collection, hence no release.
	while (Object* section = list.unqueueObject ("", Section::classRecord))
		sections.add (section);
	return true;
}

bool Settings::invokeMethod (Variant& result, IMessage& message)
{
	if (messageIdEquals (message, "getAttributes"))
	{
		// Without a text argument the path stays empty, and the section with the empty path is
		// returned, made if necessary.
		String path;
		if (message.getArgCount () > 0 && message.getArg (0).isString ())
			message.getArg (0).toString (path);
		result = Variant (getAttributes (path).asUnknown (), true);
		return true;
	}
	return Object::invokeMethod (result, message);
}
