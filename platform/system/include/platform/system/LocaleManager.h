#pragma once
// The locale manager of the system layer: the user's language and the texts
// of dates, times, durations and byte sizes.
//
// The texts are plain and the same in every language:
//   date          "2020-05-19"
//   time          "08:07:06", with the flag "08:07:06.005"
//   duration      "1:02:03" (hours unbounded, "-" before a negative), with
//                 the flag "1:02:03.500"
//   byte size     "512 B", "1.5 KB", "2.0 MB", "3.2 GB" (units of 1024)
//   bytes/second  the byte size and "/s"
// A duration reads back from "H:MM:SS", "M:SS" or plain seconds, each last
// field with an optional fraction.

#include "core/portable/ResultCode.h"
#include "platform/system/ModuleServices.h"

#include <cstdint>

class CString;
class String;
struct ITranslationTable;

struct ILocale
{
	/** The flag is accepted and has no effect. */
	virtual void printDate (String& text, int32_t year, int32_t month, int32_t day, bool flag) = 0;
	/** The flag adds the milliseconds. */
	virtual void printTime (String& text, int32_t hour, int32_t minute, int32_t second, int32_t millisecond,
	                        bool flag) = 0;
	/** The flag adds the milliseconds. */
	virtual void printDuration (String& text, bool flag, double seconds) = 0;
	/** 0 and the seconds, or failure with seconds untouched; format and flag
	    are accepted and have no effect. */
	virtual tresult scanDuration (double& seconds, const String& text, uint32_t format, int32_t flag) = 0;
	virtual void printByteSize (String& text, double bytes, int32_t options) = 0;
	virtual void printBytesPerSecond (String& text, double bytesPerSecond, int32_t options) = 0;

protected:
	~ILocale () = default;
};

struct ILocaleManager
{
	/** Two-letter language code: from LC_ALL, LC_MESSAGES or LANG (the first
	    set and non-empty), "en" for C, POSIX, unset or unreadable values. */
	virtual const CString& getLanguage () = 0;
	/** Replaces the language (tests). */
	virtual void setLanguage (const CString& language) = 0;
	virtual ILocale* getCurrentLocale () = 0;

	// Translations. No translation files ship: every table starts empty, so
	// a key answers itself, with the text variables ("$APPNAME") expanded.
	/** A table for the module and application with the variables (names[i]
	    set to values[i]); kept by the manager until it is released. */
	virtual ITranslationTable* createTranslationTable (ModuleReference module, const CString& applicationId,
	                                                   const CString* names, const String* values, int32_t count) = 0;
	virtual void releaseTranslationTable (ITranslationTable* table) = 0;
	/** The module's own table, made on first request; null for an unknown module. */
	virtual ITranslationTable* getModuleTable (ModuleReference module) = 0;

	/** The keyboard's input language, "en" until set. */
	virtual const CString& getInputLanguage () = 0;
	/** A change is announced as "InputLanguageChanged" to the observers of
	    the atom "Vyr.Locales", from the signal handler's next pass. */
	virtual void setInputLanguage (const CString& language) = 0;

protected:
	~ILocaleManager () = default;
};

ILocaleManager* GetLocaleManager ();
