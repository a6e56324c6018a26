/*
 * Shows one speaker position as a control and turns mouse input into selection of its speaker. The
 * view keeps the position's component and asks it for the speaker at each use, so a newly assigned
 * speaker takes effect without a call here. createMouseHandler hands a press to
 * SpeakerClickHandler, which toggles the selection.
 */
#include "speaker/app/SpeakerView.h"

#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerPositionComponent.h"
#include "speaker/app/SpeakerRoom.h"

#include "NamedControls.h"

#include "platform/gui/Tooltip.h"

DEFINE_CLASS_RECORD (SpeakerView, UserControl, "SpeakerView", makeNamedControl<SpeakerView>, nullptr, false);

SpeakerView::SpeakerView (const Rect& size)
: UserControl (size, StyleFlags (), String ())
{}

SpeakerView::~SpeakerView () = default;

void SpeakerView::setPositionComponent (SpeakerPositionComponent* component)
{
	controller = AutoPtr<SpeakerPositionComponent>::shared (component);
}

void SpeakerView::setRoom (SpeakerRoom* newRoom)
{
	room = AutoPtr<SpeakerRoom>::shared (newRoom);
}

SpeakerNetworkItem* SpeakerView::getSpeaker () const
{
	SpeakerPosition* position = controller ? controller->getPosition () : nullptr;
	return position ? position->getItem () : nullptr;
}

IUnknown* SpeakerView::getController ()
{
	return controller ? controller->asUnknown () : nullptr;
}

IMouseHandler* SpeakerView::createMouseHandler (const MouseEvent&)
{
	SpeakerNetworkItem* speaker = getSpeaker ();
	// No handler is made for an empty position, nor when the press turns out to begin a drag, so
	// dragging leaves the selection alone.
	if (!speaker || PressClassifier::isDragStart (getView ()))
		return nullptr;
	return new SpeakerClickHandler (this, speaker);
}

// Selects the speaker if it is not yet selected and never deselects it, then passes the event on
// to the context menu handling.
bool SpeakerView::onClick (const GuiEvent& event)
{
	SpeakerNetworkItem* speaker = getSpeaker ();
	if (speaker && !speaker->isSelected ())
		speaker->setSelected (true, true);
	return UserControl::onContextMenu (event);
}

SpeakerClickHandler::SpeakerClickHandler (UserControl* control, SpeakerNetworkItem* speaker)
: UserControl::MouseHandler (control, 0),
  speaker (AutoPtr<SpeakerNetworkItem>::shared (speaker))
{}

SpeakerClickHandler::~SpeakerClickHandler () = default;

void SpeakerClickHandler::onBegin ()
{
	UserControl* control = getControl ();
	if (!speaker || !control)
		return;
	Rect client = control->getViewBox ().getClientRect ();
	Point where = getCurrent ().where;
	// Right and bottom edges lie outside: with a client area from 0 to 100, x 99 toggles the
	// selection and x 100 does not.
	if (where.x >= client.left && where.x < client.right && where.y >= client.top && where.y < client.bottom)
		speaker->setSelected (!speaker->isSelected (), true);
}
