#pragma once
// A network manager that takes every call and does nothing: each operation
// answers 0, isConnected and isFromServer answer true and addEndpoint hands
// out a fixed id;
// and a file-transfer manager that does nothing either.
// Tests and benchmarks derive from it and override only what they record or
// count.

#include "devicenet/IFileTransferManager.h"
#include "devicenet/INetworkManager.h"

#include <cstdint>

class NullNetworkManager: public INetworkManager
{
public:
	/** The id addEndpoint hands out. */
	int32_t endpointId = 21;

	int32_t onEvent (EventObject*, ZqEventRecord*) override { return 0; }
	int32_t startup (bool) override { return 0; }
	int32_t shutdown () override { return 0; }
	int32_t setDiscoveryOptions (int32_t, int32_t, uint32_t) override { return 0; }
	int32_t setLocalName (const char*) override { return 0; }
	int32_t setPriority (int32_t) override { return 0; }
	int32_t addServerObserver (IServerObserver*) override { return 0; }
	int32_t removeServerObserver (IServerObserver*) override { return 0; }
	int32_t openServer (int32_t*, INetworkEndpoint*, const ServerRecord*, uint32_t) override { return 0; }
	int32_t closeServer (INetworkEndpoint*) override { return 0; }
	int32_t reannounceServer (INetworkEndpoint*) override { return 0; }
	int32_t addRemoteServer (int32_t*, const char*, int32_t, int32_t, int32_t, const ServerRecord*) override
	{
		return 0;
	}
	int32_t removeRemoteServer (int32_t) override { return 0; }
	int32_t addEndpoint (int32_t* id, INetworkEndpoint*) override { return *id = endpointId, 0; }
	int32_t removeEndpoint (INetworkEndpoint*) override { return 0; }
	int32_t sendEvent (const ZqEventRecord*, bool) override { return 0; }
	int32_t broadcastEvent (const ZqEventRecord*) override { return 0; }
	int32_t subscribeUdp (int32_t, int32_t, bool, bool) override { return 0; }
	int32_t processTick () override { return 0; }
	int32_t getServerInfo (ServerInfo*, int32_t) override { return 0; }
	int32_t addExternalConnection (ZQ::ExternalConnection**, IConnectionStream*, int32_t, bool,
	                               INetworkEndpoint*) override
	{
		return 0;
	}
	int32_t setExternalConnectionValue (IConnectionStream*, int32_t) override { return 0; }
	int32_t removeExternalConnection (IConnectionStream*) override { return 0; }
	int32_t rescanServers (bool) override { return 0; }
	int32_t resetDiscovery () override { return 0; }
	int32_t addErrorListener (INetworkErrorListener*) override { return 0; }
	int32_t removeErrorListener (INetworkErrorListener*) override { return 0; }
	int32_t closeAllConnections () override { return 0; }
	int32_t flush (int32_t) override { return 0; }
	int32_t setLocalOnlyDiscovery (bool) override { return 0; }
	bool isConnected (int32_t) override { return true; }
	int32_t setMeterMergeMode (uint32_t, uint32_t) override { return 0; }
	bool isFromServer (int32_t, int32_t) override { return true; }
	int32_t setRelaying (bool) override { return 0; }
};

/** A file-transfer manager that takes every call and does nothing: each
    operation answers 0 and it is never active. */
class NullFileTransferManager: public IFileTransferManager
{
public:
	int32_t onEvent (EventObject*, ZqEventRecord*) override { return 0; }
	int32_t sendRequest (FileRequestEvent&, IFileTransferHandler*, uint32_t) override { return 0; }
	int32_t acceptRequest (IFileTransferHandler*, uint32_t, const FileRequestEvent&) override { return 0; }
	int32_t cancelRequest (IFileTransferHandler*) override { return 0; }
	int32_t cancelEndpoint (int32_t, bool) override { return 0; }
	int32_t setSpeedLevel (int32_t) override { return 0; }
	int32_t setRate (IFileTransferHandler*, int32_t) override { return 0; }
	int32_t enableStatusEvents (bool) override { return 0; }
	bool isActive () override { return false; }
};
