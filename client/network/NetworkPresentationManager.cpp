#include "client/NetworkPresentationManager.h"

#include "client/ServerDescription.h"

#include "app/RuntimeEnvironment.h"
#include "core/object/Message.h"
#include "core/portable/DebugOutput.h"
#include "core/values/TranslationTable.h"
#include "devicenet/INetworkManager.h"
#include "devicenet/ZQNet.h"
#include "params/IParameter.h"
#include "platform/system/SystemInformation.h"
#include "storage/Url.h"
#include "text/strings/TextEncodings.h"

#include <cstdio>
#include <cstring>
#include <iterator>

DEFINE_CLASS_ABSTRACT (NetworkPresentationManager, NetworkListener, "NetworkPresentationManager");

namespace {

TranslationScope networkPresentationScope ("NetworkPresentation");
const LocalString connectivityText ("Limited or no connectivity to \"%(1)\".");
const bool networkPresentationScopeEnded = (TranslationScope::end (), true);

const CString itemAddedId ("itemAdded");
const CString itemRemovedId ("itemRemoved");
const CString itemChangedId ("itemChanged");
const CString propertyChangedId ("propertyChanged");
const CString filterChangedId ("filterChanged");
const char* const kDeleteItemPrefix = "deleteItem";

void reportFromNetwork (uint32_t, const char* text)
{
	DebugOutput::warning ("ZQNET:%s\n", text ? text : "");
}

/** Walks the descriptions of a collection's items, skipping other children. */
class ServerIterator: public Iterator
{
public:
	explicit ServerIterator (NetworkItemCollection& collection)
	: collection (AutoPtr<NetworkItemCollection>::shared (&collection))
	{}

	bool done () override
	{
		while (position >= 0 && position < collection->countChildren () && descriptionAt (position) == nullptr)
			position++;
		return position < 0 || position >= collection->countChildren ();
	}
	void first () override { position = 0; }
	void last () override { position = collection->countChildren () - 1; }
	Object* next () override
	{
		while (position >= 0 && position < collection->countChildren ())
			if (ServerDescription* description = descriptionAt (position++))
				return description;
		return nullptr;
	}
	Object* previous () override
	{
		while (position >= 0 && position < collection->countChildren ())
			if (ServerDescription* description = descriptionAt (position--))
				return description;
		return nullptr;
	}

private:
	AutoPtr<NetworkItemCollection> collection;
	int32_t position = 0;

	ServerDescription* descriptionAt (int32_t index) const
	{
		NetworkItem* item = collection->itemAt (index);
		return item ? item->getDescription () : nullptr;
	}
};

Variant itemArg (NetworkItem* item)
{
	return Variant (item->asUnknown (), true);
}

} // namespace

NetworkPresentationManager::NetworkPresentationManager (const String& name, INetworkManager* network)
: NetworkListener (name, network)
{
	ZQSetReportFunction (reportFromNetwork);
	collection = new NetworkItemCollection (String ("NetworkList"));
	addComponent (collection);
	addObject ("NetworkList", collection->asUnknown ());
	ParamContainer& params = getParams ();
	params.addCommand ("Network", "Rescan All", "rescanAll", kRescanAllTag);
	params.addString ("errorMessage", kErrorMessageTag);
	params.addParam ("errorState", kErrorStateTag);
}

NetworkPresentationManager::~NetworkPresentationManager ()
{
	// The network must not call a listener that is gone.
	stopNetwork ();
	ticker.stop ();
	cancelSignals ();
}

tresult NetworkPresentationManager::queryInterface (UIDRef iid, void** object)
{
	if (iid == IServerList::kIID)
	{
		*object = static_cast<IServerList*> (this);
		retain ();
		return kResultOk;
	}
	if (iid == IIdleTask::kIID)
	{
		*object = static_cast<IIdleTask*> (&ticker);
		retain ();
		return kResultOk;
	}
	return NetworkListener::queryInterface (iid, object);
}

void NetworkPresentationManager::startNetwork ()
{
	if (running)
		return;
	String computer;
	computer.appendCString (TextEncoding::kUTF8, SystemInformation::getComputerName ().c_str ());
	computer.replaceSpecialCharacters ();
	char localName[64] = {};
	computer.toASCII (localName, sizeof (localName));
	network.setLocalName (localName);

	running = network.startup (false) == 0;
	if (!running)
		return;
	network.addServerObserver (this);
	network.addErrorListener (this);
	ticker.start (0, true);
}

void NetworkPresentationManager::stopNetwork ()
{
	if (!running)
		return;
	for (int32_t index = 0; index < collection->countChildren (); index++)
	{
		NetworkItem* item = collection->itemAt (index);
		if (item == nullptr)
			continue;
		item->setRemoving ();
		Message removed (itemRemovedId, itemArg (item));
		signal (removed);
		item->disconnect (true);
	}
	collection->removeAll ();
	arrivals.clear ();
	departures.clear ();
	fullNoted = false;
	network.removeServerObserver (this);
	network.removeErrorListener (this);
	ticker.stop ();
	network.processTick ();
	network.shutdown ();
	running = false;
}

void NetworkPresentationManager::onIdle ()
{
	if (!running)
		return;
	network.processTick ();
	takeReports ();
	collection->idleItems ();
}

Iterator* NetworkPresentationManager::newIterator () const
{
	return collection->newIterator ();
}

void NetworkPresentationManager::notifyFilterChanged ()
{
	collection->signalChanged ();
	Message changed (filterChangedId, Variant (asUnknown ()));
	signal (changed);
}

Url& NetworkPresentationManager::makeItemUrl (Url& url, NetworkItem* item)
{
	String path;
	getPath (path);
	RuntimeEnvironment::instance ().makeObjectUrl (url, path);
	url.descend (collection->getName (), Url::kFolder);
	if (item)
		url.descend (item->getName (), Url::kFile);
	return url;
}

Iterator* NetworkPresentationManager::newServerIterator ()
{
	return new ServerIterator (*collection);
}

bool NetworkPresentationManager::isFull () const
{
	return itemLimit > 0 && collection->countChildren () >= itemLimit;
}

void NetworkPresentationManager::serverArrived (ServerDescription* description)
{
	// Without the network there are no idle passes to take it: at once.
	if (description == nullptr || !running)
		onServerAvailable (description);
	else
		arrivals.push_back (AutoPtr<ServerDescription>::shared (description));
}

void NetworkPresentationManager::serverDeparted (uint32_t serverId)
{
	if (!running)
	{
		onServerUnavailable (serverId);
		return;
	}
	// Discovery reports an id's servers one after the other: the latest is
	// the one that goes. A server that goes while it waits is never listed;
	// one listed earlier under the same id has gone before it came.
	for (auto waiting = arrivals.rbegin (); waiting != arrivals.rend (); ++waiting)
		if ((*waiting)->getServerId () == serverId)
		{
			arrivals.erase (std::next (waiting).base ());
			return;
		}
	if (NetworkItem* item = findStayingItem (serverId))
		departures.push_back (AutoPtr<NetworkItem>::shared (item));
}

NetworkItem* NetworkPresentationManager::findStayingItem (uint32_t serverId) const
{
	for (int32_t index = 0; index < collection->countChildren (); index++)
	{
		NetworkItem* item = collection->itemAt (index);
		if (item == nullptr || item->getDescription () == nullptr ||
		    item->getDescription ()->getServerId () != serverId)
			continue;
		bool departing = false;
		for (const AutoPtr<NetworkItem>& gone : departures)
			departing = departing || gone.get () == item;
		if (!departing)
			return item;
	}
	return nullptr;
}

ServerDescription* NetworkPresentationManager::findArrival (uint32_t serverId) const
{
	for (const AutoPtr<ServerDescription>& waiting : arrivals)
		if (waiting->getServerId () == serverId)
			return waiting;
	return nullptr;
}

void NetworkPresentationManager::waitForRoom (ServerDescription* description)
{
	arrivals.push_back (AutoPtr<ServerDescription>::shared (description));
	noteFull ();
}

void NetworkPresentationManager::noteFull ()
{
	if (fullNoted)
		return;
	fullNoted = true;
	DebugOutput::warning ("The list is full (%d servers): further servers are listed when one goes\n", int (itemLimit));
}

void NetworkPresentationManager::takeReports ()
{
	for (int32_t taken = 0; taken < kDeparturesPerPass && !departures.empty (); taken++)
	{
		AutoPtr<NetworkItem> item = departures.front ();
		departures.pop_front ();
		if (collection->contains (item))
			dispose (item);
	}
	for (int32_t taken = 0; taken < kArrivalsPerPass && !arrivals.empty (); taken++)
	{
		AutoPtr<ServerDescription> description = arrivals.front ();
		arrivals.pop_front ();
		if (isFull ())
		{
			// Back to the front: the first to come is listed first.
			arrivals.push_front (description);
			noteFull ();
			break;
		}
		onServerAvailable (description);
	}
	if (arrivals.empty ())
		fullNoted = false;
}

void NetworkPresentationManager::onServerAvailable (ServerDescription* description)
{
	if (description && isFull ())
	{
		waitForRoom (description);
		return;
	}
	NetworkItem* item = createItem (description);
	if (item == nullptr)
		return;
	collection->insertItem (item, getInsertPosition (item));
	item->setManager (this);
	Message added (itemAddedId, itemArg (item));
	signal (added);
	signalPropertyChanged ("hasItems");
}

void NetworkPresentationManager::onServerUnavailable (uint32_t serverId)
{
	if (NetworkItem* item = collection->findItemByServerId (serverId))
		dispose (item);
}

void NetworkPresentationManager::dispose (NetworkItem* item)
{
	if (item->canRemove ())
	{
		removeItem (item);
		signalPropertyChanged ("hasItems");
		return;
	}
	char id[64];
	std::snprintf (id, sizeof (id), "%s%p", kDeleteItemPrefix, static_cast<void*> (item));
	(new Message (CString (id), itemArg (item)))->post (asObserver (), kRemoveRetryDelay);
}

void NetworkPresentationManager::removeItem (NetworkItem* item)
{
	AutoPtr<NetworkItem> holder = AutoPtr<NetworkItem>::shared (item);
	item->setRemoving ();
	Message removed (itemRemovedId, itemArg (item));
	signal (removed);
	item->disconnect (false);
	if (collection->contains (item))
	{
		collection->removeItem (item);
		item->release (); // the collection's reference, handed back
	}
	item->setManager (nullptr);
}

void NetworkPresentationManager::onServerChanged (uint32_t serverId)
{
	NetworkItem* item = collection->findItemByServerId (serverId);
	if (item == nullptr)
	{
		// A server that waits for its item gets it with the new name.
		if (ServerDescription* waiting = findArrival (serverId))
		{
			String hostName;
			hostName.appendCString (TextEncoding::kUTF8, readServerInfo (serverId).hostName);
			waiting->setHostName (hostName);
		}
		return;
	}
	ServerInfo info = readServerInfo (serverId);
	String hostName;
	hostName.appendCString (TextEncoding::kUTF8, info.hostName);
	ServerDescription* description = item->getDescription ();
	if (description && hostName != description->getHostName ())
	{
		description->setHostName (hostName);
		item->updateHostname ();
	}
	onItemChanged (item);
	Message changed (itemChangedId, itemArg (item));
	signal (changed);
}

void NetworkPresentationManager::onErrorReported (int32_t code, const String& address, uint16_t port, bool local)
{
	if (code != NetworkErrorRecord::kConnectionRetried && code != NetworkErrorRecord::kConnectionLost)
		return;
	std::vector<AutoPtr<NetworkItem>> matches;
	for (int32_t index = 0; index < collection->countChildren (); index++)
		if (NetworkItem* item = collection->itemAt (index))
			matches.push_back (AutoPtr<NetworkItem>::shared (item));
	for (AutoPtr<NetworkItem>& item : matches)
	{
		ServerDescription* description = item->getDescription ();
		if (description == nullptr || description->getTcpPort () != port)
			continue;
		bool sameAddress = description->getAddress ().compare (address, false) == 0;
		bool remote = description->getServerKind () == 0;
		if (!local)
		{
			if (!sameAddress)
				continue;
			showConnectivityError (*item);
		}
		else
		{
			if (!sameAddress && remote)
				continue;
			if (remote)
				showConnectivityError (*item);
		}
		item->onNetworkError (code);
	}
}

void NetworkPresentationManager::showConnectivityError (NetworkItem& item)
{
	String text (item.getDescription ()->getName ());
	String hostname;
	if (IParameter* param = item.getParams ().byTag (NetworkItem::kHostnameTag))
		param->getValue ().toString (hostname);
	if (!hostname.isEmpty ())
		text.appendASCII (" ").append (hostname);
	Variant arg (text.getObject (), true);
	String message;
	message.appendFormat (connectivityText.getText (), arg);
	setError (message);
}

String NetworkPresentationManager::getErrorMessage () const
{
	String text;
	if (IParameter* param = getParams ().byTag (kErrorMessageTag))
		param->getValue ().toString (text);
	return text;
}

bool NetworkPresentationManager::hasError () const
{
	IParameter* param = getParams ().byTag (kErrorStateTag);
	return param && param->getValue ().asInt () != 0;
}

void NetworkPresentationManager::clearError ()
{
	if (IParameter* param = getParams ().byTag (kErrorStateTag))
		param->setValue (Variant (int64_t (0)), true);
}

void NetworkPresentationManager::setError (const String& message)
{
	Variant text (message.getObject (), true);
	if (IParameter* param = getParams ().byTag (kErrorMessageTag))
		param->setValue (text, true);
	if (IParameter* param = getParams ().byTag (kErrorStateTag))
		param->setValue (Variant (int64_t (1)), true);
	signalPropertyChanged ("hasErrors");
}

void NetworkPresentationManager::notify (ISubject* subject, IMessage& message)
{
	const char* id = message.getID ().str ();
	if (id && std::strncmp (id, kDeleteItemPrefix, std::strlen (kDeleteItemPrefix)) == 0)
	{
		auto* item = message.getArgCount () > 0 ? unknownCast<NetworkItem> (message.getArg (0).getObject ()) : nullptr;
		if (item && collection->contains (item))
			dispose (item);
		return;
	}
	NetworkListener::notify (subject, message);
}

bool NetworkPresentationManager::getProperty (Variant& value, const CString& name)
{
	if (name == "hasItems")
	{
		value = Variant (int64_t (collection->isEmpty () ? 0 : 1));
		return true;
	}
	if (name == "hasErrors")
	{
		value = Variant (int64_t (hasError () ? 1 : 0));
		return true;
	}
	return Component::getProperty (value, name);
}

bool NetworkPresentationManager::checkCommandCategory (const CommandMsg& command)
{
	return command.category == "Network";
}

bool NetworkPresentationManager::interpretCommand (const CommandMsg& command)
{
	if (command.category == "Network")
	{
		if (command.name == "Rescan All")
		{
			if (!command.checkOnly)
			{
				network.rescanServers (true);
				clearError ();
			}
			return true;
		}
		if (command.name == "Simulate Errors")
		{
			if (!command.checkOnly)
				network.closeAllConnections ();
			return true;
		}
	}
	return Component::interpretCommand (command);
}
