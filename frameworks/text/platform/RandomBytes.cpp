/*
 * Fills a buffer with random bytes from the kernel through getrandom, looping because one call may
 * deliver fewer than asked.
 */
#include "core/portable/RandomBytes.h"

#include <sys/random.h>

namespace Core {
namespace Platform {

bool getRandomBytes (void* buffer, size_t length)
{
	auto* bytes = static_cast<unsigned char*> (buffer);
	size_t got = 0;
	while (got < length)
	{
		ssize_t n = getrandom (bytes + got, length - got, 0);
		if (n <= 0)
			return false;
		got += size_t (n);
	}
	return true;
}

} // namespace Platform
} // namespace Core
