#pragma once
// Counts the renames of parameters in the process, so that a parameter list's
// name index knows when to look at the names again. Every setName of the
// layer's parameter classes counts; parameters live on the main thread.

#include <cstdint>

namespace ParamNameChanges {

inline uint64_t count = 0;

inline void note ()
{
	count++;
}

} // namespace ParamNameChanges
