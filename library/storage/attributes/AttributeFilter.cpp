/*
 * Decides by exact, case-sensitive key comparison which attributes pass, with the list naming
 * either those let through or those held back.
 */
#include "storage/AttributeFilter.h"

#include <cstring>

AttributeFilter::AttributeFilter (const char* const* keys, int32_t count, int32_t mode)
: keys (keys),
  keyCount (keys && count > 0 ? count : 0),
  mode (mode)
{}

tresult AttributeFilter::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IAttributeFilter)
	return Object::queryInterface (iid, object);
}

bool AttributeFilter::matches (const CString& candidate) const
{
	bool listed = false;
	for (int32_t i = 0; i < keyCount && !listed; i++)
		listed = std::strcmp (keys[i] ? keys[i] : "", candidate.str ()) == 0;
	// An empty list passes nothing in kPassListed mode and everything otherwise.
	return mode == kPassListed ? listed : !listed;
}

CString AttributeFilter::key (int32_t index) const
{
	return index >= 0 && index < keyCount ? CString (keys[index]) : CString ();
}

Object* AttributeFilter::clone () const
{
	// The copy points to the same key array, which must outlive both.
	return new AttributeFilter (keys, keyCount, mode);
}
