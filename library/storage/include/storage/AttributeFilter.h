#pragma once
// A test on keys: mode 0 passes exactly the listed keys, any other mode every
// key that is not listed. The key array belongs to the caller.

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "storage/IAttributeFilter.h"

class AttributeFilter: public Object,
					   public IAttributeFilter
{
	DECLARE_CLASS (AttributeFilter, Object)

public:
	enum Mode : int32_t
	{
		kPassListed = 0,
		kPassOthers = 1
	};

	/** No keys and mode 0: passes nothing. */
	AttributeFilter () = default;
	AttributeFilter (const char* const* keys, int32_t count, int32_t mode);

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	bool matches (const CString& key) const override;
	/** The key text, or the empty text outside the list. */
	CString key (int32_t index) const;
	int32_t count () const { return keyCount; }

	/** Shares the key array. */
	Object* clone () const override;

private:
	const char* const* keys = nullptr;
	int32_t keyCount = 0;
	int32_t mode = kPassListed;
};
