/*
 * Carries one client's subscription to a server: it builds the Subscribe and Unsubscribe messages,
 * passes method calls to the call registry and sorts incoming JSON messages by their target. A
 * nonzero serverId, set by connect and cleared by disconnect, is what makes calls and renewals
 * possible. Building a Subscribe opens a wait for the server's Synchronize, during which
 * parameters can be noted as already sent. The identifier folder is shared by the process and read
 * during construction, so it has to be set before.
 */
#include "client/ClientConnection.h"

#include "client/MessageAttributes.h"
#include "client/MethodCallRegistry.h"

#include "core/object/Object.h"
#include "platform/files/SystemFolders.h"
#include "platform/system/SystemInformation.h"
#include "platform/system/SystemTicks.h"

#include <algorithm>
#include <mutex>

namespace {

std::mutex identifierLock;
// While this is empty, settingsFolder asks the platform for its settings folder instead.
std::string identifierFolder;

String fromUtf8 (const std::string& text)
{
	return String (TextEncoding::kUTF8, text.c_str ());
}

// Returns a copy made under the lock, so a later setIdentifierFolder cannot change the text a
// constructor is using.
std::string settingsFolder ()
{
	std::lock_guard<std::mutex> guard (identifierLock);
	if (!identifierFolder.empty ())
		return identifierFolder;
	std::string folder;
	PlatformFiles::SystemFolders::getFolder (folder, PlatformFiles::SystemFolders::kAppSettings);
	return folder;
}

} // namespace

void ClientConnection::setIdentifierFolder (const std::string& folder)
{
	std::lock_guard<std::mutex> guard (identifierLock);
	identifierFolder = folder;
}

ClientConnection::ClientConnection (const String& clientName, const String& clientInternalName,
                                    INetworkManager* network, IFileTransferManager* transfers)
: ProtocolClient (network, transfers),
  clientType (fromUtf8 (SystemInformation::getDeviceModel ())),
  clientName (clientName),
  clientInternalName (clientInternalName),
  clientIdentifier (fromUtf8 (SystemInformation::getDeviceIdentifier (settingsFolder ())))
{
	String description = fromUtf8 (SystemInformation::getComputerName ());
	description.replaceSpecialCharacters ();
	clientDescription = String (TextEncoding::kASCII, MutableCString (description, TextEncoding::kASCII).str ());
}

int64_t ClientConnection::now ()
{
	return GetSystemTicks ();
}

// Joins options with single spaces: "a" then "b" gives "a b". An option added after subscribe
// reaches the server only with the next Subscribe.
void ClientConnection::appendClientOption (const char* text)
{
	if (text == nullptr || *text == 0)
		return;
	if (!clientOptions.isEmpty ())
		clientOptions.append (" ");
	clientOptions.append (text);
}

void ClientConnection::subscribe (uint32_t server)
{
	MessageEvent event;
	makeSubscribe (event);
	connect (server, event.record);
}

void ClientConnection::makeSubscribe (MessageEvent& event)
{
	// The wait starts before the message leaves, so a quick answer finds it open; parameters noted
	// in an earlier wait are dropped.
	awaitingSynchronize = true;
	sentBeforeSynchronize.clear ();
	MessageAttributes message ("Subscribe");
	auto text = [&] (const char* key, const String& value) {
		message.setAttribute (key, Variant (String (value).getObject (), true));
	};
	text ("clientName", clientName);
	text ("clientInternalName", clientInternalName);
	text ("clientType", clientType);
	text ("clientDescription", clientDescription);
	text ("clientIdentifier", clientIdentifier);
	message.setCString ("clientOptions", clientOptions.str ());
	message.setAttribute ("clientEncoding", Variant (int64_t (messageCode)));
	// The Subscribe itself goes out as plain JSON whatever messageCode holds; that code travels
	// only as an attribute.
	message.serialize (event, JsonMessageEvent::kType);
}

// Outside a wait this does nothing, and a parameter noted twice keeps one entry.
void ClientConnection::noteSentBeforeSynchronize (IParameter* parameter)
{
	if (awaitingSynchronize && parameter && !wasSentBeforeSynchronize (parameter))
		sentBeforeSynchronize.push_back (parameter);
}

bool ClientConnection::wasSentBeforeSynchronize (IParameter* parameter) const
{
	return awaitingSynchronize && std::find (sentBeforeSynchronize.begin (), sentBeforeSynchronize.end (), parameter) !=
	                                  sentBeforeSynchronize.end ();
}

void ClientConnection::endSynchronizeWait ()
{
	awaitingSynchronize = false;
	sentBeforeSynchronize.clear ();
}

void ClientConnection::forgetSentBeforeSynchronize (IParameter* parameter)
{
	std::erase (sentBeforeSynchronize, parameter);
}

void ClientConnection::unsubscribe (bool sendMessage)
{
	// Calls are cancelled before either disconnect, because they are looked up by serverId, which
	// disconnect sets to 0.
	endSynchronizeWait ();
	cancelPendingCalls ();
	if (!sendMessage)
	{
		disconnect (nullptr);
		return;
	}
	MessageAttributes message ("Unsubscribe");
	MessageEvent event;
	message.serialize (event, JsonMessageEvent::kType);
	disconnect (&event.record);
}

// Subscribes again to the same server: serverId stays, open calls are cancelled, and makeSubscribe
// starts a new wait for Synchronize.
void ClientConnection::onSubscriptionLost (MessageAttributes&)
{
	if (serverId == 0)
		return;
	cancelPendingCalls ();
	MessageEvent event;
	makeSubscribe (event);
	renew (event.record);
}

void ClientConnection::cancelPendingCalls ()
{
	if (MethodCallRegistry* registry = MethodCallRegistry::peek ())
		registry->cancelCalls (endpointId, serverId);
}

void ClientConnection::onMethodResponse (MessageAttributes& message)
{
	MethodCallRegistry::instance ().onMethodResponse (message);
}

// Gives null when no server is connected. The caller owns the returned operation and has to
// release it, as the overload below does at once.
IAsyncOperation* ClientConnection::invokeMethod (IMessage& message, const String& url, bool wait)
{
	if (serverId == 0)
		return nullptr;
	return MethodCallRegistry::instance ().invokeMethod (endpointId, serverId, message, url, wait);
}

void ClientConnection::invokeMethod (IMessage& message, const String& url)
{
	if (IAsyncOperation* operation = invokeMethod (message, url, false))
		operation->release ();
}

void ClientConnection::onJsonMessage (const ZqEventRecord& record)
{
	// Messages are sorted by their target path, as parameter events are: the
	// source is the id this node knows the sending endpoint by, which need not
	// be serverId (a device listed twice on one connection is known by its
	// first entry's id; a device that reopened its server answers from a new
	// endpoint), and dropping its Synchronize would leave the texts that only
	// a Synchronize brings as they were. That it is the server's device,
	// over the server's connection, was asked before (ProtocolClient::onEvent).
	AutoPtr<MessageAttributes> message (new MessageAttributes (static_cast<const BlobEvent&> (record)));
	Object* target = findMessageTarget (message->getUrl ());
	// This comes before the id is looked at, so even a MethodResponse is dropped when its path
	// finds no target.
	if (target == nullptr)
		return;
	const MutableCString& id = message->getId ();
	if (id == "MethodResponse")
		onMethodResponse (*message);
	else if (id == "SubscriptionReply")
		onSubscriptionReply (*message);
	else if (id == "SubscriptionLost")
		onSubscriptionLost (*message);
	else
		target->notify (nullptr, *message);
}
