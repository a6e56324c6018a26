#pragma once
// Dictionary of 8-bit key/value pairs (ICStringDictionary).

#include "dictionaries/PairList.h"
#include "text/dictionaries/IStringDictionary.h"
#include "core/portable/RefCounted.h"
#include "core/values/CString.h"

namespace Core {
namespace Text {

class CStringDictionary final: public RefCounted,
							   public ICStringDictionary
{
public:
	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	bool isCaseSensitive () override { return caseSensitive; }
	void setCaseSensitive (bool state) override { caseSensitive = state; }
	int32_t countEntries () override { return pairs.count (); }
	const CString& getKeyAt (int32_t index) override;
	const CString& getValueAt (int32_t index) override;
	const CString& lookupValue (const CString& key) override;
	bool setEntry (const CString& key, const CString& value) override;
	bool appendEntry (const CString& key, const CString& value) override;
	void removeEntry (const CString& key) override;
	void removeAll () override { pairs.removeAll (); }
	void copyFrom (ICStringDictionary* other) override;
	void convertTo (IStringDictionary* target, uint32_t encoding) override;

	int32_t getCapacity () const { return pairs.getCapacity (); }

private:
	bool caseSensitive = true;
	// Keys and values own their text: a CString made from a caller's
	// pointer would otherwise dangle once the caller's buffer goes.
	PairList<MutableCString> pairs;

	int32_t find (const CString& key) const;
};

} // namespace Text
} // namespace Core
