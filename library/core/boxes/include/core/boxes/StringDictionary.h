#pragma once
// The text framework's ordered text dictionaries as objects of the class
// library: they answer the dictionary interface themselves, compare by
// content, and save their pairs as a queue of Association objects.

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "text/dictionaries/IStringDictionary.h"

/** One key-value pair, as dictionaries save it. */
class Association: public Object
{
	DECLARE_CLASS (Association, Object)

public:
	Association () = default;
	Association (const String& key, const String& value)
	: key (key),
	  value (value)
	{}

	const String& getKey () const { return key; }
	const String& getValue () const { return value; }

	Object* clone () const override { return new Association (key, value); }
	/** "key" and "value" as string values. */
	bool save (const Storage& storage) const override;
	/** Missing attributes give empty texts. */
	bool load (const Storage& storage) override;

private:
	String key;
	String value;
};

class StringDictionary: public Object,
						public IStringDictionary
{
	DECLARE_CLASS (StringDictionary, Object)

public:
	StringDictionary ();
	/** A new dictionary holding the other's pairs, in order. */
	explicit StringDictionary (IStringDictionary* other);
	StringDictionary (const StringDictionary& other);
	StringDictionary& operator= (const StringDictionary&) = delete;
	~StringDictionary () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	// IStringDictionary, forwarded to the owned dictionary
	bool isCaseSensitive () override;
	void setCaseSensitive (bool state) override;
	int32_t countEntries () override;
	const String& getKeyAt (int32_t index) override;
	const String& getValueAt (int32_t index) override;
	const String& lookupValue (const String& key) override;
	bool setEntry (const String& key, const String& value) override;
	bool appendEntry (const String& key, const String& value) override;
	void removeEntry (const String& key) override;
	void removeAll () override;
	void copyFrom (IStringDictionary* other) override;
	void convertTo (ICStringDictionary* target, uint32_t encoding) override;

	/** Pairs equal in count, order, keys and values (case-sensitive), for a
	    dictionary of this class or a subclass. */
	bool equals (const Object& other) const override;
	Object* clone () const override { return new StringDictionary (*this); }
	bool save (const Storage& storage) const override;
	/** Replaces the pairs by those of the queued Associations. */
	bool load (const Storage& storage) override;

private:
	IStringDictionary* dictionary;
};

class CStringDictionary: public Object,
						 public ICStringDictionary
{
	DECLARE_CLASS (CStringDictionary, Object)

public:
	CStringDictionary ();
	explicit CStringDictionary (ICStringDictionary* other);
	CStringDictionary (const CStringDictionary& other);
	CStringDictionary& operator= (const CStringDictionary&) = delete;
	~CStringDictionary () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	bool isCaseSensitive () override;
	void setCaseSensitive (bool state) override;
	int32_t countEntries () override;
	const CString& getKeyAt (int32_t index) override;
	const CString& getValueAt (int32_t index) override;
	const CString& lookupValue (const CString& key) override;
	bool setEntry (const CString& key, const CString& value) override;
	bool appendEntry (const CString& key, const CString& value) override;
	void removeEntry (const CString& key) override;
	void removeAll () override;
	void copyFrom (ICStringDictionary* other) override;
	void convertTo (IStringDictionary* target, uint32_t encoding) override;

	/** As for StringDictionary, with keys and values compared as bytes. */
	bool equals (const Object& other) const override;
	Object* clone () const override { return new CStringDictionary (*this); }
	/** Keys and values as ASCII text in Associations. */
	bool save (const Storage& storage) const override;
	bool load (const Storage& storage) override;

private:
	ICStringDictionary* dictionary;
};
