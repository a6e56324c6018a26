#include "speaker/app/RoomControl.h"

#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerGroupView.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerPositionComponent.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/SpeakerView.h"

#include "core/object/FrameworkIds.h"
#include "platform/gui/View.h"

DEFINE_CLASS_ABSTRACT (RoomControl, UserControl, "RoomControl");

namespace {

bool contains (const Rect& rect, Point point)
{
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
	if (room && subject == static_cast<ISubject*> (room.get ()) && message.getID () == FrameworkIds::kChanged)
		onRoomChanged (message);
}

void RoomControl::onSizeChanged (Point size)
{
	UserControl::onSizeChanged (size);
	// The layers cover the room view and centre its grid cells in it: a
	// view that was laid out before it got its size (or that was resized)
	// lays the room out over its new size, or drops would find no place in
	// the part the old layers do not cover.
	if (room)
		layout ();
	getViewBox ().invalidate ();
}

void RoomControl::removeLayout ()
{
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
