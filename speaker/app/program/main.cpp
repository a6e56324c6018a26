#include "speaker/app/ProgramRun.h"
#include "speaker/app/ScenarioRunner.h"

int main (int argc, char* argv[])
{
	// The headless user, only with its command-line option; a bad script ends here.
	if (int32_t code = ScenarioRunner::startFromArguments (argc, argv); code > 0)
		return code;
	return programMain (argc, argv);
}
