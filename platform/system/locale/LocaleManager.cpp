/*
 * Answers the program's language, formats dates, times, durations and byte sizes, parses
 * durations, and keeps translation tables. The language is taken from the environment on first
 * request unless one was set before; the formatter uses fixed patterns whatever the language is.
 * Tables are made for the main module and kept by the manager, which hands out plain pointers to
 * them. A new input language is stored first and then announced through the signal handler's
 * queue.
 */
#include "platform/system/LocaleManager.h"

#include "core/portable/RefCounted.h"
#include "../base/SingleInterfaceObject.h"
#include "core/object/IMessage.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "platform/system/SignalHandler.h"
#include "text/translation/ITranslationTable.h"
#include "text/translation/TranslationExports.h"

#include <algorithm>
#include <vector>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

/** The language of a locale name: its letters before "_", "." or "@",
    lower-cased; "en" for C, POSIX and anything without such letters. */
MutableCString languageOf (const char* name)
{
	MutableCString language;
	size_t length = 0;
	while (name[length] && std::isalpha (static_cast<unsigned char> (name[length])))
		length++;
	char end = name[length];
	// "de_DE.UTF-8" stops at "_" with two letters and gives "de". "C" is too short and "POSIX" too
	// long, so both fall back to "en", as does "d1", where a digit ends the letters.
	bool wellFormed = length >= 2 && length <= 3 && (end == 0 || end == '_' || end == '.' || end == '@');
	if (!wellFormed)
		return MutableCString ("en");
	language.append (name, int32_t (length));
	language.toLowercase ();
	return language;
}

MutableCString languageFromEnvironment ()
{
	// The first variable that is set and not empty decides, even when its value only leads to
	// "en"; the later ones are then not looked at.
	for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
	{
		const char* value = std::getenv (variable);
		if (value && *value)
			return languageOf (value);
	}
	return MutableCString ("en");
}

void assign (String& text, const char* bytes)
{
	text = String (bytes);
}

// Formats without any state of its own, which is why the manager can hand out its single instance
// without taking the lock.
class PlainLocale final: public ILocale
{
public:
	void printDate (String& text, int32_t year, int32_t month, int32_t day, bool) override
	{
		char buffer[64];
		std::snprintf (buffer, sizeof (buffer), "%04d-%02d-%02d", year, month, day);
		assign (text, buffer);
	}

	void printTime (String& text, int32_t hour, int32_t minute, int32_t second, int32_t millisecond,
	                bool withMilliseconds) override
	{
		char buffer[80];
		if (withMilliseconds)
			std::snprintf (buffer, sizeof (buffer), "%02d:%02d:%02d.%03d", hour, minute, second, millisecond);
		else
			std::snprintf (buffer, sizeof (buffer), "%02d:%02d:%02d", hour, minute, second);
		assign (text, buffer);
	}

	void printDuration (String& text, bool withMilliseconds, double seconds) override
	{
		// The longest duration shown: 2147483647 hours, 59 minutes and 59.999
		// seconds, in milliseconds (exact in a double). Longer ones, the
		// infinities included, show as the longest of their sign, as the
		// number formatters saturate; not a number shows as none.
		constexpr int64_t kLongestMs = int64_t (2147483647) * 3600000 + 3599999;
		if (std::isnan (seconds))
			seconds = 0;
		// The sign is split off here and printed as a prefix, so rounding and division below work
		// on a magnitude and halves round away from zero.
		bool negative = seconds < 0;
		double whole = std::fabs (seconds);
		// Milliseconds rounded first, so 59.9996 s reads 1:00.000, not 0:59.1000.
		double rounded = withMilliseconds ? std::floor (whole * 1000. + 0.5) : std::floor (whole + 0.5) * 1000.;
		// Without milliseconds the value is a whole number of seconds, so the limit drops its 999
		// ms and still reads 59 seconds at the end.
		int64_t longest = withMilliseconds ? kLongestMs : kLongestMs - 999;
		// The comparison happens in double before the conversion, because converting a double
		// outside the range of int64_t is undefined; this also catches infinity.
		int64_t totalMs = rounded < double (longest) ? int64_t (rounded) : longest;
		// 3661.5 seconds are 3661500 ms: 1 hour leaves 61500, which is 1 minute, 1 second and 500
		// ms, printed as "1:01:01.500". Hours are not padded and do not wrap into days.
		int64_t hours = totalMs / 3600000;
		int64_t rest = totalMs % 3600000;
		int minutes = int (rest / 60000);
		int secs = int (rest % 60000 / 1000);
		int ms = int (rest % 1000);
		char buffer[128];
		if (withMilliseconds)
			std::snprintf (buffer, sizeof (buffer), "%s%lld:%02d:%02d.%03d", negative ? "-" : "", (long long)hours,
			               minutes, secs, ms);
		else
			std::snprintf (buffer, sizeof (buffer), "%s%lld:%02d:%02d", negative ? "-" : "", (long long)hours, minutes,
			               secs);
		assign (text, buffer);
	}

	tresult scanDuration (double& seconds, const String& text, uint32_t, int32_t) override
	{
		char buffer[128];
		// Text that cannot be put into the buffer is refused. On every failure the caller's
		// seconds stay as they were, since they are assigned only at the end.
		if (!text.toASCII (buffer, sizeof (buffer)))
			return kResultFailed;
		const char* p = buffer;
		while (*p == ' ')
			p++;
		bool negative = *p == '-';
		if (negative)
			p++;
		double fields[3] = {};
		int count = 0;
		for (;;)
		{
			// Each field must begin with a digit. This keeps out what strtod would accept by
			// itself, such as a second sign, leading blanks, "inf" or "nan", and also refuses an
			// empty field as in "1::2". A fourth field fails here too, before it could be written
			// past the array.
			if (!std::isdigit (static_cast<unsigned char> (*p)) || count == 3)
				return kResultFailed;
			char* end = nullptr;
			double value = std::strtod (p, &end);
			p = end;
			fields[count++] = value;
			if (*p != ':')
				break;
			// The search runs from the start of the text to the colon just reached: "1.5:30" is
			// refused, while "1:30.5" passes because no colon follows its point.
			if (std::memchr (buffer, '.', size_t (p - buffer)))
				return kResultFailed; // only the last field has a fraction
			p++;
		}
		while (*p == ' ')
			p++;
		if (*p != 0)
			return kResultFailed;
		double total = 0;
		// The last field is seconds, whatever the count: "90" gives 90, "1:30" gives 90, and
		// "1:02:03.5" goes 1, 62, 3723.5. Fields are not limited to 59, so "0:90" is 90 as well.
		for (int i = 0; i < count; i++)
			total = total * 60. + fields[i];
		seconds = negative ? -total : total;
		return kResultOk;
	}

	void printByteSize (String& text, double bytes, int32_t) override
	{
		char buffer[128];
		formatBytes (buffer, sizeof (buffer), bytes, "");
		assign (text, buffer);
	}

	void printBytesPerSecond (String& text, double bytesPerSecond, int32_t) override
	{
		char buffer[128];
		formatBytes (buffer, sizeof (buffer), bytesPerSecond, "/s");
		assign (text, buffer);
	}

private:
	// The unit is chosen by magnitude but the signed value is printed: 1536 gives "1.5 KB" and
	// -2048 gives "-2.0 KB". Steps are 1024, bytes show no decimals, and everything from 1024 MB
	// up stays in GB. Infinities and not-a-number print as 0 B.
	static void formatBytes (char* buffer, size_t size, double bytes, const char* suffix)
	{
		if (!std::isfinite (bytes))
			bytes = 0;
		double magnitude = std::fabs (bytes);
		if (magnitude < 1024.)
			std::snprintf (buffer, size, "%.0f B%s", bytes, suffix);
		else if (magnitude < 1024. * 1024.)
			std::snprintf (buffer, size, "%.1f KB%s", bytes / 1024., suffix);
		else if (magnitude < 1024. * 1024. * 1024.)
			std::snprintf (buffer, size, "%.1f MB%s", bytes / (1024. * 1024.), suffix);
		else
			std::snprintf (buffer, size, "%.1f GB%s", bytes / (1024. * 1024. * 1024.), suffix);
	}
};

/** A message without arguments. */
class PlainMessage final: public SingleInterfaceObject<IMessage>
{
public:
	explicit PlainMessage (const char* id)
	: id (id)
	{}
	const CString& getID () const override { return id; }
	int32_t getArgCount () const override { return 0; }
	const Variant& getArg (int32_t) const override
	{
		// Answers any index with one shared empty value, so the returned reference stays valid
		// after the message is gone.
		static const Variant none;
		return none;
	}

private:
	MutableCString id;
};

class LocaleManager final: public ILocaleManager
{
public:
	const CString& getLanguage () override
	{
		std::lock_guard<std::mutex> guard (lock);
		// The environment is read once; later changes to it go unnoticed. A setLanguage made
		// earlier sets the flag too, and the environment is then not consulted.
		if (!known)
		{
			language = languageFromEnvironment ();
			known = true;
		}
		return language;
	}

	void setLanguage (const CString& newLanguage) override
	{
		std::lock_guard<std::mutex> guard (lock);
		language = newLanguage;
		known = true;
	}

	ILocale* getCurrentLocale () override { return &locale; }

	ITranslationTable* createTranslationTable (ModuleReference module, const CString& applicationId,
	                                           const CString* names, const String* values, int32_t count) override
	{
		if (module != GetMainModule ())
			return nullptr;
		AutoPtr<ITranslationTable> table (CreateTranslationTable ());
		if (!table)
			return nullptr;
		// The variables go in before the table joins the list, so the lock is not needed yet. With
		// either array null, the table is made without variables.
		for (int32_t i = 0; i < count && names && values; i++)
			table->addVariable (names[i], values[i]);
		std::lock_guard<std::mutex> guard (lock);
		// The list entry keeps the table alive after the local pointer ends. The caller gets the
		// bare pointer, to be used until releaseTranslationTable removes that entry.
		tables.push_back (table);
		return table.get ();
	}

	void releaseTranslationTable (ITranslationTable* table) override
	{
		std::lock_guard<std::mutex> guard (lock);
		// A pointer that is not in the list, null included, changes nothing. The module table is
		// held apart from the list, so it cannot be released this way.
		std::erase_if (tables, [table] (const AutoPtr<ITranslationTable>& kept) { return kept.get () == table; });
	}

	ITranslationTable* getModuleTable (ModuleReference module) override
	{
		if (module != GetMainModule ())
			return nullptr;
		std::lock_guard<std::mutex> guard (lock);
		// Made on first request and shared by later ones; if the creation gave null, the next call
		// tries again.
		if (!moduleTable)
			moduleTable = AutoPtr<ITranslationTable> (CreateTranslationTable ());
		return moduleTable.get ();
	}

	const CString& getInputLanguage () override
	{
		std::lock_guard<std::mutex> guard (lock);
		return inputLanguage;
	}

	void setInputLanguage (const CString& language) override
	{
		{
			std::lock_guard<std::mutex> guard (lock);
			// Setting the same language again sends no message. The parameter hides the member of
			// the same name here: the program's own language is not touched.
			if (inputLanguage == language)
				return;
			inputLanguage = language;
		}
		// Posted after the inner block has released the lock, so the signal handler is not entered
		// while it is held. The handler takes over the new message's reference, so nothing is
		// released here.
		GetSignalHandler ()->postMessage (CString ("Vyr.Locales"), new PlainMessage ("InputLanguageChanged"));
	}

private:
	std::vector<AutoPtr<ITranslationTable>> tables;
	AutoPtr<ITranslationTable> moduleTable;
	MutableCString inputLanguage {"en"};
	// Guards the tables, both languages and the known flag. It is not recursive, so a method
	// holding it must not call another one that locks.
	std::mutex lock;
	MutableCString language;
	bool known = false;
	PlainLocale locale;
};

} // namespace

ILocaleManager* GetLocaleManager ()
{
	static LocaleManager* manager = new LocaleManager;
	return manager;
}
