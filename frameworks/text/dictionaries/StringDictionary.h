#pragma once
// Dictionary of Unicode key/value pairs (IStringDictionary).

#include "dictionaries/PairDictionary.h"
#include "text/dictionaries/IStringDictionary.h"
#include "core/values/String.h"

namespace Core {
namespace Text {

class StringDictionary final: public PairDictionary<StringDictionary, IStringDictionary, String, String>
{
public:
	tresult queryInterface (UIDRef iid, void** object) override;

	void convertTo (ICStringDictionary* target, uint32_t encoding) override;

	/** Empties the list but keeps its array and pair records: the XML parser
	    refills one dictionary for every element. */
	void clear () { pairs.clear (); }
	/** Appends a pair whose value is well-formed UTF-8 bytes, reusing a record and its
	    value's text object kept by clear (unless someone else shares it). */
	bool appendUtf8 (const String& key, const char* value, int32_t length);

	static bool sameKey (const String& stored, const String& key, bool caseSensitive);
};

} // namespace Text
} // namespace Core
