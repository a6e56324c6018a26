#pragma once
// The plan of the active room: one full-size layer per speaker group and on
// each layer of a group other than Master one item view per position of the
// room (each made from the skin form "SpeakerGroupItem"), placed at the
// position's location. It writes a hint while the room is empty and the
// speaker list is shown, drags a placed speaker out of the room (a drag
// that nobody takes removes the speaker), and takes speakers dragged onto
// it through a SpeakerDragHandler. The venue makes it for the skin's view
// "RoomEditView" and binds it to the active room.
//
// Its properties "swapping" and "compatibleDrop" (0 or 1) are what the drag
// sprites' forms read; the drag handler sets them. Main thread only.

#include "speaker/app/RoomControl.h"

struct IImage;
class SpeakerGroupView;

class RoomEditView: public RoomControl
{
	DECLARE_CLASS (RoomEditView, RoomControl)

public:
	static constexpr double kDefaultGrid = 40.0;
	/** The result code a drop target sets to accept a drag. */
	static constexpr int32_t kDropAccepted = 4;

	explicit RoomEditView (const Rect& size = Rect ());
	~RoomEditView () override;

	bool isSwapping () const { return swapping; }
	/** With signal, an actual change is announced ("propertyChanged"). */
	void setSwapping (bool state, bool signal);
	bool isCompatibleDrop () const { return compatibleDrop; }
	void setCompatibleDrop (bool state) { compatibleDrop = state; }
	IImage* getDragHereImage () const { return dragHereImage.get (); }

	/** Runs a drag of the position's speaker (or the position itself) out
	    of the view; a drag that no target takes removes the speaker from
	    the room. False in a locked room. */
	bool dragSpeakerOut (SpeakerPosition* position);

	// RoomControl
	void layout () override;
	/** Lays out again and stamps the room's last-change time. */
	void onRoomChanged (IMessage& message) override;

	// UserControl
	/** "swapping" and "compatibleDrop" as 0 or 1. */
	bool getProperty (Variant& value, const CString& name) override;
	void onAttached (uint64_t payload) override;
	void draw (const GuiEvent& event) override;
	bool onMouseDown (const GuiEvent& event) override;
	bool onGesture (const GuiEvent& event) override;
	ITouchHandler* createTouchHandler (const TouchEvent& event) override;
	IDragHandler* createDragHandler (const DragEvent& event) override;

private:
	bool swapping = false;
	bool compatibleDrop = true;
	AutoPtr<IImage> dragHereImage;
};
