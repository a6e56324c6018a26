#include "params/GuiFrameworkIds.h"

#include "text/strings/StringExports.h"

namespace {

/** The pooled constant of the text, or a plain handle on it when the pool
    cannot make one. */
CString pooled (const char* text, const CString*)
{
	const CString* constant = GetConstantCString (text);
	return constant ? *constant : CString (text);
}

String pooled (const char* text, const String*)
{
	const String* constant = GetConstantString (text);
	return constant ? *constant : String (text);
}

GuiFrameworkIds::Entry entryOf (const CString* id)
{
	return {id, nullptr};
}

GuiFrameworkIds::Entry entryOf (const String* text)
{
	return {nullptr, text};
}

} // namespace

namespace GuiFrameworkIds {

// Built in this order by this unit's one static initializer, released in
// reverse order at exit.
#define ZC_DEFINE_GUI_FRAMEWORK_ID(kind, name, text)                                                                   \
	const kind name (pooled (text, static_cast<const kind*> (nullptr)));
ZC_GUI_FRAMEWORK_IDS (ZC_DEFINE_GUI_FRAMEWORK_ID)
#undef ZC_DEFINE_GUI_FRAMEWORK_ID

namespace {

#define ZC_LIST_GUI_FRAMEWORK_ID(kind, name, text) entryOf (&name),
const Entry all[] = {ZC_GUI_FRAMEWORK_IDS (ZC_LIST_GUI_FRAMEWORK_ID)};
#undef ZC_LIST_GUI_FRAMEWORK_ID

} // namespace

const Entry* getAll ()
{
	return all;
}

int32_t getCount ()
{
	return int32_t (sizeof (all) / sizeof (all[0]));
}

} // namespace GuiFrameworkIds
