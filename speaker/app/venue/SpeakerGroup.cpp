/*
 * Keeps an ordered list of speaker positions, holding a reference to each, and tells its room, if
 * it has one, when a position is inserted or removed. A master group with a room is a view:
 * collecting its positions gathers those of the room's other groups. Iteration and
 * containsPosition use this collected view, while access by index, the searches by id or item, and
 * saving use the group's own list. Loading fills that list directly, without telling the room of
 * each entry.
 */
#include "speaker/app/SpeakerGroup.h"

#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"
#include "venue/DocumentValues.h"

#include "speaker/SpeakerComponent.h"
#include "speaker/group/GroupSettingsComponent.h"

#include "core/object/Iterator.h"
#include "storage/Storage.h"

DEFINE_CLASS (SpeakerGroup, Object, "SpeakerGroup");

using namespace VenueDocument;

namespace {

/** An iterator over a list of its own, holding each position. */
Iterator* iterateOver (const std::vector<SpeakerPosition*>& list)
{
	AutoPtr<ObjectArray> array (new ObjectArray);
	array->setObjectCleanup (true);
	for (SpeakerPosition* position : list)
	{
		// The array releases its entries when it goes, so each needs a reference of its own;
		// otherwise the one held by the group would be given away. As the array is a separate
		// list, the group may change during the iteration.
		position->retain ();
		array->add (position);
	}
	AutoPtr<Iterator> inner (array->newIterator ());
	return new ContainerIterator (inner, array);
}

} // namespace

SpeakerGroup::SpeakerGroup (int32_t type)
: name (typeName (type)),
  type (type)
{
	positions.setObjectCleanup (true);
}

SpeakerGroup::SpeakerGroup (const SpeakerGroup& other)
: name (other.name),
  type (other.type),
  room (other.room)
{
	positions.setObjectCleanup (true);
	// Positions are cloned, not shared, and the list takes over the reference each clone comes
	// with. The copy points to the same room, but the room is not told of the clones.
	for (int32_t i = 0; i < other.positions.count (); i++)
		positions.add (other.positions.at (i)->clone ());
}

SpeakerGroup::~SpeakerGroup () = default;

String SpeakerGroup::typeName (int32_t type)
{
	switch (type)
	{
	case kMaster:
		return String ("Master");
	case kSubs:
		return String ("Subs");
	case kMids:
		return String ("Mids");
	case kTops:
		return String ("Tops");
	// Types without a fixed name, kCustom among them, give an empty text. For a custom group load
	// takes the name from the stored title.
	default:
		return String ();
	}
}

SpeakerPosition* SpeakerGroup::getPositionAt (int32_t index) const
{
	return static_cast<SpeakerPosition*> (positions.at (index));
}

void SpeakerGroup::collectPositions (std::vector<SpeakerPosition*>& list) const
{
	if (type == kMaster && room)
	{
		for (int32_t g = 0; g < room->countGroups (); g++)
		{
			SpeakerGroup* group = room->getGroupAt (g);
			// Leaving out master groups also keeps this group from collecting itself, which would
			// recurse without end.
			if (group && group->type != kMaster)
				group->collectPositions (list);
		}
		return;
	}
	// Reached by the ordinary groups, and by a master group that has no room and so falls back on
	// its own list.
	for (int32_t i = 0; i < positions.count (); i++)
		list.push_back (getPositionAt (i));
}

Iterator* SpeakerGroup::createPositionIterator () const
{
	std::vector<SpeakerPosition*> list;
	collectPositions (list);
	return iterateOver (list);
}

bool SpeakerGroup::containsItem (const SpeakerNetworkItem* item) const
{
	if (item == nullptr)
		return false;
	for (int32_t i = 0; i < positions.count (); i++)
		if (getPositionAt (i)->getItem () == item)
			return true;
	return false;
}

SpeakerPosition* SpeakerGroup::findPositionBySpeakerID (const String& id) const
{
	for (int32_t i = 0; i < positions.count (); i++)
		if (getPositionAt (i)->getSpeakerID () == id)
			return getPositionAt (i);
	return nullptr;
}

bool SpeakerGroup::containsPosition (const SpeakerPosition* position) const
{
	std::vector<SpeakerPosition*> list;
	collectPositions (list);
	for (SpeakerPosition* entry : list)
		if (entry == position)
			return true;
	return false;
}

bool SpeakerGroup::containsSpeakerID (const String& id) const
{
	SpeakerPosition* position = findPositionBySpeakerID (id);
	// The id is looked up in the group's own list, the position then in the collected view. For an
	// ordinary group the second test follows from the first; in a master group with a room, the
	// entry must also stand in one of the other groups.
	return position && containsPosition (position);
}

void SpeakerGroup::insertPosition (SpeakerPosition* position, int32_t index)
{
	if (position == nullptr)
		return;
	// The list keeps this reference until the entry is removed; the caller's own is not used up.
	position->retain ();
	// A negative index appends, and so does one at or past the end: with three entries, index 3
	// adds a fourth.
	if (index < 0 || index >= positions.count ())
		positions.add (position);
	else
		positions.insertAt (index, position);
	if (room)
		room->onPositionAdded (position);
}

bool SpeakerGroup::removePosition (SpeakerPosition* position)
{
	// Compares by identity, so another position with the same speaker id, such as a clone, is not
	// removed in its place.
	int32_t index = position ? positions.indexOfIdentical (position) : -1;
	if (index < 0)
		return false;
	// Held until the room has let its speaker go.
	AutoPtr<Object> held (positions.removeAt (index));
	if (room)
		room->onPositionRemoved (position);
	return true;
}

bool SpeakerGroup::removePositionBySpeakerID (const String& id)
{
	SpeakerPosition* position = findPositionBySpeakerID (id);
	return position && removePosition (position);
}

bool SpeakerGroup::replacePosition (SpeakerPosition* position)
{
	if (position == nullptr)
		return false;
	bool replaced = false;
	for (int32_t i = 0; i < positions.count (); i++)
	{
		SpeakerPosition* entry = getPositionAt (i);
		// If the new position is already in the list it stays where it is. Other entries with its
		// id are replaced or dropped: for A, B, A and a new A, the first A gives up its place to
		// the new one and the last goes, leaving the new A and B.
		if (entry == position || entry->getSpeakerID () != position->getSpeakerID ())
			continue;
		// Takes over the reference the list held, so the old entry is released at the end of this
		// pass.
		AutoPtr<Object> old (positions.removeAt (i));
		if (replaced)
		{
			// A second entry of the id goes without a replacement.
			i--;
			continue;
		}
		position->retain ();
		positions.insertAt (i, position);
		replaced = true;
	}
	// The room is marked as changed and updated once at the end, with no added or removed call for
	// the single entries.
	if (replaced && room)
	{
		room->markChanged ();
		room->update ();
	}
	return replaced;
}

void SpeakerGroup::removeAllPositions ()
{
	positions.removeAll ();
}

bool SpeakerGroup::load (const Storage& storage)
{
	Attributes& list = storage.getAttributes ();
	int32_t loaded = readInt (list, "type");
	// A missing type reads as 0 and goes through the same limits, so the type ends up between
	// kMaster and kCustom whatever was stored.
	type = loaded < kMaster ? kMaster : loaded > kCustom ? kCustom : loaded;
	name = type == kCustom ? readText (list, "title") : typeName (type);
	// The old entries go first, so loading replaces the list instead of adding to it.
	removeAllPositions ();
	ObjectArray loadedPositions;
	list.loadQueue ("positions", loadedPositions, SpeakerPosition::classRecord, storage.getArchive ());
	for (int32_t i = 0; i < loadedPositions.count (); i++)
	{
		Object* position = loadedPositions.at (i);
		position->retain ();
		positions.add (position);
	}
	return true;
}

bool SpeakerGroup::save (const Storage& storage) const
{
	Attributes& list = storage.getAttributes ();
	writeInt (list, "type", type);
	// Only a custom group's name is stored; the others get theirs back from the type on loading.
	if (type == kCustom)
		writeText (list, "title", name);
	list.saveQueue ("positions", positions, storage.getArchive ());
	return true;
}
