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
#include <unistd.h>

namespace {

struct ProbeResult
{
	std::string out;
	std::string err;
};

std::string selfPath ()
{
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
	std::string errFile = testing::TempDir () + "probe-err-" + std::to_string (getpid ());
	std::string command = "env -u GDK_SCALE " + environment + " '" + selfPath () + "' --select-probe" +
	                      (headless ? " --headless" : "") + " 2>'" + errFile + "'";
	ProbeResult result;
	if (FILE* pipe = popen (command.c_str (), "r"))
	{
		char buffer[256];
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
		if (!entry.is_regular_file () || name.size () < 6 || name.compare (name.size () - 6, 6, "_tests") != 0)
			continue;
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
	EXPECT_GT (checked, 5);
}

TEST (DesktopSelection, GdkScaleTextsAreClampedToOneToFour)
{
	const std::pair<const char*, int32_t> cases[] = {{nullptr, 1}, {"", 1},  {"0", 1},  {"-1", 1},
	                                                 {"1", 1},     {"2", 2}, {"3", 3},  {"4", 4},
	                                                 {"64", 4},    {"x", 1}, {"2x", 1}, {"99999999999999999999", 4}};
	for (auto [text, scale] : cases)
		EXPECT_EQ (DesktopGui::scaleOf (text), scale) << (text ? text : "(unset)");
}

} // namespace
