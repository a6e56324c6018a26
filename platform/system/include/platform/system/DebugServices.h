#pragma once
// Debug output of the system layer: a replaceable sink (standard error by
// default, a capture buffer in tests), warning reports, the debugger break
// and the profiling clock.

#include "platform/system/ModuleServices.h"

#include <mutex>
#include <string>
#include <vector>

class String;

/** Prints the bytes (UTF-8) through the sink. */
void DebugPrintCString (const char* text);
/** Prints the text, converted to UTF-8, through the sink. */
void DebugPrintString (const String& text);
/** Stops in the debugger when one is attached; otherwise nothing happens
    beyond what the caller printed. */
void DebugBreakPoint ();
/** Hands a warning to the sink's report. */
void DebugReportWarning (ModuleReference module, const String& text);
/** Seconds of the monotonic clock. */
double GetProfileTime ();

/** Where debug output goes. Calls are serialized by the layer. */
class DebugSink
{
public:
	virtual void print (const char* text) = 0;
	virtual void reportWarning (ModuleReference module, const char* text) = 0;

protected:
	~DebugSink () = default;
};

/** Installs a sink (null: standard error again); answers the previous one. */
DebugSink* SetDebugSink (DebugSink* sink);

/** Collects debug output and warning reports while it lives. */
class DebugCapture: public DebugSink
{
public:
	DebugCapture ();
	~DebugCapture ();
	DebugCapture (const DebugCapture&) = delete;
	DebugCapture& operator= (const DebugCapture&) = delete;

	std::string getText ();
	std::vector<std::string> getWarnings ();
	void clear ();

	void print (const char* text) override;
	void reportWarning (ModuleReference module, const char* text) override;

private:
	DebugSink* previous;
	std::mutex lock;
	std::string text;
	std::vector<std::string> warnings;
};
