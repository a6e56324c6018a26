#include "client/NetworkListener.h"

#include "client/ServerDescription.h"

#include "core/object/Message.h"
#include "devicenet/INetworkManager.h"
#include "devicenet/ZQNet.h"
#include "text/strings/TextEncodings.h"

#include <cstring>

DEFINE_CLASS_ABSTRACT (NetworkListener, Component, "NetworkListener");

namespace {

const CString serverAvailableId ("serverAvailable");
const CString serverUnavailableId ("serverUnavailable");
const CString serverChangedId ("serverChanged");
const CString errorReportedId ("errorReported");

/** An integer argument: a float is truncated, any other type reads as 0. */
int64_t integerArg (const IMessage& message, int32_t index)
{
	if (index >= message.getArgCount ())
		return 0;
	const Variant& value = message.getArg (index);
	return value.isInt () || value.isFloat () ? value.asInt () : 0;
}

} // namespace

NetworkListener::NetworkListener (const String& name, INetworkManager* network)
: Component (name, String ()),
  network (network ? *network : *ZQGetNetworkManager ())
{}

NetworkListener::~NetworkListener ()
{
	cancelSignals ();
}

void NetworkListener::setListening (bool on)
{
	if (on)
	{
		network.addServerObserver (this);
		network.addErrorListener (this);
	}
	else
	{
		network.removeServerObserver (this);
		network.removeErrorListener (this);
	}
}

ServerInfo NetworkListener::readServerInfo (uint32_t serverId) const
{
	ServerInfo info;
	std::memset (&info, 0, sizeof (info));
	info.size = sizeof (info);
	// When the manager no longer knows the id the prepared values stay.
	if (network.getServerInfo (&info, int32_t (serverId)) != 0)
	{
		std::memset (&info, 0, sizeof (info));
		info.size = sizeof (info);
	}
	info.address[sizeof (info.address) - 1] = 0;
	info.hostName[sizeof (info.hostName) - 1] = 0;
	return info;
}

void NetworkListener::serverAdded (int32_t id, const ServerRecord* record)
{
	ServerRecord empty {sizeof (ServerRecord), "", "", "", "", 0};
	onServerAdded (uint32_t (id), record ? *record : empty);
}

void NetworkListener::onServerAdded (uint32_t serverId, const ServerRecord& record)
{
	ServerInfo info = readServerInfo (serverId);
	auto* description = new ServerDescription;
	description->setServerId (serverId);
	description->assign (record);
	description->assignServerInfo (info);
	description->makeUniqueKey ();
	auto* message = new Message (serverAvailableId, Variant (description->asUnknown (), true));
	message->post (asObserver (), 0);
	description->release ();
}

void NetworkListener::onServerRemoved (uint32_t serverId)
{
	(new Message (serverUnavailableId, Variant (int64_t (serverId))))->post (asObserver (), 0);
}

void NetworkListener::onServerUpdated (uint32_t serverId)
{
	(new Message (serverChangedId, Variant (int64_t (serverId))))->post (asObserver (), -1);
}

void NetworkListener::onNetworkError (const NetworkErrorRecord* record)
{
	if (record == nullptr)
		return;
	String address;
	if (record->host)
		address.appendCString (TextEncoding::kUTF8, record->host);
	Variant addressArg (address.getObject (), true);
	(new Message (errorReportedId, Variant (int64_t (int32_t (record->code))), addressArg,
	              Variant (int64_t (record->port)), Variant (int64_t (record->local ? 1 : 0))))
		->post (asObserver (), 0);
}

void NetworkListener::notify (ISubject* subject, IMessage& message)
{
	if (messageIdEquals (message, serverAvailableId))
	{
		ServerDescription* description = nullptr;
		if (message.getArgCount () > 0)
			description = unknownCast<ServerDescription> (message.getArg (0).getObject ());
		serverArrived (description);
	}
	else if (messageIdEquals (message, serverUnavailableId))
		serverDeparted (uint32_t (integerArg (message, 0)));
	else if (messageIdEquals (message, serverChangedId))
		onServerChanged (uint32_t (integerArg (message, 0)));
	else if (messageIdEquals (message, errorReportedId))
	{
		String address;
		if (message.getArgCount () > 1 && message.getArg (1).isString ())
			message.getArg (1).toString (address);
		onErrorReported (int32_t (integerArg (message, 0)), address, uint16_t (integerArg (message, 2)),
		                 integerArg (message, 3) != 0);
	}
}
