#pragma once
// The base of a view bound to one room: it keeps the room (retained and
// observed), lays the room out again at every change of it, and keeps the
// group layers and item views of the current layout (owned by the view
// tree, listed here) to answer the geometric questions of the drag handler.
// All points and rectangles are in the room view's coordinates. Main
// thread only.

#include "app/UserControl.h"

#include <vector>

class SpeakerGroup;
class SpeakerGroupView;
class SpeakerNetworkItem;
class SpeakerPosition;
class SpeakerRoom;
class SpeakerView;

class RoomControl: public UserControl
{
	DECLARE_CLASS (RoomControl, UserControl)

public:
	explicit RoomControl (const Rect& size);
	~RoomControl () override;

	/** Lets the old room go and lays the new one out. */
	void setRoom (SpeakerRoom* newRoom);
	SpeakerRoom* getRoom () const { return room.get (); }

	const std::vector<SpeakerGroupView*>& getGroupViews () const { return groupViews; }
	const std::vector<SpeakerView*>& getSpeakerViews () const { return speakerViews; }

	/** The first own position of the room's groups bound to that very item. */
	SpeakerPosition* findPositionOfSpeaker (SpeakerNetworkItem* item) const;
	/** The position of the first item view whose rectangle holds the point. */
	SpeakerPosition* getPositionAt (Point where) const;
	/** The group of the index-th layer; null outside or without a group. */
	SpeakerGroup* getGroupAt (int32_t index) const;
	/** The first layer whose group holds the position. */
	SpeakerGroupView* findGroupViewOfPosition (SpeakerPosition* position) const;
	/** The first layer with a group that accepts the item. */
	SpeakerGroupView* findGroupViewFor (SpeakerNetworkItem* item) const;

	// UserControl
	/** The default handling; with a room, the room laid out over the new
	    size; then the view redraws. */
	void onSizeChanged (Point size) override;
	/** "changed" of the room reaches onRoomChanged. */
	void notify (ISubject* subject, IMessage& message) override;

	virtual void layout () = 0;
	virtual void onRoomChanged (IMessage& message) = 0;

protected:
	AutoPtr<SpeakerRoom> room;
	std::vector<SpeakerGroupView*> groupViews;
	std::vector<SpeakerView*> speakerViews;

	/** The item view under the point whose controller holds a position. */
	SpeakerView* hitItemView (Point where) const;
	/** Tells the layers they go, then takes every child view away. */
	void removeLayout ();
};
