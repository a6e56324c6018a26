#pragma once
// The client's side of discovery: the server observer and error listener
// that the device network framework calls on its network thread. Each call
// only reads the network manager, builds a ServerDescription and posts a
// message to this component; on the main thread the message reaches one of
// four operations that a subclass implements.

#include "app/Component.h"
#include "devicenet/INetworkErrorListener.h"
#include "devicenet/IServerObserver.h"

class INetworkManager;
class ServerDescription;

class NetworkListener: public Component,
					   public IServerObserver,
					   public INetworkErrorListener
{
public:
	DECLARE_CLASS (NetworkListener, Component)

	/** The process's network manager where none is given. */
	explicit NetworkListener (const String& name, INetworkManager* network = nullptr);
	/** Cancels the messages still on their way to this listener. */
	~NetworkListener () override;

	/** Registers (or unregisters) the observer and the error listener. */
	void setListening (bool on);

	/** Main thread: a server was found (null when the message carried no description). */
	virtual void onServerAvailable (ServerDescription* description) = 0;
	virtual void onServerUnavailable (uint32_t serverId) = 0;
	virtual void onServerChanged (uint32_t serverId) {}
	virtual void onErrorReported (int32_t code, const String& address, uint16_t port, bool local) = 0;

	/** Network thread: posts "serverAvailable" with a new description. */
	virtual void onServerAdded (uint32_t serverId, const ServerRecord& record);
	/** Network thread: posts "serverUnavailable". */
	virtual void onServerRemoved (uint32_t serverId);
	/** Network thread: posts "serverChanged". */
	virtual void onServerUpdated (uint32_t serverId);

	// IServerObserver
	void serverAdded (int32_t id, const ServerRecord* record) override;
	void serverRemoved (int32_t id) override { onServerRemoved (uint32_t (id)); }
	void serverChanged (int32_t id) override { onServerUpdated (uint32_t (id)); }
	// INetworkErrorListener: posts "errorReported".
	void onNetworkError (const NetworkErrorRecord* record) override;

	/** The main-thread dispatcher of the four messages; others are ignored. */
	void notify (ISubject* subject, IMessage& message) override;

	INetworkManager& getNetworkManager () const { return network; }

protected:
	INetworkManager& network;

	/** A posted "serverAvailable" arrived: by default handled at once. */
	virtual void serverArrived (ServerDescription* description) { onServerAvailable (description); }
	/** A posted "serverUnavailable" arrived: by default handled at once. */
	virtual void serverDeparted (uint32_t serverId) { onServerUnavailable (serverId); }

	/** The server's record as the manager knows it; kind 0, empty texts and
	    port 0 when it knows the id no more. */
	ServerInfo readServerInfo (uint32_t serverId) const;
};
