/*
 * Finds parameters by pointer in a list of owning entries; take removes one and passes its
 * reference to the caller.
 */
#include "params/ParamCollection.h"

ParamCollection::ParamCollection (const CString& name)
: name (name)
{}

int32_t ParamCollection::indexOf (IParameter* param) const
{
	for (size_t i = 0; i < entries.size (); i++)
		if (entries[i].get () == param)
			return int32_t (i);
	return -1;
}

IParameter* ParamCollection::take (IParameter* param)
{
	int32_t index = indexOf (param);
	if (index < 0)
		return nullptr;
	// Detached first, since erasing the entry would otherwise release it.
	IParameter* taken = entries[size_t (index)].detach ();
	entries.erase (entries.begin () + index);
	return taken;
}
