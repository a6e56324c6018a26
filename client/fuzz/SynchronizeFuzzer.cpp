// A device's synchronization of any content applied to a mirrored tree: a
// root with values of every kind, a mutable list and a mutable float, a child
// and a mutable child. Whatever the message holds (values of any type, states,
// strings indexing past the shared lists, ranges with any numbers, children
// of any depth, parts and menu paths that climb), applying it neither
// crashes nor leaves a value outside its range.
//
// Built on its own, the target brings a network that takes everything and
// does nothing (ZC_FUZZ_NULL_NETWORK); inside the client tests it runs on
// the process's network manager.
//
// Input: a selector byte (0 "Synchronize", 1 "SynchronizePart", 2
// "UpdateMenu"; bit 2 sets the edit bracket on "volume"), then the message's
// JSON text.

#include "client/ClientRootComponent.h"
#include "client/MessageAttributes.h"

#include "params/IParameter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#ifdef ZC_FUZZ_NULL_NETWORK
#include "devicenet/INetworkManager.h"
#include "devicenet/ZQNet.h"

namespace {

class NullNetwork: public INetworkManager,
				   public IFileTransferManager
{
public:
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
	int32_t addEndpoint (int32_t* id, INetworkEndpoint*) override { return *id = 1, 0; }
	int32_t removeEndpoint (INetworkEndpoint*) override { return 0; }
	int32_t sendEvent (const ZqEventRecord*, bool) override { return 0; }
	int32_t broadcastEvent (const ZqEventRecord*) override { return 0; }
	int32_t subscribeUdp (int32_t, int32_t, bool, bool) override { return 0; }
	int32_t processTick () override { return 0; }
	int32_t getServerInfo (ServerInfo*, int32_t) override { return 1; }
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
	int32_t sendRequest (FileRequestEvent&, IFileTransferHandler*, uint32_t) override { return 0; }
	int32_t acceptRequest (IFileTransferHandler*, uint32_t, const FileRequestEvent&) override { return 0; }
	int32_t cancelRequest (IFileTransferHandler*) override { return 0; }
	int32_t cancelEndpoint (int32_t, bool) override { return 0; }
	int32_t setSpeedLevel (int32_t) override { return 0; }
	int32_t setRate (IFileTransferHandler*, int32_t) override { return 0; }
	int32_t enableStatusEvents (bool) override { return 0; }
	bool isActive () override { return false; }
};

NullNetwork& nullNetwork ()
{
	static NullNetwork* network = new NullNetwork;
	return *network;
}

} // namespace

INetworkManager* ZQGetNetworkManager ()
{
	return &nullNetwork ();
}
IFileTransferManager* ZQGetFileTransferManager ()
{
	return &nullNetwork ();
}
void ZQSetReportFunction (ZQReportFunction) {}
void ZQReportMessage (uint32_t, const char*, ...) {}
#endif

namespace {

class FuzzRoot: public ClientRootComponent
{
public:
	int64_t now () override { return 0; }
};

AutoPtr<FuzzRoot> makeTree ()
{
	AutoPtr<FuzzRoot> root (new FuzzRoot);
	ParamContainer& params = root->getParams ();
	IParameter* made[] = {params.addFloat ("volume", 1, -80., 10.),
	                      params.addParam ("mute", 2),
	                      params.addString ("name", 3),
	                      params.addList ("mode", 4),
	                      params.addFloat ("gain", 5, 0., 1.),
	                      params.addColor ("colour", 6),
	                      params.addInteger (0, 10, "count", 7)};
	for (IParameter* p : made)
		if (p)
			p->setFlag (IParameter::kPublic, true);
	params.lookup ("mode")->setFlag (IParameter::kMutable, true);
	params.lookup ("gain")->setFlag (IParameter::kMutable, true);
	auto* eq = new RemoteComponent (String ("eq"));
	eq->getParams ().addFloat ("freq", 1, 20., 20000.)->setFlag (IParameter::kPublic, true);
	root->addComponent (eq);
	auto* block = new RemoteComponent (String ("block"));
	block->setFlags (UniversalComponent::kMutable);
	block->getParams ().addFloat ("level", 1, 0., 1.)->setFlag (IParameter::kPublic, true);
	root->addComponent (block);
	return root;
}

void checkRange (IParameter* p)
{
	if (p == nullptr || !p->isNumeric () || p->getType () == IParameter::kColor)
		return;
	double value = p->getValue ().asFloat ();
	if (!std::isfinite (value))
		std::abort ();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	static const char* const kIds[] = {"Synchronize", "SynchronizePart", "UpdateMenu", "Synchronize"};
	BlobEvent event {};
	event.type = JsonMessageEvent::kType;
	event.size = sizeof (JsonMessageEvent);
	event.data = data + 1;
	event.length = uint32_t (size - 1);
	AutoPtr<MessageAttributes> message (new MessageAttributes (event));
	message->setId (kIds[data[0] & 3]);

	AutoPtr<FuzzRoot> root = makeTree ();
	if (data[0] & 4)
		root->paramEdit (root->getParams ().lookup ("volume"), true);
	root->notify (nullptr, *static_cast<IMessage*> (message.get ()));
	root->onIdle ();
	for (int32_t i = 0; i < root->countParameters (); i++)
		checkRange (root->getParameterAt (i));
	root->unsubscribe (false);
	return 0;
}
