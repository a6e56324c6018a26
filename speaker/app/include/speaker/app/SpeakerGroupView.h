#pragma once
// One layer of the room plan: a view as large as the room view for one
// speaker group, holding the item views of the room's positions. The layer
// of the Master group draws the master node (the style image "masterNode",
// or a 20 x 20 place without one) in the middle and the group's title below
// it; other layers draw nothing of their own. The grid steps and the grid
// origin are set by the room view's layout; the drag handler snaps to them.
//
// From attach to removal the layer observes the speaker list and the active
// venue: it redraws on a selection change of one of its group's speakers
// (the Master layer on every one) and on every change of the venue.
// Registered by name ("SpeakerGroupView"). Main thread only.

#include "app/UserControl.h"

class SpeakerGroup;
class SpeakerNetworkManager;
class Venue;
struct IImage;

class SpeakerGroupView: public UserControl
{
	DECLARE_CLASS (SpeakerGroupView, UserControl)

public:
	explicit SpeakerGroupView (const Rect& size = Rect ());
	~SpeakerGroupView () override;

	SpeakerGroup* getGroup () const { return group.get (); }
	/** Retained. */
	void setGroup (SpeakerGroup* newGroup);

	int32_t getGridX () const { return gridX; }
	int32_t getGridY () const { return gridY; }
	int32_t getOffsetX () const { return offsetX; }
	int32_t getOffsetY () const { return offsetY; }
	void setGrid (int32_t stepX, int32_t stepY, int32_t originX, int32_t originY);

	/** The view whose visual style the layer takes when it is attached (the
	    room view); not retained. */
	void setEnclosingView (IView* view) { enclosing = view; }

	IImage* getGroupNode () const { return groupNode.get (); }
	IImage* getMasterNode () const { return masterNode.get (); }
	bool isObserving () const { return observing; }

	// UserControl
	/** Takes the enclosing view's style, reads the node images and starts
	    observing the speaker list and the active venue. */
	void onAttached (uint64_t payload) override;
	/** Stops observing. */
	void onRemoved (uint64_t payload) override;
	void draw (const GuiEvent& event) override;
	void notify (ISubject* subject, IMessage& message) override;

private:
	AutoPtr<SpeakerGroup> group;
	AutoPtr<IImage> groupNode;
	AutoPtr<IImage> masterNode;
	int32_t gridX = 0;
	int32_t gridY = 0;
	int32_t offsetY = 0;
	int32_t offsetX = 0;
	IView* enclosing = nullptr;
	bool observing = false;
	SpeakerNetworkManager* observedList = nullptr;
	AutoPtr<Venue> observedVenue;

	void stopObserving ();
};
