/*
 * Formats a message and hands it to the installed report function, or drops it when there is none.
 */
#include "devicenet/ZQNet.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

std::atomic<ZQReportFunction> reportFunction {nullptr};

constexpr int kReportBufferSize = 4096;

} // namespace

ZQ_EXPORT void ZQSetReportFunction (ZQReportFunction function)
{
	reportFunction.store (function, std::memory_order_release);
}

ZQ_EXPORT void ZQReportMessage (uint32_t level, const char* format, ...)
{
	// Loaded once, so the null test and the call use the same pointer.
	ZQReportFunction function = reportFunction.load (std::memory_order_acquire);
	if (function == nullptr || format == nullptr)
		return;

	// Each report is formatted on the reporting thread's own stack.
	char buffer[kReportBufferSize];
	va_list args;
	va_start (args, format);
	// Longer text is cut to 4094 characters plus the terminator.
	std::vsnprintf (buffer, kReportBufferSize - 1, format, args);
	va_end (args);
	buffer[kReportBufferSize - 1] = 0;
	function (level, buffer);
}
