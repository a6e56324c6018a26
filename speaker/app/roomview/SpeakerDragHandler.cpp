/*
 * Takes a drag over the room plan from the first test of its items to the edit of the room.
 * createItem refuses foreign objects and makes the sprites, dragEnter picks the source and the
 * target layer, dragOver finds a grid place and moves the sprites there, and afterDrop applies the
 * result through a RoomEditor. The drop uses the dropLocation left by the last dragOver and does
 * not look at the pointer again. A new layout may replace the layers between two events, so the
 * stored layer is used only through target.
 */
#include "speaker/app/SpeakerDragHandler.h"

#include "speaker/app/RoomEditView.h"
#include "speaker/app/RoomEditor.h"
#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerGroupView.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"

#include "roomview/FormViews.h"

#include "core/object/IIterator.h"
#include "core/object/InterfaceList.h"
#include "core/portable/Truncate.h"
#include "platform/gui/View.h"
#include "speaker/group/GroupSettingsComponent.h"

#include <algorithm>
#include <cmath>

DEFINE_CLASS_ABSTRACT (SpeakerDragHandler, DragHandler, "SpeakerDragHandler");

namespace {

// The search goes at most this many grid steps from the wanted place. The distance limit below
// matters just for coarse grids: with steps of 40, the farthest corner of the third ring is about
// 170 away.
constexpr int32_t kRings = 3;
constexpr float kFarthest = 1000.f;

int32_t clamp32 (int64_t value)
{
	return Core::saturateToInt32 (value);
}

/** The rectangle of the same size with its top-left corner at the point. */
Rect placedAt (const Rect& rect, int64_t x, int64_t y)
{
	// Worked out in 64 bits so that x plus width is cut at the int32 limits instead of
	// overflowing.
	int64_t width = int64_t (rect.right) - rect.left;
	int64_t height = int64_t (rect.bottom) - rect.top;
	return {clamp32 (x), clamp32 (y), clamp32 (x + width), clamp32 (y + height)};
}

bool overlaps (const Rect& a, const Rect& b)
{
	// Rectangles that merely share an edge do not overlap: for {0, 0, 40, 40} and {40, 0, 80, 40}
	// the test is 40 < 40. Neighbouring grid places can therefore both be taken.
	return std::max (a.left, b.left) < std::min (a.right, b.right) &&
	       std::max (a.top, b.top) < std::min (a.bottom, b.bottom);
}

bool contains (const Rect& rect, Point point)
{
	return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

/** The sprite keeps its size with its top-left corner at the point. */
void moveSprite (IView* sprite, Point to)
{
	if (sprite)
		sprite->setSize (placedAt (sprite->getSize (), to.x, to.y), false);
}

/** The room view's first layer; null without one. */
IView* firstLayerOf (RoomEditView* control)
{
	IView* view = control ? control->getView () : nullptr;
	return view ? view->getChildView (0) : nullptr;
}

} // namespace

SpeakerDragHandler::SpeakerDragHandler (IView* view)
: DragHandler (view)
{}

SpeakerDragHandler::SpeakerDragHandler (RoomEditView& control)
: DragHandler (control),
  control (&control),
  heldView (AutoPtr<IView>::shared (control.getView ()))
{}

SpeakerDragHandler::~SpeakerDragHandler ()
{
	// The sprites are children of the plan's layer, not of this handler, and would stay on the
	// plan after the drag if they were not taken out here.
	if (spritesMade && control)
		if (IView* layer = firstLayerOf (control))
			for (IView* sprite : {targetSprite.get (), sourceSprite.get (), invalidSprite.get ()})
				if (sprite)
					layer->removeChildView (sprite);
}

SpeakerGroupView* SpeakerDragHandler::target () const
{
	// The layer must still be one of the plan's: a new layout between the
	// drag's events takes the old layers away.
	if (!control || !targetGroupView)
		return nullptr;
	// The stored pointer is only compared, not followed, as the layer it points to may already be
	// gone.
	const auto& layers = control->getGroupViews ();
	return std::find (layers.begin (), layers.end (), targetGroupView) != layers.end () ? targetGroupView : nullptr;
}

IUnknown* SpeakerDragHandler::createItem (IUnknown* object, IUnknown* context)
{
	// Network items and positions are the two kinds the rest of this class can handle; null keeps
	// anything else out of the drag.
	if (!unknownCast<SpeakerNetworkItem> (object) && !unknownCast<SpeakerPosition> (object))
		return nullptr;
	// Waits for the first acceptable object, so a drag of foreign items puts no sprites on the
	// plan.
	if (!spritesMade && control)
		makeSprites ();
	return DragHandler::createItem (object, context);
}

void SpeakerDragHandler::makeSprites ()
{
	// Set before the forms are tried, so that a theme without them is not asked again for each
	// further item.
	spritesMade = true;
	IUnknown* controller = control->asUnknown ();
	targetSprite = AutoPtr<IView> (FormViews::create ("SpeakerDragTarget", controller));
	sourceSprite = AutoPtr<IView> (FormViews::create ("SpeakerDragSource", controller));
	invalidSprite = AutoPtr<IView> (FormViews::create ("SpeakerDragTargetInvalid", controller));
	IView* layer = firstLayerOf (control);
	for (IView* sprite : {targetSprite.get (), sourceSprite.get (), invalidSprite.get ()})
	{
		if (!sprite)
			continue;
		// Just left of where the form put it: same size, out of sight.
		Rect size = sprite->getSize ();
		// The old left edge becomes the right edge and the width is kept: {0, 0, 40, 40} moves to
		// {-40, 0, 0, 40}.
		sprite->setSize ({clamp32 (2 * int64_t (size.left) - size.right), size.top, size.left, size.bottom}, false);
		if (layer)
		{
			// addChildView takes over a reference. This gives the layer one of its own, while the
			// member keeps the other for moving and removing the sprite.
			sprite->retain ();
			layer->addChildView (sprite);
		}
	}
}

bool SpeakerDragHandler::dragEnter (const DragEvent& event)
{
	// Cleared on each entry, so that nothing from an earlier pass over the plan carries over.
	targetGroupView = nullptr;
	speakerComponent = nullptr;
	if (!control)
		return false;
	AutoPtr<IIterator> iterator (getItems ().newIteratorUnknown ());
	// The first speaker or position in the list decides source and target for the whole drag;
	// items after it are not looked at here.
	while (iterator && !iterator->done ())
	{
		IUnknown* item = iterator->nextUnknown ();
		if (auto* speaker = unknownCast<SpeakerNetworkItem> (item))
		{
			// Null for a speaker that is not in the room yet, which sourceIsPlaced then reports as
			// not placed.
			source = AutoPtr<SpeakerPosition>::shared (control->findPositionOfSpeaker (speaker));
			speakerComponent = speaker->getSpeakerComponent ();
			targetGroupView = control->findGroupViewFor (speaker);
			SpeakerRoom* room = control->getRoom ();
			GroupSettingsComponent* settings = room ? room->getGroupSettings () : nullptr;
			if (speakerComponent && settings)
				control->setCompatibleDrop (settings->matchesSubwooferKind (*speakerComponent));
			return DragHandler::dragEnter (event);
		}
		if (auto* position = unknownCast<SpeakerPosition> (item))
		{
			source = AutoPtr<SpeakerPosition>::shared (position);
			SpeakerNetworkItem* speaker = position->getItem ();
			speakerComponent = speaker ? speaker->getSpeakerComponent () : nullptr;
			// A placeholder aims at the layer of the group that holds it, whereas a speaker above
			// looks for a group that accepts it.
			targetGroupView = control->findGroupViewOfPosition (position);
			return DragHandler::dragEnter (event);
		}
	}
	return false;
}

bool SpeakerDragHandler::sourceIsPlaced () const
{
	SpeakerRoom* room = control ? control->getRoom () : nullptr;
	// The room is asked each time, because an edit during the drag may have taken the source out
	// of it.
	return source && room && room->containsPosition (source);
}

bool SpeakerDragHandler::dragOver (const DragEvent& event)
{
	if (!target () || !control || !control->getRoom ())
		return false;
	if (sourceIsPlaced ())
		moveSprite (sourceSprite, {source->getLocationX (), source->getLocationY ()});
	dropLocation = dropLocationOf (event.where);
	// The flag chooses which of the two sprites goes to the drop place; this call leaves the other
	// where it is.
	moveSprite (control->isCompatibleDrop () ? targetSprite.get () : invalidSprite.get (), dropLocation);
	return DragHandler::dragOver (event);
}

Point SpeakerDragHandler::dropLocationOf (Point where)
{
	SpeakerGroupView* layer = target ();
	if (!layer)
		return where;
	// The step is kept at 1 or more because it is the divisor below.
	const int64_t stepX = std::max (1, layer->getGridX ());
	const int64_t stepY = std::max (1, layer->getGridY ());
	const int64_t fromX = int64_t (where.x) - layer->getOffsetX ();
	const int64_t fromY = int64_t (where.y) - layer->getOffsetY ();
	// The offset is taken off before rounding and put back afterwards. With step 40 and offset 5,
	// x = 137 gives 132, rounded down to 120, and so 125. Left of or above the offset, % rounds
	// towards the grid's origin instead, so a difference of -10 becomes 0.
	const Point snapped {clamp32 (fromX - fromX % stepX + layer->getOffsetX ()),
	                     clamp32 (fromY - fromY % stepY + layer->getOffsetY ())};
	// The last search already settled on this place, so neither the search nor the swap test is
	// repeated. If that search had to move away from the pointer's cell, the two differ and it
	// runs again.
	if (snapped == lastLocation)
		return lastLocation;

	Point location = snapped;
	if (targetSprite)
	{
		Rect size = targetSprite->getSize ();
		// Without a target sprite of real size there is no extent to test, and the snapped point
		// stands unchecked.
		if (int64_t (size.right) - size.left > 0 && int64_t (size.bottom) - size.top > 0)
		{
			location = searchPlace (placedAt (size, snapped.x, snapped.y), int32_t (stepX), int32_t (stepY));
			lastLocation = location;
		}
	}
	if (sourceIsPlaced ())
	{
		SpeakerPosition* shown = control->getPositionAt (location);
		// Another position at the found place means that the two would change places. The signal
		// tells observers of the change while the drag goes on.
		control->setSwapping (shown && shown != source.get (), true);
	}
	return location;
}

bool SpeakerDragHandler::placeAllowed (const Rect& rect) const
{
	// Places are checked against the first layer's group, whichever layer is the target.
	SpeakerGroup* group = control ? control->getGroupAt (0) : nullptr;
	if (!group || group->countPositions () == 0)
		return true;
	const bool placed = sourceIsPlaced ();
	for (int32_t index = 0; index < group->countPositions (); index++)
	{
		SpeakerPosition* position = group->getPositionAt (index);
		// The dragged position does not block itself, so it may be put down overlapping its old
		// place.
		if (!position || position == source.get ())
			continue;
		// Each position is taken to be as large as the dragged rectangle; its real view size is
		// not asked.
		Rect place = placedAt (rect, position->getLocationX (), position->getLocationY ());
		if (place == rect)
		{
			// A new speaker may take a placeholder's place; a placed one
			// may change places with another placed speaker.
			bool bound = position->getItem () != nullptr;
			// When the two differ, as with a new speaker on a bound position, the equal rectangles
			// overlap below and the place is refused.
			if (placed == bound)
				return true;
		}
		if (overlaps (place, rect))
			return false;
	}
	return true;
}

bool SpeakerDragHandler::insidePlan (const Rect& rect) const
{
	IView* layer = firstLayerOf (control);
	if (!layer)
		return false;
	const Rect& plan = layer->getSize ();
	auto within = [] (int32_t value, int32_t low, int32_t high) { return value >= low && value < high; };
	// The right and bottom edges must lie strictly inside as well. In a plan 400 wide, a 40 wide
	// item at 360 would end at 400 and is refused.
	return within (rect.left, plan.left, plan.right) && within (rect.right, plan.left, plan.right) &&
	       within (rect.top, plan.top, plan.bottom) && within (rect.bottom, plan.top, plan.bottom);
}

Point SpeakerDragHandler::searchPlace (const Rect& rect, int32_t stepX, int32_t stepY) const
{
	// The wanted place wins outright if it can be used; the rings are searched only after that.
	if (placeAllowed (rect) && insidePlan (rect))
		return {rect.left, rect.top};

	bool found = false;
	Point best = kNowhere;
	float bestDistance = 0.f;
	auto consider = [&] (int32_t column, int32_t row) {
		Rect candidate =
			placedAt (rect, int64_t (rect.left) + int64_t (column) * stepX, int64_t (rect.top) + int64_t (row) * stepY);
		if (!placeAllowed (candidate) || !insidePlan (candidate))
			return;
		float dx = float (int64_t (candidate.left) - rect.left);
		float dy = float (int64_t (candidate.top) - rect.top);
		float distance = std::sqrt (dx * dx + dy * dy);
		// Strictly less, so among equal distances the first one visited is kept.
		if (!found || distance < bestDistance)
		{
			found = true;
			best = {candidate.left, candidate.top};
			bestDistance = distance;
		}
	};
	// A find ends the search only after its ring is complete, so the nearest place of that ring is
	// chosen. With steps of 40, ring 1 has four neighbours at 40 and four corners at about 57. If
	// all are free, the right neighbour wins, being visited first.
	for (int32_t ring = 1; ring <= kRings && !found; ring++)
	{
		// Down the right side, left along the bottom, up the left side and
		// right along the top, back to the top-right corner.
		for (int32_t row = -(ring - 1); row <= ring; row++)
			consider (ring, row);
		for (int32_t column = ring - 1; column >= -ring; column--)
			consider (column, ring);
		for (int32_t row = ring - 1; row >= -ring; row--)
			consider (-ring, row);
		for (int32_t column = -ring + 1; column <= ring; column++)
			consider (column, -ring);
	}
	return found && bestDistance < kFarthest ? best : kNowhere;
}

bool SpeakerDragHandler::afterDrop ()
{
	SpeakerGroupView* layer = target ();
	if (!layer || !control)
		return false;
	IView* plan = firstLayerOf (control);
	if (!plan)
		return false;
	const Rect& planRect = plan->getSize ();
	// The plan has to take in the point (0, 0) as well as the drop location. This and the other
	// refusals come before any edit, so a refused drop leaves the room as it was.
	if (!(planRect.bottom > 0 && planRect.top <= 0 && planRect.left <= 0 && planRect.right > 0) ||
	    !contains (planRect, dropLocation))
		return false;
	if (!control->isCompatibleDrop ())
		return false;

	if (SpeakerGroup* group = layer->getGroup ())
	{
		// The edits may lay the plan out again: hold what they touch.
		AutoPtr<SpeakerGroup> heldGroup = AutoPtr<SpeakerGroup>::shared (group);
		AutoPtr<SpeakerRoom> room = AutoPtr<SpeakerRoom>::shared (control->getRoom ());
		// Bound to the active venue's room that holds the group.
		RoomEditor editor (*group);
		AutoPtr<IIterator> iterator (getItems ().newIteratorUnknown ());
		while (iterator && !iterator->done ())
		{
			IUnknown* item = iterator->nextUnknown ();
			// A swap uses up the whole drop: the loop ends after it, whatever else is in the list.
			// The flag is cleared without a signal.
			if (control->isSwapping ())
			{
				if (SpeakerPosition* other = source ? control->getPositionAt (dropLocation) : nullptr)
					editor.swapLocations (*source, *other);
				control->setSwapping (false, false);
				break;
			}
			if (auto* speaker = unknownCast<SpeakerNetworkItem> (item))
			{
				SpeakerPosition* there = control->getPositionAt (dropLocation);
				// A placeholder gives way to the speaker dropped on it; a bound position is not
				// removed here.
				if (there && !there->getItem ())
					editor.removePosition (*there);
				// Read before the edits, so that a selection they might disturb can be set again
				// below.
				const bool wasSelected = speaker->isSelected ();
				AutoPtr<SpeakerPosition> position (new SpeakerPosition);
				position->setItem (speaker, false);
				position->setLocation (dropLocation.x, dropLocation.y);
				bool appended = false;
				// A speaker already in the room has its old position replaced by the new one; any
				// other is inserted and counts as appended.
				if (room && room->containsSpeaker (*speaker))
					editor.replacePosition (*group, position);
				else
				{
					editor.insertPosition (*group, position, -1);
					appended = true;
				}
				// A newly added speaker ends up selected, a moved one only if it was selected
				// before.
				if (wasSelected || appended)
					speaker->setSelected (true, true);
			}
			else if (auto* position = unknownCast<SpeakerPosition> (item))
			{
				// Held because taking the position out of its group may drop the last other
				// reference to it.
				AutoPtr<SpeakerPosition> held = AutoPtr<SpeakerPosition>::shared (position);
				// Out of its group first: the editor moves other positions of
				// the same speaker, not this one, which would be listed twice.
				for (int32_t index = 0; room && index < room->countGroups (); index++)
					room->getGroupAt (index)->removePosition (position);
				position->setLocation (dropLocation.x, dropLocation.y);
				editor.insertPosition (*group, position, -1);
				if (SpeakerNetworkItem* speaker = position->getItem ())
					speaker->setSelected (true, true);
			}
		}
	}
	return DragHandler::afterDrop ();
}

bool SpeakerDragHandler::testItemDrop (int32_t index, int32_t& code)
{
	// An earlier refusal stands. The answer is given in code; the return value is true either way.
	if (code != kItemDropAllowed)
		return true;
	SpeakerGroupView* layer = target ();
	SpeakerGroup* group = layer ? layer->getGroup () : nullptr;
	// An index outside the group's positions gives null here and so ends as refused.
	SpeakerPosition* position =
		group && index >= 0 && index < group->countPositions () ? group->getPositionAt (index) : nullptr;
	AutoPtr<IIterator> iterator (getItems ().newIteratorUnknown ());
	IUnknown* first = iterator && !iterator->done () ? iterator->nextUnknown () : nullptr;
	// Only a speaker may be dropped on a list entry, and only on a placeholder. The first dragged
	// item stands for the whole drag.
	bool allowed = position && !position->getItem () && unknownCast<SpeakerNetworkItem> (first);
	code = allowed ? kItemDropAllowed : kItemDropRefused;
	return true;
}
