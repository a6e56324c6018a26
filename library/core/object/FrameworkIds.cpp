#include "core/object/FrameworkIds.h"
#include "text/strings/StringExports.h"

namespace {

/** The pooled constant of the text, or a plain handle on it when the pool
    cannot make one. */
const CString& pooled (const char* text, CString& fallback)
{
	const CString* constant = GetConstantCString (text);
	if (constant)
		return *constant;
	fallback = text;
	return fallback;
}

CString noPool;

} // namespace

namespace FrameworkIds {

// Built in this order by this unit's one static initializer, released in
// reverse order at exit.
#define ZC_DEFINE_FRAMEWORK_ID(name, text) const CString name (pooled (text, noPool));
ZC_FRAMEWORK_IDS (ZC_DEFINE_FRAMEWORK_ID)
#undef ZC_DEFINE_FRAMEWORK_ID

namespace {

#define ZC_LIST_FRAMEWORK_ID(name, text) &name,
const CString* const all[] = {ZC_FRAMEWORK_IDS (ZC_LIST_FRAMEWORK_ID)};
#undef ZC_LIST_FRAMEWORK_ID

} // namespace

const CString* const* getAll ()
{
	return all;
}

int32_t getCount ()
{
	return int32_t (sizeof (all) / sizeof (all[0]));
}

} // namespace FrameworkIds
