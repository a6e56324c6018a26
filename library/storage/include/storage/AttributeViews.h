#pragma once
// Helpers that read or write through an attribute list, for any object that
// can hand one out: a read view and a read-write view.

#include "core/values/CString.h"
#include "core/values/String.h"
#include "storage/IAttributeList.h"

class ClassRecord;
class Object;

class AttributeReadView
{
public:
	virtual ~AttributeReadView () = default;
	virtual IAttributeList& getReadList () const = 0;

	/** The object under the key (borrowed), or null when missing, not an object or not an Object. */
	Object* getObjectAttribute (const CString& key) const;
	/** getObjectAttribute when the object is of the class or derives from it. */
	Object* getObjectOfClass (const CString& key, const ClassRecord& record) const;
	/** A string's text, an object's text form, else the Variant text form; false for a missing key. */
	bool getString (const CString& key, String& out) const;
	/** getString converted to the encoding. */
	bool getCString (const CString& key, MutableCString& out, uint32_t encoding = TextEncoding::kASCII) const;
	/** An integer, a real truncated toward zero, a string read as hexadecimal digits; else 0. */
	int32_t getIntValue (const CString& key) const;
};

class AttributeWriteView
{
public:
	virtual ~AttributeWriteView () = default;
	virtual IAttributeList& getWriteList () = 0;

	/** Eight zero-padded hexadecimal digits. */
	bool setHexValue (const CString& key, uint32_t value);
	/** The text converted from the encoding, as a string. */
	bool setCString (const CString& key, const char* text, uint32_t encoding = TextEncoding::kASCII);
	/** The next queued object of the class or a subclass (one reference for
	    the caller); objects of other classes are dropped on the way. Null when none is left. */
	Object* unqueueObject (const CString& key, const ClassRecord& record);
};
