// The speaker list under a flood of made-up announcements, against its goals:
// a real speaker (a simspeaker process) listed, subscribed and synchronized,
// then 5,000 alive announcements of speakers that no device stands behind
// broadcast within 0.6 s from another socket, while the GUI's passes run as
// the program's loop runs them. Reported: the longest pass (goal: under
// 100 ms), the peak of the process's resident memory over the baseline
// taken before the flood (goal: under 150 MB), how many speakers were listed
// and waited at most, and how many of the real speaker's values, sent once a
// second, reached its tree. The peer is the same run without the flood.
// Run inside netns-run:
//
//     ../shared/tools/netns-run -- build/tests/benchmarks/speaker_app_benchmarks --benchmark_filter=Flood

#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerNetworkManager.h"

#include "speaker/SpeakerRootComponent.h"

#include "DiscoveryTestSupport.h"
#include "SpeakerProcess.h"

#include "client/ClientConnection.h"
#include "discovery/UdpTransport.h"
#include "params/IParameter.h"
#include "platform/files/NativeFileSystem.h"
#include "platform/gui/Gui.h"
#include "platform/system/SignalHandler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

/** The process's resident memory in bytes. */
double residentBytes ()
{
	std::ifstream status ("/proc/self/status");
	std::string line;
	while (std::getline (status, line))
		if (line.rfind ("VmRSS:", 0) == 0)
			return std::atof (line.c_str () + 6) * 1024.;
	return 0.;
}

/** Broadcasts count alive announcements of made-up speakers within the time. */
void flood (int count, std::chrono::milliseconds within)
{
	using namespace DiscoveryTest;
	RawUdp sender {SocketAddress ()};
	const SocketAddress broadcast = SocketAddress::ipv4 (255, 255, 255, 255, UdpTransport::kDiscoveryPort);
	constexpr int kBurst = 50;
	Clock::time_point start = Clock::now ();
	for (int sent = 0; sent < count; sent++)
	{
		if (sent % kBurst == 0)
			std::this_thread::sleep_until (start + within * sent / count);
		DiscoveryAliveEvent alive = aliveRecord (uint32_t (2000000 + sent), "ZeltJ5/1.4", "SPK", "made-up");
		char pid[32];
		std::snprintf (pid, sizeof (pid), "MADE-UP-%05d", sent);
		std::snprintf (alive.pid, sizeof (alive.pid), "%s", pid);
		// A port where nothing listens: the made-up speakers' connections fail.
		sender.send (datagramOf (alive, 9), broadcast);
	}
}

float positionOf (SpeakerNetworkItem& item, const char* path)
{
	IParameter* param = item.getComponentRef ()->findParameterByPath (String (path));
	return param ? param->getNormalized () : -1.f;
}

std::string textOf (SpeakerNetworkItem& item, const char* path)
{
	String text;
	if (IParameter* param = item.getComponentRef ()->findParameterByPath (String (path)))
		param->toString (text, param->getValue ());
	MutableCString bytes (text, TextEncoding::kUTF8);
	return bytes.str () ? bytes.str () : "";
}

void FloodOf5000AnnouncementsBesideAListedSpeaker (benchmark::State& state)
{
	const int count = int (state.range (0));
	char folder[] = "/tmp/flood-bench-XXXXXX";
	if (mkdtemp (folder) == nullptr)
	{
		state.SkipWithError ("no folder");
		return;
	}
	ClientConnection::setIdentifierFolder (std::string (folder) + "/settings");
	SpeakerRootComponent::loadComponentDefinitions ();

	double longestPass = 0.;
	double slowPasses = 0.;
	double peakOver = 0.;
	double mostListed = 0.;
	double mostWaiting = 0.;
	double valuesSent = 0.;
	double valuesArrived = 0.;
	for (auto _ : state)
	{
		AutoPtr<SpeakerNetworkManager> manager (new SpeakerNetworkManager);
		manager->startNetwork ();
		SimSpeaker::SpeakerProcess real (
			ZC_SIMSPEAKER, std::vector<std::string> {"--type", "ZeltJ5/1.4", "--pid", "SIM-REAL", "--quiet"});
		if (real.readLine () != "ready 1")
		{
			state.SkipWithError ("the speaker program does not start");
			break;
		}
		auto passFor = [&] (std::chrono::milliseconds time, const std::function<bool ()>& done) {
			Clock::time_point end = Clock::now () + time;
			while (Clock::now () < end && !done ())
			{
				Clock::time_point start = Clock::now ();
				GetGUI ()->runPass ();
				std::this_thread::sleep_until (start + std::chrono::milliseconds (10));
			}
			return done ();
		};
		SpeakerNetworkItem* item = nullptr;
		auto synchronized = [&] {
			item = manager->findItemByName (String ("SIM-REAL"));
			return item && textOf (*item, "Speaker/id") == "SIM-REAL";
		};
		if (!passFor (std::chrono::seconds (20), synchronized))
		{
			state.SkipWithError ("the real speaker is not listed");
			break;
		}

		double baseline = residentBytes ();
		std::thread flooding (flood, count, std::chrono::milliseconds (600));
		// As long as the made-up speakers take to time out, and some more.
		Clock::time_point end = Clock::now () + std::chrono::seconds (30);
		Clock::time_point nextValue = Clock::now ();
		int value = 0;
		float expected = -1.f;
		while (Clock::now () < end)
		{
			Clock::time_point start = Clock::now ();
			GetGUI ()->runPass ();
			double took = std::chrono::duration<double, std::milli> (Clock::now () - start).count ();
			longestPass = std::max (longestPass, took);
			slowPasses += took > 100. ? 1 : 0;
			peakOver = std::max (peakOver, residentBytes () - baseline);
			mostListed = std::max (mostListed, double (manager->countSpeakerItems ()));
			mostWaiting = std::max (mostWaiting, double (manager->countWaiting ()));
			// The real speaker sends a value once a second; it counts when the tree has it.
			item = manager->findItemByName (String ("SIM-REAL"));
			if (expected >= 0.f && item && std::abs (positionOf (*item, "Speaker/line/ch1/volume") - expected) < 1e-4f)
			{
				valuesArrived++;
				expected = -1.f;
			}
			if (Clock::now () >= nextValue)
			{
				value = (value + 1) % 10;
				expected = 0.05f + 0.09f * float (value);
				char line[64];
				std::snprintf (line, sizeof (line), "pv Speaker/line/ch1/volume %.2f", double (expected));
				real.command (line);
				valuesSent++;
				nextValue += std::chrono::seconds (1);
			}
			std::this_thread::sleep_until (start + std::chrono::milliseconds (10));
		}
		flooding.join ();
		manager->stopNetwork ();
		manager = nullptr;
		while (GetSignalHandler ()->processPending () > 0)
		{}
	}
	state.counters["longest_pass_ms"] = longestPass;
	state.counters["passes_over_100ms"] = slowPasses;
	state.counters["peak_MB_over_baseline"] = peakOver / (1024. * 1024.);
	state.counters["most_listed"] = mostListed;
	state.counters["most_waiting"] = mostWaiting;
	state.counters["values_sent"] = valuesSent;
	state.counters["values_arrived"] = valuesArrived;
	state.SetLabel ("goals: a pass under 100 ms, under 150 MB over the baseline, the real speaker's values arrive");
	ClientConnection::setIdentifierFolder ("");
	PlatformFiles::NativeFileSystem::removeFolder (folder, true);
}
BENCHMARK (FloodOf5000AnnouncementsBesideAListedSpeaker)
	->Arg (0)
	->Arg (5000)
	->Iterations (1)
	->Unit (benchmark::kSecond);

} // namespace
