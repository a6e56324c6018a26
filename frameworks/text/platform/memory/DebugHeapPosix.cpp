// The debug heap's operating-system end: its locks and the symbolizer that
// names the places of leaked blocks.

#include "debug_malloc/DebugHeap.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Core {

//************************************************************************************************
// Locks
//************************************************************************************************

void DebugHeap::startup ()
{
	pthread_mutex_init (new (listLock.bytes) pthread_mutex_t, nullptr);
	pthread_mutex_init (new (reportLock.bytes) pthread_mutex_t, nullptr);
	__atomic_store_n (&listLockReady, true, __ATOMIC_SEQ_CST);
	__atomic_store_n (&reportLockReady, true, __ATOMIC_SEQ_CST);
}

void DebugHeap::shutdown ()
{
	if (__atomic_exchange_n (&listLockReady, false, __ATOMIC_SEQ_CST))
		pthread_mutex_destroy (listLock.as<pthread_mutex_t> ());
	if (__atomic_exchange_n (&reportLockReady, false, __ATOMIC_SEQ_CST))
		pthread_mutex_destroy (reportLock.as<pthread_mutex_t> ());
}

void DebugHeap::lockList ()
{
	if (__atomic_load_n (&listLockReady, __ATOMIC_ACQUIRE))
		pthread_mutex_lock (listLock.as<pthread_mutex_t> ());
}

void DebugHeap::unlockList ()
{
	if (__atomic_load_n (&listLockReady, __ATOMIC_ACQUIRE))
		pthread_mutex_unlock (listLock.as<pthread_mutex_t> ());
}

void DebugHeap::lockReport ()
{
	if (__atomic_load_n (&reportLockReady, __ATOMIC_ACQUIRE))
		pthread_mutex_lock (reportLock.as<pthread_mutex_t> ());
}

void DebugHeap::unlockReport ()
{
	if (__atomic_load_n (&reportLockReady, __ATOMIC_ACQUIRE))
		pthread_mutex_unlock (reportLock.as<pthread_mutex_t> ());
}

// Runs the symbolizer "addr2line -C -f -p -e FILE ADDRESS" with an argument
// list (no shell sees the path) and reads the first line it prints, such as
// "makeThing(int) at /src/thing.cpp:42", or "?? ??:0" when it knows nothing.
// The address is looked up in the file that holds it, relative to where that
// file is loaded; the executable path serves when the loader cannot tell.
bool DebugHeap::lookUpSymbol (void* address, char* text, int textSize)
{
	text[0] = 0;
	const char* file = executablePath;
	uintptr_t offset = reinterpret_cast<uintptr_t> (address);
	Dl_info info {};
	if (dladdr (address, &info) != 0 && info.dli_fname && info.dli_fname[0])
	{
		file = info.dli_fname;
		offset -= reinterpret_cast<uintptr_t> (info.dli_fbase);
	}
	char addressText[32];
	std::snprintf (addressText, sizeof (addressText), "0x%" PRIxPTR, offset);

	int output[2];
	if (pipe2 (output, O_CLOEXEC) != 0)
		return false;

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init (&actions);
	posix_spawn_file_actions_adddup2 (&actions, output[1], STDOUT_FILENO);
	posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
	char* const arguments[] = {const_cast<char*> ("addr2line"),
	                           const_cast<char*> ("-C"),
	                           const_cast<char*> ("-f"),
	                           const_cast<char*> ("-p"),
	                           const_cast<char*> ("-e"),
	                           const_cast<char*> (file),
	                           addressText,
	                           nullptr};
	pid_t child = 0;
	int spawned = posix_spawnp (&child, "addr2line", &actions, nullptr, arguments, environ);
	posix_spawn_file_actions_destroy (&actions);
	close (output[1]);
	if (spawned != 0)
	{
		close (output[0]);
		return false;
	}

	// The first line, at most textSize - 1 characters; the rest is drained.
	int length = 0;
	bool lineDone = false;
	char chunk[256];
	for (;;)
	{
		ssize_t got = read (output[0], chunk, sizeof (chunk));
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			break;
		for (ssize_t i = 0; i < got && !lineDone; i++)
		{
			if (chunk[i] == '\n')
				lineDone = true;
			else if (length < textSize - 1)
				text[length++] = chunk[i];
		}
	}
	text[length] = 0;
	close (output[0]);

	int status = 0;
	while (waitpid (child, &status, 0) < 0 && errno == EINTR)
		;
	bool exitedWell = WIFEXITED (status) && WEXITSTATUS (status) == 0;
	return length > 0 && exitedWell;
}

} // namespace Core
