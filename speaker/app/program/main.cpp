#include "speaker/app/ProgramRun.h"

#include "platform/gui/Gui.h"

int main (int argc, char* argv[])
{
	// The GUI set is chosen here, before anything starts: the headless GUI
	// stand-in, which quits on the first termination signal.
	GetGUI ()->handleTerminationSignals (true);
	return programMain (argc, argv);
}
