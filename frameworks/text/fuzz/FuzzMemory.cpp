// The allocation seam of the fuzz targets, a deliverable of their own: the
// platform allocator, where the sanitizers see every block.

#include "core/portable/CoreMemory.h"

#include <cstdlib>

namespace Core {

void* memAlloc (uint32_t size)
{
	return std::malloc (size);
}
void* memRealloc (void* block, uint32_t size)
{
	return std::realloc (block, size);
}
void memFree (void* block)
{
	std::free (block);
}

} // namespace Core
