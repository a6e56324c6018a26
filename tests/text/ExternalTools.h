#pragma once
// Runs the machine's own tools (coreutils, Debian's Python) on bytes the tests
// made, to check the framework's output against independent implementations.

#include "support/StderrCapture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace ExternalTools {

/** Debian's Python, which carries the python3-* packages. */
inline const char* kPython = "/usr/bin/python3";

/** A file in the temporary folder that is removed with this object. */
struct TempFile
{
	std::string path;

	explicit TempFile (const std::string& contents = {})
	{
		char name[] = "/tmp/zc-text-XXXXXX";
		int fd = mkstemp (name);
		path = name;
		if (fd >= 0)
		{
			size_t done = 0;
			while (done < contents.size ())
			{
				ssize_t n = ::write (fd, contents.data () + done, contents.size () - done);
				if (n <= 0)
					break;
				done += size_t (n);
			}
			close (fd);
		}
	}
	~TempFile () { unlink (path.c_str ()); }

	std::string read () const
	{
		std::string result;
		if (FILE* f = std::fopen (path.c_str (), "rb"))
		{
			result = TestSupport::readToEnd (f);
			std::fclose (f);
		}
		return result;
	}
};

/** Runs a shell command and answers its standard output; status gets the exit code. */
inline std::string run (const std::string& command, int* status = nullptr)
{
	std::string output;
	FILE* pipe = popen (command.c_str (), "r");
	if (pipe == nullptr)
	{
		if (status)
			*status = -1;
		return output;
	}
	output = TestSupport::readToEnd (pipe);
	int code = pclose (pipe);
	if (status)
		*status = WIFEXITED (code) ? WEXITSTATUS (code) : -1;
	return output;
}

/** Runs a Python script (given as text) with the arguments; answers its standard output. */
inline std::string runPython (const std::string& script, const std::string& arguments, int* status = nullptr)
{
	TempFile file (script);
	return run (std::string (kPython) + " " + file.path + " " + arguments, status);
}

} // namespace ExternalTools
