#pragma once
// A list parameter: an integer parameter whose value selects one entry of an
// ordered list. An entry is a boxed String (a text), a boxed Variant (a
// value), a NamedVariant (a value shown by its name) or any other object that
// other code inserts. The maximum follows the entries (count - 1; -1 when
// empty). Stepping skips separators, entries whose text is "-".
//
// Entries compare by their own equality: a boxed String with a boxed String
// or a boxed Variant's text, a boxed Variant with another by the objects
// they hold, else by Variant equality.

#include "params/IListParam.h"
#include "params/IntParam.h"

#include "core/object/ObjectArray.h"

class ListParam: public IntParam,
				 public IListParam
{
public:
	DECLARE_CLASS (ListParam, IntParam)

	static constexpr UID kClassUID {0x6E4557D2, 0x8482, 0x469E, 0xB5, 0xB0, 0xE6, 0xC9, 0x02, 0xB1, 0xD3, 0x53};

	/** Minimum 0, maximum -1, value and default 0, no entries. */
	explicit ListParam (const CString& name = CString ());
	/** The same range and value, with a clone of every entry. */
	ListParam (const ListParam& other);
	Object* clone () const override { return new ListParam (*this); }

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (IntParam)

	int32_t getType () const override { return kList; }
	/** Stores the maximum; a value above it comes down without update, and a
	    negative old or new maximum then signals "changed" once more. */
	void setMax (const Variant& value) override;
	void increment () override;
	void decrement () override;
	using IntParam::toString;
	/** The text of the entry at the index the value gives; outside the
	    entries the text stays as it was. */
	void toString (String& text, const Variant& value) const override;
	/** Selects the entry the formatter scans, else the first whose text
	    equals the text ignoring case; no match changes nothing. */
	void fromString (const String& text, bool update) override;
	bool invokeMethod (Variant& result, IMessage& message) override;

	// IListParam
	void addString (const String& text, int32_t index) override;
	void addValue (const Variant& value, int32_t index) override;
	void addNamedValue (const Variant& value, const String& name, int32_t index) override;
	int32_t indexOf (const Variant& value) const override;
	Variant getValueAt (int32_t index) const override;
	bool setValueAt (int32_t index, const Variant& value) override;
	Variant getSelectedValue () const override;
	bool selectValue (const Variant& value, bool update) override;
	void removeAt (int32_t index) override;
	void removeAll () override;
	bool isEmpty () const override { return entries.isEmpty (); }

	/** Inserts at 0..count, else appends, taking over the caller's reference
	    (null leaves an empty slot); then the maximum follows. */
	void insertValueAt (Object* entry, int32_t index);
	/** The index of that very object, or -1. */
	int32_t indexOfObject (const Object* entry) const { return entry ? entries.indexOfIdentical (entry) : -1; }
	/** The index of the first entry equal to it, or -1. */
	int32_t indexOfEqualObject (const Object* entry) const;
	/** The entry at the value, or null. */
	Object* getSelectedObject () const;
	/** Selects that very object; false when it is not in the list. */
	bool selectObject (const Object* entry, bool update);
	int32_t countEntries () const { return entries.count (); }
	Object* getEntry (int32_t index) const { return entries.at (index); }

private:
	ObjectArray entries;

	bool isSeparator (int32_t index) const;
};
