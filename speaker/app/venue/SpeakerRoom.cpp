/*
 * Keeps one room of a venue: its groups of speaker positions, the switches for mute all, lock and
 * inspectors, and its part of the venue document. Switch changes arrive in paramChanged and go out
 * to the speakers through forEachSpeaker, which skips a position that has no speaker on the
 * network. The room's title lives both in its own parameter and in the group settings' name;
 * notify compares it with knownTitle to tell a real rename from other changes. Edits go through
 * markChanged, and getLatestEdit combines that stamp with those of the group settings and the
 * bound speakers. Loading rebuilds the groups first and then binds their positions to speakers,
 * unless a DetachedScope is open.
 */
#include "speaker/app/SpeakerRoom.h"

#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerNetworkManager.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/Venue.h"
#include "speaker/app/VenueHost.h"
#include "documents/DocumentFiles.h"
#include "venue/DocumentValues.h"

#include "speaker/EditStamp.h"
#include "speaker/SpeakerComponent.h"
#include "speaker/SpeakerRootComponent.h"
#include "speaker/group/GroupSettingsComponent.h"

#include "core/object/Iterator.h"
#include "core/object/Message.h"
#include "core/values/UIDString.h"
#include "params/IParameter.h"
#include "platform/gui/WindowManager.h"
#include "platform/system/SystemTicks.h"
#include "storage/Storage.h"

#include <algorithm>

// Made by its venue, or from this record when a venue document is read; never by name.
DEFINE_CLASS_HIDDEN (SpeakerRoom, SpeakerRoomBase, "SpeakerRoom");

using namespace VenueDocument;

namespace {

// A depth rather than a flag, so that the end of an inner scope leaves an outer one in force: two
// scopes give 2, then 1, which still counts as active.
int detachedDepth = 0;

/** The group settings' name, which follows the room's title. */
constexpr uint32_t kGroupNameTag = 20;

// A missing parameter or one without a string gives an empty string, so callers can compare titles
// without checks of their own.
String textOfParam (IParameter* param)
{
	Variant value = param ? param->getValue () : Variant ();
	return value.isString () ? String (value.getStringObject ()) : String ();
}

/** The speakers of the positions: those bound to an item with a speaker component. */
template<class Visit>
void forEachSpeaker (const std::vector<AutoPtr<SpeakerPosition>>& positions, Visit visit)
{
	for (const AutoPtr<SpeakerPosition>& position : positions)
	{
		SpeakerNetworkItem* item = position->getItem ();
		if (SpeakerComponent* speaker = item ? item->getSpeakerComponent () : nullptr)
			visit (*speaker);
	}
}

// Walks a snapshot, so groups may be added to or removed from the room while a caller iterates.
Iterator* iterateOverCopy (const ObjectArray& array)
{
	AutoPtr<ObjectArray> copy (new ObjectArray);
	copy->setObjectCleanup (true);
	for (int32_t i = 0; i < array.count (); i++)
	{
		// The copy releases its entries when it goes, so each needs a reference of its own;
		// without it the room's groups would lose one per walk.
		array.at (i)->retain ();
		copy->add (array.at (i));
	}
	// The local pointers let go on return, which is why the iterator is given the copy along with
	// the inner iterator.
	AutoPtr<Iterator> inner (copy->newIterator ());
	return new ContainerIterator (inner, copy);
}

} // namespace

// DetachedScope -------------------------------------------------------------

SpeakerRoom::DetachedScope::DetachedScope ()
{
	detachedDepth++;
}

SpeakerRoom::DetachedScope::~DetachedScope ()
{
	detachedDepth--;
}

bool SpeakerRoom::DetachedScope::isActive ()
{
	return detachedDepth > 0;
}

// SpeakerRoom ---------------------------------------------------------------

SpeakerRoom::SpeakerRoom ()
: roomID (newUIDString ())
{
	// The array owns one reference per group and gives it back on removal. Whatever is put in must
	// bring a reference along, as addGroup does with retain.
	groups.setObjectCleanup (true);
	// The parameters come first: attachGroupSettings reads the title parameter to set knownTitle.
	createParams ();
	attachGroupSettings ();
	observeSpeakerInspector ();
	// Whichever way the room is made, from the start it shows its mode.
	updateRoomLabel ();
}

SpeakerRoom::SpeakerRoom (const SpeakerRoom& other)
: SpeakerRoomBase (other),
  roomID (other.roomID),
  active (other.active),
  mutedBefore (other.mutedBefore),
  savedLock (other.savedLock),
  lastChangeTime (other.lastChangeTime),
  editStamp (other.editStamp)
{
	groups.setObjectCleanup (true);
	// Groups are cloned, so the two rooms can be edited apart, while the room id stays the same as
	// in the source.
	for (int32_t i = 0; i < other.groups.count (); i++)
		groups.add (other.groups.at (i)->clone ());
	// Looked up again by name, because the other room's pointer leads to that room's own
	// parameter.
	titleParam = findParameter ("roomTitle");
	observeSpeakerInspector ();
}

SpeakerRoom::~SpeakerRoom ()
{
	// The room takes itself off both subjects before its members go; a later signal would
	// otherwise reach a destroyed observer.
	if (groupName)
		removeObserverFrom (groupName, asObserver ());
	groupName = nullptr;
	if (speakerInspector)
		speakerInspector->removeObserver (asObserver ());
	speakerInspector = nullptr;
	// The group settings were given a plain link to this room in attachGroupSettings, so it is cut
	// here before the room is gone.
	if (groupSettings)
		groupSettings->setRoom (nullptr);
	VenueHost::get ().onRoomDestroyed (this);
	// The positions go with their groups; no group keeps a link to the room.
	for (int32_t i = 0; i < groups.count (); i++)
		static_cast<SpeakerGroup*> (groups.at (i))->setRoom (nullptr);
	groups.removeAll ();
}

void SpeakerRoom::createParams ()
{
	ParamContainer& params = getParams ();
	titleParam = params.addString ("roomTitle", kRoomTitleTag);
	if (titleParam)
	{
		titleParam->setFlag (IParameter::kStorable, true);
		// Set without an update, like the other defaults here, so that building a room does not
		// count as an edit.
		titleParam->fromString (String (Venue::kNewRoomTitle), false);
	}
	// Disabled because a new room has nothing to mute; update enables it once a position is
	// placed.
	if (IParameter* muteAll = params.addParam ("muteAll", kMuteAllTag))
		muteAll->enable (false);
	// Starts at 1, so the first activation of a new room opens the network window through
	// applyNetworkView.
	if (IParameter* viewNetwork = params.addParam ("viewNetwork", kViewNetworkTag))
		viewNetwork->setValue (Variant (int32_t (1)), false);
	params.addParam ("viewGroupInspector", kViewGroupInspectorTag);
	// It works as a push button: paramChanged looks at the signal and not at the value, so it has
	// to signal even when the value stays the same.
	if (IParameter* closeInspector = params.addParam ("closeInspector", kCloseInspectorTag))
		closeInspector->setFlag (IParameter::kSignalAlways, true);
	if (IParameter* locked = params.addParam ("locked", kLockedTag))
		locked->setFlag (IParameter::kStorable, true);
	params.addString ("roomLabel", kRoomLabelTag);
	if (IParameter* comments = params.addString ("comments", kCommentsTag))
		comments->setFlag (IParameter::kStorable, true);
}

void SpeakerRoom::attachGroupSettings ()
{
	groupSettings = new GroupSettingsComponent;
	// If the component is refused, the reference from new is given back and the pointer cleared.
	// The rest of the room therefore checks groupSettings before using it.
	if (!addComponent (groupSettings))
	{
		groupSettings->release ();
		groupSettings = nullptr;
		return;
	}
	groupSettings->setRoom (this);
	groupSettings->initialize (nullptr);
	// A new name of the group settings renames the room without telling it.
	if ((groupName = groupSettings->getParameterByTag (kGroupNameTag)))
		addObserverTo (groupName, asObserver ());
	// The starting point for notify: only a title that differs from this one is treated as a
	// rename.
	knownTitle = textOfParam (titleParam);
}

// Without an inspector from the host the pointer is not set here, and the label then does not show
// "Speaker Edit".
void SpeakerRoom::observeSpeakerInspector ()
{
	if (Component* inspector = VenueHost::get ().getSpeakerInspector ())
	{
		speakerInspector = inspector;
		speakerInspector->addObserver (asObserver ());
	}
}

String SpeakerRoom::getRoomTitle () const
{
	// An empty title parameter falls back to the component's own title, so a room whose user
	// cleared the title still has a name to show.
	String title = textOfParam (titleParam);
	return title.isEmpty () ? getTitle () : title;
}

// Sets the title from code: both copies are written without an update, no edit is marked and
// kTitleChanged is not sent. A rename by the user goes through onTitleChanged instead.
void SpeakerRoom::setRoomTitle (const String& title)
{
	if (titleParam)
		titleParam->setValue (Variant (title.getObject (), true), false);
	if (groupName)
		groupName->fromString (title, false);
	// Read back last, so that the next "changed" from the group name finds equal titles and is not
	// taken for a rename.
	knownTitle = textOfParam (titleParam);
}

void SpeakerRoom::onTitleChanged ()
{
	// Updated before the signal, so that a "changed" arriving while observers react does not
	// report the same rename again.
	knownTitle = textOfParam (titleParam);
	markChanged ();
	Message changed (kTitleChanged);
	signal (changed);
}

void SpeakerRoom::setParamValue (IParameter* param, int32_t value, bool update)
{
	if (param)
		param->setValue (Variant (value), update);
}

// Missing and non-numeric parameters read as 0, so a switch that cannot be read counts as off.
int32_t SpeakerRoom::intValue (IParameter* param)
{
	if (param == nullptr)
		return 0;
	Variant value = param->getValue ();
	return value.isNumeric () ? value.asInt32 () : 0;
}

// Groups ----------------------------------------------------------------------

SpeakerGroup* SpeakerRoom::getGroupAt (int32_t index) const
{
	// The cast relies on the array holding nothing but groups: addGroup takes no other type, and
	// load reads the queue with the group's class record.
	return static_cast<SpeakerGroup*> (groups.at (index));
}

void SpeakerRoom::addGroup (SpeakerGroup* group)
{
	if (group == nullptr)
		return;
	// The caller keeps its own reference. In reset the local pointer lets go at the end, and this
	// one is what keeps the new group alive.
	group->retain ();
	groups.add (group);
	group->setRoom (this);
}

void SpeakerRoom::removeAllGroups ()
{
	// The links are cut before the references are released, because a group held elsewhere
	// outlives its removal and must not point back to this room.
	for (int32_t i = 0; i < groups.count (); i++)
		getGroupAt (i)->setRoom (nullptr);
	groups.removeAll ();
}

SpeakerGroup* SpeakerRoom::findMasterGroup () const
{
	// The first master group in order wins; null means the room has none.
	for (int32_t i = 0; i < groups.count (); i++)
		if (getGroupAt (i)->isMaster ())
			return getGroupAt (i);
	return nullptr;
}

// Contents --------------------------------------------------------------------

void SpeakerRoom::collectPlacedPositions (std::vector<SpeakerPosition*>& list) const
{
	// Positions of the master group are left out, so they do not count as placed. The list is
	// appended to, not cleared, and its plain pointers are good only while the groups stay as they
	// are.
	for (int32_t i = 0; i < groups.count (); i++)
		if (!getGroupAt (i)->isMaster ())
			getGroupAt (i)->collectPositions (list);
}

namespace {

// Takes a reference to each placed position before a walk that sets parameters, since the
// reactions to a change may alter the groups while the walk is still going on.
std::vector<AutoPtr<SpeakerPosition>> heldPositions (const SpeakerRoom& room)
{
	std::vector<SpeakerPosition*> list;
	room.collectPlacedPositions (list);
	std::vector<AutoPtr<SpeakerPosition>> held;
	held.reserve (list.size ());
	for (SpeakerPosition* position : list)
		held.push_back (AutoPtr<SpeakerPosition>::shared (position));
	return held;
}

} // namespace

// Looks through every group, the master group included, unlike the lookups by speaker id.
bool SpeakerRoom::containsPosition (const SpeakerPosition* position) const
{
	if (position == nullptr)
		return false;
	for (int32_t i = 0; i < groups.count (); i++)
		if (getGroupAt (i)->containsPosition (position))
			return true;
	return false;
}

// If two positions name the same speaker, the first in group order is returned.
SpeakerPosition* SpeakerRoom::findPositionBySpeakerID (const String& id) const
{
	// The placed positions, as collectPlacedPositions gives them, without a list.
	for (int32_t g = 0; g < groups.count (); g++)
	{
		SpeakerGroup* group = getGroupAt (g);
		if (group->isMaster ())
			continue;
		for (int32_t i = 0; i < group->countPositions (); i++)
			if (group->getPositionAt (i)->getSpeakerID () == id)
				return group->getPositionAt (i);
	}
	return nullptr;
}

// Matches by speaker id and not by the bound item, so it also finds a position still waiting for
// its speaker. Venue::onNetworkSignal relies on this to bind a speaker that has just appeared.
SpeakerPosition* SpeakerRoom::findPositionForItem (const SpeakerNetworkItem* item) const
{
	if (item == nullptr || item->getDescription () == nullptr)
		return nullptr;
	return findPositionBySpeakerID (item->getSpeakerID ());
}

bool SpeakerRoom::containsSpeakerComponent (SpeakerComponent& speaker) const
{
	// Without a speaker list no speaker has an item.
	SpeakerNetworkManager* manager = SpeakerNetworkManager::peek ();
	SpeakerNetworkItem* item = manager ? manager->findItemForComponent (&speaker) : nullptr;
	return item && findPositionForItem (item) != nullptr;
}

// True when a placed position has no speaker on the network at the moment; a room without
// positions gives false.
bool SpeakerRoom::hasUnboundPosition () const
{
	std::vector<SpeakerPosition*> list;
	collectPlacedPositions (list);
	for (SpeakerPosition* position : list)
		if (position->getItem () == nullptr)
			return true;
	return false;
}

// Records the edit twice: as a time, which a venue sets back to 0 after reading a document, and as
// a stamp, which getLatestEdit compares.
void SpeakerRoom::markChanged ()
{
	lastChangeTime = GetSystemTicks ();
	editStamp = EditStamp::next ();
}

// The newest stamp wins. With 5 for the room, 9 for the group settings and 7 for a bound speaker
// the result is 9. Unbound positions add nothing, as they have no speaker component to ask.
uint64_t SpeakerRoom::getLatestEdit () const
{
	uint64_t latest = editStamp;
	if (groupSettings)
		latest = std::max (latest, groupSettings->getEditStamp ());
	// The positions keep the settings of their speakers.
	std::vector<SpeakerPosition*> list;
	collectPlacedPositions (list);
	for (SpeakerPosition* position : list)
		if (SpeakerNetworkItem* item = position->getItem ())
			if (SpeakerRootComponent* root = item->getComponentRef ())
				latest = std::max (latest, root->getEditStamp ());
	return latest;
}

// Gives false while the network list is shown, even if the user locked the room, because
// applyNetworkView forces the parameter to 0 for that time.
bool SpeakerRoom::isLocked ()
{
	return intValue (findParameter ("locked")) != 0;
}

bool SpeakerRoom::isNetworkViewShown ()
{
	return intValue (findParameter ("viewNetwork")) != 0;
}

bool SpeakerRoom::isMuteAll ()
{
	return intValue (getParameterByTag (kMuteAllTag)) > 0;
}

// The positions are held only during the call, so the caller gets plain pointers and should use
// them at once.
void SpeakerRoom::collectSpeakers (std::vector<SpeakerComponent*>& speakers)
{
	forEachSpeaker (heldPositions (*this), [&] (SpeakerComponent& speaker) { speakers.push_back (&speaker); });
}

// Counts placed positions, bound or not. Three positions with one speaker on the network give 3
// here, while collectSpeakers finds one.
int32_t SpeakerRoom::countSpeakers ()
{
	std::vector<SpeakerPosition*> list;
	collectPlacedPositions (list);
	return int32_t (list.size ());
}

// Operations ------------------------------------------------------------------

void SpeakerRoom::reset ()
{
	// Leaves the room with a single tops group. Title, lock and comments stay as they are, and no
	// edit is marked.
	removeAllGroups ();
	AutoPtr<SpeakerGroup> tops (new SpeakerGroup (SpeakerGroup::kTops));
	addGroup (tops);
	signalChanged ();
	updateRoomLabel ();
}

void SpeakerRoom::setActive (bool on)
{
	active = on;
	// Done for switching on and off alike: an open group inspector belongs to the state before the
	// switch, and the update lets paramChanged close its window.
	setParamValue (getParameterByTag (kViewGroupInspectorTag), 0, true);
	if (speakerInspector)
		VenueHost::get ().resetSpeakerProps ();
	// Only the room being switched on touches the network window. The window has one name for all
	// rooms, so a room going off leaves it to its successor.
	if (on)
		applyNetworkView ();
	update ();
	// The switches above signal only when they change: the label is set here
	// for a room whose switches were off already.
	updateRoomLabel ();
}

void SpeakerRoom::update ()
{
	deferSignal (new Message ("changed"));
	signalPropertyChanged ("roomempty");
	if (IParameter* muteAll = getParameterByTag (kMuteAllTag))
	{
		// Unbound positions count too, so mute all stays available while the speakers of a filled
		// room are off the network.
		bool hasSpeakers = countSpeakers () > 0;
		if (!hasSpeakers)
			muteAll->setValue (Variant (int32_t (0)), false);
		muteAll->enable (hasSpeakers);
	}
}

// Group editing takes precedence over speaker editing when both are shown; with neither the room
// is in monitor mode.
void SpeakerRoom::updateRoomLabel ()
{
	const char* label = "Monitor Mode";
	if (intValue (getParameterByTag (kViewGroupInspectorTag)) != 0)
		label = "Group Edit";
	else if (speakerInspector && VenueHost::get ().isSpeakerPropsShown ())
		label = "Speaker Edit";
	if (IParameter* param = getParameterByTag (kRoomLabelTag))
		param->fromString (String (label), true);
}

// Showing the list suspends the user's lock, hiding it brings the lock back. A lock of 1 is kept
// in savedLock, the parameter becomes 0 and disabled, and on hiding it is enabled and 1 again.
// Both writes skip the update, so paramChanged does not mark them as edits.
void SpeakerRoom::applyNetworkView ()
{
	IParameter* locked = findParameter ("locked");
	if (!isNetworkViewShown ())
	{
		if (locked)
		{
			locked->enable (true);
			locked->setValue (Variant (int32_t (savedLock ? 1 : 0)), false);
		}
		GetWindowManager ()->closeWindow (String (kNetworkWindow));
		return;
	}
	// The group inspector gives way to the network list; paramChanged closes its window.
	setParamValue (getParameterByTag (kViewGroupInspectorTag), 0, true);
	if (locked)
	{
		// The user's lock is saved once: while the list is shown the lock
		// stays disabled, and showing it again must not save the forced 0.
		if (locked->isEnabled ())
			savedLock = intValue (locked) != 0;
		locked->setValue (Variant (int32_t (0)), false);
		locked->enable (false);
	}
	GetWindowManager ()->openWindow (String (kNetworkWindow));
}

void SpeakerRoom::closeInspectors ()
{
	if (speakerInspector)
		VenueHost::get ().resetSpeakerProps ();
	setParamValue (getParameterByTag (kViewGroupInspectorTag), 0, true);
}

void SpeakerRoom::setRemoteLayer (bool on)
{
	forEachSpeaker (heldPositions (*this), [&] (SpeakerComponent& speaker) {
		setParamValue (speaker.findParameter ("remotelayeron"), on ? 1 : 0, true);
	});
}

// Keeps the mutes that were set before. With A muted and B not, switching on remembers A and mutes
// both; switching off unmutes B and leaves A muted.
void SpeakerRoom::setMuteAll (bool on)
{
	// A solo works by muting the other speakers. It is dissolved first, or those mutes would be
	// remembered as ones the user had set.
	clearSolo (false);
	// The memory is emptied on switching on and not on switching off, so each round of mute all
	// starts afresh.
	if (on)
		mutedBefore.clear ();
	forEachSpeaker (heldPositions (*this), [&] (SpeakerComponent& speaker) {
		IParameter* mute = speaker.getInputMuteParam ();
		if (mute == nullptr)
			return;
		auto before = std::find (mutedBefore.begin (), mutedBefore.end (), mute);
		if (on)
		{
			if (intValue (mute) != 0 && before == mutedBefore.end ())
				mutedBefore.push_back (AutoPtr<IParameter>::shared (mute));
			setParamValue (mute, 1, true);
		}
		else if (before == mutedBefore.end ())
			setParamValue (mute, 0, true);
	});
}

void SpeakerRoom::resetMuteAll ()
{
	// Without an update, so only the switch goes back; setMuteAll does not run and the speakers
	// keep their mutes.
	setParamValue (getParameterByTag (kMuteAllTag), 0, false);
}

void SpeakerRoom::clearSolo (bool force)
{
	std::vector<AutoPtr<SpeakerPosition>> positions = heldPositions (*this);
	// Unless forced, nothing happens when no speaker is soloed. Otherwise setMuteAll would wipe
	// the user's single mutes each time it calls this.
	if (!force)
	{
		bool soloed = false;
		forEachSpeaker (positions,
		                [&] (SpeakerComponent& speaker) { soloed |= intValue (speaker.getSoloParam ()) != 0; });
		if (!soloed)
			return;
	}
	forEachSpeaker (positions, [&] (SpeakerComponent& speaker) {
		setParamValue (speaker.getInputMuteParam (), 0, true);
		setParamValue (speaker.getSoloParam (), 0, false);
	});
}

// With speakers A, B and C, a solo of B gives mutes 1, 0, 1 and solos 0, 1, 0. The speaker should
// be bound in this room, since every bound speaker other than the given one is muted.
void SpeakerRoom::soloSpeaker (SpeakerComponent& soloed)
{
	forEachSpeaker (heldPositions (*this), [&] (SpeakerComponent& speaker) {
		bool self = &speaker == &soloed;
		setParamValue (speaker.getInputMuteParam (), self ? 0 : 1, true);
		setParamValue (speaker.getSoloParam (), self ? 1 : 0, false);
	});
	// The mutes now express the solo, so the mute all switch must no longer show as on; its reset
	// leaves the mutes just set alone.
	resetMuteAll ();
}

void SpeakerRoom::onPositionAdded (SpeakerPosition* position)
{
	// A position placed (or moved) is an edit, with a speaker on the network or not.
	markChanged ();
	SpeakerNetworkItem* item = position ? position->getItem () : nullptr;
	SpeakerComponent* speaker = item ? item->getSpeakerComponent () : nullptr;
	if (speaker == nullptr || groupSettings == nullptr)
		return;
	groupSettings->addMember (*speaker);
	// A speaker joining while mute all is on is treated as if it had been there from the start: it
	// is muted, or remembered if it was muted already, so switching off later leaves it right.
	IParameter* mute = speaker->getInputMuteParam ();
	if (!isMuteAll () || mute == nullptr)
		return;
	if (intValue (mute) == 0)
		setParamValue (mute, 1, true);
	else if (std::find (mutedBefore.begin (), mutedBefore.end (), mute) == mutedBefore.end ())
		mutedBefore.push_back (AutoPtr<IParameter>::shared (mute));
}

// Taking away an unbound position is an edit too, though there is then no speaker to remove from
// the group settings.
void SpeakerRoom::onPositionRemoved (SpeakerPosition* position)
{
	markChanged ();
	removeSpeakerFromGroupSettings (position ? position->getItem () : nullptr);
}

void SpeakerRoom::removeSpeakerFromGroupSettings (SpeakerNetworkItem* item)
{
	SpeakerComponent* speaker = item ? item->getSpeakerComponent () : nullptr;
	if (speaker == nullptr)
		return;
	speaker->enableSolo (false);
	if (groupSettings)
		groupSettings->removeMember (*speaker);
}

// Gives the unbound positions their speakers from the network list. Positions already bound are
// skipped, so calling it again does no harm to them.
void SpeakerRoom::bindSpeakers ()
{
	SpeakerNetworkManager* manager = SpeakerNetworkManager::peek ();
	if (manager == nullptr)
		return;
	Venue* venue = VenueHost::get ().getActiveVenue ();
	for (const AutoPtr<SpeakerPosition>& position : heldPositions (*this))
	{
		if (position->getItem ())
			continue;
		SpeakerNetworkItem* item = manager->findItemByName (position->getSpeakerID ());
		// A speaker belongs to one room, so one that a room of the active venue already contains
		// is not taken over.
		if (item == nullptr || (venue && venue->findRoomBySpeaker (item)))
			continue;
		// A document may name one speaker twice: only its first position is bound.
		bool taken = false;
		// The venue's own lookup does not cover a room that is still being read, since it joins
		// the room list afterwards; this room's groups are therefore searched here as well.
		for (int32_t i = 0; i < groups.count () && !taken; i++)
			taken = getGroupAt (i)->containsItem (item);
		if (taken)
			continue;
		position->setItem (item, true);
		if (SpeakerComponent* speaker = item->getSpeakerComponent ())
			speaker->enableSolo (true);
	}
}

// Object and Component ----------------------------------------------------------

void SpeakerRoom::notify (ISubject* subject, IMessage& message)
{
	// The group settings write the room's title themselves, so on "changed" the title parameter is
	// compared with knownTitle. Equal titles mean there is nothing to report.
	if (groupName && subject && isSameObject (subject, groupName))
	{
		if (messageIdEquals (message, "destroyed"))
			groupName = nullptr;
		else if (messageIdEquals (message, "changed") && textOfParam (titleParam) != knownTitle)
			onTitleChanged ();
		return;
	}
	if (speakerInspector && subject == speakerInspector->asSubject ())
	{
		if (messageIdEquals (message, "destroyed"))
		{
			// The pointer is cleared with the observer, so the destructor does not reach for an
			// inspector that is gone.
			speakerInspector->removeObserver (asObserver ());
			speakerInspector = nullptr;
		}
		else if (messageIdEquals (message, "SpeakerProps"))
			updateRoomLabel ();
		return;
	}
	if (messageIdEquals (message, "SpeakerProps"))
		updateRoomLabel ();
}

bool SpeakerRoom::load (const Storage& storage)
{
	Attributes& list = storage.getAttributes ();
	// Has to come before Component::load, which reads the parameters from this same list.
	DocumentFiles::fitTexts (*this, list);
	Variant storedTitle;
	bool hasTitle = list.getAttribute (storedTitle, "roomTitle");
	Component::load (storage);
	restoreChildParams (storage, false);
	// The group settings, loaded after the title, name the room as their own
	// name says (or empty without one): the stored title holds, and the
	// group settings take it over as they take every new title.
	if (hasTitle && titleParam)
	{
		String title = readText (list, "roomTitle");
		titleParam->setValue (Variant (title.getObject (), true), false);
		if (groupName)
			groupName->fromString (title, false);
	}
	knownTitle = textOfParam (titleParam);
	loadIdentity (storage);
	roomID = readText (list, "roomID");
	setTitle (readText (list, "title"));

	// The old groups go first, so the loaded ones replace them. A document without groups leaves
	// the room with none.
	removeAllGroups ();
	ObjectArray loaded;
	list.loadQueue ("groups", loaded, SpeakerGroup::classRecord, storage.getArchive ());
	for (int32_t i = 0; i < loaded.count (); i++)
		addGroup (static_cast<SpeakerGroup*> (loaded.at (i)));

	// The group's values just read are what it stored, not edits for the
	// speakers about to be bound with settings of their own.
	if (groupSettings)
		groupSettings->dropPendingChanges ();
	// A room read in a detached scope keeps its positions unbound, so no speaker on the network is
	// touched.
	if (!DetachedScope::isActive ())
		bindSpeakers ();
	Message configured ("roomConfigured");
	signal (configured);
	signalChanged ();
	return true;
}

bool SpeakerRoom::save (const Storage& storage) const
{
	Component::save (storage);
	Attributes& list = storage.getAttributes ();
	// While the speaker list is shown the plan is unlocked for the moment
	// only: the document keeps the user's lock.
	IParameter* locked = const_cast<SpeakerRoom*> (this)->findParameter ("locked");
	// Component::save has already run with the forced 0, so the value is written over it. A
	// disabled lock is the sign that the list is shown: a user's lock of 1 is stored as 1 although
	// the parameter reads 0.
	if (locked && !locked->isEnabled ())
		writeInt (list, "locked", savedLock ? 1 : 0);
	storeChildParams (storage, false);
	const_cast<SpeakerRoom*> (this)->saveIdentity (storage);
	writeText (list, "roomID", roomID);
	writeText (list, "title", getTitle ());
	list.saveQueue ("groups", groups, storage.getArchive ());
	return true;
}

bool SpeakerRoom::toString (String& text, int) const
{
	// The room list shows the title the user gives the room.
	text = getRoomTitle ();
	return true;
}

bool SpeakerRoom::getProperty (Variant& value, const CString& name)
{
	// The value behind the signal that update sends. A room whose speakers are all off the network
	// is not empty, because unbound positions count.
	if (name == "roomempty")
	{
		value = Variant (int32_t (countSpeakers () == 0 ? 1 : 0));
		return true;
	}
	return SpeakerRoomBase::getProperty (value, name);
}

Iterator* SpeakerRoom::newIterator () const
{
	return iterateOverCopy (groups);
}

tresult SpeakerRoom::paramChanged (IParameter* param)
{
	// A null parameter is given tag 0 and ends in the default branch, which checks the pointer
	// again.
	switch (param ? param->getTag () : 0)
	{
	case kMuteAllTag:
		setMuteAll (intValue (param) != 0);
		break;
	case kViewNetworkTag:
		applyNetworkView ();
		break;
	case kViewGroupInspectorTag:
		if (intValue (param) != 0)
			GetWindowManager ()->openWindow (String (kGroupInspectorWindow));
		else
			GetWindowManager ()->closeWindow (String (kGroupInspectorWindow));
		updateRoomLabel ();
		break;
	case kCloseInspectorTag:
		closeInspectors ();
		break;
	case kLockedTag:
		// Only changes sent with an update arrive here; the lock switching of applyNetworkView
		// does not, so showing the network list leaves the room unedited.
		markChanged ();
		break;
	default:
		// The title and the comments (tag 0 both) are the room's as well.
		if (param && param == titleParam)
			onTitleChanged ();
		else if (param && param == findParameter ("comments"))
			markChanged ();
		break;
	}
	return kResultOk;
}
