// The allocation seam of the program and the test binaries: vyrtext's allocator.

#include "core/portable/CoreMemory.h"
#include "text/memory/CoreMalloc.h"

namespace Core {

void* memAlloc (uint32_t size)
{
	return core_malloc (size);
}
void* memRealloc (void* block, uint32_t size)
{
	return core_realloc (block, size);
}
void memFree (void* block)
{
	core_free (block);
}

} // namespace Core
