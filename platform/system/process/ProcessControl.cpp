#include "platform/system/ProcessControl.h"

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace {

ProcessControl::RelaunchHook& relaunchHook ()
{
	static ProcessControl::RelaunchHook* hook = new ProcessControl::RelaunchHook;
	return *hook;
}

ProcessControl::ExitHook& exitHook ()
{
	static ProcessControl::ExitHook* hook = new ProcessControl::ExitHook;
	return *hook;
}

std::string executablePath ()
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

/** The executable by its path, the arguments as they are: no shell sees them. */
bool spawnExecutable (const std::vector<std::string>& arguments)
{
	std::string path = executablePath ();
	if (path.empty ())
		return false;
	std::vector<char*> argv;
	argv.push_back (path.data ());
	std::vector<std::string> copies (arguments);
	for (std::string& argument : copies)
		argv.push_back (argument.data ());
	argv.push_back (nullptr);
	posix_spawnattr_t attributes;
	if (::posix_spawnattr_init (&attributes) != 0)
		return false;
	// The new instance outlives this one: a session of its own.
	::posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID);
	pid_t child = 0;
	int error = ::posix_spawn (&child, path.c_str (), nullptr, &attributes, argv.data (), environ);
	::posix_spawnattr_destroy (&attributes);
	return error == 0;
}

} // namespace

namespace ProcessControl {

bool relaunchExecutable (const std::vector<std::string>& arguments)
{
	if (relaunchHook ())
		return relaunchHook () (arguments);
	return spawnExecutable (arguments);
}

void setRelaunchHook (RelaunchHook hook)
{
	relaunchHook () = std::move (hook);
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
