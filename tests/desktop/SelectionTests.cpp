// Which GUI set a process runs: decided once at start from the display and
// the headless option, tried here in processes of their own.

#include "platform/guidesktop/DesktopGui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The two streams are kept apart because the chosen set is read from one and the number of
// messages from the other.
struct ProbeResult
{
	std::string out;
	std::string err;
};

std::string selfPath ()
{
	// The link names the running binary whatever the working directory is, so the tests can start
	// this same program again in another mode.
	return std::filesystem::read_symlink ("/proc/self/exe").string ();
}

std::string readAll (const std::string& path)
{
	std::ifstream file (path);
	std::stringstream text;
	text << file.rdbuf ();
	return text.str ();
}

/** Runs the probe without GDK_SCALE, with env's settings in front
    ("DISPLAY=:9", "-u DISPLAY"). */
ProbeResult probe (const std::string& environment, bool headless)
{
	// The process id keeps test runs that go on at the same time from sharing the file.
	std::string errFile = testing::TempDir () + "probe-err-" + std::to_string (getpid ());
	// The variable is removed before the case's settings are applied, so a GDK_SCALE given by the
	// case still counts and one inherited from the caller does not.
	std::string command = "env -u GDK_SCALE " + environment + " '" + selfPath () + "' --select-probe" +
	                      (headless ? " --headless" : "") + " 2>'" + errFile + "'";
	ProbeResult result;
	if (FILE* pipe = popen (command.c_str (), "r"))
	{
		char buffer[256];
		// Reads up to the end of the output before closing, so the probe can write all of it. If
		// the pipe could not be opened, the output stays empty and the comparison in the test
		// fails.
		while (std::fgets (buffer, sizeof (buffer), pipe))
			result.out += buffer;
		pclose (pipe);
	}
	result.err = readAll (errFile);
	std::filesystem::remove (errFile);
	return result;
}

size_t lineCount (const std::string& text)
{
	// Counts line ends, so a last line without one is not counted.
	return size_t (std::count (text.begin (), text.end (), '\n'));
}

TEST (DesktopSelection, TheDisplayAndTheHeadlessOptionPickTheSet)
{
	const char* display = std::getenv ("DISPLAY");
	if (!display || !*display)
		GTEST_SKIP () << "no X display";
	std::string here = std::string ("DISPLAY=") + display;
	struct Case
	{
		const char* name;
		std::string environment;
		bool headless;
		const char* out;
		size_t errLines;
	};
	// An unset or empty display is a quiet choice of the headless set, while one that is named but
	// cannot be opened costs one message. A scale out of range or unreadable is corrected with one
	// message: 64 becomes 4, and 0, -1 and x become 1.
	const Case cases[] = {
		{"display set", here, false, "desktop 1\n", 0},
		{"display unset", "-u DISPLAY", false, "headless 1\n", 0},
		{"display dead", "DISPLAY=:4711", false, "headless 1\n", 1},
		{"display empty", "DISPLAY=", false, "headless 1\n", 0},
		{"headless asked", here, true, "headless 1\n", 0},
		{"GDK_SCALE 0", here + " GDK_SCALE=0", false, "desktop 1\n", 1},
		{"GDK_SCALE -1", here + " GDK_SCALE=-1", false, "desktop 1\n", 1},
		{"GDK_SCALE 3", here + " GDK_SCALE=3", false, "desktop 3\n", 0},
		{"GDK_SCALE 64", here + " GDK_SCALE=64", false, "desktop 4\n", 1},
		{"GDK_SCALE x", here + " GDK_SCALE=x", false, "desktop 1\n", 1},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		ProbeResult result = probe (entry.environment, entry.headless);
		EXPECT_EQ (result.out, entry.out);
		EXPECT_EQ (lineCount (result.err), entry.errLines) << result.err;
	}
}

TEST (DesktopSelection, OnlyTheDesktopTestsOfTheTestBinariesLinkGtk)
{
	namespace fs = std::filesystem;
	int32_t checked = 0;
	for (const fs::directory_entry& entry : fs::directory_iterator (ZC_TESTS_DIR))
	{
		std::string name = entry.path ().filename ().string ();
		// The length is tested first, as size () - 6 would wrap around for a shorter name.
		if (!entry.is_regular_file () || name.size () < 6 || name.compare (name.size () - 6, 6, "_tests") != 0)
			continue;
		// The dynamic section lists the libraries a binary itself asks for, not those they pull
		// in. grep prints 0 when there is no match, which the conversion below turns into false.
		std::string command = "readelf -d '" + entry.path ().string () + "' | grep -c 'libgtk-3'";
		std::string out;
		if (FILE* pipe = popen (command.c_str (), "r"))
		{
			char buffer[64];
			while (std::fgets (buffer, sizeof (buffer), pipe))
				out += buffer;
			pclose (pipe);
		}
		bool linksGtk = std::atoi (out.c_str ()) > 0;
		EXPECT_EQ (linksGtk, name == "desktop_tests") << name;
		checked++;
	}
	// Without this a wrong or nearly empty folder would pass, as the loop would have nothing to
	// compare.
	EXPECT_GT (checked, 5);
}

TEST (DesktopSelection, GdkScaleTextsAreClampedToOneToFour)
{
	// The whole text must be a number: "2x" gives 1 and not 2. A number too large for any integer
	// type still counts as large and gives 4.
	const std::pair<const char*, int32_t> cases[] = {{nullptr, 1}, {"", 1},  {"0", 1},  {"-1", 1},
	                                                 {"1", 1},     {"2", 2}, {"3", 3},  {"4", 4},
	                                                 {"64", 4},    {"x", 1}, {"2x", 1}, {"99999999999999999999", 4}};
	for (auto [text, scale] : cases)
		EXPECT_EQ (DesktopGui::scaleOf (text), scale) << (text ? text : "(unset)");
}

} // namespace

namespace {

/** Starts a private X server and answers its display number, or -1. */
int32_t startServer (pid_t& server)
{
	int fds[2];
	if (pipe (fds) != 0)
		return -1;
	server = fork ();
	if (server == 0)
	{
		close (fds[0]);
		std::string fd = std::to_string (fds[1]);
		// The server writes its display number and a line end to the descriptor once it is ready,
		// so reading the number also waits for the start. The descriptor stays open across the
		// exec.
		execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str (), "-screen", "0", "640x480x24", "-nolisten", "tcp",
		        static_cast<char*> (nullptr));
		// Leaves without running the exit handlers or flushing the buffers copied from the test
		// process.
		_exit (127);
	}
	// The parent must drop its own writing end, or the read below would never see the end of the
	// pipe when the server fails to start. In that case the number stays empty and the answer is
	// -1.
	close (fds[1]);
	std::string number;
	char c = 0;
	while (read (fds[0], &c, 1) == 1 && c != '\n')
		number += c;
	close (fds[0]);
	return number.empty () ? -1 : std::atoi (number.c_str ());
}

/** Waits for the child's end up to the milliseconds (a blocking poll on its
    pid descriptor); answers its exit status, or -1 when it did not end. */
int32_t waitForExit (pid_t child, int32_t milliseconds)
{
	// The descriptor becomes readable when the process ends, which lets poll wait with a time
	// limit.
	int descriptor = int (syscall (SYS_pidfd_open, child, 0));
	if (descriptor < 0)
		return -1;
	pollfd watch {descriptor, POLLIN, 0};
	int ready = poll (&watch, 1, milliseconds);
	close (descriptor);
	// On a timeout the child is still running and not reaped; the caller has to end it and collect
	// it.
	if (ready != 1)
		return -1;
	int status = 0;
	if (waitpid (child, &status, 0) != child)
		return -1;
	// A death by signal is told apart from an exit: signal 15 gives 143.
	return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
}

TEST (DesktopSelection, ALostDisplayEndsTheProgramWithOneMessage)
{
	if (access ("/usr/bin/Xvfb", X_OK) != 0)
		GTEST_SKIP () << "no Xvfb";
	pid_t server = 0;
	int32_t display = startServer (server);
	ASSERT_GE (display, 0);
	std::string errFile = testing::TempDir () + "lost-err-" + std::to_string (getpid ());
	int outPipe[2];
	ASSERT_EQ (pipe (outPipe), 0);
	pid_t program = fork ();
	if (program == 0)
	{
		// From here on the child's output goes to the pipe and its messages to the file, and the
		// exec keeps both.
		dup2 (outPipe[1], STDOUT_FILENO);
		int err = open (errFile.c_str (), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		dup2 (err, STDERR_FILENO);
		std::string value = ":" + std::to_string (display);
		setenv ("DISPLAY", value.c_str (), 1);
		unsetenv ("GDK_SCALE");
		execl (selfPath ().c_str (), selfPath ().c_str (), "--window-probe", static_cast<char*> (nullptr));
		_exit (127);
	}
	close (outPipe[1]);
	std::string shown;
	char c = 0;
	// Blocks until the program reports its window, so the server is not killed before the program
	// is connected to it.
	while (read (outPipe[0], &c, 1) == 1 && c != '\n')
		shown += c;
	close (outPipe[0]);
	EXPECT_EQ (shown, "shown");

	kill (server, SIGKILL);
	// Collecting the server makes sure it is gone before the program's two seconds begin.
	waitpid (server, nullptr, 0);
	int32_t status = waitForExit (program, 2000);
	if (status < 0)
	{
		kill (program, SIGKILL);
		waitpid (program, nullptr, 0);
	}
	// An exit status of 1 means the program ended by itself; a crash would give 128 or more.
	EXPECT_EQ (status, 1);
	std::string err = readAll (errFile);
	EXPECT_EQ (lineCount (err), 1u) << err;
	std::filesystem::remove (errFile);
}

} // namespace
