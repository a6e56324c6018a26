#pragma once
// The Unicode text object behind every String.
//
// It holds one reference to a platform store of UTF-16 units, or none: no
// store and an empty store both mean the empty text. It offers IString,
// IStringConversion (numbers and formats) and the internal IStringAccess,
// through which one string object reaches another's store.

#include "core/portable/RefCounted.h"
#include "text/strings/IString.h"
#include "text/strings/IStringConversion.h"

class PlatformString;

class StringObject: public RefCounted,
					public IString,
					public IStringConversion,
					public IStringAccess
{
public:
	StringObject () = default;
	~StringObject () override;

	/** A new empty object (count 1), or null when memory is short. */
	static StringObject* create ();
	/** A new object (count 1) holding a copy of units, or null. */
	static StringObject* create (const uchar* units, int32_t count);
	/** A new object (count 1) holding length bytes of UTF-8 decoded in one
	    pass (ill-formed sequences as U+FFFD), or null when memory is short. */
	static StringObject* createFromUTF8 (const char* bytes, int32_t length);

	/** Replaces the text with length bytes of UTF-8, decoded as by
	    createFromUTF8, in the object's own store when no one else holds that;
	    false when memory is short (the text is then cut short). */
	bool assignUTF8 (const char* bytes, int32_t length);
	/** Room to decode a text straight into the object's own store (a store
	    that someone else holds is replaced when a text starts): written units
	    already stand at the answer, from the call before, and count more fit
	    behind them. Answers the text's first unit, the written ones kept;
	    null when memory is short. The text is then set with commitUnits. */
	uchar* reserveUnits (int32_t written, int32_t count);
	/** Makes the text the count units written at reserveUnits' answer. */
	void commitUnits (int32_t count);

	/** The string object behind an IString of this framework, or null. */
	static StringObject* fromInterface (IString* string);

	/** Appends zero-terminated ASCII text. */
	tresult appendASCII (const char* text);
	/** Drops the text (and its store). */
	void clear ();
	/** The store, or null without text. */
	PlatformString* getPlatformString () const { return platform; }
	/** The units and their number (null and 0 without text). */
	const uchar* getUnits (int32_t& count) const;

	// IUnknown
	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	// IString
	bool isEmpty () override;
	int32_t length () override;
	uchar charAt (int32_t index) override;
	tresult getChars (StringChars& record) override;
	tresult releaseChars (StringChars& record) override;
	tresult toUTF16 (uchar* buffer, int32_t size) override;
	tresult toCString (uint32_t encoding, char* buffer, int32_t size) override;
	tresult toPascalString (uint32_t encoding, uint8_t* buffer, int32_t size) override;
	int32_t compare (IString* other, int32_t flags) override;
	int32_t compareChars (const uchar* units, int32_t count) override;
	int32_t find (IString* other, int32_t flags) override;
	IString* subString (int32_t start, int32_t count) override;
	IStringTokenizer* tokenize (IString* delimiters, int32_t flags) override;
	IString* clone () override;
	PlatformStringRef createPlatformString () override;
	void releasePlatformString (PlatformStringRef string) override;
	void* getTextPointer () override { return nullptr; }
	uint32_t getHashCode () override;
	tresult assignChars (const uchar* units, int32_t count) override;
	tresult appendCString (uint32_t encoding, const char* bytes, int32_t length) override;
	tresult appendPascalString (uint32_t encoding, const uint8_t* bytes) override;
	tresult appendChars (const uchar* units, int32_t count) override;
	tresult append (IString* other) override;
	tresult appendRepeated (IString* other, int32_t times) override;
	tresult appendPlatformString (PlatformStringRef string) override;
	tresult insert (int32_t index, IString* other) override;
	tresult remove (int32_t index, int32_t count) override;
	tresult truncate (int32_t length) override;
	tresult trimWhitespace () override;
	tresult toUppercase () override;
	tresult toLowercase () override;
	tresult capitalize () override;
	int32_t replace (IString* search, IString* replacement, int32_t flags) override;
	tresult replaceSpecialCharacters () override;

	// IStringConversion
	int32_t getFloatValue (double& value) override;
	int32_t getIntValue (int64_t& value) override;
	int32_t getHexValue (int64_t& value) override;
	int32_t scanFormat (IString* format, Variant* arguments, int32_t count) override;
	tresult appendIntValue (int64_t value, int32_t digits) override;
	tresult appendHexValue (int64_t value, int32_t digits) override;
	tresult appendFloatValue (double value, int32_t decimals) override;
	tresult appendFormat (IString* format, const Variant* arguments, int32_t count) override;

	// IStringAccess
	StringObject* getObject () override { return this; }

private:
	PlatformString* platform = nullptr;

	/** The store, made when there is none; null when memory is short. */
	PlatformString* makePlatform ();
	/** Empties the text, keeping the store only when no one else holds it. */
	void emptyOwnStore ();
	/** Appends the bytes of an encoding; strict fails on invalid bytes. */
	tresult appendBytes (uint32_t encoding, const uint8_t* bytes, int32_t length, bool strict);
	/** Formats into a small buffer and appends the result as ASCII. */
	tresult appendPrinted (const char* format, ...) __attribute__ ((format (printf, 2, 3)));
	/** The text as ASCII in a 256-byte buffer. */
	void toNumberText (char buffer[256]);
};

/** Result of a conversion whose text does not fit or does not convert. */
inline constexpr tresult kResultOutOfMemory = static_cast<tresult> (0x8007000E);
