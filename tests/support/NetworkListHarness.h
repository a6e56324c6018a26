#pragma once
// The server list on test terms: a network manager that records the calls
// the presentation manager makes before passing them on, a presentation
// manager whose items are made for speakers ("SPK") only, and a speaker
// item that owns a device root subscribed to its server and ends the
// subscription in disconnect, as the program's speaker list item does.
// Posted messages are delivered by passes of the headless GUI loop, and the
// signal handler runs on the clock the test drives.

#include "client/ClientRootComponent.h"
#include "client/NetworkPresentationManager.h"
#include "client/ServerDescription.h"

#include "base/Clock.h"
#include "devicenet/INetworkManager.h"
#include "params/IParameter.h"
#include "platform/gui/Gui.h"

#include <string>
#include <vector>

namespace NetworkListTest {

/** Passes every call on and logs those that start, stop, tick or rescan. */
class RecordingNetworkManager: public INetworkManager
{
public:
	explicit RecordingNetworkManager (INetworkManager& inner)
	: inner (inner)
	{}
	virtual ~RecordingNetworkManager () = default;

	INetworkManager& inner;
	std::vector<std::string> calls;
	int32_t startupResult = 0; ///< a result other than 0 fails startup without passing it on

	int32_t onEvent (EventObject* e, ZqEventRecord* r) override { return inner.onEvent (e, r); }
	int32_t startup (bool flag) override
	{
		calls.push_back ("startup");
		return startupResult != 0 ? startupResult : inner.startup (flag);
	}
	int32_t shutdown () override
	{
		calls.push_back ("shutdown");
		return inner.shutdown ();
	}
	int32_t setDiscoveryOptions (int32_t t, int32_t u, uint32_t b) override
	{
		return inner.setDiscoveryOptions (t, u, b);
	}
	int32_t setLocalName (const char* name) override
	{
		calls.push_back (std::string ("setLocalName ") + name);
		return inner.setLocalName (name);
	}
	int32_t setPriority (int32_t level) override { return inner.setPriority (level); }
	int32_t addServerObserver (IServerObserver* o) override
	{
		calls.push_back ("addServerObserver");
		return inner.addServerObserver (o);
	}
	int32_t removeServerObserver (IServerObserver* o) override
	{
		calls.push_back ("removeServerObserver");
		return inner.removeServerObserver (o);
	}
	int32_t openServer (int32_t* id, INetworkEndpoint* e, const ServerRecord* r, uint32_t f) override
	{
		return inner.openServer (id, e, r, f);
	}
	int32_t closeServer (INetworkEndpoint* e) override { return inner.closeServer (e); }
	int32_t reannounceServer (INetworkEndpoint* e) override { return inner.reannounceServer (e); }
	int32_t addRemoteServer (int32_t* id, const char* h, int32_t t, int32_t u, int32_t hid,
	                         const ServerRecord* r) override
	{
		return inner.addRemoteServer (id, h, t, u, hid, r);
	}
	int32_t removeRemoteServer (int32_t id) override { return inner.removeRemoteServer (id); }
	int32_t addEndpoint (int32_t* id, INetworkEndpoint* e) override { return inner.addEndpoint (id, e); }
	int32_t removeEndpoint (INetworkEndpoint* e) override { return inner.removeEndpoint (e); }
	int32_t sendEvent (const ZqEventRecord* r, bool p) override { return inner.sendEvent (r, p); }
	int32_t broadcastEvent (const ZqEventRecord* r) override { return inner.broadcastEvent (r); }
	int32_t subscribeUdp (int32_t e, int32_t s, bool on, bool was) override
	{
		return inner.subscribeUdp (e, s, on, was);
	}
	int32_t processTick () override
	{
		calls.push_back ("processTick");
		return inner.processTick ();
	}
	int32_t getServerInfo (ServerInfo* info, int32_t id) override { return inner.getServerInfo (info, id); }
	int32_t addExternalConnection (ZQ::ExternalConnection** c, IConnectionStream* s, int32_t v, bool st,
	                               INetworkEndpoint* h) override
	{
		return inner.addExternalConnection (c, s, v, st, h);
	}
	int32_t setExternalConnectionValue (IConnectionStream* s, int32_t v) override
	{
		return inner.setExternalConnectionValue (s, v);
	}
	int32_t removeExternalConnection (IConnectionStream* s) override { return inner.removeExternalConnection (s); }
	int32_t rescanServers (bool purge) override
	{
		calls.push_back (purge ? "rescanServers purge" : "rescanServers");
		return inner.rescanServers (purge);
	}
	int32_t resetDiscovery () override { return inner.resetDiscovery (); }
	int32_t addErrorListener (INetworkErrorListener* l) override
	{
		calls.push_back ("addErrorListener");
		return inner.addErrorListener (l);
	}
	int32_t removeErrorListener (INetworkErrorListener* l) override
	{
		calls.push_back ("removeErrorListener");
		return inner.removeErrorListener (l);
	}
	int32_t closeAllConnections () override
	{
		calls.push_back ("closeAllConnections");
		return inner.closeAllConnections ();
	}
	int32_t flush (int32_t ms) override { return inner.flush (ms); }
	int32_t setLocalOnlyDiscovery (bool s) override { return inner.setLocalOnlyDiscovery (s); }
	bool isConnected (int32_t id) override { return inner.isConnected (id); }
	int32_t setMeterMergeMode (uint32_t m, uint32_t mode) override { return inner.setMeterMergeMode (m, mode); }
	bool isFromServer (int32_t source, int32_t server) override { return inner.isFromServer (source, server); }
	int32_t setRelaying (bool state) override { return inner.setRelaying (state); }

	int count (const std::string& call) const
	{
		int n = 0;
		for (const std::string& entry : calls)
			n += entry == call;
		return n;
	}
	/** The calls without the process ticks, which run on every pass. */
	std::vector<std::string> withoutTicks () const
	{
		std::vector<std::string> list;
		for (const std::string& entry : calls)
			if (entry != "processTick")
				list.push_back (entry);
		return list;
	}
};

/** A device root on the test's managers and clock. */
class TestRoot: public ClientRootComponent
{
public:
	TestRoot (INetworkManager& network, IFileTransferManager& transfers)
	: ClientRootComponent (String (), &network, &transfers)
	{}
	int64_t now () override { return ZQ::Clock::now (); }
};

/** The list item of one speaker: owns a root subscribed to its server. */
class SpeakerItem: public NetworkItem
{
public:
	SpeakerItem (ServerDescription* description, INetworkManager& network, IFileTransferManager& transfers)
	: NetworkItem (description),
	  root (new TestRoot (network, transfers))
	{
		root->subscribe (description->getServerId ());
	}
	~SpeakerItem () override { root->unsubscribe (false); }

	AutoPtr<TestRoot> root;
	std::vector<std::string> log;
	bool refuseRemoval = false;
	int idleCalls = 0;

	void onIdle () override { idleCalls++; }
	bool canRemove () override
	{
		log.push_back ("canRemove");
		return !refuseRemoval;
	}
	void disconnect (bool shutdown) override
	{
		log.push_back (shutdown ? "disconnect true" : "disconnect false");
		root->unsubscribe (shutdown);
	}
	void onNetworkError (int32_t code) override { log.push_back ("onNetworkError " + std::to_string (code)); }
};

/** The ids of the signals of a subject it observes. */
class SignalRecorder: public Object
{
public:
	std::vector<std::string> heard;
	std::vector<Object*> firstArgs;
	void notify (ISubject*, IMessage& message) override
	{
		heard.push_back (message.getID ().str ());
		firstArgs.push_back (message.getArgCount () > 0 ? Object::fromUnknown (message.getArg (0).getObject ())
		                                                : nullptr);
	}
};

/** Lists speakers only; its recorder hears what it signals. */
class TestNetworkManager: public NetworkPresentationManager
{
public:
	TestNetworkManager (INetworkManager& network, IFileTransferManager& transfers)
	: NetworkPresentationManager (String ("SpeakerNetwork"), &network),
	  transfers (transfers)
	{
		addObserver (recorder->asObserver ());
	}
	~TestNetworkManager () override { removeObserver (recorder->asObserver ()); }

	IFileTransferManager& transfers;
	AutoPtr<SignalRecorder> recorder {new SignalRecorder};
	int32_t insertPosition = -1;

	NetworkItem* createItem (ServerDescription* description) override
	{
		if (description == nullptr || description->getCategory () != String ("SPK"))
			return nullptr;
		return new SpeakerItem (description, network, transfers);
	}
	int32_t getInsertPosition (NetworkItem*) override { return insertPosition; }
	SpeakerItem* speakerAt (int32_t index) const { return static_cast<SpeakerItem*> (getCollection ().itemAt (index)); }
	int count (const std::string& id) const
	{
		int n = 0;
		for (const std::string& entry : recorder->heard)
			n += entry == id;
		return n;
	}
};

/** A text as UTF-8. */
inline std::string ascii (const String& text)
{
	MutableCString bytes (text, TextEncoding::kUTF8);
	return bytes.str () ? bytes.str () : "";
}

/** The text of a component's parameter, or "" when it has none of that name. */
inline std::string paramText (Component& component, const char* name)
{
	String text;
	if (IParameter* param = component.getParams ().lookup (name))
		param->getValue ().toString (text);
	return ascii (text);
}

/** Delivers what the signal handler has due and runs the idle tasks once. */
inline void pass ()
{
	GetGUI ()->runPass ();
}

} // namespace NetworkListTest
