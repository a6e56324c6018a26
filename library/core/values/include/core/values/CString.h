#pragma once
// 8-bit zero-terminated text handles.
//
// A CString made from a literal only points at it; it can also share a
// counted text object of the text framework (IMutableCString), for instance
// the interned constants of GetConstantCString. A MutableCString owns its
// non-empty text and makes it private before every change (copy on write).

#include "text/strings/IMutableCString.h"
#include "text/strings/TextEncodings.h"

#include <cstdint>

class String;

class CString
{
public:
	/** Points at text itself (null reads as ""); nothing is copied. */
	CString (const char* text = nullptr)
	: text (text),
	  owner (nullptr)
	{}
	CString (const CString& other);
	~CString ();
	CString& operator= (const CString& other);
	/** Points at text; drops the text object. */
	CString& operator= (const char* text);

	/** The zero-terminated text; never null. */
	const char* str () const { return text ? text : ""; }
	operator const char* () const { return str (); }
	int32_t length () const;
	bool isEmpty () const { return text == nullptr || *text == 0; }

	/** Empties out, then appends the text converted from the encoding; false when that is refused. */
	bool toString (String& out, uint32_t encoding = TextEncoding::kASCII) const;

	/** Byte-wise, case-sensitive equality. */
	bool operator== (const CString& other) const;
	bool operator!= (const CString& other) const { return !(*this == other); }
	bool operator== (const char* other) const { return *this == CString (other); }
	bool operator!= (const char* other) const { return !(*this == CString (other)); }

	/** "\r\n" for 1, "\r" for 2, "\n" for any other value. */
	static const CString& getLineEnd (int32_t lineFormat);
	static const CString kEmpty;

protected:
	const char* text;
	IMutableCString* owner;

	void setOwner (IMutableCString* newOwner);
};

class MutableCString: public CString
{
public:
	MutableCString () = default;
	/** Copies non-empty text into a new text object; empty text gives the
	    shared "" (the handle never points into the caller's buffer). */
	MutableCString (const char* text);
	/** Shares other's text object; a text without one is copied (empty: the shared ""). */
	MutableCString (const CString& other);
	MutableCString (const MutableCString& other)
	: MutableCString (static_cast<const CString&> (other))
	{}
	/** The String converted to the encoding. */
	MutableCString (const String& string, uint32_t encoding = TextEncoding::kASCII);
	/** count bytes of other from start (count < 0 or past the end: the rest);
	    a start outside the text gives the empty handle. */
	MutableCString (const CString& other, int32_t start, int32_t count);

	MutableCString& operator= (const char* text);
	MutableCString& operator= (const CString& other);
	MutableCString& operator= (const MutableCString& other) { return *this = static_cast<const CString&> (other); }
	MutableCString& operator= (const String& string);

	/** Drops the text object; reads as "" again. */
	MutableCString& empty ();
	/** Appends length bytes (negative: up to the zero byte). */
	MutableCString& append (const char* bytes, int32_t length = -1);
	/** Appends the String converted to ASCII. */
	MutableCString& append (const String& string);
	/** Appends the String converted to the encoding. */
	MutableCString& appendString (const String& string, uint32_t encoding);
	/** printf into a buffer of 4095 bytes, then append. */
	MutableCString& appendPrintf (const char* format, ...) __attribute__ ((format (printf, 2, 3)));
	/** Inserts before index; at or past the end appends. */
	MutableCString& insert (int32_t index, const char* bytes);
	/** Replaces count bytes at start (count < 0: to the end). */
	MutableCString& replace (int32_t start, int32_t count, const char* bytes);
	/** Replaces every byte from by to. */
	MutableCString& replace (char from, char to);
	MutableCString& truncate (int32_t length);
	/** ASCII case mapping; other bytes stay. */
	MutableCString& toLowercase ();
	MutableCString& toUppercase ();
	/** Drops ASCII white space at both ends. */
	MutableCString& trimWhitespace ();
	/** Makes the text writable with room for length bytes; false when out of memory. */
	bool resize (int32_t length);
	/** The copy-on-write step alone. */
	MutableCString& makeWritable ();
	/** Gives a handle without text object one of its own (no sharing test). */
	MutableCString& makeOwnedCopy ();
	/** The writable buffer (after makeWritable or resize), or null. */
	char* getBuffer () { return owner ? owner->getBuffer () : nullptr; }

private:
	/** Copy on write: true when the text object is this handle's alone. */
	bool makePrivate ();
	/** Makes the text private and grows it to length bytes; false on failure. */
	bool grow (int32_t newLength);
	/** Adds shift to every byte from first to last, on a private text. */
	MutableCString& shiftRange (char first, char last, int32_t shift);
	void readBuffer () { text = owner ? owner->getBuffer () : text; }
};
