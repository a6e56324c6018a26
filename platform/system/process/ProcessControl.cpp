#include "platform/system/ProcessControl.h"

#include "base/ExecutablePath.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

extern char** environ;

namespace {

ProcessControl::RelaunchHook& relaunchHook ()
{
	static ProcessControl::RelaunchHook* hook = new ProcessControl::RelaunchHook;
	return *hook;
}

ProcessControl::SpawnHook& spawnHook ()
{
	static ProcessControl::SpawnHook* hook = new ProcessControl::SpawnHook;
	return *hook;
}

ProcessControl::ExitHook& exitHook ()
{
	static ProcessControl::ExitHook* hook = new ProcessControl::ExitHook;
	return *hook;
}

/** The programs started and not reaped yet. */
struct Children
{
	std::mutex lock;
	std::condition_variable ended;
	int32_t running = 0;
};

Children& children ()
{
	static Children* state = new Children;
	return *state;
}

/** Waits for the child on a thread of its own, so it leaves no zombie
    whenever it ends. */
void reapLater (pid_t child)
{
	{
		std::lock_guard<std::mutex> guard (children ().lock);
		children ().running++;
	}
	std::thread ([child] {
		int status = 0;
		while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
			;
		std::lock_guard<std::mutex> guard (children ().lock);
		children ().running--;
		children ().ended.notify_all ();
	}).detach ();
}

/** The executable by its path (argv[0]), the arguments as they are: no shell
    sees them. */
bool spawnProgram (const std::vector<std::string>& arguments, bool ownSession)
{
	if (spawnHook ())
		return spawnHook () (arguments);
	if (arguments.empty () || arguments[0].empty ())
		return false;
	std::vector<std::string> copies (arguments);
	std::vector<char*> argv;
	for (std::string& argument : copies)
		argv.push_back (argument.data ());
	argv.push_back (nullptr);
	// The program gets standard input, output and error and no other
	// descriptor of ours: a relaunched instance would otherwise keep the old
	// one's sockets (and their ports) open for its whole life.
	posix_spawn_file_actions_t actions;
	if (::posix_spawn_file_actions_init (&actions) != 0)
		return false;
	if (::posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1) != 0)
	{
		::posix_spawn_file_actions_destroy (&actions);
		return false;
	}
	posix_spawnattr_t attributes;
	if (::posix_spawnattr_init (&attributes) != 0)
	{
		::posix_spawn_file_actions_destroy (&actions);
		return false;
	}
	if (ownSession)
		::posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID);
	pid_t child = 0;
	int error = ::posix_spawn (&child, copies[0].c_str (), &actions, &attributes, argv.data (), environ);
	::posix_spawnattr_destroy (&attributes);
	::posix_spawn_file_actions_destroy (&actions);
	if (error != 0)
		return false;
	reapLater (child);
	return true;
}

} // namespace

namespace ProcessControl {

bool relaunchExecutable (const std::vector<std::string>& arguments)
{
	if (relaunchHook ())
		return relaunchHook () (arguments);
	std::string path = SystemBase::executablePath ();
	if (path.empty ())
		return false;
	std::vector<std::string> argv {path};
	argv.insert (argv.end (), arguments.begin (), arguments.end ());
	// The new instance outlives this one: a session of its own.
	return spawnProgram (argv, true);
}

bool startExecutable (const std::string& path, const std::vector<std::string>& arguments)
{
	if (path.empty ())
		return false;
	std::vector<std::string> argv {path};
	argv.insert (argv.end (), arguments.begin (), arguments.end ());
	return spawnProgram (argv, false);
}

void waitForStartedPrograms ()
{
	std::unique_lock<std::mutex> guard (children ().lock);
	children ().ended.wait (guard, [] { return children ().running == 0; });
}

void setRelaunchHook (RelaunchHook hook)
{
	relaunchHook () = std::move (hook);
}

void setSpawnHook (SpawnHook hook)
{
	spawnHook () = std::move (hook);
}

void setExitHook (ExitHook hook)
{
	exitHook () = std::move (hook);
}

} // namespace ProcessControl

void DebugExitProcess (int32_t code)
{
	if (exitHook ())
	{
		exitHook () (code);
		return;
	}
	std::_Exit (int (code));
}
