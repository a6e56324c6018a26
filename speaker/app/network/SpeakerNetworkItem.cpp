/*
 * Represents one speaker found on the network as a selectable item with an icon. Each item owns a
 * component tree, subscribed to the server in its description, and passes idle calls and network
 * errors on to it. Whether the item is selected is not stored here but in a parameter of the
 * speaker component: setSelected() writes it, isSelected() reads it, and the parameter's change
 * comes back through notify(), which tells the manager. The destructor takes the tree down.
 */
#include "speaker/app/SpeakerNetworkItem.h"

#include "speaker/app/RoomEditor.h"
#include "speaker/app/SpeakerNetworkManager.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/Venue.h"
#include "speaker/app/VenueHost.h"

#include "speaker/SpeakerComponent.h"
#include "speaker/SpeakerRootComponent.h"

#include "client/ServerDescription.h"
#include "core/object/Message.h"
#include "params/IParameter.h"
#include "platform/gui/ThemeManager.h"
#include "platform/system/SignalHandler.h"

// Made only by the speaker network manager.
DEFINE_CLASS_RECORD (SpeakerNetworkItem, NetworkItem, "SpeakerNetworkItem", nullptr, nullptr, true);

namespace {

IVisualStyle* visualStyleOf (IUnknown* style)
{
	AutoPtr<IVisualStyle> visual = queryAs<IVisualStyle> (style);
	// The style outlives the lookup: the theme keeps it.
	return visual.get ();
}

} // namespace

SpeakerNetworkItem::SpeakerNetworkItem (ServerDescription* description, INetworkManager* network,
                                        IFileTransferManager* transfers)
: NetworkItem (description)
{
	String model = description ? description->getName () : String ();
	// The item owns this reference; the destructor pairs initialize() with terminate() and then
	// releases it.
	root = new SpeakerRootComponent (model, network, transfers);
	root->initialize (nullptr);
	if (description)
		root->subscribe (description->getServerId ());

	SpeakerComponent* speaker = root->getSpeaker ();
	String title = getSpeakerID ();
	// A speaker without an identifier still gets a visible title. It is set without notification,
	// as it is only a starting value.
	if (title.isEmpty ())
		title = String ("[Error]");
	if (speaker && speaker->getNameParam ())
		speaker->getNameParam ()->fromString (title, false);

	// The parameter comes from the speaker inside the tree, so it is usable only as long as root
	// is.
	if (speaker)
		selectParam = speaker->getSelectedSourceParam ();
	if (selectParam)
		addObserverTo (selectParam, asObserver ());
	updateIcon (false);

	ParamContainer& params = getParams ();
	// Used as commands: every press runs, also one that does not change the value.
	for (IParameter* command : {params.addParam ("removeFromRoom", kRemoveFromRoomTag),
	                            params.addParam ("editSpeakerProps", kEditSpeakerPropsTag)})
		if (command)
			command->setFlag (IParameter::kSignalAlways, true);
	IParameter* address = params.addString ("speakerIPAddress", kSpeakerIPAddressTag);
	if (address && description)
		address->fromString (description->getAddress (), false);
}

SpeakerNetworkItem::~SpeakerNetworkItem ()
{
	// An openInspector message may still be waiting out its delay; it must not be delivered to an
	// item that is gone.
	GetSignalHandler ()->cancelMessages (asObserver ());
	// Done while root still stands, since the parameter belongs to the speaker under it.
	if (selectParam)
		removeObserverFrom (selectParam, asObserver ());
	selectParam = nullptr;
	if (root)
	{
		root->terminate ();
		root->release ();
		root = nullptr;
	}
}

String SpeakerNetworkItem::getSpeakerID () const
{
	return getDescription () ? getDescription ()->getPid () : String ();
}

SpeakerComponent* SpeakerNetworkItem::getSpeakerComponent () const
{
	return root ? root->getSpeaker () : nullptr;
}

bool SpeakerNetworkItem::isSelected () const
{
	if (selectParam == nullptr)
		return false;
	Variant value = selectParam->getValue ();
	// A value that is not a number counts as not selected.
	if (value.isInt () || value.isFloat ())
		return value.asInt () != 0;
	return false;
}

void SpeakerNetworkItem::setSelected (bool selected, bool exclusive)
{
	// Choosing B while A is selected first sets A to 0, then B to 1. The calls to the others pass
	// selected as false, so they skip this loop and the recursion ends after one level. Items of
	// another class are left alone.
	if (selected && exclusive)
		if (auto* manager = getManager ())
			for (int32_t i = 0; i < manager->getCollection ().countChildren (); i++)
			{
				NetworkItem* other = manager->getCollection ().itemAt (i);
				if (other && other != this && other->canCast (SpeakerNetworkItem::classRecord))
					static_cast<SpeakerNetworkItem*> (other)->setSelected (false, true);
			}
	if (selectParam)
		selectParam->setValue (Variant (int32_t (selected ? 1 : 0)), true);
	// The value is read back, so the icon follows what the parameter now holds rather than what
	// was asked for.
	updateIcon (isSelected ());
}

// A base name "icon" and a description named "S1" give "icon:S1"; with no description or an empty
// name it is "icon:Unknown".
String SpeakerNetworkItem::makeIconName (const char* baseName) const
{
	String name (baseName);
	name.appendASCII (":");
	if (getDescription () && !getDescription ()->getName ().isEmpty ())
		name.append (getDescription ()->getName ());
	else
		name.appendASCII ("Unknown");
	return name;
}

IImage* SpeakerNetworkItem::findIcon (const char* baseName) const
{
	IVisualStyle* style = visualStyleOf (getVisualStyle ());
	if (style == nullptr)
		return nullptr;
	// The image for the description's own name comes first; if the theme has none, the general
	// Unknown image stands in.
	if (getDescription ())
	{
		MutableCString key (makeIconName (baseName), TextEncoding::kUTF8);
		if (IImage* image = style->getImageObject (key))
			return image;
	}
	MutableCString fallback (baseName);
	fallback.append (":Unknown");
	return style->getImageObject (fallback);
}

void SpeakerNetworkItem::updateIcon (bool selected)
{
	const char* base = selected ? kSelectedIconName : kIconName;
	// This is the name wanted, which may differ from the image shown when findIcon() had to fall
	// back.
	iconName = makeIconName (base);
	setIcon (findIcon (base));
}

void SpeakerNetworkItem::notify (ISubject* subject, IMessage& message)
{
	// Every change of the selection ends here, also one made directly on the parameter and not
	// through setSelected(). The manager gets the item itself as the message's argument.
	if (messageIdEquals (message, "changed") && selectParam && isSameObject (subject, selectParam))
	{
		if (auto* manager = getManager ())
		{
			Message selection ("selectionChanged", Variant (asUnknown ()));
			manager->signal (selection);
		}
		return;
	}
	if (messageIdEquals (message, "openInspector"))
		VenueHost::get ().showSpeakerProps ();
}

ObjectNode* SpeakerNetworkItem::findChild (const String& path) const
{
	if (path == String ("component"))
		return getSpeakerComponent ();
	return NetworkItem::findChild (path);
}

tresult SpeakerNetworkItem::paramChanged (IParameter* param)
{
	// A null parameter is treated as tag 0.
	switch (param ? param->getTag () : 0)
	{
	case kRemoveFromRoomTag:
		// No room is found when the speaker is in none of the active venue's rooms, and then the
		// command does nothing.
		if (SpeakerRoom* room = VenueHost::get ().findInActiveVenue (*this))
			RoomEditor (room).removeSpeaker (this);
		break;
	case kEditSpeakerPropsTag:
		// The speaker is selected at once, while the inspector opens later, when the delayed
		// message arrives in notify().
		setSelected (true, true);
		(new Message ("openInspector"))->post (asObserver (), kOpenInspectorDelay);
		break;
	default:
		break;
	}
	return NetworkItem::paramChanged (param);
}

tresult SpeakerNetworkItem::appendContextMenu (IUnknown* menu)
{
	if (SpeakerComponent* speaker = getSpeakerComponent ())
		return speaker->appendContextMenu (menu);
	return NetworkItem::appendContextMenu (menu);
}

void SpeakerNetworkItem::onIdle ()
{
	if (root)
		root->onIdle ();
}

void SpeakerNetworkItem::onEdit (const EditEvent& event)
{
	bool selected = isSelected ();
	// With keys of 5, 5 & 4 is 4, so such an event of class 2 leaves a selected item selected. On
	// an unselected item it goes on and selects it. Other events toggle.
	if (event.eventClass == 2 && (event.mouse.keys & 4) != 0 && selected)
		return;
	setSelected (!selected, true);
}

void SpeakerNetworkItem::onOpen ()
{
	setSelected (!isSelected (), true);
}

void SpeakerNetworkItem::disconnect (bool shutdown)
{
	// Deselected first, while the parameter is still observed, so that the manager hears of it.
	// The tree itself stays until the destructor.
	setSelected (false, false);
	if (root)
		root->unsubscribe (shutdown);
	if (auto* manager = getManager ())
		manager->removeObserver (asObserver ());
}

bool SpeakerNetworkItem::canDrag ()
{
	// The answer depends on the venue alone, not on this speaker: the venue must be showing and
	// its active room must exist and be unlocked.
	VenueHost& host = VenueHost::get ();
	if (!host.isShowVenue ())
		return false;
	Venue* venue = host.getActiveVenue ();
	SpeakerRoom* room = venue ? venue->getActiveRoom () : nullptr;
	return room && !room->isLocked ();
}

void SpeakerNetworkItem::onNetworkError (int32_t code)
{
	if (root)
		root->onConnectionMessage (code);
}
