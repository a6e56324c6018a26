#include "speaker/app/ProgramRun.h"

int main (int argc, char* argv[])
{
	return programMain (argc, argv);
}
