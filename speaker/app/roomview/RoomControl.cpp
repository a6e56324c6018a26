/*
 * Ties a control to one speaker room and answers lookups over the views that show it, such as the
 * position under a point or the layer that would take an item. setRoom moves the observer
 * registration and lays the plan out; later kChanged messages of that room come through notify to
 * onRoomChanged. Several lookups walk groupViews and speakerViews, lists of plain pointers that
 * removeLayout empties together with the view's children. A layer or item view obtained before a
 * new layout must therefore not be used after it.
 */
#include "speaker/app/RoomControl.h"

#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerGroupView.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerPositionComponent.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/SpeakerView.h"

#include "core/object/FrameworkIds.h"
#include "platform/gui/View.h"

#include <algorithm>

DEFINE_CLASS_ABSTRACT (RoomControl, UserControl, "RoomControl");

namespace {

bool contains (const Rect& rect, Point point)
{
	// The right and bottom edges are exclusive, so a point on the seam of two adjoining rectangles
	// belongs to one of them.
	return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

} // namespace

RoomControl::RoomControl (const Rect& size)
: UserControl (size, StyleFlags (), String ())
{}

RoomControl::~RoomControl ()
{
	// The layers belong to the view tree and stop observing when they go;
	// the control may outlive them (a drag session holds it as its source).
	if (room)
		room->removeObserver (this);
}

void RoomControl::setRoom (SpeakerRoom* newRoom)
{
	// Unregister before the assignment, which may drop the last reference to the old room.
	if (room)
		room->removeObserver (this);
	room = AutoPtr<SpeakerRoom>::shared (newRoom);
	if (room)
	{
		room->addObserver (this);
		layout ();
	}
}

void RoomControl::notify (ISubject* subject, IMessage& message)
{
	// Compared as ISubject pointers, since the address of that base can differ from the address of
	// the room object itself.
	if (room && subject == static_cast<ISubject*> (room.get ()) && message.getID () == FrameworkIds::kChanged)
		onRoomChanged (message);
}

// The content reaches from the view's origin to the farthest right and bottom child edges, so a
// gap before the first child counts too. A negative limit means none; without a minimum the view's
// present extent takes its place. Content 300 with minimum 500 and no maximum gives 500, content
// 700 gives 700.
void SizeLimits::sizeToContent (IView* view) const
{
	if (!view)
		return;
	const Rect& size = view->getSize ();
	int32_t width = 0;
	int32_t height = 0;
	for (int32_t index = 0; index < view->countChildViews (); index++)
		if (IView* child = view->getChildView (index))
		{
			width = std::max (width, child->getSize ().right);
			height = std::max (height, child->getSize ().bottom);
		}
	auto limited = [] (int32_t content, int32_t least, int32_t most, int32_t own) {
		int32_t extent = std::max (content, least >= 0 ? least : own);
		return most >= 0 ? std::min (extent, most) : extent;
	};
	width = limited (width, minWidth, maxWidth, size.getWidth ());
	height = limited (height, minHeight, maxHeight, size.getHeight ());
	// A view that already fits is left alone, so a repeated call, as from onSizeChanged, settles
	// instead of resizing again.
	if (width != size.getWidth () || height != size.getHeight ())
		view->setSize (Rect (size.left, size.top, size.left + width, size.top + height), true);
}

SizeLimits RoomControl::getSizeLimits () const
{
	SizeLimits limits;
	if (parentView)
	{
		limits.minWidth = parentView->getSize ().getWidth ();
		limits.minHeight = parentView->getSize ().getHeight ();
	}
	return limits;
}

void RoomControl::onSizeChanged (Point size)
{
	UserControl::onSizeChanged (size);
	// The first layer, the one new speakers are dropped on, covers at least
	// the parent; the view takes in its layers.
	SizeLimits limits = getSizeLimits ();
	if (IView* view = getView ())
	{
		// The layer goes first, because the view's own extent is then measured from its children.
		if (view->countChildViews () > 0)
			limits.sizeToContent (view->getChildView (0));
		limits.sizeToContent (view);
	}
	getViewBox ().invalidate ();
}

void RoomControl::removeLayout ()
{
	// The layers hear of their removal while their views are still in the tree. Both lists are
	// cleared before the child views go, so neither holds a pointer to a view that is being taken
	// down.
	for (SpeakerGroupView* layer : groupViews)
		layer->onRemoved (0);
	groupViews.clear ();
	speakerViews.clear ();
	if (IView* view = getView ())
		while (view->countChildViews () > 0)
			view->removeChildView (view->getChildView (view->countChildViews () - 1));
}

SpeakerPosition* RoomControl::findPositionOfSpeaker (SpeakerNetworkItem* item) const
{
	// Searches the room's groups rather than the views, so a position without an item view is
	// found as well.
	if (!room || !item)
		return nullptr;
	for (int32_t group = 0; group < room->countGroups (); group++)
		if (SpeakerGroup* speakers = room->getGroupAt (group))
			for (int32_t index = 0; index < speakers->countPositions (); index++)
			{
				SpeakerPosition* position = speakers->getPositionAt (index);
				if (position && position->getItem () == item)
					return position;
			}
	return nullptr;
}

SpeakerPosition* RoomControl::getPositionAt (Point where) const
{
	// The first item view under the point decides, even if its controller has no position. Each
	// placed layer repeats the same items, but these share their controllers, so the layer that
	// answers makes no difference to the position.
	for (SpeakerView* itemView : speakerViews)
		if (itemView->getView () && contains (itemView->getView ()->getSize (), where))
		{
			SpeakerPositionComponent* controller = itemView->getPositionComponent ();
			return controller ? controller->getPosition () : nullptr;
		}
	return nullptr;
}

SpeakerView* RoomControl::hitItemView (Point where) const
{
	for (SpeakerView* itemView : speakerViews)
		if (itemView->getView () && contains (itemView->getView ()->getSize (), where))
		{
			SpeakerPositionComponent* controller = itemView->getPositionComponent ();
			return controller && controller->getPosition () ? itemView : nullptr;
		}
	return nullptr;
}

SpeakerGroup* RoomControl::getGroupAt (int32_t index) const
{
	// The index counts layers, not the room's groups: a group whose layer got no view has no entry
	// here.
	if (index < 0 || size_t (index) >= groupViews.size ())
		return nullptr;
	return groupViews[size_t (index)]->getGroup ();
}

SpeakerGroupView* RoomControl::findGroupViewOfPosition (SpeakerPosition* position) const
{
	for (SpeakerGroupView* layer : groupViews)
		if (layer->getGroup () && layer->getGroup ()->containsPosition (position))
			return layer;
	return nullptr;
}

SpeakerGroupView* RoomControl::findGroupViewFor (SpeakerNetworkItem* item) const
{
	for (SpeakerGroupView* layer : groupViews)
		if (layer->getGroup () && layer->getGroup ()->acceptsItem (item))
			return layer;
	return nullptr;
}
