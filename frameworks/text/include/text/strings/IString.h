#pragma once
// The Unicode text object behind every String: interfaces and their ids.
//
// Lengths, indexes and counts are signed 32-bit numbers of UTF-16 code units;
// a character outside the Basic Multilingual Plane counts as two units.

#include "core/portable/IUnknown.h"
#include "text/strings/TextEncodings.h"

#include <cstdint>

/** One UTF-16 code unit. */
using uchar = char16_t;

class PlatformString;
/** The text store behind a string object (our own UTF-16 storage on Linux). */
using PlatformStringRef = PlatformString*;

struct IStringTokenizer;

/** Filled by IString::getChars, emptied by IString::releaseChars. */
struct StringChars
{
	const uchar* chars = nullptr; ///< zero-terminated units, or null without text
	uint32_t flags = 0;           ///< kAllocated when chars was allocated for the caller

	enum : uint32_t
	{
		kAllocated = 1
	};
};

/** Option bits of compare, find and replace. */
enum StringCompareFlags : int32_t
{
	kIgnoreCase = 1 << 0,
	kSearchBackwards = 1 << 1,
	kIgnoreDiacritics = 1 << 2
};

/** Option bit of tokenize: keep empty tokens between delimiters. */
enum StringTokenizeFlags : int32_t
{
	kKeepEmptyTokens = 1 << 3
};

/** Text access, conversion to bytes, comparison, search, copying and
    changing the text, hashing. Another string handed in that is null or not
    a string object of this framework counts as having no text. */
struct IString: IUnknown
{
	virtual bool isEmpty () = 0;
	virtual int32_t length () = 0;
	/** The unit at index; 0 outside the text. */
	virtual uchar charAt (int32_t index) = 0;
	/** A new zero-terminated copy of all units (flags kAllocated), or null. */
	virtual tresult getChars (StringChars& record) = 0;
	virtual tresult releaseChars (StringChars& record) = 0;
	/** Copies at most size - 1 units and a zero unit. */
	virtual tresult toUTF16 (uchar* buffer, int32_t size) = 0;
	/** Converts into 8-bit text of an encoding; "?" for characters it lacks. */
	virtual tresult toCString (uint32_t encoding, char* buffer, int32_t size) = 0;
	/** Converts losslessly into a length byte and at most 255 bytes. */
	virtual tresult toPascalString (uint32_t encoding, uint8_t* buffer, int32_t size) = 0;
	/** -1, 0 or 1; flags kIgnoreCase, kIgnoreDiacritics. */
	virtual int32_t compare (IString* other, int32_t flags) = 0;
	/** Unit-by-unit comparison with units (count -1: zero-terminated). */
	virtual int32_t compareChars (const uchar* units, int32_t count) = 0;
	/** Index of the first (kSearchBackwards: last) occurrence, or -1. */
	virtual int32_t find (IString* other, int32_t flags) = 0;
	/** A new object with count units from start (count < 0: to the end), or null for an empty range. */
	virtual IString* subString (int32_t start, int32_t count) = 0;
	virtual IStringTokenizer* tokenize (IString* delimiters, int32_t flags) = 0;
	/** A new object (count 1) with a copy of the text. */
	virtual IString* clone () = 0;
	virtual PlatformStringRef createPlatformString () = 0;
	virtual void releasePlatformString (PlatformStringRef string) = 0;
	/** Null here; kept by the String handle for debuggers. */
	virtual void* getTextPointer () = 0;
	/** 0 for the empty text, else h = h * 65599 + unit over all units. */
	virtual uint32_t getHashCode () = 0;
	virtual tresult assignChars (const uchar* units, int32_t count) = 0;
	/** Appends bytes of an encoding (length -1: zero-terminated). */
	virtual tresult appendCString (uint32_t encoding, const char* bytes, int32_t length) = 0;
	virtual tresult appendPascalString (uint32_t encoding, const uint8_t* bytes) = 0;
	virtual tresult appendChars (const uchar* units, int32_t count) = 0;
	virtual tresult append (IString* other) = 0;
	virtual tresult appendRepeated (IString* other, int32_t times) = 0;
	virtual tresult appendPlatformString (PlatformStringRef string) = 0;
	virtual tresult insert (int32_t index, IString* other) = 0;
	virtual tresult remove (int32_t index, int32_t count) = 0;
	/** Refuses a length below 0 or not below the current length. */
	virtual tresult truncate (int32_t length) = 0;
	virtual tresult trimWhitespace () = 0;
	virtual tresult toUppercase () = 0;
	virtual tresult toLowercase () = 0;
	virtual tresult capitalize () = 0;
	/** Replaces every occurrence; returns their number. */
	virtual int32_t replace (IString* search, IString* replacement, int32_t flags) = 0;
	/** Replaces accented and other special letters by plain ASCII ones. */
	virtual tresult replaceSpecialCharacters () = 0;

	static constexpr UID kIID {0x75590D21, 0xD91F, 0x4DD0, 0xB8, 0x52, 0xED, 0xFE, 0xB3, 0xDA, 0x65, 0xD3};

protected:
	~IString () = default;
};

class StringObject;

/** Internal: how one string object reaches another. Answered by
    queryInterface without a retain; the caller never releases it. */
struct IStringAccess: IUnknown
{
	virtual StringObject* getObject () = 0;

	static constexpr UID kIID {0xBA41BD76, 0x4A6D, 0x4B84, 0xBB, 0xCE, 0x65, 0x7B, 0xAE, 0x6A, 0x87, 0x39};

protected:
	~IStringAccess () = default;
};
