#pragma once
// Translated texts looked up by a key and an optional scope, with "$"
// variables substituted into them, filled from built-in tables or from
// gettext MO files.

#include "core/portable/IUnknown.h"
#include "text/streams/IStream.h"

#include <cstdint>

class String;
class CString;

/** Told about every string that loadStrings adds. */
struct ITranslationListener: IUnknown
{
	virtual void stringAdded (const CString& scope, const CString& key, const String& text) = 0;

protected:
	~ITranslationListener () = default;
};

struct ITranslationTable: IUnknown
{
	/** Defines a variable for the texts added after it; the first definition of a name holds. */
	virtual tresult addVariable (const CString& name, const String& value) = 0;
	/** Adds (or replaces) the text of a key in a scope, variables substituted. */
	virtual tresult addString (const CString& scope, const CString& key, const String& text) = 0;
	/** Adds the strings of an MO file ("[scope]key" source strings give a
	    scope): 0, 0x80070057 for a stream that cannot seek, 0x80004005 for a
	    file that is not a whole MO file. */
	virtual tresult loadStrings (IStream* stream, ITranslationListener* listener) = 0;
	/** The text of the key in the scope (or its first text): 0; the key
	    itself, substituted, and 1 when it has none. An empty key gives the empty text and 0. */
	virtual int32_t translate (String& out, const CString& scope, const CString& key) = 0;
	/** As translate with the key written as ASCII with character references; always 0. */
	virtual int32_t translateString (String& out, const CString& scope, const String& key) = 0;

	static constexpr UID kIID {0x3599536D, 0xCBE9, 0x4F6F, 0xA8, 0x20, 0x6E, 0xF2, 0x96, 0x68, 0x50, 0x0C};

protected:
	~ITranslationTable () = default;
};
