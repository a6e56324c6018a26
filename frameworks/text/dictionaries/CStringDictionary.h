#pragma once
// Dictionary of 8-bit key/value pairs (ICStringDictionary).

#include "dictionaries/PairDictionary.h"
#include "text/dictionaries/IStringDictionary.h"
#include "core/values/CString.h"

namespace Core {
namespace Text {

// Keys and values own their text (MutableCString): a CString made from a
// caller's pointer would otherwise dangle once the caller's buffer goes.
class CStringDictionary final: public PairDictionary<CStringDictionary, ICStringDictionary, CString, MutableCString>
{
public:
	tresult queryInterface (UIDRef iid, void** object) override;

	void convertTo (IStringDictionary* target, uint32_t encoding) override;

	static bool sameKey (const CString& stored, const CString& key, bool caseSensitive);
};

} // namespace Text
} // namespace Core
