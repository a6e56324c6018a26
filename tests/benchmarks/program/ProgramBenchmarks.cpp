// The program's run road against its goals: from the entry to the first
// idle pass of the event loop (start-up done, discovery running) under 1 s;
// the quit with 8 subscribed speakers (from the quit to the end of the road,
// frameworks stopped) under 1 s, with the time until the 8 speakers of a
// simspeaker process are listed counted beside it; 64 quiet subscribed
// speakers costing the program under 2 % of one core. Each run is a forked
// child of this process, which itself never starts the runtime, so every run
// starts fresh. Run inside ../shared/tools/netns-run --.

#include "speaker/app/ProgramRun.h"
#include "speaker/app/SpeakerNetworkManager.h"

#include "IdleAction.h"
#include "SpeakerProcess.h"

#include "client/ClientConnection.h"
#include "platform/files/SystemFolders.h"
#include "platform/gui/Gui.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

/** Seconds the child measured; negative when a step did not happen. */
struct RunTimes
{
	double startToIdle = -1;
	double listed = -1;
	double quit = -1;
	/** The process's CPU time over the quiet window, as a share of its length. */
	double quietShare = -1;
};

double secondsSince (Clock::time_point start)
{
	return std::chrono::duration<double> (Clock::now () - start).count ();
}

double processSeconds ()
{
	timespec now {};
	clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
	return double (now.tv_sec) + double (now.tv_nsec) / 1e9;
}

/** The program's road in a forked child that quits once the given number of
    speakers is listed and subscribed (at once for none), after a quiet
    window of the given length when one is asked for. */
RunTimes runProgram (int32_t speakers, std::chrono::milliseconds quietWindow = std::chrono::milliseconds (0))
{
	RunTimes times;
	int channel[2];
	if (pipe (channel) != 0)
		return times;
	pid_t child = fork ();
	if (child == 0)
	{
		close (channel[0]);
		char name[] = "/tmp/zelt-bench-XXXXXX";
		if (!mkdtemp (name))
			_exit (1);
		PlatformFiles::SystemFolders::setRoot (name);
		ClientConnection::setIdentifierFolder (std::string (name) + "/settings");

		RunTimes measured;
		Clock::time_point start = Clock::now ();
		Clock::time_point quitAt;
		Clock::time_point listedAt;
		Clock::time_point quietFrom;
		double quietCpu = 0;
		AutoPtr<IdleAction> watcher (new IdleAction ([&] {
			if (measured.startToIdle < 0)
				measured.startToIdle = secondsSince (start);
			SpeakerNetworkManager* list = SpeakerNetworkManager::peek ();
			int32_t count = list ? list->countSpeakerItems () : 0;
			if (count < speakers)
				return false;
			if (measured.listed < 0)
			{
				measured.listed = secondsSince (start);
				listedAt = Clock::now ();
			}
			// The subscriptions answered before the quit is timed.
			if (speakers > 0 && Clock::now () - listedAt < std::chrono::milliseconds (500))
				return false;
			if (quietWindow.count () > 0)
			{
				if (measured.quietShare < 0 && quietCpu == 0)
				{
					quietFrom = Clock::now ();
					quietCpu = processSeconds ();
					return false;
				}
				if (Clock::now () - quietFrom < quietWindow)
					return false;
				measured.quietShare = (processSeconds () - quietCpu) / secondsSince (quietFrom);
			}
			quitAt = Clock::now ();
			GetGUI ()->quit (0);
			return true;
		}));
		GetGUI ()->addIdleTask (watcher);
		char program[] = "zelt-control";
		char* argv[] = {program, nullptr};
		int code = programMain (1, argv);
		measured.quit = secondsSince (quitAt);
		ssize_t written = write (channel[1], &measured, sizeof (measured));
		std::string remove = std::string ("rm -rf '") + name + "'";
		(void)!system (remove.c_str ());
		_exit (written == sizeof (measured) ? code : 1);
	}
	close (channel[1]);
	ssize_t got = read (channel[0], &times, sizeof (times));
	close (channel[0]);
	int status = 0;
	waitpid (child, &status, 0);
	if (got != sizeof (times) || !WIFEXITED (status) || WEXITSTATUS (status) != 0)
		times = RunTimes ();
	return times;
}

/** A simspeaker process playing the speakers, or null (the benchmark then
    skips) when it does not start. */
std::unique_ptr<SimSpeaker::SpeakerProcess> startSpeakers (benchmark::State& state, int32_t count)
{
	auto speakers = std::make_unique<SimSpeaker::SpeakerProcess> (
		ZC_SIMSPEAKER, std::vector<std::string> {"--count", std::to_string (count)});
	if (speakers->readLine () == "ready " + std::to_string (count))
		return speakers;
	state.SkipWithError ("simspeaker did not start");
	return nullptr;
}

void BM_ProgramStartToIdle (benchmark::State& state)
{
	for (auto _ : state)
	{
		RunTimes times = runProgram (0);
		if (times.startToIdle < 0)
		{
			state.SkipWithError ("the program did not reach its event loop");
			break;
		}
		state.SetIterationTime (times.startToIdle);
		state.counters["quit_ms"] = times.quit * 1000;
	}
}
BENCHMARK (BM_ProgramStartToIdle)->UseManualTime ()->Unit (benchmark::kMillisecond)->Iterations (10);

void BM_ProgramQuitWith8Speakers (benchmark::State& state)
{
	constexpr int32_t kSpeakers = 8;
	auto speakers = startSpeakers (state, kSpeakers);
	if (!speakers)
		return;
	for (auto _ : state)
	{
		RunTimes times = runProgram (kSpeakers);
		if (times.listed < 0 || times.quit < 0)
		{
			state.SkipWithError ("the speakers were not listed");
			break;
		}
		state.SetIterationTime (times.quit);
		state.counters["listed_ms"] = times.listed * 1000;
		state.counters["start_to_idle_ms"] = times.startToIdle * 1000;
	}
}
BENCHMARK (BM_ProgramQuitWith8Speakers)->UseManualTime ()->Unit (benchmark::kMillisecond)->Iterations (5);

// 64 quiet speakers (no meters asked for, nothing changing) listed and
// subscribed: the program's share of one core over 5 s (against the 2 %
// goal), reported as the counter; the time is the window's.
void BM_ProgramIdleWith64Speakers (benchmark::State& state)
{
	constexpr int32_t kSpeakers = 64;
	auto speakers = startSpeakers (state, kSpeakers);
	if (!speakers)
		return;
	for (auto _ : state)
	{
		RunTimes times = runProgram (kSpeakers, std::chrono::seconds (5));
		if (times.quietShare < 0)
		{
			state.SkipWithError ("the speakers were not listed");
			break;
		}
		state.SetIterationTime (5.0);
		state.counters["core_percent"] = times.quietShare * 100;
		state.counters["listed_ms"] = times.listed * 1000;
	}
}
BENCHMARK (BM_ProgramIdleWith64Speakers)->UseManualTime ()->Unit (benchmark::kMillisecond)->Iterations (2);

} // namespace
