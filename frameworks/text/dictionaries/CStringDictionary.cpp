#include "dictionaries/CStringDictionary.h"
#include "core/values/String.h"

#include <cstring>
#include <strings.h>

namespace Core {
namespace Text {

tresult CStringDictionary::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (ICStringDictionary)
	return RefCounted::queryInterface (iid, object);
}

int32_t CStringDictionary::find (const CString& key) const
{
	const char* text = key.str ();
	if (caseSensitive)
		return pairs.find ([text] (const CString& stored) { return std::strcmp (stored.str (), text) == 0; });
	return pairs.find ([text] (const CString& stored) { return strcasecmp (stored.str (), text) == 0; });
}

const CString& CStringDictionary::getKeyAt (int32_t index)
{
	auto* pair = pairs.at (index);
	return pair ? pair->key : CString::kEmpty;
}

const CString& CStringDictionary::getValueAt (int32_t index)
{
	auto* pair = pairs.at (index);
	return pair ? pair->value : CString::kEmpty;
}

const CString& CStringDictionary::lookupValue (const CString& key)
{
	return getValueAt (find (key));
}

bool CStringDictionary::setEntry (const CString& key, const CString& value)
{
	if (auto* pair = pairs.at (find (key)))
	{
		pair->value = value;
		return true;
	}
	return pairs.append (key, value);
}

bool CStringDictionary::appendEntry (const CString& key, const CString& value)
{
	return pairs.append (key, value);
}

void CStringDictionary::removeEntry (const CString& key)
{
	int32_t index = find (key);
	if (index >= 0)
		pairs.removeAt (index);
}

void CStringDictionary::copyFrom (ICStringDictionary* other)
{
	removeAll ();
	if (other == nullptr || other == this)
		return;
	const int32_t count = other->countEntries ();
	for (int32_t i = 0; i < count; i++)
		pairs.append (other->getKeyAt (i), other->getValueAt (i));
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
