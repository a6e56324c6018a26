/*
 * Narrows the global registry's change signals to one section and key. The constructor subscribes,
 * making the registry if need be; notify compares both names and passes a match on to this
 * object's own observers as a kChanged without arguments.
 */
#include "storage/RegistryValueObserver.h"
#include "storage/Registry.h"

#include "core/object/Message.h"

DEFINE_CLASS_ABSTRACT (RegistryValueObserver, Object, "RegistryValueObserver");

RegistryValueObserver::RegistryValueObserver (const CString& section, const CString& key)
: section (section),
  key (key)
{
	Registry::getGlobal ().addObserver (asObserver ());
	observing = true;
}

RegistryValueObserver::~RegistryValueObserver ()
{
	// peekGlobal is used so that destruction does not create a registry just to unsubscribe from
	// it.
	if (observing)
		if (Registry* registry = Registry::peekGlobal ())
			registry->removeObserver (asObserver ());
}

void RegistryValueObserver::notify (ISubject* subject, IMessage& message)
{
	if (messageIdEquals (message, Registry::kChanged))
	{
		if (message.getArgCount () < 2)
			return;
		MutableCString changedSection;
		MutableCString changedKey;
		message.getArg (0).toCString (changedSection);
		message.getArg (1).toCString (changedKey);
		if (changedSection == section && changedKey == key)
		{
			AutoPtr<Message> changed (new Message (Registry::kChanged));
			signal (*changed);
		}
	}
	else if (messageIdEquals (message, Registry::kDestroyed))
	{
		if (subject)
			subject->removeObserver (asObserver ());
		// Keeps the destructor from unsubscribing at a registry made later, which this object
		// never joined.
		observing = false;
	}
}
