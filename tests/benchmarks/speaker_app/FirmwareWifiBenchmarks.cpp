// The Wi-Fi setup's rescan over 64 speakers with 30 scan entries each
// (against the 5 ms goal), and a 16 MiB firmware package checked and stored
// on a simulated speaker over loopback TCP, beside zqnet's own transfer of
// the same image. Run inside ../shared/tools/netns-run --.

#include "speaker/app/DFUInspector.h"
#include "speaker/app/FirmwareUpdateComponent.h"
#include "speaker/app/NetworkSetupManager.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerNetworkManager.h"

#include "speaker/SpeakerComponent.h"
#include "speaker/SpeakerRootComponent.h"

#include "NullNetworkManager.h"
#include "SimulatedSpeaker.h"
#include "TestSpeakerAppServices.h"

#include "ManagerTestSupport.h"

#include "client/ClientConnection.h"
#include "core/object/BaseRuntime.h"
#include "devicenet/ZqEvents.h"
#include "params/IListParam.h"
#include "params/IParameter.h"
#include "platform/files/SystemFolders.h"
#include "platform/gui/Gui.h"
#include "platform/gui/ItemView.h"
#include "platform/system/PlugInManager.h"
#include "platform/system/SignalHandler.h"
#include "storage/Md5.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point start)
{
	return std::chrono::duration<double> (Clock::now () - start).count ();
}

// The static runs its initializer once per process, so both benchmarks, and repeated runs of one,
// share a single load. The initializers run only if the definitions loaded, and a failure is
// remembered as well: later calls return false without another try.
bool definitionsLoaded ()
{
	static bool loaded =
		SpeakerRootComponent::loadComponentDefinitions () && BaseRuntime::instance ().runInitializers (101);
	return loaded;
}

std::string makeFolder (const char* prefix)
{
	// mkdtemp writes the final name over the X's, so it needs a writable, zero-terminated copy.
	// The result is empty if no folder could be made.
	std::string name = std::string ("/tmp/") + prefix + "-XXXXXX";
	std::vector<char> buffer (name.begin (), name.end ());
	buffer.push_back (0);
	return mkdtemp (buffer.data ()) ? std::string (buffer.data ()) : std::string ();
}

// The shell gets the path in single quotes, so the path must not contain one. An empty path
// removes nothing.
void removeFolder (const std::string& folder)
{
	std::string command = "rm -rf '" + folder + "'";
	(void)!system (command.c_str ());
}

//------------------------------------------------------------------------------------------------
// Rescan

void BM_WifiRescan64Speakers30Entries (benchmark::State& state)
{
	if (!definitionsLoaded ())
	{
		state.SkipWithError ("no speaker definitions");
		return;
	}
	std::string folder = makeFolder ("wifi-bench");
	ClientConnection::setIdentifierFolder (folder);
	TestSpeakerAppServices services;
	NullNetworkManager network;
	NullFileTransferManager transfers;
	AutoPtr<SpeakerNetworkManager> speakers (new SpeakerNetworkManager (&network, &transfers));
	speakers->startNetwork ();
	std::vector<std::string> pids;
	for (int i = 0; i < 64; i++)
	{
		// The pid is stored in pids before the record takes its characters, so they stay valid
		// throughout the serverAdded call below.
		pids.push_back ("BENCH-" + std::to_string (i));
		ServerRecord record {
			sizeof (ServerRecord), i % 2 ? "KV2/1.0" : "ZeltJ5/1.4", "SPK", "", pids.back ().c_str (), 0};
		speakers->serverAdded (100 + i, &record);
	}
	// The list takes a few speakers a pass.
	GetGUI ()->runPass ();
	while (speakers->countWaiting () > 0)
		GetGUI ()->runPass ();
	// Ten networks every speaker sees, twenty of its own.
	for (int32_t i = 0; i < speakers->countSpeakerItems (); i++)
	{
		SpeakerComponent* speaker = speakers->getSpeakerItemAt (i)->getSpeakerComponent ();
		// A speaker without a model or without a scan list gives null here and is skipped, so it
		// adds no entries to the rescan.
		AutoPtr<IListParam> scan = queryAs<IListParam> (speaker ? speaker->getWifiSettings () : nullptr);
		if (!scan)
			continue;
		scan->removeAll ();
		for (int n = 0; n < 30; n++)
		{
			// Speaker 3 gets "Common network 2*43" for n = 2 and "Speaker 3 net 12*60*locked" for
			// n = 12. If all 64 speakers have a list, that makes 1,920 entries with 10 + 64 * 20 =
			// 1,290 different names.
			std::string entry = n < 10 ? "Common network " + std::to_string (n) + "*" + std::to_string (40 + i % 50)
			                           : "Speaker " + std::to_string (i) + " net " + std::to_string (n) + "*60*locked";
			scan->addString (String (entry.c_str ()), -1);
		}
	}
	AutoPtr<NetworkSetupManager> setup (new NetworkSetupManager);
	setup->initialize (nullptr);
	// Only the rescan is timed. The lists are filled once beforehand and stay the same, so each
	// iteration meets the same entries.
	for (auto _ : state)
		setup->rescan ();
	state.counters["speakers"] = double (speakers->countSpeakerItems ());
	state.counters["networks"] = double (setup->getNetworks ().count ());
	state.counters["goal_ms"] = 5;
	setup->terminate ();
	// The references are dropped by hand, first the setup and then the speakers, because the
	// locals would otherwise live on until after the folder is removed.
	setup = nullptr;
	speakers->stopNetwork ();
	speakers = nullptr;
	ClientConnection::setIdentifierFolder ("");
	removeFolder (folder);
}
BENCHMARK (BM_WifiRescan64Speakers30Entries)->Unit (benchmark::kMillisecond);

//------------------------------------------------------------------------------------------------
// Firmware over loopback

/** An endpoint that takes every event and keeps nothing. */
struct QuietEndpoint: INetworkEndpoint
{
	int32_t onEvent (EventObject*, ZqEventRecord*) override { return 0; }
	void onNetworkState (bool) override {}
	void onIdle (int64_t) override {}
};

/** Sends a block of bytes in blocks with their total. */
class BlockSender final: public IFileTransferHandler
{
public:
	// Only a reference is kept, so the vector must outlive the sender and keep its size while
	// blocks are being filled.
	explicit BlockSender (const std::vector<uint8_t>& bytes)
	: bytes (bytes)
	{}
	bool fillBlock (FileDataEvent& record) override
	{
		// A full block as long as enough bytes remain, then the rest. The block that brings done
		// up to the total is marked kLast; an empty vector gives one block of length 0, marked
		// kLast at once.
		size_t count = std::min (bytes.size () - done, sizeof (record.data));
		record.offset = uint32_t (done);
		record.totalSize = uint32_t (bytes.size ());
		std::memcpy (record.data, bytes.data () + done, count);
		record.length = uint16_t (count);
		done += count;
		record.status = done < bytes.size () ? FileDataEvent::kMore : FileDataEvent::kLast;
		return true;
	}
	bool onBlock (const FileDataEvent&, double) override { return true; }
	// Only notes the call and deletes nothing, as the sender is a local of the benchmark.
	void release () override { released = true; }

	const std::vector<uint8_t>& bytes;
	size_t done = 0;
	bool released = false;
};

// A device and a client in one process, joined by a real TCP connection. Call open() once, then
// pass() repeatedly, since the managers' ticks and the speaker's run only from there.
struct Loopback
{
	// Network threads of their own: the bytes travel over loopback TCP.
	ManagerTest::Node device {"fw-device", false};
	ManagerTest::Node client {"fw-client", false};
	std::unique_ptr<SimSpeaker::SimulatedSpeaker> speaker;
	int32_t remoteId = 0;

	bool open ()
	{
		device.manager.startup (false);
		client.manager.startup (false);
		SimSpeaker::DeviceImage image;
		image.loadFile (SimSpeaker::DeviceImage::imagesFolder () + "/ZeltJ5.json");
		speaker = std::make_unique<SimSpeaker::SimulatedSpeaker> ("ZeltJ5/1.4", "BENCH-FW", image, &device.manager,
		                                                          &device.manager.getFileTransferManager ());
		// The speaker has to be open before the client adds it, because the call below passes on
		// its endpoint id and the device's TCP port. Both calls report success as 0.
		if (speaker->open (INetworkManager::kServerLocalOnly) != 0)
			return false;
		ServerRecord record {sizeof (ServerRecord), "ZeltJ5/1.4", "SPK", "", "BENCH-FW", 0};
		return client.manager.addRemoteServer (&remoteId, "127.0.0.1", device.network.getTcpPort (), 0,
		                                       int32_t (speaker->getEndpointId ()), &record) == 0;
	}
	// One turn of the program's loop for both sides, on the calling thread.
	void pass ()
	{
		client.manager.processTick ();
		device.manager.processTick ();
		speaker->tick ();
		GetGUI ()->runPass ();
		// Repeats until a call handles nothing, so signals queued by other signals are also
		// delivered within this pass.
		while (GetSignalHandler ()->processPending () > 0)
		{}
		// Leaves the network threads time to move bytes. It also puts a floor of 0.2 ms under each
		// pass, which is part of the measured times.
		std::this_thread::sleep_for (std::chrono::microseconds (200));
	}
	~Loopback ()
	{
		// The speaker holds pointers to the device's manager and its file transfers, so it goes
		// before either manager shuts down.
		speaker.reset ();
		client.manager.shutdown ();
		device.manager.shutdown ();
	}
};

constexpr size_t kImageSize = size_t (16) << 20;

std::vector<uint8_t> firmwareImage ()
{
	// The fixed seed gives the same bytes in every run, so both benchmarks send an identical
	// image.
	std::mt19937 random (16);
	std::vector<uint8_t> bytes (kImageSize);
	for (uint8_t& byte : bytes)
		byte = uint8_t (random ());
	return bytes;
}

/** zqnet's own transfer: the image stored on the speaker through the file transfer manager alone. */
void BM_ZqnetStore16MiB (benchmark::State& state)
{
	std::vector<uint8_t> image = firmwareImage ();
	for (auto _ : state)
	{
		Loopback loop;
		if (!loop.open ())
		{
			state.SkipWithError ("no loopback server");
			return;
		}
		BlockSender sender (image);
		FileRequestEvent record {};
		record.type = FileRequestEvent::kType;
		record.size = sizeof (record);
		record.a = 0;
		record.b = uint32_t (loop.remoteId);
		record.verb = zqFourCC ('S', 't', 'o', 'r');
		std::snprintf (record.path, sizeof (record.path), "DFU/upgrade.bin");
		int32_t clientId = 0;
		QuietEndpoint endpoint;
		loop.client.manager.addEndpoint (&clientId, &endpoint);
		// The sender's id is known only once addEndpoint has filled it in, so the 0 set above is
		// replaced here.
		record.a = uint32_t (clientId);
		Clock::time_point start = Clock::now ();
		loop.client.manager.getFileTransferManager ().sendRequest (record, &sender, 0);
		// The transfer counts as finished when the file appears among the speaker's files, not
		// when the last block is handed over. The 120 s limit ends the wait if it never does.
		while (!loop.speaker->getFiles ().findEntry ("DFU/upgrade.bin") && secondsSince (start) < 120)
			loop.pass ();
		double elapsed = secondsSince (start);
		state.SetIterationTime (elapsed);
		// 16 MiB over the elapsed seconds: 0.5 s gives 32. Each iteration overwrites the counter,
		// so the last one's rate is reported.
		state.counters["MiB_per_s"] = double (kImageSize) / (1 << 20) / elapsed;
		// The endpoint is a local of this iteration, so the manager must let go of it before the
		// scope ends.
		loop.client.manager.removeEndpoint (&endpoint);
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (kImageSize));
}

/** The firmware update: the package checked (MD5 of 16 MiB), stored as one
    batch of three files and started. */
void BM_FirmwareUpdate16MiB (benchmark::State& state)
{
	if (!definitionsLoaded ())
	{
		state.SkipWithError ("no speaker definitions");
		return;
	}
	std::string folder = makeFolder ("fw-bench");
	// The root must point at the temporary folder before the inspector refreshes, since the
	// package is written below it.
	PlatformFiles::SystemFolders::setRoot (folder);
	ClientConnection::setIdentifierFolder (folder + "/settings");
	TestSpeakerAppServices services;
	std::vector<uint8_t> image = firmwareImage ();
	std::string upgrade = folder + "/documents/Kestrova/Zelt Control/DFU/bench/upgrade/";
	(void)!system (("mkdir -p '" + upgrade + "'").c_str ());
	// Each stream is a temporary that closes at the end of its statement, so the three files are
	// complete on disk before the refresh.
	std::ofstream (upgrade + "fw-local-upgrade.sh") << "#!/bin/sh\n";
	std::ofstream (upgrade + "fw-local-upgrade.md5") << md5Hex (image.data (), image.size ()) << "  upgrade.bin\n";
	std::ofstream (upgrade + "upgrade.bin", std::ios::binary)
		.write (reinterpret_cast<const char*> (image.data ()), std::streamsize (image.size ()));
	DFUInspector& inspector = DFUInspector::instance ();
	inspector.refresh ();
	AutoPtr<IItemView> view (GetPlugInManager ()->createObject<IItemView> (ViewClasses::kItemView));
	view->setModel (&inspector.getList ());
	// The new folder holds just this one package, so row 0 is the one to select.
	view->selectItem (ItemIndex::row (0), true);

	for (auto _ : state)
	{
		Loopback loop;
		if (!loop.open ())
		{
			state.SkipWithError ("no loopback server");
			// Leaves the loop instead of returning, so that the view, the roots and the folder are
			// still cleaned up below.
			break;
		}
		AutoPtr<SpeakerRootComponent> root (new SpeakerRootComponent (String ("ZeltJ5/1.4"), &loop.client.manager,
		                                                              &loop.client.manager.getFileTransferManager ()));
		root->initialize (nullptr);
		root->subscribe (uint32_t (loop.remoteId));
		// Waits for the subscription to reach the speaker, for at most 2,000 passes, which is at
		// least 0.4 s.
		for (int i = 0; i < 2000 && !loop.speaker->hasClients (); i++)
			loop.pass ();
		ObjectNode* node = root->getSpeaker () ? root->getSpeaker ()->findChild (String ("firmware")) : nullptr;
		auto* firmware = node && node->canCast (FirmwareUpdateComponent::classRecord)
		                     ? static_cast<FirmwareUpdateComponent*> (node)
		                     : nullptr;
		if (!firmware)
		{
			state.SkipWithError ("no firmware block");
			break;
		}
		// The clock starts before the execute parameter is set, so work done inside that call is
		// counted too.
		Clock::time_point start = Clock::now ();
		firmware->getParameterByTag (FirmwareUpdateComponent::kExecuteTag)->setValue (Variant (int64_t (1)), true);
		// If no transfer is running after the call, the loop is skipped and the time is close to
		// zero; the status counter then helps to tell such a run from a fast one.
		while (firmware->isTransferring () && secondsSince (start) < 120)
		{
			loop.pass ();
			// pass() knows nothing of the root component, so its idle work is driven from here.
			root->onIdle ();
		}
		double elapsed = secondsSince (start);
		state.SetIterationTime (elapsed);
		state.counters["MiB_per_s"] = double (kImageSize) / (1 << 20) / elapsed;
		IParameter* status = firmware->getParameterByTag (FirmwareUpdateComponent::kStatusTag);
		// -1 stands for a missing status parameter.
		state.counters["status"] = status ? double (status->getValue ().asInt ()) : -1;
		// The root uses the client's manager, so it unsubscribes and terminates while the loopback
		// is still up.
		root->unsubscribe (true);
		root->terminate ();
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (kImageSize));
	// The inspector's list is shared and outlives this view, so the view is detached from it
	// first.
	view->setModel (nullptr);
	PlatformFiles::SystemFolders::setRoot ("");
	ClientConnection::setIdentifierFolder ("");
	removeFolder (folder);
}

// Manual time counts only what SetIterationTime reports, leaving out the setup of each loopback.
// The fixed count of 3 keeps the library from choosing its own number of these long iterations.
BENCHMARK (BM_ZqnetStore16MiB)->UseManualTime ()->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_FirmwareUpdate16MiB)->UseManualTime ()->Unit (benchmark::kMillisecond)->Iterations (3);

} // namespace
