#include "base/ZQAllocation.h"
#include "core/portable/CoreMemory.h"

#include <cstdlib>

void* zq_malloc (uint32_t size)
{
	return std::malloc (size);
}
void* zq_realloc (void* block, uint32_t size)
{
	return std::realloc (block, size);
}
void zq_free (void* block)
{
	std::free (block);
}

// The shared core code compiled into zqnet allocates through the same wrappers.
namespace Core {

void* memAlloc (uint32_t size)
{
	return zq_malloc (size);
}
void* memRealloc (void* block, uint32_t size)
{
	return zq_realloc (block, size);
}
void memFree (void* block)
{
	zq_free (block);
}

} // namespace Core
