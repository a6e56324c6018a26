#include "core/portable/DebugPrint.h"
#include "text/threads/Mutex.h"

#include <cstdio>
#include <new>
#include <pthread.h>

namespace Core {
namespace Platform {

namespace {

// The print lock is made once on first use and deliberately never destroyed:
// static destructors and exit handlers that run late may still print.
alignas (Threads::Mutex) unsigned char lockStorage[sizeof (Threads::Mutex)];
Threads::Mutex* printLock = nullptr;
pthread_once_t printLockOnce = PTHREAD_ONCE_INIT;

void makePrintLock ()
{
	printLock = new (lockStorage) Threads::Mutex;
}

Threads::Mutex& getPrintLock ()
{
	pthread_once (&printLockOnce, makePrintLock);
	return *printLock;
}

} // namespace

void debugPrint (const char* text)
{
	if (text == nullptr)
		return;
	Threads::ScopedLock guard (getPrintLock ());
	std::fputs (text, stderr);
	std::fflush (stderr);
}

void debugPrintv (const char* format, va_list arguments)
{
	if (format == nullptr)
		return;
	char buffer[kDebugPrintMaxLength + 2];
	std::vsnprintf (buffer, kDebugPrintMaxLength + 1, format, arguments);
	debugPrint (buffer);
}

void debugPrintf (const char* format, ...)
{
	va_list arguments;
	va_start (arguments, format);
	debugPrintv (format, arguments);
	va_end (arguments);
}

} // namespace Platform
} // namespace Core
