#pragma once
// Ordered lists of key/value text pairs with lookup by key: URL parameters,
// file-filter variables and the attributes of XML elements. Keys are not
// unique; every lookup acts on the first matching pair in list order. Texts
// handed out are references into the dictionary, valid until it changes.

#include "core/portable/IUnknown.h"

#include <cstdint>

class String;
class CString;
struct ICStringDictionary;

/** Keys and values are Unicode Strings; keys compare by the string object's comparison. */
struct IStringDictionary: IUnknown
{
	virtual bool isCaseSensitive () = 0;
	virtual void setCaseSensitive (bool state) = 0;
	virtual int32_t countEntries () = 0;
	/** The key at index; the empty text outside the list. */
	virtual const String& getKeyAt (int32_t index) = 0;
	virtual const String& getValueAt (int32_t index) = 0;
	/** The value of the first matching key; the empty text when none matches. */
	virtual const String& lookupValue (const String& key) = 0;
	/** Replaces the value of the first matching pair, else appends; false when the list cannot grow. */
	virtual bool setEntry (const String& key, const String& value) = 0;
	/** Appends without looking for the key; false when the list cannot grow. */
	virtual bool appendEntry (const String& key, const String& value) = 0;
	/** Removes the first matching pair. */
	virtual void removeEntry (const String& key) = 0;
	virtual void removeAll () = 0;
	/** Replaces the pairs by those of another dictionary, in its order. */
	virtual void copyFrom (IStringDictionary* other) = 0;
	/** Replaces the target's pairs by these, converted to 8-bit text in the encoding. */
	virtual void convertTo (ICStringDictionary* target, uint32_t encoding) = 0;

	static constexpr UID kIID {0xEA3B3F22, 0x9F08, 0x45D2, 0xA7, 0x80, 0x4B, 0x0B, 0xF6, 0x1E, 0x07, 0x87};

protected:
	~IStringDictionary () = default;
};

/** Keys and values are 8-bit CStrings; keys compare byte-wise (with or without the case of ASCII letters). */
struct ICStringDictionary: IUnknown
{
	virtual bool isCaseSensitive () = 0;
	virtual void setCaseSensitive (bool state) = 0;
	virtual int32_t countEntries () = 0;
	virtual const CString& getKeyAt (int32_t index) = 0;
	virtual const CString& getValueAt (int32_t index) = 0;
	virtual const CString& lookupValue (const CString& key) = 0;
	virtual bool setEntry (const CString& key, const CString& value) = 0;
	virtual bool appendEntry (const CString& key, const CString& value) = 0;
	virtual void removeEntry (const CString& key) = 0;
	virtual void removeAll () = 0;
	virtual void copyFrom (ICStringDictionary* other) = 0;
	/** Replaces the target's pairs by these, read as 8-bit text in the encoding. */
	virtual void convertTo (IStringDictionary* target, uint32_t encoding) = 0;

	static constexpr UID kIID {0xF60D4B7B, 0x5FF3, 0x4213, 0x8B, 0xDF, 0xD9, 0x65, 0x60, 0x64, 0xB8, 0x92};

protected:
	~ICStringDictionary () = default;
};
