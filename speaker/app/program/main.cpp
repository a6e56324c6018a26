#include "speaker/app/ProgramRun.h"
#include "speaker/app/ScenarioRunner.h"

#include "platform/gui/Gui.h"

int main (int argc, char* argv[])
{
	// The GUI set is chosen here, before anything starts: the headless GUI
	// stand-in, which quits on the first termination signal.
	GetGUI ()->handleTerminationSignals (true);
	// The headless user, only with its command-line option; a bad script ends here.
	if (int32_t code = ScenarioRunner::startFromArguments (argc, argv); code > 0)
		return code;
	return programMain (argc, argv);
}
