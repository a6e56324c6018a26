#include "speaker/app/VenueManager.h"

#include "speaker/app/GroupInspector.h"
#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerInspector.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerNetworkManager.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/Venue.h"
#include "speaker/app/VenueCacheItem.h"
#include "speaker/app/VenueHistoryItem.h"
#include "speaker/app/VenueHistoryItemCollection.h"
#include "speaker/app/VenueSpeakerFilter.h"

#include "documents/DocumentFiles.h"

#include "speaker/SpeakerRootComponent.h"

#include "app/Alert.h"
#include "app/RuntimeEnvironment.h"
#include "core/object/Message.h"
#include "params/IParameter.h"
#include "platform/system/Logger.h"
#include "storage/Attributes.h"
#include "storage/IFileSystem.h"
#include "storage/JsonArchive.h"
#include "storage/Storage.h"

#include <algorithm>
#include <vector>

// Made only through instance (or by tests): not found by name.
DEFINE_CLASS_HIDDEN (VenueManager, Component, "VenueManager");

namespace {

VenueManager* theManager = nullptr;
bool editsLostAtExit = false;

struct VenueManagerCommands
{
	static const CommandTableEntry<VenueManager> rows[];
};

const CommandTableEntry<VenueManager> VenueManagerCommands::rows[] = {{"File", "New", &VenueManager::onNewVenue},
                                                                      {nullptr, nullptr, nullptr}};

const bool registered = [] {
	CommandRegistry::addCommand ("File", "New", 0, nullptr);
	return true;
}();

void signalProperty (Object& object)
{
	Message message (CString ("propertyChanged"));
	object.signal (message);
}

String quoted (const String& text)
{
	String result ("\"");
	return result.append (text).appendASCII ("\"");
}

String nativePathOf (const IUrl& location)
{
	String path;
	location.getNativePathString (path);
	return path;
}

void logError (const String& text)
{
	GetLogger ()->logEvent (ILogger::kError, text);
}

/** Reads a document into the venue only when it is a venue document: a file
    that is none (a list, an empty object, rooms that are no list) does not
    open as an empty venue, which would then be written over it. */
class VenueDocumentReader: public Object
{
public:
	explicit VenueDocumentReader (Venue& venue)
	: venue (venue)
	{}
	bool load (const Storage& storage) override
	{
		return Venue::isVenueDocument (storage.getAttributes ()) && venue.load (storage);
	}

private:
	Venue& venue;
};

} // namespace

VenueManager::VenueManager ()
: Component (String ("VenueManager"))
{
	if (theManager == nullptr)
		theManager = this;
	history = new VenueHistoryItemCollection (String ("HistoryList"));
	addComponent (history);
	addObject ("HistoryList", history->asUnknown ());

	ParamContainer& params = getParams ();
	params.addCommand ("File", "New", "newVenue", 0);
	params.addParam ("showVenue", kShowVenueTag);

	DocumentFiles::getApplicationFolder (venuesFolder);
	cacheFolder = venuesFolder;
	cacheFolder.descend (String ("Cache"), Url::kFolder);
	venuesFolder.descend (String ("Venues"), Url::kFolder);
	// Without the folders nothing could ever be saved.
	DocumentFiles::createFolder (venuesFolder);
	DocumentFiles::createFolder (cacheFolder);

	// The host goes in first: the starting venue's rooms reach the program's
	// inspectors through it from their first moment.
	if (theManager == this)
		VenueHost::install (&host);
	activeVenue = new Venue;
	activeVenue->initialize (nullptr);
	activeVenue->resetRooms ();
	// Named as every new venue is, so that its file, should it be kept, is
	// named as well.
	activeVenue->setVenueName (String (kNewVenueName));
	activeVenue->setLastChangeTime (0);
	takeActiveVenue (true);
}

VenueManager::~VenueManager ()
{
	ticker.stop ();
	pendingNewVenue = nullptr;
	if (activeVenue)
	{
		activeVenue->terminate ();
		activeVenue = nullptr;
	}
	if (theManager == this)
	{
		VenueHost::install (nullptr);
		theManager = nullptr;
	}
}

VenueManager& VenueManager::instance ()
{
	if (theManager == nullptr)
	{
		auto* manager = new VenueManager;
		RuntimeEnvironment::instance ().addComponent (manager);
	}
	return *theManager;
}

VenueManager* VenueManager::peek ()
{
	return theManager;
}

bool VenueManager::isShowVenue ()
{
	IParameter* param = getParameterByTag (kShowVenueTag);
	return param && param->getValue ().asInt () != 0;
}

void VenueManager::setShowVenue (bool on)
{
	IParameter* param = getParameterByTag (kShowVenueTag);
	if (param == nullptr)
		return;
	inspectorItem = nullptr;
	signalProperty (*this);
	param->setValue (Variant (int64_t (on ? 1 : 0)), true);
}

SpeakerRoom* VenueManager::findInActiveVenue (const SpeakerNetworkItem& item)
{
	return activeVenue ? activeVenue->findRoomBySpeaker (&item) : nullptr;
}

// Files -------------------------------------------------------------------------------------------

Url VenueManager::getVenueFileUrl (const Venue& venue) const
{
	// Name and id come from documents that may be shared: made a legal
	// file name, they cannot reach another folder. A long name is cut, so
	// that the file and its temporary file can be written.
	String name = venue.getVenueName ();
	if (name.isEmpty ())
		name = String (kNewVenueName);
	String tail ("_");
	tail.append (venue.getVenueID ());
	Url location (venuesFolder);
	location.descend (DocumentFiles::makeFileName (name, tail, String ("venue")), Url::kFile);
	return location;
}

Url VenueManager::getCacheFileUrl (const IUrl& venueFile) const
{
	String name;
	venueFile.getName (name, false);
	name.appendASCII (".cache");
	Url location (cacheFolder);
	location.descend (name, Url::kFile);
	return location;
}

bool VenueManager::loadObjectFromFile (Object& object, IUrl& location)
{
	return DocumentFiles::loadDocument (location, object);
}

bool VenueManager::loadDetachedVenue (Venue& venue, IUrl& location)
{
	AutoPtr<IStream> stream (DocumentFiles::openDocument (location));
	if (!stream)
		return false;
	JsonArchive archive (stream);
	AutoPtr<Attributes> list (new Attributes);
	if (!archive.readAttributes (CString (), *list) || !Venue::isVenueDocument (*list))
		return false;
	return venue.loadDetached (Storage (*list, &archive));
}

bool VenueManager::isUnchangedNewVenue () const
{
	return madeNew && activeVenue->getLatestEdit () <= madeAt;
}

bool VenueManager::hasUnsavedEdits () const
{
	return activeVenue->getLatestEdit () > savedAt;
}

void VenueManager::takeActiveVenue (bool isNew)
{
	madeNew = isNew;
	savedAt = activeVenue->getLatestEdit ();
	if (isNew)
		madeAt = savedAt;
}

bool VenueManager::saveVenue (const Url& location, Venue& venue, bool force)
{
	if (!force && &venue == activeVenue.get () && isUnchangedNewVenue ())
		return true;
	Url venueFile (location);
	// The summary tells of the venue file: while the venue cannot be
	// written, the old one stays with the file it describes.
	if (!DocumentFiles::replaceDocument (venueFile, venue))
		return false;

	AutoPtr<VenueCacheItem> summary (new VenueCacheItem);
	summary->name = venue.getVenueName ();
	summary->id = venue.getVenueID ();
	summary->numSpeakers = venue.countSpeakers ();
	summary->numGroups = venue.countRooms ();
	Url cacheFile = getCacheFileUrl (location);
	// An old summary would tell of another state than the venue file's.
	if (!DocumentFiles::replaceDocument (cacheFile, *summary))
		GetFileSystem ().removeFile (cacheFile, 0);
	return true;
}

bool VenueManager::saveActiveVenue ()
{
	Venue& venue = *activeVenue;
	// A new venue left as it was made is no venue of the user's yet.
	if (isUnchangedNewVenue ())
		return true;
	const uint64_t latest = venue.getLatestEdit ();
	Url target (activeFile);
	bool moving = false;
	if (activeFile.isEmpty () || venue.getVenueName () != activeFileName)
	{
		Url named = getVenueFileUrl (venue);
		if (activeFile.isEmpty () || !named.isEqualUrl (activeFile, true))
		{
			// A file of that name is another venue's (a copy, or one of the
			// same name and id): it is never written over.
			target = named;
			target.makeUnique ();
			moving = !activeFile.isEmpty ();
		}
	}
	if (!saveVenue (target, venue, false))
		return false;
	if (moving)
	{
		Url oldSummary = getCacheFileUrl (activeFile);
		GetFileSystem ().removeFile (activeFile, 0);
		GetFileSystem ().removeFile (oldSummary, 0);
	}
	setActiveFile (target);
	savedAt = latest;
	return true;
}

bool VenueManager::leaveActiveVenue ()
{
	if (!isUnchangedNewVenue ())
		return saveActiveVenueShown (true);
	// A new venue left as it was made is thrown away, with the files File/New wrote for it.
	discardNewVenueFiles ();
	return true;
}

void VenueManager::discardNewVenueFiles ()
{
	// Only File/New writes a venue unchanged since it was made.
	if (activeFile.isEmpty () || !isUnchangedNewVenue ())
		return;
	Url summary = getCacheFileUrl (activeFile);
	GetFileSystem ().removeFile (activeFile, 0);
	GetFileSystem ().removeFile (summary, 0);
	if (pendingNewVenue && Url (pendingNewVenue->getLocation ()).isEqualUrl (activeFile, true))
		pendingNewVenue = nullptr;
	setActiveFile (Url ());
}

void VenueManager::setActiveFile (const Url& location)
{
	activeFile = location;
	activeFileName = location.isEmpty () ? String () : activeVenue->getVenueName ();
}

String VenueManager::describeSaveFailure () const
{
	String name = activeVenue->getVenueName ();
	String text ("The venue ");
	text.append (quoted (name.isEmpty () ? String (kNewVenueName) : name));
	text.appendASCII (" could not be saved. The disk may be full, or the folder ");
	text.append (quoted (nativePathOf (venuesFolder)));
	text.appendASCII (" may not be writable; what was saved before is unchanged.");
	return text;
}

bool VenueManager::saveActiveVenueShown (bool always)
{
	if (saveActiveVenue ())
	{
		failureShown = false;
		return true;
	}
	String text = describeSaveFailure ();
	logError (text);
	if (always || !failureShown)
	{
		failureShown = true;
		Alert::warn (text);
	}
	return false;
}

bool VenueManager::wereEditsLostAtExit ()
{
	return editsLostAtExit;
}

void VenueManager::forgetLostEdits ()
{
	editsLostAtExit = false;
}

namespace {

/** Whether the name of the venue file ends in "_" and the id, as the
    program names its venue files, or in those and the number that made
    the name unique (" 2"). */
bool namesVenueId (const IUrl& venueFile, const String& id)
{
	String stem;
	venueFile.getName (stem, false);
	String tail ("_");
	tail = Url::makeLegalFileName (tail.append (id));
	auto endsWithTail = [&] (int32_t end) {
		return end >= tail.length () && stem.subString (end - tail.length (), tail.length ()) == tail;
	};
	int32_t end = stem.length ();
	if (endsWithTail (end))
		return true;
	int32_t digits = end;
	while (digits > 0 && stem.charAt (digits - 1) >= '0' && stem.charAt (digits - 1) <= '9')
		digits--;
	return digits < end && digits > 0 && stem.charAt (digits - 1) == ' ' && endsWithTail (digits - 1);
}

/** Whether the summary can be the one of the venue file: its id is the
    one the file is named after, and the file is large enough to hold its
    counts. Every room and every speaker's position is an element of a list
    in the file, which takes two bytes at least with what parts it from the
    next. */
bool fitsVenueFile (const VenueCacheItem& item, const IUrl& venueFile)
{
	int64_t size = 0;
	if (!namesVenueId (venueFile, item.id) || !DocumentFiles::isRegularFile (venueFile, &size))
		return false;
	return (int64_t (item.numGroups) + int64_t (item.numSpeakers)) * 2 <= size;
}

} // namespace

void VenueManager::loadCacheItem (VenueCacheItem& item, IUrl& venueFile)
{
	Url cacheFile = getCacheFileUrl (venueFile);
	if (DocumentFiles::loadDocument (cacheFile, item) && fitsVenueFile (item, venueFile))
		return;
	AutoPtr<Venue> venue (new Venue);
	loadDetachedVenue (*venue, venueFile);
	item.id = venue->getVenueID ();
	item.name = venue->getVenueName ();
	item.numSpeakers = venue->countSpeakers ();
	item.numGroups = venue->countRooms ();
}

void VenueManager::removeHistoryItems ()
{
	while (history->countChildren () > 0)
	{
		Object* child = Object::fromUnknown (history->getChild (0));
		auto* component = child && child->canCast (Component::classRecord) ? static_cast<Component*> (child) : nullptr;
		if (component == nullptr)
			break;
		if (component == inspectorItem)
			inspectorItem = nullptr;
		component->retain ();
		history->removeChild (component);
		component->terminate ();
		component->release ();
	}
}

void VenueManager::rebuildHistory ()
{
	saveActiveVenueShown (false);
	removeHistoryItems ();
	AutoPtr<IFileIterator> iterator (GetFileSystem ().newIterator (venuesFolder, IFileSystem::kFiles));
	if (iterator)
	{
		std::vector<Url> files;
		while (IUrl* entry = iterator->nextUrl ())
		{
			if (DocumentFiles::isDocumentFile (*entry, String ("venue")))
				files.push_back (Url (*entry));
		}
		std::sort (files.begin (), files.end (),
		           [] (const Url& a, const Url& b) { return a.getPath ().compare (b.getPath ()) < 0; });
		for (Url& file : files)
		{
			history->addComponent (new VenueHistoryItem (file));
			history->signalChanged ();
		}
	}
	signalProperty (*this);
}

void VenueManager::openVenue (VenueHistoryItem& item)
{
	if (&item == inspectorItem)
	{
		inspectorItem = nullptr;
		signalProperty (*this);
	}
	Url location (item.getLocation ());
	// The venue in use, from its own file (a new venue opened from its entry
	// above the list): shown as it is, with its edits; nothing is read again
	// or thrown away.
	if (!activeFile.isEmpty () && location.isEqualUrl (activeFile, true))
	{
		failureShown = false;
		setShowVenue (true);
		return;
	}
	// The venue in use is not given up unsaved.
	if (!leaveActiveVenue ())
		return;
	AutoPtr<VenueDocumentReader> reader (new VenueDocumentReader (*activeVenue));
	if (!loadObjectFromFile (*reader, location))
	{
		// Nothing was read: the venue in use stays, and so does the list.
		String name = item.getSummary ().name;
		if (name.isEmpty ())
			location.getName (name, false);
		String text ("The venue ");
		text.append (quoted (name));
		text.appendASCII (" could not be opened: its file ");
		text.append (quoted (nativePathOf (location)));
		text.appendASCII (" cannot be read or is damaged.");
		logError (text);
		Alert::warn (text);
		return;
	}
	setActiveFile (location);
	takeActiveVenue (false);
	failureShown = false;
	setShowVenue (true);
}

void VenueManager::deleteVenue (VenueHistoryItem& item)
{
	AutoPtr<VenueHistoryItem> keep (AutoPtr<VenueHistoryItem>::shared (&item));
	if (&item == inspectorItem)
	{
		inspectorItem = nullptr;
		signalProperty (*this);
	}
	Url location (item.getLocation ());
	if (!activeFile.isEmpty () && location.isEqualUrl (activeFile, true))
		resetActiveVenue ();
	Url cacheFile = getCacheFileUrl (location);
	GetFileSystem ().removeFile (location, 0);
	GetFileSystem ().removeFile (cacheFile, 0);
	pendingNewVenue = nullptr;
	rebuildHistory ();
}

void VenueManager::resetActiveVenue ()
{
	activeVenue->initialize (nullptr);
	activeVenue->resetRooms ();
	activeVenue->setVenueName (String (kNewVenueName));
	activeVenue->ensureActiveRoom ();
	setActiveFile (Url ());
	failureShown = false;
	takeActiveVenue (true);
}

void VenueManager::setInspectorItem (VenueHistoryItem* item)
{
	inspectorItem = item;
	signalProperty (*this);
}

void VenueManager::clearPendingNewVenue ()
{
	pendingNewVenue = nullptr;
}

// Autosave ----------------------------------------------------------------------------------------

void VenueManager::onTimer ()
{
	// Whatever changed since the last save, however long ago: a tick that
	// comes late misses nothing. While the quit asks whether to try the
	// save again, the question stands for the failure: no autosave alert
	// comes over it.
	if (isShowVenue () && !askingAtQuit && hasUnsavedEdits ())
		saveActiveVenueShown (false);
}

// Component ---------------------------------------------------------------------------------------

bool VenueManager::getProperty (Variant& value, const CString& name)
{
	if (name == "hasHistory")
		value = Variant (int64_t (history->countChildren () > 0 ? 1 : 0));
	else if (name == "hasInspectorItem")
		value = Variant (int64_t (inspectorItem ? 1 : 0));
	else if (name == "isCreatingVenue")
		value = Variant (int64_t (pendingNewVenue ? 1 : 0));
	else
		return Component::getProperty (value, name);
	return true;
}

ObjectNode* VenueManager::findChild (const String& path) const
{
	if (path == String ("activeVenue"))
		return activeVenue;
	if (path == String ("inspector"))
		return inspectorItem;
	return Component::findChild (path);
}

tresult VenueManager::initialize (IUnknown* context)
{
	rebuildHistory ();
	ticker.start (uint64_t (kAutosavePeriod), true);
	return Component::initialize (context);
}

bool VenueManager::canTerminate ()
{
	while (!saveActiveVenue ())
	{
		String text = describeSaveFailure ();
		logError (text);
		text.appendASCII ("\n\nTry to save it again? No quits without its latest changes.");
		askingAtQuit = true;
		int32_t answer = Alert::ask (text);
		askingAtQuit = false;
		if (answer != 0)
			break;
	}
	return Component::canTerminate ();
}

tresult VenueManager::terminate ()
{
	ticker.stop ();
	if (!saveActiveVenue ())
	{
		editsLostAtExit = true;
		String text = describeSaveFailure ();
		text.appendASCII (" Its latest changes are lost.");
		logError (text);
	}
	activeVenue->terminate ();
	removeHistoryItems ();
	return Component::terminate ();
}

tresult VenueManager::paramChanged (IParameter* param)
{
	if (param == nullptr || param->getTag () != kShowVenueTag)
		return kResultOk;
	if (param->getValue ().asInt () == 0)
	{
		if (!isUnchangedNewVenue ())
		{
			pendingNewVenue = nullptr;
			rebuildHistory ();
		}
		else if (!activeFile.isEmpty ())
		{
			// A new venue left as it was made is thrown away with the files
			// File/New wrote for it; a venue read from a file never is.
			if (pendingNewVenue && Url (pendingNewVenue->getLocation ()).isEqualUrl (activeFile, true))
			{
				AutoPtr<VenueHistoryItem> doomed = pendingNewVenue;
				deleteVenue (*doomed);
			}
			else
			{
				discardNewVenueFiles ();
				rebuildHistory ();
			}
		}
		if (SpeakerRoom* room = activeVenue->getActiveRoom ())
			room->closeInspectors ();
	}
	else
	{
		SpeakerNetworkManager& network = SpeakerNetworkManager::instance ();
		network.setFilter (activeVenue->getFilter ());
	}
	return kResultOk;
}

bool VenueManager::checkCommandCategory (const CommandMsg& command)
{
	if (command.category == "File")
		return true;
	return Component::checkCommandCategory (command);
}

bool VenueManager::interpretCommand (const CommandMsg& command)
{
	if (lookupCommand (VenueManagerCommands::rows, this, command))
		return true;
	// File/Save of the menu bar reaches the venue being edited, which is not
	// a child of the manager.
	if (command.category == "File" && command.name == "Save" && activeVenue->interpretCommand (command))
		return true;
	return Component::interpretCommand (command);
}

bool VenueManager::onNewVenue (const CommandMsg& command)
{
	if (command.checkOnly)
		return true;
	// The venue left goes to its own file first; when it cannot be written,
	// it stays.
	if (!leaveActiveVenue ())
		return true;
	resetActiveVenue ();
	Url location = getVenueFileUrl (*activeVenue);
	location.makeUnique ();
	if (saveVenue (location, *activeVenue, true))
		setActiveFile (location);
	else
		Alert::warn (describeSaveFailure ());
	pendingNewVenue = new VenueHistoryItem (location);
	if (IParameter* edit = pendingNewVenue->getParameterByTag (VenueHistoryItem::kEditVenueTag))
		edit->setValue (Variant (int64_t (1)), true);
	return true;
}

// Host --------------------------------------------------------------------------------------------

Venue* VenueManager::Host::getActiveVenue ()
{
	return owner.activeVenue;
}

SpeakerRoom* VenueManager::Host::findInActiveVenue (const SpeakerNetworkItem& item)
{
	return owner.findInActiveVenue (item);
}

Component* VenueManager::Host::getSpeakerInspector ()
{
	return &SpeakerInspector::instance ();
}

bool VenueManager::Host::isSpeakerPropsShown ()
{
	return Inspector::isPropsShown (SpeakerInspector::instance ());
}

void VenueManager::Host::showSpeakerProps ()
{
	Inspector::showProps (SpeakerInspector::instance ());
}

void VenueManager::Host::resetSpeakerProps ()
{
	Inspector::resetParam (SpeakerInspector::instance ());
}

void VenueManager::Host::setGroupInspectorRoom (SpeakerRoom* room)
{
	GroupInspector::instance ().setRoom (room);
}

SpeakerRoom* VenueManager::Host::getGroupInspectorRoom ()
{
	GroupInspector* inspector = GroupInspector::peek ();
	return inspector ? inspector->getRoom () : nullptr;
}

void VenueManager::Host::onRoomDestroyed (SpeakerRoom* room)
{
	GroupInspector* inspector = GroupInspector::peek ();
	if (inspector && inspector->getRoom () == room)
		inspector->setRoom (nullptr);
}
