// The ThreadSanitizer build's suppressions name only the system libraries'
// own races: a race of ours between a worker thread and an idle callback
// that GLib's main loop runs on the GUI thread, as every pass of the
// program's GUI runs, is still reported with them. The probe runs in a
// process of its own ("--race-probe"); the check runs only in the
// ThreadSanitizer build.

#include "DesktopSupport.h"

#include <glib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

/** Written by both threads without a lock: the race. */
int racedValue = 0;

struct RaceState
{
	GMainLoop* loop = nullptr;
	// GLib's own lock and condition, which ThreadSanitizer does not see: the
	// idle callback waits for the worker's write without ordering the two
	// writes for it (the flag itself is atomic, so that it is no race).
	GMutex lock;
	GCond written;
	std::atomic<bool> workerDone {false};
};

gboolean writeFromIdle (gpointer data)
{
	auto* state = static_cast<RaceState*> (data);
	g_mutex_lock (&state->lock);
	while (!state->workerDone.load (std::memory_order_relaxed))
		g_cond_wait (&state->written, &state->lock);
	g_mutex_unlock (&state->lock);
	racedValue = 2;
	g_main_loop_quit (state->loop);
	return G_SOURCE_REMOVE;
}

} // namespace

namespace DesktopTest {

int runRaceProbe ()
{
	RaceState state;
	g_mutex_init (&state.lock);
	g_cond_init (&state.written);
	state.loop = g_main_loop_new (nullptr, FALSE);
	g_idle_add (writeFromIdle, &state);
	std::thread worker ([&state] {
		racedValue = 1;
		g_mutex_lock (&state.lock);
		state.workerDone.store (true, std::memory_order_relaxed);
		g_cond_signal (&state.written);
		g_mutex_unlock (&state.lock);
	});
	g_main_loop_run (state.loop);
	worker.join ();
	g_main_loop_unref (state.loop);
	g_cond_clear (&state.written);
	g_mutex_clear (&state.lock);
	std::printf ("value %d\n", racedValue);
	return 0;
}

} // namespace DesktopTest

#if defined(__SANITIZE_THREAD__)
#define ZC_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZC_THREAD_SANITIZER 1
#endif
#endif

TEST (ThreadSanitizerSuppressions, ARaceOfOursOnGlibsMainLoopIsStillReported)
{
#ifndef ZC_THREAD_SANITIZER
	GTEST_SKIP () << "not the ThreadSanitizer build";
#else
	std::string self = std::filesystem::read_symlink ("/proc/self/exe").string ();
	std::string errors = testing::TempDir () + "race-probe-" + std::to_string (::getpid ());
	std::string command = "env TSAN_OPTIONS='suppressions=" ZC_TSAN_SUPPRESSIONS " history_size=7 exitcode=66' '" +
	                      self + "' --race-probe 2>'" + errors + "'";
	int status = std::system (command.c_str ());
	std::string report;
	if (FILE* file = std::fopen (errors.c_str (), "r"))
	{
		char buffer[4096];
		size_t count = 0;
		while ((count = std::fread (buffer, 1, sizeof (buffer), file)) > 0)
			report.append (buffer, count);
		std::fclose (file);
	}
	std::filesystem::remove (errors);
	EXPECT_NE (report.find ("WARNING: ThreadSanitizer: data race"), std::string::npos) << report;
	EXPECT_NE (report.find ("writeFromIdle"), std::string::npos) << report;
	EXPECT_NE (status, 0) << report;
#endif
}
