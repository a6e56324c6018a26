#pragma once
// Output capture for tests: standard error sent to a temporary file while a
// StderrCapture lives, and the text of a file read to its end.

#include <cstdio>
#include <string>
#include <unistd.h>

namespace TestSupport {

/** What the file holds from its current position to its end. */
inline std::string readToEnd (FILE* file)
{
	std::string text;
	char chunk[4096];
	size_t got;
	while ((got = std::fread (chunk, 1, sizeof (chunk), file)) > 0)
		text.append (chunk, got);
	return text;
}

/** Sends standard error to a temporary file while it lives. */
class StderrCapture
{
public:
	StderrCapture ()
	{
		std::fflush (stderr);
		file = std::tmpfile ();
		saved = dup (STDERR_FILENO);
		dup2 (fileno (file), STDERR_FILENO);
	}

	~StderrCapture ()
	{
		restore ();
		std::fclose (file);
	}

	StderrCapture (const StderrCapture&) = delete;
	StderrCapture& operator= (const StderrCapture&) = delete;

	/** Gives standard error back; answers what was written to it. */
	std::string finish ()
	{
		restore ();
		std::rewind (file);
		return readToEnd (file);
	}

private:
	FILE* file = nullptr;
	int saved = -1;

	void restore ()
	{
		if (saved < 0)
			return;
		std::fflush (stderr);
		dup2 (saved, STDERR_FILENO);
		close (saved);
		saved = -1;
	}
};

/** Runs a function with standard error captured; answers what was written. */
template<class Function>
std::string captureStderr (Function function)
{
	StderrCapture capture;
	function ();
	return capture.finish ();
}

} // namespace TestSupport
