#pragma once

// Runs a save in a child process that stops just before the file writer
// renames its temporary file over the target, kills it there, as a crash at
// the worst moment would, and reaps it. The parent's files then show what
// such a crash leaves behind.

#include "storage/SettingsFileWriter.h"

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

/** False when the child could not be started or ended before the rename. */
inline bool killSaveAtRename (const std::function<void ()>& save)
{
	int ready[2];
	if (::pipe (ready) != 0)
		return false;
	pid_t child = ::fork ();
	if (child < 0)
		return false;
	if (child == 0)
	{
		struct Stopping: SettingsFileWriter::Operations
		{
			int fd = -1;
			bool rename (const std::string&, const std::string&) override
			{
				char go = 1;
				if (::write (fd, &go, 1) != 1)
					::_exit (2);
				for (;;)
					::pause ();
			}
		};
		static Stopping stopping;
		stopping.fd = ready[1];
		SettingsFileWriter::setOperations (&stopping);
		save ();
		::_exit (3);
	}
	::close (ready[1]);
	char go = 0;
	bool stopped = ::read (ready[0], &go, 1) == 1;
	::kill (child, SIGKILL);
	int status = 0;
	bool reaped = ::waitpid (child, &status, 0) == child;
	::close (ready[0]);
	return stopped && reaped;
}
