// The simulated speaker against its time goals (no peer): the Synchronize of
// a 2000-parameter image built and compressed (goal: under 5 ms), and one
// simspeaker program playing 64 speakers with four meter streams each at
// 20 Hz (goal: under 5% of one core). Run inside netns-run:
//
//     ../shared/tools/netns-run -- build/tests/benchmarks/client_benchmarks

#include "InProcessSpeakers.h"
#include "SpeakerProcess.h"

#include "core/values/String.h"
#include "devicenet/ZQNet.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

using namespace SimSpeaker;

namespace {

/** Built as JM (the JSON text alone) and as ZM (the text compressed): the goal is the ZM's. */
void SynchronizeOf2000Parameters (benchmark::State& state)
{
	DeviceImage family = familyImage ("ZeltJ5");
	DeviceImage image = DeviceImage::makeLarge (2000, &family);
	uint32_t code = uint32_t (state.range (0));
	size_t bytes = 0;
	for (auto _ : state)
	{
		std::vector<uint8_t> message = encodeMessage (code, [&] (IAttributeHandler& handler) {
			String root;
			handler.startObject (root);
			image.writeSynchronize (handler, 0);
			handler.endObject (root);
		});
		bytes = message.size ();
		benchmark::DoNotOptimize (message.data ());
	}
	state.counters["bytes"] = double (bytes);
}
BENCHMARK (SynchronizeOf2000Parameters)
	->Arg (JsonMessageEvent::kType)
	->Arg (CompressedJsonMessageEvent::kType)
	->Unit (benchmark::kMillisecond);

/** CPU time (user and system) of a process so far, in seconds. */
double cpuSeconds (pid_t pid)
{
	std::ifstream file ("/proc/" + std::to_string (pid) + "/stat");
	std::string text ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char> ());
	size_t close = text.rfind (')');
	if (close == std::string::npos)
		return 0;
	std::istringstream fields (text.substr (close + 2));
	std::string field;
	double user = 0, system = 0;
	for (int i = 3; fields >> field; i++)
	{
		if (i == 14)
			user = std::stod (field);
		if (i == 15)
		{
			system = std::stod (field);
			break;
		}
	}
	return (user + system) / double (sysconf (_SC_CLK_TCK));
}

class CountingClient: public INetworkEndpoint
{
public:
	int32_t onEvent (EventObject* event, ZqEventRecord* record) override
	{
		if (record->type == MeterBytesEvent::kType)
			meters++;
		else if (RecordingClient::isMessage (record->type))
			messages++;
		else if (record->type == ChunkEvent::kType)
			return ZQGetNetworkManager ()->onEvent (event, record);
		return 0;
	}
	void onNetworkState (bool) override {}
	void onIdle (int64_t) override {}
	int64_t meters = 0;
	int64_t messages = 0;
};

class Servers: public IServerObserver
{
public:
	void serverAdded (int32_t id, const ServerRecord* record) override
	{
		{
			std::lock_guard<std::mutex> guard (mutex);
			if (record->cat && std::string (record->cat) == "SPK")
				ids.push_back (id);
		}
		added.notify_all ();
	}
	void serverRemoved (int32_t) override {}
	void serverChanged (int32_t) override {}
	std::vector<int32_t> list ()
	{
		std::lock_guard<std::mutex> guard (mutex);
		return ids;
	}
	/** Blocks until count speakers are known or the time is over. */
	void waitFor (size_t count, std::chrono::seconds limit)
	{
		std::unique_lock<std::mutex> guard (mutex);
		added.wait_for (guard, limit, [&] { return ids.size () >= count; });
	}

private:
	std::mutex mutex;
	std::condition_variable added;
	std::vector<int32_t> ids;
};

/** How often the measuring thread looks whether the process tick is due: a
    pace well below the tick's 10 ms, without keeping a core busy beside the
    program it measures. */
constexpr std::chrono::milliseconds kTickPace (1);

void SixtyFourSpeakersWithMetersInOneProgram (benchmark::State& state)
{
	const int kSpeakers = 64;
	const double kSeconds = 5;
	INetworkManager& manager = *ZQGetNetworkManager ();
	Servers servers;
	if (manager.startup (false) != 0 || manager.addServerObserver (&servers) != 0)
	{
		state.SkipWithError ("the network does not start (run inside netns-run)");
		return;
	}
	CountingClient client;
	int32_t clientId = 0;
	manager.addEndpoint (&clientId, &client);
	for (auto _ : state)
	{
		SpeakerProcess program (ZC_SIMSPEAKER, {"--count", std::to_string (kSpeakers)});
		if (program.readLine () != "ready 64")
		{
			state.SkipWithError ("simspeaker did not start");
			break;
		}
		servers.waitFor (size_t (kSpeakers), std::chrono::seconds (30));
		std::vector<int32_t> ids = servers.list ();
		std::string subscribe = subscribeText (23117, "levl redu cred lred");
		for (int32_t id : ids)
		{
			auto message = EventRecordTest::plainRecord<JsonMessageEvent> (uint32_t (clientId), uint32_t (id));
			message.data = reinterpret_cast<const uint8_t*> (subscribe.data ());
			message.length = uint32_t (subscribe.size ());
			manager.sendEvent (&message, false);
		}
		// Settle: every subscription answered, then measure a steady window.
		auto settle = std::chrono::steady_clock::now () + std::chrono::seconds (2);
		while (std::chrono::steady_clock::now () < settle)
		{
			manager.processTick ();
			std::this_thread::sleep_for (kTickPace);
		}
		int64_t metersBefore = client.meters;
		double cpuBefore = cpuSeconds (program.getPid ());
		auto start = std::chrono::steady_clock::now ();
		auto nextAlive = start;
		while (std::chrono::steady_clock::now () - start < std::chrono::duration<double> (kSeconds))
		{
			if (std::chrono::steady_clock::now () >= nextAlive)
			{
				for (int32_t id : ids)
				{
					auto alive = EventRecordTest::plainRecord<KeepAliveEvent> (uint32_t (clientId), uint32_t (id));
					manager.sendEvent (&alive, false);
				}
				nextAlive += std::chrono::milliseconds (1500);
			}
			manager.processTick ();
			std::this_thread::sleep_for (kTickPace);
		}
		double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
		double cpu = cpuSeconds (program.getPid ()) - cpuBefore;
		state.SetIterationTime (elapsed);
		state.counters["speakers"] = double (ids.size ());
		state.counters["speaker_cpu_percent"] = 100.0 * cpu / elapsed;
		state.counters["meter_frames_per_s"] = double (client.meters - metersBefore) / elapsed;
	}
	manager.removeEndpoint (&client);
	manager.removeServerObserver (&servers);
	manager.processTick ();
	manager.shutdown ();
}
BENCHMARK (SixtyFourSpeakersWithMetersInOneProgram)->Iterations (1)->UseManualTime ()->Unit (benchmark::kSecond);

} // namespace
