#pragma once
// The position of a scroll bar: an integer 0..range with a page size, the
// visible part of the whole. Stepping moves by a twelfth of a page (at least
// 1); scripts read "numPages" and "currentPage".

#include "params/IScrollParam.h"
#include "params/IntParam.h"

class ScrollParam: public IntParam,
				   public IScrollParam
{
public:
	DECLARE_CLASS (ScrollParam, IntParam)

	static constexpr UID kClassUID {0x9BA1808B, 0xF2B8, 0x4CB4, 0x85, 0x02, 0x2F, 0xD3, 0xDA, 0xB4, 0x1B, 0x14};

	/** Minimum 0, maximum the range, value and default 0, page size 0. */
	explicit ScrollParam (int32_t range = 100, const CString& name = CString ());
	ScrollParam (const ScrollParam& other);
	Object* clone () const override { return new ScrollParam (*this); }

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (IntParam)

	void increment () override;
	void decrement () override;
	bool getProperty (Variant& value, const CString& name) override;

	// IScrollParam
	float getPageSize () const override { return pageSize; }
	/** Signals "changed" unless the old and the new size are both above 1. */
	void setPageSize (float size) override;
	/** Signals "changed" when the maximum changes or the page size crosses 1;
	    a value above the new maximum is lowered without a signal of its own. */
	void setRange (int32_t range, float size) override;
	bool canScroll () const override { return pageSize > 0.f && pageSize < 1.f; }

private:
	float pageSize = 0.f;

	int32_t step () const;
};
