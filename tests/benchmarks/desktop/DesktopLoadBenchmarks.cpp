// What the desktop costs over time, as a share of one core (the X server's
// own work apart), each figure a counter "core_percent" over a window of
// real time:
//
// - the program (zelt-control, a child process) idle with no speakers on a
//   display and headless (goal: under 1 %), and beside 8 quiet simulated
//   speakers (simspeaker --quiet) on a display and headless (goal: within
//   1 point of headless); beside them the peer, a plain GTK window with a
//   10 ms timer, the pace of the GUI's passes while idle tasks are listed.
//
// The program runs need discovery: run the binary inside
// ../shared/tools/netns-run -- xvfb-run -a -s "-screen 0 1920x1200x24".

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kPeerVariable = "ZC_DESKTOP_BENCHMARK_PEER";
constexpr auto kSettle = std::chrono::seconds (4);
constexpr auto kWindow = std::chrono::seconds (5);

double wallSeconds ()
{
	return std::chrono::duration<double> (std::chrono::steady_clock::now ().time_since_epoch ()).count ();
}

/** User and system time of a child so far, in seconds; negative when gone. */
double childSeconds (pid_t pid)
{
	std::ifstream file ("/proc/" + std::to_string (pid) + "/stat");
	std::string text;
	if (!std::getline (file, text))
		return -1;
	// The fields after the command's closing parenthesis: utime and stime
	// are the 12th and 13th of them.
	std::istringstream rest (text.substr (text.rfind (')') + 2));
	std::string field;
	double ticks = 0;
	for (int index = 0; index < 13 && rest >> field; index++)
		if (index >= 11)
			ticks += std::stod (field);
	return ticks / double (sysconf (_SC_CLK_TCK));
}

/** The peer's child: a plain GTK window with a 10 ms timer, until killed. */
const bool peerChild = [] {
	if (!std::getenv (kPeerVariable))
		return false;
	if (!gtk_init_check (nullptr, nullptr))
		_exit (1);
	GtkWidget* window = gtk_window_new (GTK_WINDOW_TOPLEVEL);
	gtk_window_set_default_size (GTK_WINDOW (window), 1280, 800);
	gtk_container_add (GTK_CONTAINER (window), gtk_drawing_area_new ());
	gtk_widget_show_all (window);
	g_timeout_add (
		10, [] (gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
	gtk_main ();
	_exit (0);
}();

/** A child process that is ended (SIGTERM, then SIGKILL) with the object. */
struct Child
{
	pid_t pid = -1;
	FILE* output = nullptr;

	/** Starts the program with the arguments and environment additions;
	    with readOutput, its standard output is kept readable. */
	Child (const std::vector<std::string>& arguments, const std::vector<std::string>& environment, bool readOutput)
	{
		int pipeEnds[2] = {-1, -1};
		if (readOutput && pipe (pipeEnds) != 0)
			return;
		pid = fork ();
		if (pid == 0)
		{
			if (readOutput)
			{
				dup2 (pipeEnds[1], STDOUT_FILENO);
				close (pipeEnds[0]);
				close (pipeEnds[1]);
			}
			for (const std::string& entry : environment)
				putenv (strdup (entry.c_str ()));
			std::vector<char*> argv;
			for (const std::string& argument : arguments)
				argv.push_back (const_cast<char*> (argument.c_str ()));
			argv.push_back (nullptr);
			execv (argv[0], argv.data ());
			_exit (127);
		}
		if (readOutput)
		{
			close (pipeEnds[1]);
			output = fdopen (pipeEnds[0], "r");
		}
	}
	~Child ()
	{
		if (pid > 0)
		{
			kill (pid, SIGTERM);
			int status = 0;
			auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (10);
			while (waitpid (pid, &status, WNOHANG) == 0)
			{
				if (std::chrono::steady_clock::now () > deadline)
				{
					kill (pid, SIGKILL);
					waitpid (pid, &status, 0);
					break;
				}
				std::this_thread::sleep_for (std::chrono::milliseconds (20));
			}
		}
		if (output)
			fclose (output);
	}
	/** The first line of its output starts with the text. */
	bool said (const char* text)
	{
		char line[256] = {};
		return output && fgets (line, sizeof (line), output) && std::strncmp (line, text, std::strlen (text)) == 0;
	}
};

/** The child's share of one core over the window, after it settled. */
double coreShare (pid_t pid)
{
	std::this_thread::sleep_for (kSettle);
	double cpuBefore = childSeconds (pid);
	double wallBefore = wallSeconds ();
	std::this_thread::sleep_for (kWindow);
	double cpuAfter = childSeconds (pid);
	if (cpuBefore < 0 || cpuAfter < 0)
		return -1;
	return (cpuAfter - cpuBefore) / (wallSeconds () - wallBefore);
}

std::string freshHome ()
{
	char name[] = "/tmp/desktop-benchmark-XXXXXX";
	return mkdtemp (name) ? std::string (name) : std::string ("/tmp");
}

/** The program idle beside range(0) quiet speakers, on the display
    (range(1) 1) or headless (0). */
void BM_ProgramIdle (benchmark::State& state)
{
	int64_t speakers = state.range (0);
	bool onDisplay = state.range (1) != 0;
	if (onDisplay && !std::getenv ("DISPLAY"))
	{
		state.SkipWithError ("no DISPLAY: run under xvfb-run");
		return;
	}
	std::unique_ptr<Child> simulator;
	if (speakers > 0)
	{
		simulator = std::make_unique<Child> (
			std::vector<std::string> {ZC_SIMSPEAKER, "--count", std::to_string (speakers), "--quiet"},
			std::vector<std::string> {}, true);
		if (!simulator->said ("ready"))
		{
			state.SkipWithError ("simspeaker did not start (run inside netns-run)");
			return;
		}
	}
	std::string home = freshHome ();
	std::vector<std::string> environment {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
	                                      "XDG_DATA_HOME=" + home + "/data", "XDG_CACHE_HOME=" + home + "/cache",
	                                      "XDG_DOCUMENTS_DIR=" + home + "/Documents"};
	std::vector<std::string> arguments {ZC_PROGRAM};
	if (!onDisplay)
		arguments.push_back ("--headless");
	for (auto _ : state)
	{
		Child program (arguments, environment, false);
		double share = coreShare (program.pid);
		if (share < 0)
		{
			state.SkipWithError ("the program ended early");
			break;
		}
		state.SetIterationTime (std::chrono::duration<double> (kWindow).count ());
		state.counters["core_percent"] = share * 100;
	}
	state.counters["speakers"] = double (speakers);
	state.counters["on_display"] = onDisplay ? 1 : 0;
	std::string command = "rm -rf '" + home + "'";
	(void)!std::system (command.c_str ());
}
BENCHMARK (BM_ProgramIdle)
	->Args ({0, 1})
	->Args ({0, 0})
	->Args ({8, 1})
	->Args ({8, 0})
	->UseManualTime ()
	->Iterations (1)
	->Unit (benchmark::kMillisecond);

/** The peer: a plain GTK window with a 10 ms timer. */
void BM_PlainGtkWindowIdle (benchmark::State& state)
{
	if (!std::getenv ("DISPLAY"))
	{
		state.SkipWithError ("no DISPLAY: run under xvfb-run");
		return;
	}
	for (auto _ : state)
	{
		Child peer ({"/proc/self/exe"}, {std::string (kPeerVariable) + "=1"}, false);
		double share = coreShare (peer.pid);
		if (share < 0)
		{
			state.SkipWithError ("the peer ended early");
			break;
		}
		state.SetIterationTime (std::chrono::duration<double> (kWindow).count ());
		state.counters["core_percent"] = share * 100;
	}
}
BENCHMARK (BM_PlainGtkWindowIdle)->UseManualTime ()->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace
