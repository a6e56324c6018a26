/*
 * Stands for one speaker position towards forms and menus, whether or not a speaker is assigned to
 * it. With a speaker, the child "Speaker", the context menu and the highlight come from that
 * speaker; without one, a placeholder component takes the child's place. The placeholder owns the
 * removal parameter, whose change arrives in notify and removes the position from its room.
 */
#include "speaker/app/SpeakerPositionComponent.h"

#include "speaker/app/RoomEditor.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/Venue.h"
#include "speaker/app/VenueHost.h"

#include "core/object/FrameworkIds.h"
#include "params/AliasParam.h"
#include "params/IParameter.h"
#include "core/values/Variant.h"

DEFINE_CLASS_ABSTRACT (SpeakerPositionComponent, Component, "SpeakerPositionComponent");

SpeakerPositionComponent::SpeakerPositionComponent (SpeakerPosition* position)
: position (AutoPtr<SpeakerPosition>::shared (position)),
  placeholder (new Component)
{
	// The parameter sits on the placeholder, so a form reaches it under "Speaker" only while the
	// position has no speaker.
	removeParam = placeholder->getParams ().addParam (CString ("removeFromRoom"), kRemoveFromRoomTag);
	hiliteParam = getParams ().add (new AliasParam (CString ("hilite")), kHiliteTag);
	addObserverTo (removeParam, this);
	updateHilite ();
}

SpeakerPositionComponent::~SpeakerPositionComponent ()
{
	// The constructor subscribed this object, so it must unsubscribe before it goes.
	removeObserverFrom (removeParam, this);
}

void SpeakerPositionComponent::setPosition (SpeakerPosition* newPosition)
{
	position = AutoPtr<SpeakerPosition>::shared (newPosition);
	// The alias still points at the former position's speaker until it is set again.
	updateHilite ();
}

void SpeakerPositionComponent::updateHilite ()
{
	AutoPtr<IAliasParam> alias = queryAs<IAliasParam> (hiliteParam);
	if (!alias)
		return;
	SpeakerNetworkItem* item = position ? position->getItem () : nullptr;
	// The highlight follows the speaker's own selection parameter; with no speaker the alias is
	// left without an original.
	alias->setOriginal (item ? item->getSelectParam () : nullptr);
}

ObjectNode* SpeakerPositionComponent::findChild (const String& name) const
{
	if (name == String ("Speaker"))
	{
		if (SpeakerNetworkItem* item = position ? position->getItem () : nullptr)
			return item;
		return placeholder.get ();
	}
	return Component::findChild (name);
}

tresult SpeakerPositionComponent::appendContextMenu (IUnknown* menu)
{
	if (SpeakerNetworkItem* item = position ? position->getItem () : nullptr)
		return item->appendContextMenu (menu);
	return Component::appendContextMenu (menu);
}

bool SpeakerPositionComponent::getProperty (Variant& value, const CString& name)
{
	if (name == CString ("speakerNotFound"))
	{
		// Yields 1 when the position or its speaker is missing, otherwise 0.
		value = Variant (int64_t (position && position->getItem () ? 0 : 1));
		return true;
	}
	return Component::getProperty (value, name);
}

void SpeakerPositionComponent::notify (ISubject* subject, IMessage& message)
{
	if (message.getID () != FrameworkIds::kChanged || !position)
		return;
	// Other subjects may send the same message, so the sender must be a parameter with the removal
	// tag.
	AutoPtr<IParameter> parameter = queryAs<IParameter> (subject);
	if (!parameter || parameter->getTag () != kRemoveFromRoomTag)
		return;
	// The position may go with the room's change: hold it through the edit.
	AutoPtr<SpeakerPosition> held = position;
	Venue* venue = VenueHost::get ().getActiveVenue ();
	// The room is looked up at the moment of the change. With no active venue, or no room holding
	// the position, nothing is removed.
	SpeakerRoom* room = venue ? venue->findRoomContaining (held) : nullptr;
	if (room)
		RoomEditor (room).removePosition (*held);
}
