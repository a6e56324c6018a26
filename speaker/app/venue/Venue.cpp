/*
 * Manages the rooms of a venue, one of them active, and reads and writes them as a document. The
 * rooms are the entries of the room list parameter, whose value is the index of the active one, so
 * there is no second list to keep in step with it. addRoom and closeRoom also keep a collection of
 * close commands in the same order as the rooms. Speakers that appear on or leave the network come
 * in through onNetworkSignal, which binds or unbinds the matching position. initialize prepares a
 * live venue with one new room, and a document read afterwards replaces its rooms; loadDetached
 * reads one without activating rooms or binding speakers.
 */
#include "speaker/app/Venue.h"

#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerNetworkManager.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/VenueHost.h"
#include "speaker/app/VenueSpeakerFilter.h"
#include "documents/DocumentFiles.h"
#include "venue/DocumentValues.h"

#include "speaker/EditStamp.h"

#include "core/object/Message.h"
#include "core/object/SignalSlot.h"
#include "core/values/UIDString.h"
#include "params/CommandParam.h"
#include "params/IParameter.h"
#include "params/ListParam.h"
#include "platform/gui/Gui.h"
#include "platform/system/SignalHandler.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"

#include <algorithm>

// Made only by the venue manager; never by name.
DEFINE_CLASS_HIDDEN (Venue, Component, "Venue");

using namespace VenueDocument;

namespace {

// One table serves twice: its rows are registered when the program loads, and interpretCommand
// looks up the handlers in it.
struct VenueCommandTable
{
	static const CommandTableEntry<Venue> rows[];
};

// Both are set from outside. Without a factory createView gives no view, and without a setter the
// view is not told which room to show.
Venue::EditViewFactory editViewFactory = nullptr;
Venue::EditViewRoomSetter editViewRoomSetter = nullptr;

int64_t now ()
{
	return GetSignalHandler ()->getTicks ();
}

ListParam* listOf (IParameter* param)
{
	return unknownCast<ListParam> (param);
}

// Gives null for an empty entry or one of another class. Loops that run until getRoomAt returns
// null therefore end at the first entry that is not a room.
SpeakerRoom* roomOf (Object* entry)
{
	return entry && entry->canCast (SpeakerRoom::classRecord) ? static_cast<SpeakerRoom*> (entry) : nullptr;
}

} // namespace

// The row of null pointers ends the table: registration stops at the first row without a category.
const CommandTableEntry<Venue> VenueCommandTable::rows[] = {{"File", "New", &Venue::onNewRoom},
                                                            {"File", "Save", &Venue::onSaveRoom},
                                                            {"File", "Close", &Venue::onCloseRoom},
                                                            {"File", "Mono", &Venue::onConfigureRoom},
                                                            {nullptr, nullptr, nullptr}};

namespace {

// The rows go into the command registry when the program loads.
struct RegisterVenueCommands
{
	// Runs before main. The rows are defined above this object because objects in one source file
	// are initialised in the order they are written.
	RegisterVenueCommands ()
	{
		for (const auto* row = VenueCommandTable::rows; row->category; row++)
			CommandRegistry::addCommand (row->category, row->name, row->flags, row->arguments);
	}
} registerVenueCommands;

} // namespace

Venue::Venue ()
: Component (String ("Venue")),
  venueID (newUIDString ()),
  network (&SpeakerNetworkManager::instance ())
{
	ParamContainer& params = getParams ();
	params.addList ("roomList", kRoomListTag);
	// The name is stored with the parameters, but the room list is not marked so: save writes the
	// rooms as a queue of their own.
	if (IParameter* name = params.addString ("venueName", kVenueNameTag))
		name->setFlag (IParameter::kStorable, true);
	params.addCommand ("File", "New", "newRoom", 0);
	params.addCommand ("File", "Load", "loadRoom", 0);
	params.addCommand ("File", "Save", "saveRoom", 0);
	params.addCommand ("File", "Close", "closeRoom", 0);
	params.addCommand ("File", "Mono", "configureRoom", 0);
}

Venue::Venue (const Venue& other)
: Component (other),
  venueID (other.venueID),
  filter (other.filter),
  lastChangeTime (other.lastChangeTime),
  editStamp (other.editStamp),
  network (other.network)
{
	// The filter is shared with the source venue, and each destructor releases it, so the copy
	// needs its own reference.
	if (filter)
		filter->retain ();
	// Goes through the setter so that the copy observes the view as well and hears when it is
	// destroyed.
	setEditView (other.editView);
}

Venue::~Venue ()
{
	// Rooms may be held by others beyond the venue's life, so the venue stops observing them
	// before it goes.
	if (ListParam* list = listOf (roomListParam ()))
		for (int32_t i = 0; i < list->countEntries (); i++)
			if (SpeakerRoom* room = roomOf (list->getEntry (i)))
				room->removeObserver (asObserver ());
	setEditView (nullptr);
	if (filter)
	{
		// Someone else may still hold the filter after the release, so its link to this venue is
		// cut first.
		filter->setVenue (nullptr);
		filter->release ();
		filter = nullptr;
	}
	// The host must not keep a destroyed venue as its active one; if another venue is active, it
	// stays.
	if (VenueHost::get ().getActiveVenue () == this)
		VenueHost::get ().setActiveVenue (nullptr);
}

IParameter* Venue::roomListParam () const
{
	return const_cast<Venue*> (this)->getParameterByTag (kRoomListTag);
}

String Venue::getVenueName () const
{
	IParameter* param = const_cast<Venue*> (this)->getParameterByTag (kVenueNameTag);
	Variant value = param ? param->getValue () : Variant ();
	return value.isString () ? String (value.getStringObject ()) : String ();
}

void Venue::setVenueName (const String& name)
{
	// Sent with an update, so paramChanged marks the venue as changed, just as when the user types
	// a name.
	if (IParameter* param = getParameterByTag (kVenueNameTag))
		param->setValue (Variant (name.getObject (), true), true);
}

void Venue::markChanged ()
{
	lastChangeTime = now ();
	editStamp = EditStamp::next ();
}

// The newest stamp of the venue and its rooms. With 4 for the venue and rooms at 3 and 8 the
// result is 8.
uint64_t Venue::getLatestEdit () const
{
	uint64_t latest = editStamp;
	for (int32_t i = 0; SpeakerRoom* room = getRoomAt (i); i++)
		latest = std::max (latest, room->getLatestEdit ());
	return latest;
}

// Rooms -----------------------------------------------------------------------

SpeakerRoom* Venue::getActiveRoom () const
{
	// The value of an empty list says nothing about a room, so the entries are checked first. An
	// index out of range also gives null, through getRoomAt.
	ListParam* list = listOf (roomListParam ());
	if (list == nullptr || list->countEntries () == 0)
		return nullptr;
	return getRoomAt (list->getValue ().asInt32 ());
}

SpeakerRoom* Venue::getRoomAt (int32_t index) const
{
	ListParam* list = listOf (roomListParam ());
	if (list == nullptr || index < 0 || index >= list->countEntries ())
		return nullptr;
	return roomOf (list->getEntry (index));
}

int32_t Venue::countRooms () const
{
	ListParam* list = listOf (roomListParam ());
	// Entries are numbered from 0, so a maximum of 2 means three rooms. An entry that is not a
	// room is counted too.
	return list ? list->getMax ().asInt32 () + 1 : 0;
}

int32_t Venue::countSpeakers () const
{
	// Sums placed positions, including those whose speaker is off the network.
	int32_t count = 0;
	for (int32_t i = 0; SpeakerRoom* room = getRoomAt (i); i++)
		count += room->countSpeakers ();
	return count;
}

int32_t Venue::indexOfRoom (const SpeakerRoom* room) const
{
	ListParam* list = listOf (roomListParam ());
	return list ? list->indexOfObject (room) : -1;
}

// The room returned belongs to the list; the local reference ends with the method, so a caller
// that wants to keep the room needs its own.
SpeakerRoom* Venue::newRoom (bool activate)
{
	AutoPtr<SpeakerRoom> room (new SpeakerRoom);
	room->setTitle (String (kNewRoomTitle));
	// The free title is sought before the room is added. A new room starts with the default title
	// and, once in the list, would find its own title taken.
	room->setRoomTitle (freeRoomTitle ());
	room->reset ();
	addRoom (room);
	if (activate)
		activateRoom (room);
	return room;
}

String Venue::freeRoomTitle () const
{
	// So that the room list tells new rooms apart: "New Group...", else the
	// first of "New Group... 2", "New Group... 3" and on that no room has.
	auto taken = [this] (const String& title) {
		for (int32_t i = 0; SpeakerRoom* room = getRoomAt (i); i++)
			if (room->getRoomTitle () == title)
				return true;
		return false;
	};
	String title (kNewRoomTitle);
	for (int64_t number = 2; taken (title); number++)
		title = String (kNewRoomTitle).appendASCII (" ").appendIntValue (number);
	return title;
}

void Venue::addRoom (SpeakerRoom* room)
{
	ListParam* list = listOf (roomListParam ());
	if (room == nullptr || list == nullptr)
		return;
	// The command is named after the room's id, and onCloseRoom finds the room by that name. The
	// id must therefore be settled before the room is added.
	MutableCString closeName (room->getRoomID (), TextEncoding::kASCII);
	getParams ().addToCollection (kCloseRoomCollection, new CommandParam (closeName, "File", "Close"), 0);
	room->retain ();
	// An index of -1 appends the room, which matches the close command just added, so both have
	// the same index. closeRoom removes them by that shared index.
	list->insertValueAt (room, -1);
	room->addObserver (asObserver ());
	Message changed ("propertyChanged");
	signal (changed);
	markChanged ();
}

// The room should already be in the list, because its index becomes the list's value.
void Venue::activateRoom (SpeakerRoom* room)
{
	if (room == nullptr)
		return;
	// The others are switched off first, so that closing their inspectors does not disturb what
	// the new room opens.
	for (int32_t i = 0; SpeakerRoom* other = getRoomAt (i); i++)
		if (other != room && other->isActive ())
			other->setActive (false);
	if (editView && editViewRoomSetter)
		editViewRoomSetter (editView, room);
	// A detached venue only selects the room: no windows are opened and the host's group inspector
	// is left alone.
	if (!detached)
		room->setActive (true);
	// Set without an update, since paramChanged answers a change of the list by calling this
	// method again.
	if (IParameter* list = roomListParam ())
		list->setValue (Variant (indexOfRoom (room)), false);
	if (!detached)
		VenueHost::get ().setGroupInspectorRoom (room);
	Message changed ("propertyChanged");
	signal (changed);
	if (filter)
		filter->signalChanged ();
	// Sent by the room and not by the venue: the venue observes its rooms, and its notify
	// refreshes the list in reply.
	Message configured ("roomConfigured");
	room->signal (configured);
}

void Venue::ensureActiveRoom ()
{
	// An empty venue gets a room first, which is left inactive there because the next step
	// activates it.
	if (getActiveRoom () == nullptr)
		newRoom (false);
	activateRoom (getActiveRoom ());
}

void Venue::closeRoom (SpeakerRoom* room, bool signalChange)
{
	ListParam* list = listOf (roomListParam ());
	if (room == nullptr || list == nullptr)
		return;
	// Asked before the removal, as the list's value may point to another room afterwards.
	SpeakerRoom* active = getActiveRoom ();
	// The list may hold the last reference, and the room is still compared after it has left the
	// list.
	AutoPtr<SpeakerRoom> held = AutoPtr<SpeakerRoom>::shared (room);
	int32_t index = indexOfRoom (room);
	if (index >= 0)
		getParams ().removeFromCollection (kCloseRoomCollection, index);
	room->removeObserver (asObserver ());
	if (index >= 0)
		list->removeAt (index);
	// While the program quits, the room is removed but no other is activated, so no windows open
	// again, and nothing is signalled or marked.
	if (GetGUI ()->isQuitting ())
		return;
	// If the active room went, the first remaining one takes over; closing any other room leaves
	// the active one in place.
	if (room == active && list->countEntries () > 0)
		activateRoom (getRoomAt (0));
	if (signalChange)
	{
		Message changed ("propertyChanged");
		signal (changed);
	}
	markChanged ();
}

void Venue::closeAllRooms ()
{
	// Removes the first entry until none is left. Closing the active room activates the next one,
	// which is then closed in its turn.
	while (countRooms () > 0)
	{
		int32_t before = countRooms ();
		ListParam* list = listOf (roomListParam ());
		Object* first = list ? list->getEntry (0) : nullptr;
		if (SpeakerRoom* room = roomOf (first))
			closeRoom (room, true);
		else if (list)
		{
			// An entry that is not a room still goes.
			getParams ().removeFromCollection (kCloseRoomCollection, 0);
			list->removeAt (0);
		}
		// Gives up when a round removes nothing, as the loop would otherwise not end.
		if (countRooms () >= before)
			break;
	}
}

void Venue::resetRooms ()
{
	getParams ().resetToDefaults (false, false);
	for (int32_t i = 0; SpeakerRoom* room = getRoomAt (i); i++)
		room->reset ();
}

// Lookups -----------------------------------------------------------------------

SpeakerRoom* Venue::findRoomBySpeaker (const SpeakerNetworkItem* item) const
{
	// A null item belongs to no room, which lets callers pass on an item they failed to find.
	if (item == nullptr)
		return nullptr;
	for (int32_t i = 0; SpeakerRoom* room = getRoomAt (i); i++)
		if (room->containsSpeaker (*item))
			return room;
	return nullptr;
}

SpeakerRoom* Venue::findRoomBySpeakerComponent (SpeakerComponent* speaker) const
{
	if (speaker == nullptr)
		return nullptr;
	for (int32_t i = 0; SpeakerRoom* room = getRoomAt (i); i++)
		if (room->containsSpeakerComponent (*speaker))
			return room;
	return nullptr;
}

SpeakerRoom* Venue::findRoomContaining (const SpeakerPosition* position) const
{
	// A null position gives null, since containsPosition answers false for it in each room.
	for (int32_t i = 0; SpeakerRoom* room = getRoomAt (i); i++)
		if (room->containsPosition (position))
			return room;
	return nullptr;
}

SpeakerRoom* Venue::findRoomByID (const String& id) const
{
	// Ids are expected to be unique within the venue; readDocument replaces one that is already
	// taken, as this would only find the first.
	for (int32_t i = 0; SpeakerRoom* room = getRoomAt (i); i++)
		if (room->getRoomID () == id)
			return room;
	return nullptr;
}

// Network -----------------------------------------------------------------------

void Venue::installNetworkHandler ()
{
	SpeakerNetworkManager* manager = SpeakerNetworkManager::peek ();
	if (manager == nullptr)
		return;
	// Older slots for the manager are removed first, so a second initialize does not make each
	// network signal arrive twice.
	getSignalSlots ().removeAll (manager->asSubject ());
	getSignalSlots ().add (new MemberSlot<Venue> (manager->asSubject (), this, &Venue::onNetworkSignal));
}

void Venue::removeNetworkHandler ()
{
	if (SpeakerNetworkManager* manager = SpeakerNetworkManager::peek ())
		getSignalSlots ().removeAll (manager->asSubject ());
}

// Acts on speakers that come and go. A position stays in its room when its speaker leaves and
// merely loses the item, so the same speaker can be bound to it again when it returns.
void Venue::onNetworkSignal (IMessage& message)
{
	if (messageIdEquals (message, "destroyed"))
	{
		removeNetworkHandler ();
		return;
	}
	bool added = messageIdEquals (message, "itemAdded");
	if (!added && !messageIdEquals (message, "itemRemoved"))
		return;
	if (message.getArgCount () < 1)
		return;
	auto* item = unknownCast<SpeakerNetworkItem> (message.getArg (0).getObject ());
	if (item == nullptr)
		return;
	// Held: binding may run long enough for the list to let the item go.
	AutoPtr<SpeakerNetworkItem> held = AutoPtr<SpeakerNetworkItem>::shared (item);
	if (added)
		item->setSelected (false, true);
	// The first room with a position for this speaker id handles the signal; rooms after it are
	// not asked.
	for (int32_t i = 0; SpeakerRoom* room = getRoomAt (i); i++)
		if (SpeakerPosition* position = room->findPositionForItem (item))
		{
			if (added)
			{
				// A position that already has an item keeps it. Likewise, on removal only the very
				// item that is bound is let go, so another item with the same id does not unbind
				// it.
				if (position->getItem () != nullptr)
					return;
				position->setItem (item, true);
			}
			else if (position->getItem () == item)
				position->setItem (nullptr, true);
			room->update ();
			return;
		}
}

// Object and Component ------------------------------------------------------------

void Venue::setEditView (IUnknown* view)
{
	// The old view is dropped as a subject before the new one is observed, so the venue listens to
	// one view at a time. Null merely detaches.
	if (editView)
		removeObserverFrom (editView, asObserver ());
	editView = view;
	if (editView)
		addObserverTo (editView, asObserver ());
}

void Venue::setEditViewFactory (EditViewFactory factory)
{
	editViewFactory = factory;
}

void Venue::setEditViewRoomSetter (EditViewRoomSetter setter)
{
	editViewRoomSetter = setter;
}

void Venue::notify (ISubject* subject, IMessage& message)
{
	// The view reports its own end, so only the pointer is cleared; a later setEditView must not
	// try to stop observing it.
	if (editView && isSameObject (subject, editView) && messageIdEquals (message, "destroyed"))
	{
		editView = nullptr;
		return;
	}
	// A configured room refreshes the list and the venue's own observers, while a new title
	// concerns the list alone. Other messages with a subject refresh the speaker filter, as they
	// may change which speakers it lets through.
	if (messageIdEquals (message, "roomConfigured"))
	{
		if (auto* list = unknownCast<Object> (roomListParam ()))
			list->signalChanged ();
		Message changed ("propertyChanged");
		signal (changed);
	}
	else if (messageIdEquals (message, SpeakerRoom::kTitleChanged))
	{
		// The room list shows the rooms' titles.
		if (auto* list = unknownCast<Object> (roomListParam ()))
			list->signalChanged ();
	}
	else if (subject && filter)
		filter->signalChanged ();
	Component::notify (subject, message);
}

bool Venue::isVenueDocument (const Attributes& list)
{
	// If "rooms" is present it decides alone: it has to be a queue, even when a name or id is
	// there too. Without it, a name or an id is enough.
	if (list.contains ("rooms"))
		return list.getQueue ("rooms") != nullptr;
	return list.contains ("venueName") || list.contains ("venueID");
}

bool Venue::readDocument (const Storage& storage)
{
	Attributes& list = storage.getAttributes ();
	// Done before Component::load takes the parameters from the same list.
	DocumentFiles::fitTexts (*this, list);
	Component::load (storage);
	restoreChildParams (storage, false);
	loadIdentity (storage);
	venueID = readText (list, "venueID");
	// The id names the venue's files: a venue without one would share them
	// with every other such venue.
	if (venueID.isEmpty ())
		venueID = newUIDString ();
	setTitle (readText (list, "title"));

	// Rooms that were there before, such as the one made by initialize, go before those of the
	// document are added.
	closeAllRooms ();
	ObjectArray rooms;
	list.loadQueue ("rooms", rooms, SpeakerRoom::classRecord, storage.getArchive ());
	for (int32_t i = 0; i < rooms.count (); i++)
	{
		auto* room = static_cast<SpeakerRoom*> (rooms.at (i));
		// Each room's close command carries its id: an id that is empty,
		// taken, the collection's own name or not plain ASCII would let one
		// close button close another room, or none.
		const String& id = room->getRoomID ();
		// The id is turned into ASCII and back; if the result differs, the command's name could
		// not lead back to the room, and a new id is given.
		MutableCString commandName (id, TextEncoding::kASCII);
		if (id.isEmpty () || id == String (kCloseRoomCollection) || String (commandName.str ()) != id ||
		    findRoomByID (id))
			room->setRoomID (newUIDString ());
		// Added one by one, so findRoomByID sees the earlier rooms. If two rooms carry the same
		// id, the first keeps it and the second gets a new one.
		addRoom (room);
	}
	// A document without rooms still gives a venue with one, so there is a room to activate.
	if (countRooms () == 0)
		newRoom (false);
	activateRoom (getRoomAt (0));
	// Adding rooms marked the venue as changed, so the times are cleared last; a document just
	// read does not count as edited by its change time.
	lastChangeTime = 0;
	for (int32_t i = 0; SpeakerRoom* room = getRoomAt (i); i++)
		room->setLastChangeTime (0);
	return true;
}

bool Venue::load (const Storage& storage)
{
	return readDocument (storage);
}

bool Venue::loadDetached (const Storage& storage)
{
	// Has to stay open while the rooms are read, because SpeakerRoom::load asks for it before
	// binding speakers.
	SpeakerRoom::DetachedScope scope;
	// Outlasts the scope: activateRoom keeps to its detached behaviour until initialize clears the
	// flag.
	detached = true;
	return readDocument (storage);
}

bool Venue::save (const Storage& storage) const
{
	Component::save (storage);
	storeChildParams (storage, false);
	const_cast<Venue*> (this)->saveIdentity (storage);
	Attributes& list = storage.getAttributes ();
	writeText (list, "venueID", venueID);
	writeText (list, "title", getTitle ());
	ObjectArray rooms;
	for (int32_t i = 0; i < countRooms (); i++)
		if (ListParam* param = listOf (roomListParam ()))
			if (Object* entry = param->getEntry (i))
			{
				// The temporary array releases its entries at the end, so each room gets an extra
				// reference; the list's own stays untouched.
				entry->retain ();
				rooms.add (entry);
			}
	rooms.setObjectCleanup (true);
	list.saveQueue ("rooms", rooms, storage.getArchive ());
	return true;
}

bool Venue::getProperty (Variant& value, const CString& name)
{
	if (name == "isConfigured")
	{
		value = Variant (int32_t (1));
		return true;
	}
	if (name == "numRooms")
	{
		value = Variant (countRooms ());
		return true;
	}
	if (name == "hasRooms")
	{
		value = Variant (int32_t (countRooms () > 0 ? 1 : 0));
		return true;
	}
	return Component::getProperty (value, name);
}

ObjectNode* Venue::findChild (const String& path) const
{
	if (path == String ("activeRoom"))
		return getActiveRoom ();
	// Reads a decimal index: "room[12]" goes from 1 to 12 and gives the room at index 12. "room[]"
	// and "room[a]" give null, and so does an index beyond the last room.
	if (path.length () >= 5 && path.subString (0, 5) == String ("room["))
	{
		int64_t index = 0;
		bool digits = false;
		for (int32_t i = 5; i < path.length (); i++)
		{
			uchar c = path.charAt (i);
			if (c == ']')
				break;
			if (c < '0' || c > '9')
				return nullptr;
			index = index * 10 + (c - '0');
			digits = true;
			// Checked after each digit, so the 64-bit number cannot overflow however long the text
			// is, and the cast below keeps its value.
			if (index > INT32_MAX)
				return nullptr;
		}
		return digits ? getRoomAt (int32_t (index)) : nullptr;
	}
	return Component::findChild (path);
}

tresult Venue::initialize (IUnknown* context)
{
	detached = false;
	installNetworkHandler ();
	AutoPtr<VenueSpeakerFilter> newFilter (new VenueSpeakerFilter (this));
	// On a repeated call the former filter may still be held by the manager until the new one is
	// set, so it loses its link to the venue first.
	if (filter)
	{
		filter->setVenue (nullptr);
		filter->release ();
	}
	// The reference passes from the local pointer to the member, so no retain is needed here; the
	// destructor or the next initialize releases it.
	filter = newFilter.detach ();
	if (SpeakerNetworkManager* manager = SpeakerNetworkManager::peek ())
		manager->setFilter (filter);
	// Each start gives a new id; a document read later brings its own through readDocument.
	venueID = newUIDString ();
	closeAllRooms ();
	newRoom (false);
	// Making the first room marked the venue as changed, which a fresh venue should not be.
	lastChangeTime = 0;
	return Component::initialize (context);
}

tresult Venue::terminate ()
{
	closeAllRooms ();
	if (SpeakerNetworkManager* manager = SpeakerNetworkManager::peek ())
	{
		// Taken away only if it is still this venue's filter, since another venue may have
		// installed its own in the meantime.
		if (filter && manager->getCollection ().getFilter () == filter)
			manager->setFilter (nullptr);
	}
	removeNetworkHandler ();
	Component::terminate ();
	return kResultOk;
}

tresult Venue::paramChanged (IParameter* param)
{
	// The list already holds the new value here, so getActiveRoom gives the room just chosen, and
	// activateRoom switches the former one off.
	if (param && param->getTag () == kRoomListTag)
		activateRoom (getActiveRoom ());
	// A new name is a change to save like any other.
	else if (param && param->getTag () == kVenueNameTag)
		markChanged ();
	return kResultOk;
}

IUnknown* Venue::createView (const CString& name, const Variant&, const Rect& bounds)
{
	if (name != CString ("RoomEditView") || editViewFactory == nullptr)
		return nullptr;
	IUnknown* view = editViewFactory (*this, bounds);
	// The view learns its room at once; later changes reach it through activateRoom, which uses
	// the view stored below.
	if (view && editViewRoomSetter)
		if (SpeakerRoom* room = getActiveRoom ())
			editViewRoomSetter (view, room);
	setEditView (view);
	return view;
}

bool Venue::checkCommandCategory (const CommandMsg& command)
{
	if (command.category == "File")
		return true;
	return Component::checkCommandCategory (command);
}

bool Venue::interpretCommand (const CommandMsg& command)
{
	// The venue's own table is asked first, and what it does not handle goes on to Component.
	if (lookupCommand (VenueCommandTable::rows, this, command))
		return true;
	return Component::interpretCommand (command);
}

bool Venue::onNewRoom (const CommandMsg& command)
{
	// With checkOnly the caller asks merely whether the command is available, so nothing may
	// change.
	if (command.checkOnly)
		return true;
	newRoom (true);
	return true;
}

bool Venue::onSaveRoom (const CommandMsg& command)
{
	// Without a room the command is unavailable. A venue that is not the host's active one saves
	// nothing, as the host would save the active one instead.
	if (getActiveRoom () == nullptr)
		return false;
	if (!command.checkOnly && VenueHost::get ().getActiveVenue () == this)
		VenueHost::get ().saveActiveVenue ();
	return true;
}

bool Venue::onCloseRoom (const CommandMsg& command)
{
	if (command.checkOnly)
		return true;
	SpeakerRoom* room = nullptr;
	AutoPtr<IParameter> invoker = queryAs<IParameter> (command.invoker);
	// A close button's name is the id of its room, set in addRoom. Without an invoker, or with the
	// collection itself as the invoker, the active room is meant.
	if (invoker && invoker->getName () != CString (kCloseRoomCollection))
	{
		String id (invoker->getName ().str ());
		room = findRoomByID (id);
	}
	else
		room = getActiveRoom ();
	// The signal is left out when the last room goes, since the venue is then hidden.
	if (room)
		closeRoom (room, countRooms () > 1);
	// With no room left the venue is hidden; otherwise the current room is activated again, even
	// if another one was closed.
	if (countRooms () == 0)
		VenueHost::get ().setShowVenue (false);
	else
		activateRoom (getActiveRoom ());
	return true;
}

bool Venue::onConfigureRoom (const CommandMsg& command)
{
	if (command.checkOnly)
		return true;
	// There has to be a room before the venue is shown, so an empty venue gets an active one
	// first.
	if (getActiveRoom () == nullptr)
		newRoom (true);
	VenueHost::get ().setShowVenue (true);
	return true;
}
