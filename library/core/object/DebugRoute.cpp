// The program's debug output goes through the system layer: its sink prints
// (standard error, or a capture in tests) and receives the warning reports.

#include "core/object/ModuleReference.h"
#include "core/portable/DebugOutput.h"
#include "core/values/String.h"
#include "platform/system/DebugServices.h"

namespace {

void printThroughLayer (const char* text)
{
	DebugPrintCString (text);
}

void breakThroughLayer ()
{
	DebugBreakPoint ();
}

void reportThroughLayer (const char* text)
{
	DebugReportWarning (getModuleReference (), String (TextEncoding::kUTF8, text));
}

const DebugOutput::Route layerRoute = {printThroughLayer, breakThroughLayer, reportThroughLayer};

const bool routed = (DebugOutput::setRoute (&layerRoute), true);

} // namespace

void DebugOutput::printLine (const String& text)
{
	DebugPrintString (text);
	DebugPrintCString ("\n");
}
