/*
 * Sends debug text and warnings to one process-wide sink, standard error unless another is
 * installed, and offers a debugger break and a clock. Printing, warning reports and SetDebugSink
 * take the same recursive lock, so another thread can't swap the sink in the middle of a call. A
 * DebugCapture installs itself when built and puts the former sink back when destroyed, so nested
 * captures must end in reverse order.
 */
#include "platform/system/DebugServices.h"

#include "core/portable/DebugPrint.h"
#include "core/values/CString.h"
#include "core/values/String.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

/** Standard error, through the platform end's locked print. */
class StandardErrorSink final: public DebugSink
{
public:
	void print (const char* text) override { Core::Platform::debugPrint (text); }
	// The warning was printed by whoever reported it; the report adds nothing.
	void reportWarning (ModuleReference, const char*) override {}
};

StandardErrorSink standardSink;

// Calls into the sink are serialized; a sink that prints from inside a call
// may come back in on the same thread.
std::recursive_mutex& sinkLock ()
{
	static std::recursive_mutex* lock = new std::recursive_mutex;
	return *lock;
}

DebugSink* currentSink = &standardSink;

/** True when a tracer (debugger) is attached to the process. */
bool isDebuggerAttached ()
{
	FILE* status = std::fopen ("/proc/self/status", "r");
	if (status == nullptr)
		return false;
	char line[256];
	long tracer = 0;
	while (std::fgets (line, sizeof (line), status))
		if (std::strncmp (line, "TracerPid:", 10) == 0)
		{
			// strtol skips the tab after the colon: "TracerPid:\t4711" gives 4711, and 0 means
			// that no tracer is attached.
			tracer = std::strtol (line + 10, nullptr, 10);
			break;
		}
	std::fclose (status);
	return tracer != 0;
}

} // namespace

void DebugPrintCString (const char* text)
{
	if (text == nullptr)
		return;
	std::lock_guard<std::recursive_mutex> guard (sinkLock ());
	currentSink->print (text);
}

void DebugPrintString (const String& text)
{
	MutableCString bytes (text, TextEncoding::kUTF8);
	DebugPrintCString (bytes.str ());
}

void DebugBreakPoint ()
{
	// With no debugger to catch it, SIGTRAP would by default end the process.
	if (isDebuggerAttached ())
		std::raise (SIGTRAP);
}

void DebugReportWarning (ModuleReference module, const String& text)
{
	MutableCString bytes (text, TextEncoding::kUTF8);
	std::lock_guard<std::recursive_mutex> guard (sinkLock ());
	currentSink->reportWarning (module, bytes.str ());
}

double GetProfileTime ()
{
	timespec now {};
	clock_gettime (CLOCK_MONOTONIC, &now);
	return double (now.tv_sec) + double (now.tv_nsec) * 1e-9;
}

DebugSink* SetDebugSink (DebugSink* sink)
{
	std::lock_guard<std::recursive_mutex> guard (sinkLock ());
	// Null stands for standard error in both directions, so a caller can hand the answer back
	// unchanged to restore what was there.
	DebugSink* previous = currentSink == &standardSink ? nullptr : currentSink;
	currentSink = sink ? sink : &standardSink;
	return previous;
}

//------------------------------------------------------------------------------------------------

DebugCapture::DebugCapture ()
: previous (SetDebugSink (this))
{}

DebugCapture::~DebugCapture ()
{
	// Waits for the sink lock, so a print running on another thread has left this capture before
	// its members go.
	SetDebugSink (previous);
}

std::string DebugCapture::getText ()
{
	// Readers come in without the sink lock, so the capture needs a mutex of its own against a
	// concurrent print.
	std::lock_guard<std::mutex> guard (lock);
	return text;
}

std::vector<std::string> DebugCapture::getWarnings ()
{
	std::lock_guard<std::mutex> guard (lock);
	return warnings;
}

void DebugCapture::clear ()
{
	std::lock_guard<std::mutex> guard (lock);
	text.clear ();
	warnings.clear ();
}

void DebugCapture::print (const char* printed)
{
	std::lock_guard<std::mutex> guard (lock);
	text += printed;
}

void DebugCapture::reportWarning (ModuleReference, const char* warning)
{
	std::lock_guard<std::mutex> guard (lock);
	warnings.emplace_back (warning);
}
