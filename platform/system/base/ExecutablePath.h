#pragma once
// The file of the running executable, as the system tells it.

#include <string>
#include <vector>

#include <unistd.h>

namespace SystemBase {

/** The executable's path (UTF-8 as the file system has it); empty when the
    system does not tell. */
inline std::string executablePath ()
{
	std::vector<char> buffer (4096);
	for (;;)
	{
		ssize_t length = ::readlink ("/proc/self/exe", buffer.data (), buffer.size ());
		if (length < 0)
			return std::string ();
		if (size_t (length) < buffer.size ())
			return std::string (buffer.data (), size_t (length));
		buffer.resize (buffer.size () * 2);
	}
}

} // namespace SystemBase
