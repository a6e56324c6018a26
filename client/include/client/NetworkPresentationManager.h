#pragma once
// The server list's owner: starts and stops the device network, turns
// discovery messages into items of its "NetworkList" collection (the
// subclass makes the items), shows the last connectivity error and, on every
// pass of the GUI's idle list, lets the network manager hand incoming device
// events to the endpoints before it gives every item its idle call.
//
// Discovery may report servers by the thousand at once (a flood of made-up
// announcements): what it reports waits in order and is taken a few servers
// a pass, so that making items (a device tree each, and a subscription) never
// holds up a pass; and the list holds at most its limit of items, further
// servers waiting until one goes.

#include "client/NetworkItem.h"
#include "client/NetworkListener.h"

#include "app/IdleTimer.h"
#include "client/ServerDescription.h"
#include "core/object/Iterator.h"

#include <deque>

class Url;

/** The list of every listed server's description. */
struct IServerList: IUnknown
{
	/** An iterator over the ServerDescription of every listed item, in list order. */
	virtual Iterator* newServerIterator () = 0;

	static constexpr UID kIID {0x3B6324FC, 0xBA6B, 0x4B85, 0x81, 0x47, 0xEA, 0x4B, 0x8E, 0xC2, 0x89, 0xF4};

protected:
	~IServerList () = default;
};

class NetworkPresentationManager: public NetworkListener,
								  public IServerList
{
public:
	DECLARE_CLASS (NetworkPresentationManager, NetworkListener)

	enum Tags : uint32_t
	{
		kRescanAllTag = 1,
		kErrorMessageTag = 2,
		kErrorStateTag = 3
	};
	/** Ms between attempts to remove an item that refuses removal. */
	static constexpr int32_t kRemoveRetryDelay = 1000;
	/** Servers from discovery that get their items on one idle pass, at most. */
	static constexpr int32_t kArrivalsPerPass = 2;
	/** Servers gone from discovery whose items are removed on one idle pass, at most. */
	static constexpr int32_t kDeparturesPerPass = 8;

	explicit NetworkPresentationManager (const String& name, INetworkManager* network = nullptr);
	~NetworkPresentationManager () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	/** Names the computer, starts the network manager and, when it started,
	    listens and starts the idle timer (every pass). */
	virtual void startNetwork ();
	/** Disconnects and removes every item, stops listening, runs one last
	    process tick and shuts the network manager down. Nothing when stopped. */
	virtual void stopNetwork ();
	virtual bool queryItem (NetworkItem* item, const Variant& argument) { return false; }
	virtual int32_t noteItem (NetworkItem* item, const Variant& argument) { return 0; }
	/** The item for a description, or null to leave the server unlisted. */
	virtual NetworkItem* createItem (ServerDescription* description) = 0;
	/** -1 appends. */
	virtual int32_t getInsertPosition (NetworkItem* item) { return -1; }
	/** "itemRemoved", the item's disconnect (false), out of the list, released. */
	virtual void removeItem (NetworkItem* item);
	virtual void onItemChanged (NetworkItem* item) {}
	/** The process tick, then every item's idle call; nothing when stopped. */
	virtual void onIdle ();
	// IServerList
	Iterator* newServerIterator () override;

	bool isRunning () const { return running; }
	NetworkItemCollection& getCollection () const { return *collection; }
	bool isEmpty () const { return collection->isEmpty (); }
	void setFilter (NetworkItemFilter* filter) { collection->setFilter (filter); }
	/** Removes the item when it agrees, else tries again 1000 ms later. */
	void dispose (NetworkItem* item);

	/** The most items the list holds; 0 (the default) sets no limit. */
	void setItemLimit (int32_t limit) { itemLimit = limit; }
	int32_t getItemLimit () const { return itemLimit; }
	/** Servers reported by discovery that wait for their items. */
	int32_t countWaiting () const { return int32_t (arrivals.size ()); }

	/** The collection signals "changed", then the manager "filterChanged". */
	void notifyFilterChanged ();
	/** The object URL of an item: the manager's path under the runtime
	    root, then the collection's name, then the item's name. */
	Url& makeItemUrl (Url& url, NetworkItem* item);

	String getErrorMessage () const;
	bool hasError () const;
	void clearError ();
	/** "errorMessage" := the text, "errorState" := 1, "propertyChanged". */
	void setError (const String& message);

	// NetworkListener
	/** Makes the server's item now, unless the list is full: then the
	    server waits for room like those that discovery reports. */
	void onServerAvailable (ServerDescription* description) override;
	void onServerUnavailable (uint32_t serverId) override;
	void onServerChanged (uint32_t serverId) override;
	void onErrorReported (int32_t code, const String& address, uint16_t port, bool local) override;
	void notify (ISubject* subject, IMessage& message) override;

	// Component
	/** The manager's children, as iterated, are the listed items. */
	Iterator* newIterator () const override;
	/** "hasItems" and "hasErrors", then the component's. */
	bool getProperty (Variant& value, const CString& name) override;
	bool checkCommandCategory (const CommandMsg& command) override;
	/** "Rescan All" rescans (purging) and clears the error state; "Simulate
	    Errors" closes every connection. */
	bool interpretCommand (const CommandMsg& command) override;

private:
	class Ticker: public IdleTimer
	{
	public:
		explicit Ticker (NetworkPresentationManager& owner)
		: owner (owner)
		{}
		tresult queryInterface (UIDRef iid, void** object) override { return owner.queryInterface (iid, object); }
		int32_t retain () override { return owner.retain (); }
		int32_t release () override { return owner.release (); }
		void onTimer () override { owner.onIdle (); }

	private:
		NetworkPresentationManager& owner;
	};

	Ticker ticker {*this};
	bool running = false;
	NetworkItemCollection* collection = nullptr;

	/** Discovery's reports in order: servers waiting for their items, and
	    the items whose servers went. A departure names the item, not the
	    server id: discovery gives a gone server's id to the next server,
	    which may be listed by the time the departure is taken. */
	std::deque<AutoPtr<ServerDescription>> arrivals;
	std::deque<AutoPtr<NetworkItem>> departures;
	int32_t itemLimit = 0;
	bool fullNoted = false; ///< a server waits for room; said once until none does

	void showConnectivityError (NetworkItem& item);
	bool isFull () const;
	/** Waits for room, and says that the list is full. */
	void waitForRoom (ServerDescription* description);
	/** Says once that the list is full, until no server waits any more. */
	void noteFull ();
	/** The work of one idle pass: some departures, then some arrivals while there is room. */
	void takeReports ();
	ServerDescription* findArrival (uint32_t serverId) const;
	/** The listed item of the server whose departure is not taken yet, or null. */
	NetworkItem* findStayingItem (uint32_t serverId) const;

	// NetworkListener
	void serverArrived (ServerDescription* description) override;
	void serverDeparted (uint32_t serverId) override;
};
