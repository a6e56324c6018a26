#include "dictionaries/CStringDictionary.h"
#include "core/portable/AsciiCase.h"
#include "core/values/String.h"

#include <cstring>

namespace Core {
namespace Text {

tresult CStringDictionary::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (ICStringDictionary)
	return RefCounted::queryInterface (iid, object);
}

bool CStringDictionary::sameKey (const CString& stored, const CString& key, bool caseSensitive)
{
	return (caseSensitive ? std::strcmp (stored.str (), key.str ())
	                      : Core::compareIgnoringAsciiCase (stored.str (), key.str ())) == 0;
}

void CStringDictionary::convertTo (IStringDictionary* target, uint32_t encoding)
{
	if (target == nullptr)
		return;
	target->removeAll ();
	for (int32_t i = 0; i < pairs.count (); i++)
	{
		auto* pair = pairs.at (i);
		String key, value;
		key.appendCString (encoding, pair->key.str ());
		value.appendCString (encoding, pair->value.str ());
		target->appendEntry (key, value);
	}
}

} // namespace Text
} // namespace Core
