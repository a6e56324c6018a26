#include "app/FrameworkStringIds.h"

#include "text/strings/StringExports.h"

namespace {

/** The pooled constant of the text, or a plain handle on it when the pool
    cannot make one. */
CString pooled (const char* text)
{
	const CString* constant = GetConstantCString (text);
	return constant ? *constant : CString (text);
}

} // namespace

namespace FrameworkStringIds {

// Built in this order by this unit's one static initializer, released in
// reverse order at exit.
#define ZC_DEFINE_FRAMEWORK_STRING_ID(name, text) const CString name (pooled (text));
ZC_FRAMEWORK_STRING_IDS (ZC_DEFINE_FRAMEWORK_STRING_ID)
#undef ZC_DEFINE_FRAMEWORK_STRING_ID

namespace {

#define ZC_LIST_FRAMEWORK_STRING_ID(name, text) &name,
const CString* const all[] = {ZC_FRAMEWORK_STRING_IDS (ZC_LIST_FRAMEWORK_STRING_ID)};
#undef ZC_LIST_FRAMEWORK_STRING_ID

} // namespace

const CString* const* getAll ()
{
	return all;
}

int32_t getCount ()
{
	return int32_t (sizeof (all) / sizeof (all[0]));
}

} // namespace FrameworkStringIds
