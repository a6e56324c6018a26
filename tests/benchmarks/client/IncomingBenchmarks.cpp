// The incoming side of the device client against its goals (no peer): a
// 2000-parameter Synchronize applied after its data arrived (inflated,
// parsed and applied: under 5 ms), value events for existing paths of that
// tree (at least 300,000 a second) and one idle pass of the server list over
// 64 subscribed speakers (under 1 ms), and the headless event loop's share
// of a core with 64 quiet speakers listed (under 2%).

#include "client/ClientConnection.h"
#include "client/ClientRootComponent.h"
#include "client/MessageAttributes.h"
#include "client/NetworkPresentationManager.h"
#include "client/ServerDescription.h"

#include "app/IdleTimer.h"
#include "params/IParameter.h"
#include "platform/gui/Gui.h"
#include "platform/system/SignalHandler.h"

#include "NullNetworkManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

/** Takes everything and does nothing. */
class NullNetwork: public NullNetworkManager,
				   public NullFileTransferManager
{
public:
	/** Serves both managers' onEvent. */
	int32_t onEvent (EventObject*, ZqEventRecord*) override { return 0; }
	// Raises the counter before storing it, so ids start at 1 and no two callers share one; the
	// comma then makes the result 0.
	int32_t addEndpoint (int32_t* id, INetworkEndpoint*) override { return *id = ++endpoints, 0; }
	// Answers with a nonzero result and leaves the ServerInfo as the caller passed it.
	int32_t getServerInfo (ServerInfo*, int32_t) override { return 1; }

	int32_t endpoints = 0;
};

// A root whose time stands still unless the benchmark moves clock, so work that depends on now ()
// doesn't vary with the speed of the machine.
class BenchRoot: public ClientRootComponent
{
public:
	explicit BenchRoot (NullNetwork& network)
	: ClientRootComponent (String (), &network, &network)
	{}
	int64_t clock = 100000;
	int64_t now () override { return clock; }
};

// makeTree and synchronizeText both build on these two counts and the same name formats; if one
// side changes alone, the message no longer matches the tree.
constexpr int kBlocks = 20;
constexpr int kPerBlock = 100;

/** 20 blocks (or as many as given) of 100 mirrored float parameters: block07/p42 and so on. */
AutoPtr<BenchRoot> makeTree (NullNetwork& network, int blocks = kBlocks)
{
	AutoPtr<BenchRoot> root (new BenchRoot (network));
	char name[32];
	for (int b = 0; b < blocks; b++)
	{
		std::snprintf (name, sizeof (name), "block%02d", b);
		auto* block = new RemoteComponent (String (name));
		for (int p = 0; p < kPerBlock; p++)
		{
			std::snprintf (name, sizeof (name), "p%02d", p);
			// The numbers 1 to 100 repeat in every block, so a parameter is told apart by its
			// block and name together.
			block->getParams ().addFloat (name, uint32_t (p + 1), -80., 10.)->setFlag (IParameter::kPublic, true);
		}
		root->addComponent (block);
	}
	return root;
}

// Writes the same position for every parameter, as a fraction of its range and not as a value in
// its units. A comma goes before every entry but the first, and the closing braces of each block
// also add an empty "states" object.
std::string synchronizeText (float position)
{
	std::string text = "{\"id\":\"Synchronize\",\"url\":\"\",\"children\":{";
	// The longest fragment, such as ,"block19":{"values":{ with its 22 characters, fits easily;
	// snprintf would cut a longer one and break the JSON.
	char entry[64];
	for (int b = 0; b < kBlocks; b++)
	{
		std::snprintf (entry, sizeof (entry), "%s\"block%02d\":{\"values\":{", b ? "," : "", b);
		text += entry;
		for (int p = 0; p < kPerBlock; p++)
		{
			std::snprintf (entry, sizeof (entry), "%s\"p%02d\":%.4f", p ? "," : "", p, position);
			text += entry;
		}
		text += "},\"states\":{}}";
	}
	return text + "}}";
}

/** The ZM bytes of the 2000-value Synchronize. */
std::vector<uint8_t> compressedSynchronize (float position)
{
	// The record below only points into this string, so it has to stay alive while the message is
	// parsed.
	std::string text = synchronizeText (position);
	BlobEvent plain {};
	plain.type = JsonMessageEvent::kType;
	plain.size = sizeof (JsonMessageEvent);
	plain.data = reinterpret_cast<const uint8_t*> (text.data ());
	plain.length = uint32_t (text.size ());
	AutoPtr<MessageAttributes> message (new MessageAttributes (plain));
	MessageEvent event;
	// The plain text is parsed and written out again in the compressed form, so the timed loop
	// reads bytes made by the client's own serializer.
	message->serialize (event, CompressedJsonMessageEvent::kType);
	// Copies the bytes out, because event and message end with this function.
	return {event.record.data, event.record.data + event.record.length};
}

void SynchronizeOf2000ParametersInflatedParsedAndApplied (benchmark::State& state)
{
	// Declared before the root, which is given its address, so that it is destroyed after it.
	NullNetwork network;
	ClientConnection::setIdentifierFolder ("/tmp/zc-benchmark-identity");
	{
		AutoPtr<BenchRoot> root = makeTree (network);
		// Two messages with different values take turns, so each application after the first has
		// 2000 real changes to make. A single message repeated would find its values already set.
		std::vector<uint8_t> bytes[2] = {compressedSynchronize (0.25f), compressedSynchronize (0.75f)};
		int i = 0;
		for (auto _ : state)
		{
			const std::vector<uint8_t>& data = bytes[i++ & 1];
			BlobEvent event {};
			event.type = CompressedJsonMessageEvent::kType;
			event.size = sizeof (JsonMessageEvent);
			event.data = data.data ();
			event.length = uint32_t (data.size ());
			// The message is also released at the end of each turn, so its release is part of the
			// measured time.
			AutoPtr<MessageAttributes> message (new MessageAttributes (event));
			root->notify (nullptr, *static_cast<IMessage*> (message.get ()));
		}
		IParameter* last = root->findParameterByPath (String ("block19/p99"));
		// i has moved one past the last message used. If it is odd, the last was 0.25: -80 + 0.25
		// * 90 = -57.5. If it is even, the last was 0.75: -80 + 0.75 * 90 = -12.5.
		double expected = (i & 1) ? -57.5 : -12.5;
		if (last == nullptr || std::abs (last->getValue ().asFloat () - expected) > 0.01)
			state.SkipWithError ("the synchronization did not reach the last parameter");
		state.counters["zm_bytes"] = double (bytes[0].size ());
		root->unsubscribe (false);
	}
	// Runs after the inner scope has let go of the root, so signals still queued are handled here
	// and not during a later benchmark.
	GetSignalHandler ()->processPending ();
}
BENCHMARK (SynchronizeOf2000ParametersInflatedParsedAndApplied)->Unit (benchmark::kMillisecond);

void ValueEventsToExistingPathsOf2000Parameters (benchmark::State& state)
{
	NullNetwork network;
	ClientConnection::setIdentifierFolder ("/tmp/zc-benchmark-identity");
	{
		AutoPtr<BenchRoot> root = makeTree (network);
		// All records are filled before the loop, so the timing covers applyParamEvent and not the
		// formatting of paths.
		std::vector<ParamValueEvent> records (kBlocks * kPerBlock);
		for (int b = 0; b < kBlocks; b++)
			for (int p = 0; p < kPerBlock; p++)
			{
				// Records lie block by block: block07/p42 is at 7 * 100 + 42 = 742.
				ParamValueEvent& record = records[size_t (b * kPerBlock + p)];
				record = ParamValueEvent {};
				record.type = ParamValueEvent::kType;
				record.size = sizeof (record);
				std::snprintf (record.path, sizeof (record.path), "block%02d/p%02d", b, p);
				record.value = float (p) / kPerBlock;
			}
		size_t i = 0;
		for (auto _ : state)
		{
			root->applyParamEvent (records[i]);
			i = (i + 1) % records.size ();
		}
		// One event an iteration, so the reported items per second compare directly with the goal.
		state.SetItemsProcessed (int64_t (state.iterations ()));
		root->unsubscribe (false);
	}
	GetSignalHandler ()->processPending ();
}
BENCHMARK (ValueEventsToExistingPathsOf2000Parameters);

/** A speaker list item as the program's: owns a subscribed root and gives it the idle pass. */
class SpeakerItem: public NetworkItem
{
public:
	SpeakerItem (ServerDescription* description, NullNetwork& network, int blocks)
	: NetworkItem (description),
	  root (makeTree (network, blocks))
	{
		root->subscribe (description->getServerId ());
	}
	// The body runs before the members are destroyed, so the root is still there to be
	// unsubscribed.
	~SpeakerItem () override { root->unsubscribe (false); }
	void onIdle () override
	{
		// Each pass counts as 16 ms, about one frame at 60 Hz, however quickly passes follow each
		// other. An interval of 1500 ms therefore takes 94 passes.
		root->clock += 16;
		root->onIdle ();
	}
	AutoPtr<BenchRoot> root;
};

class BenchManager: public NetworkPresentationManager
{
public:
	explicit BenchManager (NullNetwork& network, int blocks = kBlocks)
	: NetworkPresentationManager (String ("SpeakerNetwork"), &network),
	  nullNetwork (network),
	  blocks (blocks)
	{}
	NetworkItem* createItem (ServerDescription* description) override
	{
		// Each item gets a tree of its own: with 20 blocks, 64 speakers hold 128,000 parameters.
		return description ? new SpeakerItem (description, nullNetwork, blocks) : nullptr;
	}
	NullNetwork& nullNetwork;
	int blocks;
	int64_t passes = 0;
	void onIdle () override
	{
		passes++;
		NetworkPresentationManager::onIdle ();
	}
};

void IdlePassOver64SubscribedSpeakers (benchmark::State& state)
{
	NullNetwork network;
	ClientConnection::setIdentifierFolder ("/tmp/zc-benchmark-identity");
	{
		AutoPtr<BenchManager> manager (new BenchManager (network));
		manager->startNetwork ();
		for (uint32_t id = 1; id <= 64; id++)
		{
			AutoPtr<ServerDescription> description (new ServerDescription);
			ServerRecord record {sizeof (ServerRecord), "ZeltJ5/1.4", "SPK", "", "", 0};
			// The record is the same for all 64 speakers; until makeUniqueKey runs, the id alone
			// tells the descriptions apart.
			description->setServerId (id);
			description->assign (record);
			description->makeUniqueKey ();
			manager->onServerAvailable (description.get ());
		}
		// A shorter list would make the pass look cheaper than it is. After SkipWithError the loop
		// below runs no iterations, and the cleanup still follows.
		if (manager->getCollection ().countChildren () != 64)
			state.SkipWithError ("the speakers were not listed");
		for (auto _ : state)
			manager->onIdle ();
		manager->stopNetwork ();
	}
	GetSignalHandler ()->processPending ();
}
BENCHMARK (IdlePassOver64SubscribedSpeakers)->Unit (benchmark::kMicrosecond);

} // namespace

namespace {

/** Ends the event loop when the time has passed. */
class Quitter: public IdleTimer
{
public:
	tresult queryInterface (UIDRef, void**) override { return kNoInterface; }
	// Quitter objects live on the stack, so the count is a constant and release never deletes.
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }
	void onTimer () override { GetGUI ()->quit (0); }
};

double processSeconds ()
{
	// Counts the CPU time of all threads of the process; time spent waiting in the event loop adds
	// nothing.
	timespec now {};
	clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
	return double (now.tv_sec) + double (now.tv_nsec) / 1e9;
}

/** The headless program's event loop for one second with 64 quiet speakers
    listed, each a tree of 100 parameters a block (the argument): its share
    of one core (the goal is under 2%). */
void EventLoopSecondWith64QuietSpeakers (benchmark::State& state)
{
	NullNetwork network;
	ClientConnection::setIdentifierFolder ("/tmp/zc-benchmark-identity");
	AutoPtr<BenchManager> manager (new BenchManager (network, int (state.range (0))));
	manager->startNetwork ();
	for (uint32_t id = 1; id <= 64; id++)
	{
		AutoPtr<ServerDescription> description (new ServerDescription);
		ServerRecord record {sizeof (ServerRecord), "ZeltJ5/1.4", "SPK", "", "", 0};
		description->setServerId (id);
		description->assign (record);
		description->makeUniqueKey ();
		manager->onServerAvailable (description.get ());
	}
	// The first passes deliver what listing the speakers signalled.
	Quitter warmUp;
	warmUp.start (200, false);
	GetGUI ()->runEventLoop ();
	// Drops the warm-up's passes, so the counter covers the measured second alone.
	manager->passes = 0;
	double share = 0.;
	for (auto _ : state)
	{
		Quitter quitter;
		quitter.start (1000, false);
		auto wallStart = std::chrono::steady_clock::now ();
		// The CPU clock is read inside the wall clock's interval at both ends. With 0.015 s of CPU
		// in 1 s, share is 0.015, reported as 1.5 percent.
		double cpuStart = processSeconds ();
		GetGUI ()->runEventLoop ();
		double cpu = processSeconds () - cpuStart;
		double wall = std::chrono::duration<double> (std::chrono::steady_clock::now () - wallStart).count ();
		share = cpu / wall;
	}
	state.counters["core_share_percent"] = share * 100.;
	state.counters["passes"] = double (manager->passes);
	manager->stopNetwork ();
	GetSignalHandler ()->processPending ();
}
// The arguments give trees of 200 and 2000 parameters. The single iteration matters because share
// keeps the last turn's value while passes adds up over all turns.
BENCHMARK (EventLoopSecondWith64QuietSpeakers)->Arg (2)->Arg (20)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace
