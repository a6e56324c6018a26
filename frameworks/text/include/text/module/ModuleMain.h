#pragma once
// Module entry that the program looks up in each of its frameworks.

#include "text/VyrExport.h"

#include <cstdint>

enum ModulePhase : int32_t
{
	kModuleInit = 1, ///< after loading
	kModuleExit = 2  ///< before exit
};

/** vyrtext needs no explicit start or stop: everything it keeps is made on
    first use or at load and released at unload. Answers 1 in every phase. */
VYR_EXPORT int32_t VyrModuleMain (void* bundle, int32_t phase);
