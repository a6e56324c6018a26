#pragma once
// The base of a view bound to one room: it keeps the room (retained and
// observed), lays the room out again at every change of it, and keeps the
// group layers and item views of the current layout (owned by the view
// tree, listed here) to answer the geometric questions of the drag handler.
// All points and rectangles are in the room view's coordinates. Main
// thread only.
//
// The view that holds the room view (its parent view, when one told it)
// gives the size limits of the room view and of its layers: at least the
// parent's width and height, no greatest size. Each sizes itself to its
// content: as large as its child views reach, within its limits. Without a
// parent there are no limits, and a view keeps at least its own size. So a
// plan grows with speakers placed beyond its parent's edges, and the
// parent can scroll it.

#include "app/UserControl.h"

#include <vector>

class SpeakerGroup;
class SpeakerGroupView;
class SpeakerNetworkItem;
class SpeakerPosition;
class SpeakerRoom;
class SpeakerView;
struct IView;

/** A view's size limits: the least and the greatest width and height; -1
    where there is no limit. */
struct SizeLimits
{
	int32_t minWidth = -1;
	int32_t minHeight = -1;
	int32_t maxWidth = -1;
	int32_t maxHeight = -1;

	/** The view sized to its content in both directions: its width and
	    height reach its child views' right and bottom edges, within the
	    limits; where there is no least limit, the view's own size is the
	    least. Its left and top stay. */
	void sizeToContent (IView* view) const;
};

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

	/** The view that holds this one (not held: the holder sets null before
	    it goes); null: none. */
	void setParentView (IView* parent) { parentView = parent; }
	IView* getParentView () const { return parentView; }
	/** The parent's width and height as the least size, no greatest; no
	    limits without a parent. */
	SizeLimits getSizeLimits () const;

	// UserControl
	/** The default handling; then the first layer and the view itself take
	    the size limits and size themselves to their content; the view
	    redraws. */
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

private:
	IView* parentView = nullptr;
};
