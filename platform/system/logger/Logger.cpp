/*
 * Turns a log event into a record and sends it one of two ways: to the newest capture while one
 * exists, otherwise as a line to the debug output. Captures form a chain, each remembering the one
 * it displaced.
 */
#include "platform/system/Logger.h"

#include "core/portable/DebugPrint.h"
#include "core/values/CString.h"
#include "core/values/String.h"

namespace {

std::mutex& captureLock ()
{
	static std::mutex* lock = new std::mutex;
	return *lock;
}

// Read and written under captureLock; null means that events are printed.
LogCapture* currentCapture = nullptr;

const char* severityName (int32_t severity)
{
	switch (severity)
	{
	case ILogger::kError:
		return "error";
	case ILogger::kWarning:
		return "warning";
	case ILogger::kDebug:
		return "debug";
	// Any severity other than the three above is printed as "info".
	default:
		return "info";
	}
}

class Logger final: public ILogger
{
public:
	void logEvent (int32_t severity, const String& text) override
	{
		LogRecord record;
		record.severity = severity;
		record.text = MutableCString (text, TextEncoding::kUTF8).str ();
		{
			std::lock_guard<std::mutex> guard (captureLock ());
			if (currentCapture)
			{
				// Stays under captureLock: the capture's destructor takes the same lock, so the
				// capture cannot go away during the call. add then takes the capture's own lock,
				// so the order is captureLock first.
				currentCapture->add (record);
				return;
			}
		}
		std::string line = std::string ("[") + severityName (severity) + "] " + record.text + "\n";
		Core::Platform::debugPrint (line.c_str ());
	}
};

} // namespace

ILogger* GetLogger ()
{
	static Logger* logger = new Logger;
	return logger;
}

LogCapture::LogCapture ()
{
	std::lock_guard<std::mutex> guard (captureLock ());
	previous = currentCapture;
	currentCapture = this;
}

LogCapture::~LogCapture ()
{
	std::lock_guard<std::mutex> guard (captureLock ());
	// A capture that has been displaced by a newer one leaves the newer one in place.
	if (currentCapture == this)
		currentCapture = previous;
}

std::vector<LogRecord> LogCapture::getRecords ()
{
	std::lock_guard<std::mutex> guard (lock);
	return records;
}

void LogCapture::clear ()
{
	std::lock_guard<std::mutex> guard (lock);
	records.clear ();
}

void LogCapture::add (const LogRecord& record)
{
	std::lock_guard<std::mutex> guard (lock);
	records.push_back (record);
}
