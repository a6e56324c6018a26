#include "client/ClientRootComponent.h"

#include "app/RuntimeEnvironment.h"
#include "client/MessageAttributes.h"

// The root's parts live beside this file: ClientRootOutgoing.cpp (what it sends to the
// device), ClientRootEvents.cpp (what it applies from the device) and ClientRootMenus.cpp
// (the menus the device fills for a parameter).

DEFINE_CLASS (ClientRootComponent, RemoteComponent, "ClientRootComponent");

ClientRootComponent::ClientRootComponent (const String& name, INetworkManager* network, IFileTransferManager* transfers)
: RemoteComponent (name),
  ClientConnection (String (), String (), network, transfers)
{
	// The identity sent with the subscription: the application's title and identifier.
	ApplicationInfo info;
	RuntimeEnvironment::instance ().getApplicationInfo (info);
	clientName = info.title;
	clientInternalName = info.applicationId;
}

void ClientRootComponent::notify (ISubject* subject, IMessage& message)
{
	const CString& id = message.getID ();
	bool synchronize = id == "Synchronize";
	bool part = id == "SynchronizePart";
	bool menu = id == "UpdateMenu";
	if (!synchronize && !part && !menu)
	{
		RemoteComponent::notify (subject, message);
		return;
	}
	MessageAttributes* attributes = MessageAttributes::fromMessage (static_cast<IMessage*> (&message));
	if (attributes == nullptr)
		return;
	if (synchronize)
	{
		synchronizeSubtree (*attributes);
		endSynchronizeWait ();
		synchronizations++;
	}
	else if (part)
	{
		Variant partValue;
		attributes->getAttribute (partValue, "part");
		String path;
		if (partValue.isString ())
			partValue.toString (path);
		if (path.isEmpty ())
			return;
		auto* component =
			unknownCast<RemoteComponent> (findChildByPath (path) ? findChildByPath (path)->asUnknown () : nullptr);
		if (component == nullptr)
			return;
		AutoPtr<RemoteComponent> hold = AutoPtr<RemoteComponent>::shared (component);
		if (component->getFlags () & UniversalComponent::kMutable)
			component = replaceComponentClass (*component, *attributes);
		if (component)
			applySynchronize (*component, *attributes, prepareSharedStrings (*attributes));
	}
	else
		applyMenu (*attributes);
}
