// The desktop tests' entry: the desktop set is chosen as the program chooses
// it, once for the whole binary. Started with "--select-probe [--headless]"
// it only makes that choice and prints it, so that the choice itself can be
// tested in a process of its own under each environment; with
// "--window-probe" it shows a window and runs the loop; with "--race-probe"
// it runs a race of two threads for ThreadSanitizer to report.

#include "DesktopSupport.h"

#include "platform/gui/Gui.h"
#include "platform/guidesktop/DesktopGui.h"
#include "platform/guidesktop/DesktopWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main (int argc, char** argv)
{
	if (argc >= 2 && std::strcmp (argv[1], "--select-probe") == 0)
	{
		bool headless = argc >= 3 && std::strcmp (argv[2], "--headless") == 0;
		DesktopGui::Choice choice = DesktopGui::select (headless);
		std::printf ("%s %d\n", choice == DesktopGui::kDesktop ? "desktop" : "headless", int (DesktopGui::getScale ()));
		return 0;
	}
	if (argc >= 2 && std::strcmp (argv[1], "--race-probe") == 0)
		return DesktopTest::runRaceProbe ();
	// The file chooser keeps its settings in memory, not in the user's.
	setenv ("GSETTINGS_BACKEND", "memory", 1);
	DesktopGui::select (false);
	if (argc >= 2 && std::strcmp (argv[1], "--window-probe") == 0)
	{
		// A window on the loop until the display goes away.
		if (DesktopGui::select (false) != DesktopGui::kDesktop)
			return 3;
		AutoPtr<DesktopWindow> window (DesktopWindow::create (String ("Probe"), 200, 100));
		window->show ();
		std::printf ("shown\n");
		std::fflush (stdout);
		return GetGUI ()->runEventLoop ();
	}
	::testing::InitGoogleTest (&argc, argv);
	DesktopTest::failTestsOnGtkWarnings ();
	return RUN_ALL_TESTS ();
}
