#include "text/module/ModuleMain.h"

int32_t VyrModuleMain (void* /*bundle*/, int32_t /*phase*/)
{
	return 1;
}
