#pragma once
// The one process-wide translation table that user-visible texts are looked
// up in, the translation scope in force while units declare their static
// texts, and LocalString, a static text translated on first use.

#include "core/values/CString.h"
#include "core/values/String.h"
#include "text/translation/ITranslationTable.h"

class TranslationTable
{
public:
	/** Scope, key and text of one built-in text, all ASCII. */
	struct Entry
	{
		const char* scope;
		const char* key;
		const char* text;
	};

	static bool hasGlobal () { return getGlobal () != nullptr; }
	static ITranslationTable* getGlobal ();
	/** Keeps the pointer only: whoever sets the table keeps it alive until it clears it. */
	static void setGlobal (ITranslationTable* table);
	static void clearGlobal () { setGlobal (nullptr); }

	/** Adds each entry to the global table; nothing without one. */
	static void registerTexts (const Entry* entries, int32_t count);
	/** The translation of the key (or the key itself when it has none); the
	    empty text when no table is set. */
	static String translate (const CString& scope, const CString& key);
	static String translate (const CString& scope, const String& key);
	static String translate (const CString& scope, const char* key) { return translate (scope, CString (key)); }
};

/** Makes a scope current for the static texts declared while it lives;
    scopes do not nest: any end leaves no scope. */
class TranslationScope
{
public:
	explicit TranslationScope (const char* scope) { begin (scope); }
	~TranslationScope () { end (); }
	TranslationScope (const TranslationScope&) = delete;
	TranslationScope& operator= (const TranslationScope&) = delete;

	static void begin (const char* scope);
	static void end ();
	static const char* getCurrent ();
};

/** A static user-visible text: its key is the English text, looked up in the
    scope that was current when it was declared, on first use. */
class LocalString
{
public:
	/** The key is a literal and not copied. */
	explicit LocalString (const char* key);

	/** The cached translation; on first use looked up in the global table, then
	    in the second table when the global one lacks the key. Without a
	    global table the key itself. */
	const String& getText (ITranslationTable* second = nullptr) const;
	const char* getKey () const { return key; }
	const char* getScope () const { return scope; }

private:
	const char* scope;
	const char* key;
	mutable String text;
};
