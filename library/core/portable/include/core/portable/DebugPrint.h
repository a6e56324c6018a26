#pragma once
// Debug output to the process's standard error stream, one message at a time.

#include <cstdarg>

namespace Core {
namespace Platform {

/** Writes the text to standard error and flushes it, under a process-wide
    recursive lock, so that messages of different threads never mix. */
void debugPrint (const char* text);

/** Longest text that debugPrintf prints; longer output is cut. */
constexpr int kDebugPrintMaxLength = 4094;

/** Formats like printf (at most kDebugPrintMaxLength characters) and prints as debugPrint. */
void debugPrintf (const char* format, ...) __attribute__ ((format (printf, 1, 2)));
void debugPrintv (const char* format, va_list arguments);

} // namespace Platform
} // namespace Core
