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

/** The object side shared by StringDictionary and CStringDictionary: owns a
    dictionary of the text framework for one text type and forwards the
    dictionary interface to it. Derived names its final class, whose record
    equals() checks. Instantiated for the two text types only. */
template<class Derived, class Interface, class Text, class OtherInterface>
class TextDictionaryObject: public Object,
							public Interface
{
public:
	TextDictionaryObject (const TextDictionaryObject&) = delete;
	TextDictionaryObject& operator= (const TextDictionaryObject&) = delete;
	~TextDictionaryObject () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	// The dictionary interface, forwarded to the owned dictionary
	bool isCaseSensitive () override;
	void setCaseSensitive (bool state) override;
	int32_t countEntries () override;
	const Text& getKeyAt (int32_t index) override;
	const Text& getValueAt (int32_t index) override;
	const Text& lookupValue (const Text& key) override;
	bool setEntry (const Text& key, const Text& value) override;
	bool appendEntry (const Text& key, const Text& value) override;
	void removeEntry (const Text& key) override;
	void removeAll () override;
	/** Pairs only: this dictionary keeps its own case sensitivity. */
	void copyFrom (Interface* other) override;
	void convertTo (OtherInterface* target, uint32_t encoding) override;

	/** Pairs equal in count, order, keys and values (case-sensitive), for a
	    dictionary of Derived's class or a subclass. */
	bool equals (const Object& other) const override;
	/** Each pair as a queued Association. */
	bool save (const Storage& storage) const override;
	/** Replaces the pairs by those of the queued Associations. */
	bool load (const Storage& storage) override;

protected:
	/** Takes over the reference to a newly created dictionary (null when out of memory). */
	explicit TextDictionaryObject (Interface* created)
	: dictionary (created)
	{}

	Interface* getDictionary () const { return dictionary; }

private:
	Interface* dictionary;
};

class StringDictionary: public TextDictionaryObject<StringDictionary, IStringDictionary, String, ICStringDictionary>
{
	DECLARE_CLASS (StringDictionary, Object)

public:
	StringDictionary ();
	/** A new dictionary holding the other's pairs, in order. */
	explicit StringDictionary (IStringDictionary* other);
	StringDictionary (const StringDictionary& other);
	StringDictionary& operator= (const StringDictionary&) = delete;

	Object* clone () const override { return new StringDictionary (*this); }
};

/** Keys and values compare as bytes and are saved as ASCII text. */
class CStringDictionary: public TextDictionaryObject<CStringDictionary, ICStringDictionary, CString, IStringDictionary>
{
	DECLARE_CLASS (CStringDictionary, Object)

public:
	CStringDictionary ();
	explicit CStringDictionary (ICStringDictionary* other);
	CStringDictionary (const CStringDictionary& other);
	CStringDictionary& operator= (const CStringDictionary&) = delete;

	Object* clone () const override { return new CStringDictionary (*this); }
};
