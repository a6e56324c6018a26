#pragma once
// Dictionary of Unicode key/value pairs (IStringDictionary).

#include "dictionaries/PairList.h"
#include "text/dictionaries/IStringDictionary.h"
#include "core/portable/RefCounted.h"
#include "core/values/String.h"

namespace Core {
namespace Text {

class StringDictionary final: public RefCounted,
							  public IStringDictionary
{
public:
	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	bool isCaseSensitive () override { return caseSensitive; }
	void setCaseSensitive (bool state) override { caseSensitive = state; }
	int32_t countEntries () override { return pairs.count (); }
	const String& getKeyAt (int32_t index) override;
	const String& getValueAt (int32_t index) override;
	const String& lookupValue (const String& key) override;
	bool setEntry (const String& key, const String& value) override;
	bool appendEntry (const String& key, const String& value) override;
	void removeEntry (const String& key) override;
	void removeAll () override { pairs.removeAll (); }
	void copyFrom (IStringDictionary* other) override;
	void convertTo (ICStringDictionary* target, uint32_t encoding) override;

	/** Empties the list but keeps its array and pair records: the XML parser
	    refills one dictionary for every element. */
	void clear () { pairs.clear (); }
	/** Appends a pair whose value is well-formed UTF-8 bytes, reusing a record and its
	    value's text object kept by clear (unless someone else shares it). */
	bool appendUtf8 (const String& key, const char* value, int32_t length);
	int32_t getCapacity () const { return pairs.getCapacity (); }

private:
	bool caseSensitive = true;
	PairList<String> pairs;

	int32_t find (const String& key) const;
};

} // namespace Text
} // namespace Core
