#pragma once
// Unicode text value: a handle on a string object of the text framework.
//
// Copies share one text object; every change first makes the text private
// (copy on write), so a change never shows through another String. An empty
// String holds the framework's shared empty text object.

#include "text/strings/IString.h"

#include <cstdint>

struct IStringTokenizer;
class Variant;

class String
{
public:
	/** The shared empty text. */
	String ();
	/** Shares a text object (adds a reference); null gives the empty String. */
	String (IString* object);
	/** ASCII text up to its zero byte; null gives the empty String. */
	String (const char* ascii);
	/** Bytes of an encoding up to their zero byte; null gives the empty String. */
	String (uint32_t encoding, const char* bytes);
	/** Zero-terminated UTF-16 units; null gives the empty String. */
	String (const uchar* units);
	/** The pattern count times. */
	String (const String& pattern, int32_t count);
	String (const String& other);
	~String ();
	String& operator= (const String& other);

	/** The text object; never null. */
	IString* getObject () const { return text; }

	// Queries -------------------------------------------------------------
	bool isEmpty () const;
	int32_t length () const;
	/** The unit at index, 0 outside the text. */
	uchar charAt (int32_t index) const;
	/** At most size - 1 units and a zero; false when the text object refuses. */
	bool toUTF16 (uchar* buffer, int32_t size) const;
	/** At most size - 1 bytes and a zero; "?" for characters the encoding lacks. */
	bool toCString (uint32_t encoding, char* buffer, int32_t size) const;
	bool toASCII (char* buffer, int32_t size) const { return toCString (TextEncoding::kASCII, buffer, size); }
	/** A length byte and the bytes; false when the text does not fit or convert. */
	bool toPascalString (uint32_t encoding, uint8_t* buffer, int32_t size) const;
	/** -1, 0 or 1. */
	int32_t compare (const String& other, bool caseSensitive = true) const;
	/** With the text object's option bits (kIgnoreCase, kIgnoreDiacritics). */
	int32_t compareWithOptions (const String& other, int32_t flags) const;
	int32_t compareChars (const uchar* units, int32_t count = -1) const;
	/** First index of other, -1 when absent or other is empty. */
	int32_t index (const String& other, bool caseSensitive = true) const;
	/** Last index of other, -1 when absent. */
	int32_t lastIndex (const String& other, bool caseSensitive = true) const;
	/** count units from index (count < 0: to the end), cut to the text. */
	String subString (int32_t index, int32_t count = -1) const;
	/** A new tokenizer (the caller owns one reference), or null when the text
	    or the delimiters are empty; flags kKeepEmptyTokens keeps empty tokens. */
	IStringTokenizer* tokenize (const String& delimiters, int32_t flags = 0) const;
	uint32_t getHashCode () const;
	/** The text as ASCII (first 255 characters, first "," taken as "."), read as "%lf". */
	bool getFloatValue (double& value) const;
	/** Leading spaces, one optional "-", decimal digits up to the first non-digit. */
	bool getIntValue (int64_t& value) const;
	bool getIntValue (int32_t& value) const;
	/** Read as "%llx" (optional sign and 0x). */
	bool getHexValue (int64_t& value) const;
	/** Reads values by a format with numbered placeholders; returns how many were set. */
	int32_t scanFormat (const String& format, Variant* arguments, int32_t count) const;

	bool operator== (const String& other) const { return compare (other) == 0; }
	bool operator!= (const String& other) const { return compare (other) != 0; }

	// Changes (copy on write first) ------------------------------------------
	/** Takes the shared empty text again. */
	String& empty ();
	String& append (const String& other);
	String& appendASCII (const char* text, int32_t length = -1);
	/** False when the bytes do not convert; the text is then unchanged. */
	bool appendCString (uint32_t encoding, const char* bytes, int32_t length = -1);
	bool appendPascalString (uint32_t encoding, const uint8_t* bytes);
	String& appendChars (const uchar* units, int32_t count = -1);
	String& appendRepeated (const String& other, int32_t count);
	String& appendPlatformString (PlatformStringRef string);
	/** Inserts before index (cut to 0..length). */
	String& insert (int32_t index, const String& other);
	/** Removes count units at index (cut to the text; a count below 1 removes nothing). */
	String& remove (int32_t index, int32_t count);
	/** Cuts to length; a length below 0 or not below the current one changes nothing. */
	String& truncate (int32_t length);
	String& trimWhitespace ();
	String& toUppercase ();
	String& toLowercase ();
	String& capitalize ();
	String& replace (const String& search, const String& replacement, bool caseSensitive = true);
	String& replaceSpecialCharacters ();
	String& appendIntValue (int64_t value, int32_t digits = -1);
	String& appendHexValue (int64_t value, int32_t digits = -1);
	/** Rounded half away from zero at decimals; decimals below 0: up to 50 significant digits. */
	String& appendFloatValue (double value, int32_t decimals = -1);
	/** Expands numbered placeholders ("%(1)", "%i(2:3)", "%%"); appends nothing
	    when the format can't be expanded in full. */
	String& appendFormat (const String& format, const Variant* arguments, int32_t count);
	String& appendFormat (const String& format, const Variant& a1);
	String& appendFormat (const String& format, const Variant& a1, const Variant& a2);
	String& appendFormat (const String& format, const Variant& a1, const Variant& a2, const Variant& a3);
	String& appendFormat (const String& format, const Variant& a1, const Variant& a2, const Variant& a3,
	                      const Variant& a4);
	/** The copy-on-write step alone. */
	String& makeWritable ();

	/** "\r\n" for 1, "\r" for 2, "\n" for any other value. */
	static const String& getLineEnd (int32_t lineFormat);
	static const String kEmpty;

private:
	IString* text;
	void* textPointer;

	void setText (IString* object);
	/** Copy on write: true when the text object is this String's alone
	    (cloned if it was shared); false when the clone could not be made. */
	bool makePrivate ();
	void refreshTextPointer () { textPointer = text->getTextPointer (); }
	/** Makes the text private, applies the change to it and reads its text
	    pointer again; changes nothing when the text cannot be made private. */
	template<class Change>
	String& change (Change apply);
};
