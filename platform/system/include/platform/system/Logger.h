#pragma once
// The logger of the system layer: events of a severity with a text. The
// stand-in writes each event as one line to standard error; while a capture
// lives, the events go to the capture instead.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class String;

struct ILogger
{
	enum Severity : int32_t
	{
		kError = 0,
		kWarning = 1,
		kInformation = 2,
		kDebug = 3
	};

	virtual void logEvent (int32_t severity, const String& text) = 0;

protected:
	~ILogger () = default;
};

/** The one logger of the process; never null, never released. */
ILogger* GetLogger ();

/** One logged event, the text in UTF-8. */
struct LogRecord
{
	int32_t severity = ILogger::kInformation;
	std::string text;
};

/** Collects the logged events while it lives (the newest capture wins). */
class LogCapture
{
public:
	LogCapture ();
	~LogCapture ();
	LogCapture (const LogCapture&) = delete;
	LogCapture& operator= (const LogCapture&) = delete;

	std::vector<LogRecord> getRecords ();
	void clear ();

	void add (const LogRecord& record);

private:
	LogCapture* previous;
	std::mutex lock;
	std::vector<LogRecord> records;
};
