/*
 * Keeps the one inspector for a room's group settings: choosing a room changes what getTarget
 * hands to the preset and reset commands of the base class, and what the path "focusItem" finds.
 */
#include "speaker/app/GroupInspector.h"

#include "speaker/app/SpeakerRoom.h"

#include "app/RuntimeEnvironment.h"
#include "speaker/group/GroupSettingsComponent.h"

// Made only through instance (or by tests): not found by name.
DEFINE_CLASS_HIDDEN (GroupInspector, Inspector, "GroupInspector");

namespace {

GroupInspector* theInspector = nullptr;

} // namespace

GroupInspector::GroupInspector ()
: Inspector (String ("GroupInspector"), String ("group"), String ("Speaker Group"))
{
	// The first one made becomes the shared one; the destructor clears the pointer only for that
	// one.
	if (theInspector == nullptr)
		theInspector = this;
}

GroupInspector::~GroupInspector ()
{
	if (theInspector == this)
		theInspector = nullptr;
}

GroupInspector& GroupInspector::instance ()
{
	if (theInspector == nullptr)
		RuntimeEnvironment::instance ().addComponent (new GroupInspector);
	return *theInspector;
}

GroupInspector* GroupInspector::peek ()
{
	return theInspector;
}

void GroupInspector::setRoom (SpeakerRoom* newRoom)
{
	if (room == newRoom)
		return;
	room = newRoom;
	// Signalled after the assignment, so that a listener asking for "focusItem" gets the new
	// room's settings.
	signalPropertyChanged (CString ());
}

SpeakerComponent* GroupInspector::getTarget ()
{
	return room ? room->getGroupSettings () : nullptr;
}

ObjectNode* GroupInspector::findChild (const String& path) const
{
	if (path == String ("focusItem"))
		return room ? room->getGroupSettings () : nullptr;
	return Inspector::findChild (path);
}
