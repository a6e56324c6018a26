/*
 * An integer parameter from 0 to a range, with a page size as a fraction of that range. The page
 * size sets how far increment and decrement move and the page figures that getProperty reports.
 */
#include "params/ScrollParam.h"

#include "core/portable/Truncate.h"
#include "core/values/Variant.h"

#include <cmath>

ScrollParam::ScrollParam (int32_t range, const CString& name)
: IntParam (0, range, name)
{}

ScrollParam::ScrollParam (const ScrollParam& other)
: IntParam (other),
  pageSize (other.pageSize)
{}

tresult ScrollParam::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<IntParam, IScrollParam> (this, iid, object);
}

void ScrollParam::setPageSize (float size)
{
	if (size == pageSize)
		return;
	// Above 1 a page covers more than the whole range, so going from 2 to 3 is stored without a
	// signal, while going from 2 to 0.5 signals.
	bool bothAboveOne = pageSize > 1.f && size > 1.f;
	pageSize = size;
	if (!bothAboveOne)
		signalChanged ();
}

void ScrollParam::setRange (int32_t range, float size)
{
	if (range == max && size == pageSize)
		return;
	bool signal = range != max || ((pageSize > 1.f) != (size > 1.f));
	min = 0;
	max = range;
	pageSize = size;
	if (value > max)
		value = max;
	if (signal)
		signalChanged ();
}

// With a page of 0.5 and a span of 240 the step is 10. Small products such as 0.4 are raised to 1,
// so that a step still moves.
int32_t ScrollParam::step () const
{
	// A twelfth of a page, in f32 (0.083333336 is 1/12 in single precision).
	float scaled = pageSize * 0.083333336f * float (span ());
	int32_t steps = Core::saturateToInt32 (double (scaled));
	return steps < 1 ? 1 : steps;
}

void ScrollParam::increment ()
{
	// Saturated, so a step past the 32-bit range clamps instead of wrapping.
	setValue (Variant (int64_t (Core::saturateToInt32 (int64_t (value) + step ()))), true);
}

void ScrollParam::decrement ()
{
	setValue (Variant (int64_t (Core::saturateToInt32 (int64_t (value) - step ()))), true);
}

bool ScrollParam::getProperty (Variant& result, const CString& property)
{
	if (property == "numPages")
	{
		// A page of 0.25 gives 4 pages; a page of 0 counts as one, which avoids the division.
		result = Variant (pageSize == 0.f ? 1.0 : double (std::round (1.f / pageSize)));
		return true;
	}
	if (property == "currentPage")
	{
		// Counted from 0: halfway along with a page of 0.25 is page 2.
		int32_t page = pageSize == 0.f ? 0 : Core::saturateToInt32 (double (getNormalized () / pageSize));
		result = Variant (int64_t (page));
		return true;
	}
	return IntParam::getProperty (result, property);
}
