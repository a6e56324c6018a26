/*
 * Keeps one shared list of package names read from the folder that getDfuFolder () yields, and
 * passes the list's messages on. instance () makes the inspector on first use, and the
 * constructors fill the list through refresh () before they observe it. Later list messages reach
 * notify (), which signals them anew to the inspector's own observers.
 */
#include "speaker/app/DFUInspector.h"

#include "speaker/app/DfuFolder.h"

#include "app/RuntimeEnvironment.h"
#include "core/object/Message.h"
#include "storage/IFileSystem.h"
#include "storage/IUrl.h"

#include <algorithm>
#include <vector>

DEFINE_CLASS_HIDDEN (DFUInspector, Component, "DFUInspector");

namespace {

DFUInspector* theInspector = nullptr;

} // namespace

DFUInspector::DFUInspector ()
: Component (String ("DFUInspector")),
  list (new ListViewModel)
{
	refresh ();
	list->addObserver (asObserver ());
	addObject ("dfuList", list->asUnknown ());
}

DFUInspector::DFUInspector (const DFUInspector& other)
: Component (other),
  list (new ListViewModel)
{
	// A copy takes no items or selection from the other; it reads the folder anew into its own
	// list.
	refresh ();
	list->addObserver (asObserver ());
	addObject ("dfuList", list->asUnknown ());
}

DFUInspector::~DFUInspector ()
{
	list->removeObserver (asObserver ());
	// Copies can be destroyed too, and they must not clear the pointer to the shared one.
	if (theInspector == this)
		theInspector = nullptr;
}

DFUInspector& DFUInspector::instance ()
{
	if (theInspector == nullptr)
	{
		theInspector = new DFUInspector;
		RuntimeEnvironment::instance ().addComponent (theInspector);
	}
	return *theInspector;
}

DFUInspector* DFUInspector::peek ()
{
	return theInspector;
}

void DFUInspector::refresh ()
{
	list->removeAll ();
	Url folder;
	std::vector<String> names;
	if (getDfuFolder (folder))
		if (AutoPtr<IFileIterator> entries {GetFileSystem ().newIterator (folder, IFileSystem::kFolders)})
			while (IUrl* entry = entries->nextUrl ())
			{
				String name;
				entry->getName (name, true);
				names.push_back (name);
			}
	std::sort (names.begin (), names.end (), [] (const String& a, const String& b) { return a.compare (b) < 0; });
	for (const String& name : names)
		list->addItem (new ListViewItem (name));
	// Sent even when the folder or its iterator is unavailable, so observers see the list emptied.
	Message changed ("changed");
	list->signal (changed);
}

void DFUInspector::notify (ISubject* subject, IMessage& message)
{
	if (subject == list->asSubject () && (message.getID () == "selectionChanged" || message.getID () == "changed"))
	{
		Message forwarded (message.getID ());
		signal (forwarded);
		return;
	}
	Component::notify (subject, message);
}

tresult DFUInspector::terminate ()
{
	return Component::terminate ();
}
