#pragma once
// The item view of one position on the room plan: it holds the view made
// from the skin form "SpeakerGroupItem" as its only child, with the
// position's SpeakerPositionComponent as the form's controller. A press on
// it that does not become a drag toggles the speaker's selection
// exclusively (SpeakerClickHandler); its click event selects the speaker
// alone. Drags out of the room are the room view's work. Registered by name
// ("SpeakerView"); one made by name has no controller until code gives it
// one. Main thread only.

#include "app/UserControl.h"
#include "app/UserControlMouseHandler.h"

class SpeakerNetworkItem;
class SpeakerPositionComponent;
class SpeakerRoom;

class SpeakerView: public UserControl
{
	DECLARE_CLASS (SpeakerView, UserControl)

public:
	explicit SpeakerView (const Rect& size = Rect ());
	~SpeakerView () override;

	SpeakerPositionComponent* getPositionComponent () const { return controller.get (); }
	/** Retained. */
	void setPositionComponent (SpeakerPositionComponent* component);
	SpeakerRoom* getRoom () const { return room.get (); }
	/** Retained (held only). */
	void setRoom (SpeakerRoom* newRoom);
	/** The speaker list item of the controller's position, or null. */
	SpeakerNetworkItem* getSpeaker () const;

	// UserControl
	IUnknown* getController () override;
	/** A click handler for the speaker; none without one or when the press
	    starts a drag. */
	IMouseHandler* createMouseHandler (const MouseEvent& event) override;
	/** The item view's click event (class 8) reaches onClick. */
	bool onContextMenu (const GuiEvent& event) override { return onClick (event); }
	/** Selects an unselected speaker alone; then the default (not handled). */
	virtual bool onClick (const GuiEvent& event);

private:
	AutoPtr<SpeakerPositionComponent> controller;
	AutoPtr<SpeakerRoom> room;
};

/** Tracks one press on an item view: at its start, inside the view, the
    speaker's selection is toggled exclusively. */
class SpeakerClickHandler: public UserControl::MouseHandler
{
public:
	/** The speaker is retained. */
	SpeakerClickHandler (UserControl* control, SpeakerNetworkItem* speaker);
	~SpeakerClickHandler () override;

protected:
	void onBegin () override;

private:
	AutoPtr<SpeakerNetworkItem> speaker;
};
