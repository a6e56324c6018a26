#pragma once
// Base of the object library's internal iterators: a reference-counted
// IIterator that answers its own interface; each adds done and nextUnknown.

#include "core/object/IIterator.h"
#include "core/portable/RefCounted.h"

class RefCountedIterator: public RefCounted,
						  public IIterator
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		if (object && iid == IIterator::kIID)
		{
			*object = static_cast<IIterator*> (this);
			retain ();
			return kResultOk;
		}
		return RefCounted::queryInterface (iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }
};
